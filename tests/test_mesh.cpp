// Triangle mesh: grids, connectivity, the "VTT.txt" cache, scaling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mesh/mesh.h"
#include "tests/support/files.h"

namespace {

template <typename T>
struct Grid {
  DenseMatrix<T> V;
  Eigen::MatrixXi F;
  Grid(int nx, int ny) { generate_grid<T>(nx, ny, V, F); }
};

// Builds a mesh while capturing what it prints.
template <typename T>
std::string build_mesh_capturing(const DenseMatrix<T>& V, const Eigen::MatrixXi& F, std::int64_t read_cache,
                                 std::unique_ptr<TriangleMesh<T>>& mesh) {
  testing::internal::CaptureStdout();
  mesh = std::make_unique<TriangleMesh<T>>(V, F, DenseMatrix<T>(), read_cache);
  return testing::internal::GetCapturedStdout();
}

const char* kMessages =
    "has build the vertex_triangle connectivity!\n"
    "has build the triangle_triangle connectivity!\n";

}  // namespace

TEST(Grid, TwoByTwo) {
  Grid<float> g(2, 2);
  Eigen::MatrixXf V(4, 2);
  V << 0, 0, 1, 0, 0, 1, 1, 1;
  Eigen::MatrixXi F(2, 3);
  F << 0, 3, 2, 0, 1, 3;
  EXPECT_EQ(g.V, V);
  EXPECT_EQ(g.F, F);
}

TEST(Connectivity, TwoByTwoGridListsAndCacheFileToTheByte) {
  Grid<double> g(2, 2);
  std::unique_ptr<TriangleMesh<double>> mesh;
  EXPECT_EQ(build_mesh_capturing(g.V, g.F, 0, mesh), kMessages);
  EXPECT_EQ(mesh->vertex_triangles, (IndexLists{{0, 1}, {1}, {0}, {0, 1}}));
  EXPECT_EQ(mesh->vertex_neighbors, (IndexLists{{1, 2, 3}, {0, 3}, {0, 3}, {0, 1, 2}}));
  Eigen::MatrixXi TT(2, 3);
  TT << 1, -1, -1, -1, -1, 0;
  EXPECT_EQ(mesh->triangle_neighbors, TT);
  EXPECT_EQ(read_file("VTT.txt"), "4 2\n2 0 1 \n1 1 \n1 0 \n2 0 1 \n1 -1 -1\n-1 -1 0\n");
}

TEST(Connectivity, ThreeByThreeCentreVertex) {
  Grid<float> g(3, 3);
  std::unique_ptr<TriangleMesh<float>> mesh;
  build_mesh_capturing(g.V, g.F, 0, mesh);
  EXPECT_EQ(mesh->F.rows(), 8);
  EXPECT_EQ(mesh->vertex_triangles[4], (std::vector<int>{0, 1, 2, 5, 6, 7}));
  EXPECT_EQ(mesh->vertex_neighbors[4], (std::vector<int>{0, 1, 3, 5, 7, 8}));
  EXPECT_EQ(mesh->triangle_neighbors.row(1), Eigen::RowVector3i(-1, 2, 0));
}

// Every triangle names its grid neighbours by the cell rule, and every
// interior vertex has six triangles and the six expected neighbours.
TEST(Connectivity, DesignGridFollowsTheCellRule) {
  const int nx = 16, ny = 16;
  Grid<float> g(nx, ny);
  std::unique_ptr<TriangleMesh<float>> mesh;
  build_mesh_capturing(g.V, g.F, 0, mesh);
  auto first = [&](int k, int j) { return (k < 0 || j < 0 || k >= nx - 1 || j >= ny - 1) ? -1 : 2 * (k + (nx - 1) * j); };
  auto second = [&](int k, int j) { return first(k, j) < 0 ? -1 : first(k, j) + 1; };
  for (int j = 0; j < ny - 1; ++j) {
    for (int k = 0; k < nx - 1; ++k) {
      const int t = first(k, j);
      EXPECT_EQ(mesh->triangle_neighbors.row(t), Eigen::RowVector3i(t + 1, second(k, j + 1), second(k - 1, j)));
      EXPECT_EQ(mesh->triangle_neighbors.row(t + 1), Eigen::RowVector3i(first(k, j - 1), first(k + 1, j), t));
    }
  }
  for (int i = 1; i < ny - 1; ++i) {
    for (int j = 1; j < nx - 1; ++j) {
      const int v = j + nx * i;
      EXPECT_EQ(mesh->vertex_triangles[v].size(), 6u);
      EXPECT_EQ(mesh->vertex_neighbors[v], (std::vector<int>{v - nx - 1, v - nx, v - 1, v + 1, v + nx, v + nx + 1}));
    }
  }
}

TEST(Connectivity, CacheFileLineCountsForTheSystemsGrids) {
  struct Case {
    int nx, ny;
    size_t lines;
    std::string first;
  };
  for (const Case& c : {Case{16, 16, 707, "256 450"}, Case{21, 18, 1059, "378 680"}}) {
    Grid<double> g(c.nx, c.ny);
    std::unique_ptr<TriangleMesh<double>> mesh;
    build_mesh_capturing(g.V, g.F, 0, mesh);
    const auto lines = read_lines("VTT.txt");
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0], c.first);
  }
}

TEST(Connectivity, ThreeTrianglesOnOneEdgeLinkInOrder) {
  Eigen::MatrixXi F(3, 3);
  F << 0, 1, 2, 1, 0, 3, 0, 1, 4;
  Eigen::MatrixXi TT;
  build_triangle_neighbors(F, TT);
  EXPECT_EQ(TT(0, 0), 1);
  EXPECT_EQ(TT(1, 0), 2);
  EXPECT_EQ(TT(2, 0), 1);
}

TEST(Connectivity, FloatAndDoubleMeshesAgree) {
  Grid<float> gf(5, 4);
  Grid<double> gd(5, 4);
  std::unique_ptr<TriangleMesh<float>> mf;
  std::unique_ptr<TriangleMesh<double>> md;
  build_mesh_capturing(gf.V, gf.F, 0, mf);
  const std::string float_file = read_file("VTT.txt");
  build_mesh_capturing(gd.V, gd.F, 0, md);
  EXPECT_EQ(read_file("VTT.txt"), float_file);
  EXPECT_EQ(mf->V.cast<double>(), md->V);
  EXPECT_EQ(mf->vertex_triangles, md->vertex_triangles);
  EXPECT_EQ(mf->vertex_neighbors, md->vertex_neighbors);
  EXPECT_EQ(mf->triangle_neighbors, md->triangle_neighbors);
}

TEST(Construction, FieldIsTakenOverOrZeroed) {
  Grid<float> g(2, 2);
  struct Case {
    DenseMatrix<float> given;
    DenseMatrix<float> expected;
  };
  DenseMatrix<float> exact = DenseMatrix<float>::Constant(5, 3, 2.5f);
  const std::vector<Case> cases = {
      {DenseMatrix<float>(), DenseMatrix<float>::Zero(4, 2)},
      {DenseMatrix<float>::Ones(3, 2), DenseMatrix<float>::Zero(4, 2)},
      {exact, exact},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    TriangleMesh<float> mesh(g.V, g.F, c.given, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mesh.VF, c.expected);
  }
}

TEST(Construction, ReadsAMatchingCacheSilently) {
  Grid<float> g(3, 3);
  std::unique_ptr<TriangleMesh<float>> computed, cached;
  build_mesh_capturing(g.V, g.F, 0, computed);
  EXPECT_EQ(build_mesh_capturing(g.V, g.F, 1, cached), "");
  EXPECT_EQ(cached->vertex_triangles, computed->vertex_triangles);
  EXPECT_EQ(cached->triangle_neighbors, computed->triangle_neighbors);
  EXPECT_EQ(cached->vertex_neighbors, computed->vertex_neighbors);
}

// A cache that is missing, cut short, malformed or written for another mesh
// is not used: the mesh computes its connectivity and rewrites the file.
TEST(Construction, FallsBackToComputingWhenTheCacheIsUnusable) {
  Grid<float> g(3, 3);
  std::unique_ptr<TriangleMesh<float>> reference;
  build_mesh_capturing(g.V, g.F, 0, reference);
  const std::string good = read_file("VTT.txt");
  const std::vector<std::string> bad_files = {
      "",                                   // missing (removed below)
      good.substr(0, good.size() / 2),      // cut short
      "9 8\n2 0 x\n",                       // not a number
      "4 2\n2 0 1 \n1 1 \n1 0 \n2 0 1 \n1 -1 -1\n-1 -1 0\n",  // another mesh
      "9 8\n-3\n",                          // negative count
  };
  for (size_t i = 0; i < bad_files.size(); ++i) {
    std::filesystem::remove("VTT.txt");
    if (i > 0) std::ofstream("VTT.txt") << bad_files[i];
    std::unique_ptr<TriangleMesh<float>> mesh;
    EXPECT_EQ(build_mesh_capturing(g.V, g.F, 1, mesh), kMessages) << "case " << i;
    EXPECT_EQ(mesh->vertex_triangles, reference->vertex_triangles) << "case " << i;
    EXPECT_EQ(mesh->triangle_neighbors, reference->triangle_neighbors) << "case " << i;
    EXPECT_EQ(read_file("VTT.txt"), good) << "case " << i;
  }
}

TEST(Connectivity, ReadVttLeavesTheContainersAloneOnFailure) {
  std::ofstream("VTT.txt") << "2 1\n1 0 \n";
  IndexLists lists = {{7}};
  Eigen::MatrixXi TT = Eigen::MatrixXi::Constant(1, 3, 5);
  EXPECT_FALSE(read_vtt("VTT.txt", lists, TT));
  EXPECT_FALSE(read_vtt("no-such-file.txt", lists, TT));
  EXPECT_EQ(lists, (IndexLists{{7}}));
  EXPECT_EQ(TT, Eigen::MatrixXi::Constant(1, 3, 5));
}

TEST(Construction, MeshWithoutTrianglesIsEmptyAndWritesZeroCounts) {
  DenseMatrix<float> V(3, 2);
  V.setZero();
  Eigen::MatrixXi F(0, 3);
  std::unique_ptr<TriangleMesh<float>> mesh;
  EXPECT_EQ(build_mesh_capturing(V, F, 0, mesh), "");
  EXPECT_TRUE(mesh->vertex_triangles.empty());
  EXPECT_TRUE(mesh->vertex_neighbors.empty());
  EXPECT_EQ(mesh->triangle_neighbors.size(), 0);
  EXPECT_EQ(read_file("VTT.txt"), "0 0\n");
}

// "VTT.txt" that cannot be opened (a folder has its name) or cannot take its
// bytes (a link to the full device): one line on stderr, the mesh complete.
TEST(Construction, UnwritableCacheIsReportedAndTheMeshIsComplete) {
  struct Case {
    const char* what;
    bool (*block)();
  };
  const Case cases[] = {
      {"folder", [] { return std::filesystem::create_directory("VTT.txt"); }},
      {"full device", [] { return link_to_full_device("VTT.txt"); }},
  };
  Grid<float> g(2, 2);
  for (const Case& c : cases) {
    ASSERT_TRUE(c.block()) << c.what;
    testing::internal::CaptureStderr();
    std::unique_ptr<TriangleMesh<float>> mesh;
    build_mesh_capturing(g.V, g.F, 0, mesh);
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::remove("VTT.txt");
    EXPECT_EQ(err, "cannot write file \"VTT.txt\"\n") << c.what;
    EXPECT_EQ(mesh->vertex_triangles.size(), 4u) << c.what;
    EXPECT_EQ(mesh->triangle_neighbors.rows(), 2) << c.what;
  }
}

TEST(Connectivity, VertexNeighboursOutsideTheListsThrow) {
  Eigen::MatrixXi F(1, 3);
  F << 0, -1, 2;
  IndexLists lists;
  EXPECT_THROW(build_vertex_neighbors(F, lists), std::out_of_range);
}

TEST(Scaling, DesignGridLandsOnTheUnitSquare) {
  Grid<float> g(16, 16);
  scale_vertices(g.V, {1.0f / 15.0f, 1.0f / 15.0f});
  EXPECT_EQ(g.V(255, 0), 1.0f);
  EXPECT_EQ(g.V(255, 1), 1.0f);
  EXPECT_EQ(g.V(1, 0), 1.0f / 15.0f);
  EXPECT_EQ(g.V(1, 1), 0.0f);
}

TEST(ScalingDeathTest, FactorCountMustMatchTheColumns) {
  Grid<float> g(2, 2);
  EXPECT_DEATH(scale_vertices(g.V, {1.0f, 2.0f, 3.0f}), "Assertion failed: V.cols\\(\\) == scale.size\\(\\), file mesh/grid.h, line [0-9]+");
}
