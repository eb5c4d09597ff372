// Triangle mesh: grids, connectivity, the "VTT.txt" cache, scaling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "mesh/mesh.h"
#include "tests/support/files.h"

namespace {

// While non-zero, a request for more bytes than this fails with
// std::bad_alloc, so code that sizes storage from a count in a file fails the
// test at once instead of taking the machine's memory.
std::size_t allocation_cap = 0;

// Caps single allocations for its lifetime.
struct AllocationCap {
  // Sets the process-wide cap that the replaced operator new below checks, so only allocations
  // made while this object lives are limited.
  explicit AllocationCap(std::size_t bytes) { allocation_cap = bytes; }
  // Resets to 0, not to any earlier cap, so two caps must not be nested: the inner one's
  // destructor would lift the outer limit too.
  ~AllocationCap() { allocation_cap = 0; }
};

}  // namespace

// Replaces the global allocator for the whole test binary. With a cap of 1 << 20 bytes, a vector
// of 2147483647 ints (about 8 GiB) throws std::bad_alloc here before malloc is ever asked.
void* operator new(std::size_t size) {
  if (allocation_cap != 0 && size > allocation_cap) throw std::bad_alloc();
  // A zero-byte request becomes malloc(1), because operator new must return a unique non-null
  // pointer even for size 0.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// Out of line, so the compiler does not pair the free() with new expressions.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
// Both the plain and the sized delete release with free, matching the malloc in operator new
// above.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Holds the vertices and faces of an nx by ny grid with unit spacing; vertex (x, y) has index x +
// nx * y, as the 2 x 2 case below shows.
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
  // The constructor prints to stdout when it computes connectivity, so the capture must start
  // before it runs.
  testing::internal::CaptureStdout();
  try {
    mesh = std::make_unique<TriangleMesh<T>>(V, F, DenseMatrix<T>(), read_cache);
  } catch (...) {
    // Ends the capture before rethrowing, so stdout is not left redirected and a later capture in
    // the same test can still start.
    testing::internal::GetCapturedStdout();
    throw;
  }
  return testing::internal::GetCapturedStdout();
}

// Exactly what construction prints when it computes connectivity; a read cache and a mesh without
// triangles print nothing.
const char* kMessages =
    "has build the vertex_triangle connectivity!\n"
    "has build the triangle_triangle connectivity!\n";

}  // namespace

TEST(Grid, TwoByTwo) {
  Grid<float> g(2, 2);
  Eigen::MatrixXf V(4, 2);
  V << 0, 0, 1, 0, 0, 1, 1, 1;
  Eigen::MatrixXi F(2, 3);
  // Each grid cell is split along its lower-left to upper-right diagonal into (0, 3, 2) and (0, 1,
  // 3).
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
  // Header "vertices triangles", then one line per vertex (list length, then entries each followed
  // by a space), then one line per triangle. Slot i of a row is the edge from corner i to corner i
  // + 1: triangle 0 = (0, 3, 2) meets triangle 1 across edge 0-3, giving "1 -1 -1".
  EXPECT_EQ(read_file("VTT.txt"), "4 2\n2 0 1 \n1 1 \n1 0 \n2 0 1 \n1 -1 -1\n-1 -1 0\n");
}

TEST(Connectivity, ThreeByThreeCentreVertex) {
  Grid<float> g(3, 3);
  std::unique_ptr<TriangleMesh<float>> mesh;
  build_mesh_capturing(g.V, g.F, 0, mesh);
  EXPECT_EQ(mesh->F.rows(), 8);
  // Vertex 4 lies in cells (0,0) and (1,1) on both halves but only in one half of cells (1,0) and
  // (0,1), giving 0, 1, 2, 5, 6, 7.
  EXPECT_EQ(mesh->vertex_triangles[4], (std::vector<int>{0, 1, 2, 5, 6, 7}));
  EXPECT_EQ(mesh->vertex_neighbors[4], (std::vector<int>{0, 1, 3, 5, 7, 8}));
  // Triangle 1 = (0, 1, 4): edge 0-1 is on the border (-1), edge 1-4 meets triangle 2, edge 4-0 is
  // the diagonal shared with triangle 0.
  EXPECT_EQ(mesh->triangle_neighbors.row(1), Eigen::RowVector3i(-1, 2, 0));
}

// Every triangle names its grid neighbours by the cell rule, and every
// interior vertex has six triangles and the six expected neighbours.
TEST(Connectivity, DesignGridFollowsTheCellRule) {
  const int nx = 16, ny = 16;
  Grid<float> g(nx, ny);
  std::unique_ptr<TriangleMesh<float>> mesh;
  build_mesh_capturing(g.V, g.F, 0, mesh);
  // Index of the first triangle of cell (k, j), or -1 outside the cells; for nx = 16, cell (3, 2)
  // gives 2 * (3 + 15 * 2) = 66.
  auto first = [&](int k, int j) { return (k < 0 || j < 0 || k >= nx - 1 || j >= ny - 1) ? -1 : 2 * (k + (nx - 1) * j); };
  auto second = [&](int k, int j) { return first(k, j) < 0 ? -1 : first(k, j) + 1; };
  for (int j = 0; j < ny - 1; ++j) {
    for (int k = 0; k < nx - 1; ++k) {
      const int t = first(k, j);
      // The upper-left half touches its own cell's other half, the lower-right half of the cell
      // above and that of the cell to the left.
      EXPECT_EQ(mesh->triangle_neighbors.row(t), Eigen::RowVector3i(t + 1, second(k, j + 1), second(k - 1, j)));
      // The lower-right half touches the upper-left halves of the cells below and to the right,
      // then its partner across the diagonal.
      EXPECT_EQ(mesh->triangle_neighbors.row(t + 1), Eigen::RowVector3i(first(k, j - 1), first(k + 1, j), t));
    }
  }
  for (int i = 1; i < ny - 1; ++i) {
    for (int j = 1; j < nx - 1; ++j) {
      const int v = j + nx * i;
      EXPECT_EQ(mesh->vertex_triangles[v].size(), 6u);
      // The corners on the other diagonal (v - nx + 1 and v + nx - 1) share no edge with v, so
      // they are absent.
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
  // Line count is 1 + vertices + triangles: 1 + 256 + 450 = 707, and 1 + 378 + 2 * 20 * 17 = 1059.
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
  // All three triangles share edge 0-1; triangle 0 links to 1, 1 to 2 and 2 back to 1, and this
  // order is what the test fixes.
  EXPECT_EQ(TT(2, 0), 1);
}

TEST(Connectivity, FloatAndDoubleMeshesAgree) {
  Grid<float> gf(5, 4);
  Grid<double> gd(5, 4);
  std::unique_ptr<TriangleMesh<float>> mf;
  std::unique_ptr<TriangleMesh<double>> md;
  build_mesh_capturing(gf.V, gf.F, 0, mf);
  // Read before the double build, which overwrites the same file.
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
    // With 4 vertices, an empty field and a 3 x 2 field are both replaced by 4 x 2 zeros, while
    // the 5 x 3 field is kept as given.
    EXPECT_EQ(mesh.VF, c.expected);
  }
}

TEST(Construction, ReadsAMatchingCacheSilently) {
  Grid<float> g(3, 3);
  std::unique_ptr<TriangleMesh<float>> computed, cached;
  build_mesh_capturing(g.V, g.F, 0, computed);
  // The second build reads the file the first one just wrote, so it must print nothing.
  EXPECT_EQ(build_mesh_capturing(g.V, g.F, 1, cached), "");
  EXPECT_EQ(cached->vertex_triangles, computed->vertex_triangles);
  EXPECT_EQ(cached->triangle_neighbors, computed->triangle_neighbors);
  EXPECT_EQ(cached->vertex_neighbors, computed->vertex_neighbors);
}

// A cache that is missing, cut short, malformed, written for another mesh or
// hostile is not used: the mesh computes its connectivity and rewrites the
// file. No count in the file makes the reader ask for memory.
TEST(Construction, FallsBackToComputingWhenTheCacheIsUnusable) {
  Grid<float> g(3, 3);  // 9 vertices, 8 triangles; 1 = (0, 1, 4), 2 = (1, 5, 4), 3 = (1, 2, 5)
  std::unique_ptr<TriangleMesh<float>> reference;
  build_mesh_capturing(g.V, g.F, 0, reference);
  const std::string good = read_file("VTT.txt");
  // The reference connectivity with one change, as a cache file.
  auto edited = [&](const std::function<void(IndexLists&, Eigen::MatrixXi&)>& edit) {
    IndexLists VT = reference->vertex_triangles;
    Eigen::MatrixXi TT = reference->triangle_neighbors;
    edit(VT, TT);
    // Written to another file so VTT.txt keeps the good bytes until the loop replaces them.
    write_vtt("edited.txt", VT, TT);
    return read_file("edited.txt");
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"missing", ""},  // removed below
      {"empty", ""},
      {"counts only", "9 8\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"last number missing", good.substr(0, good.rfind(' '))},
      {"not a number", "9 8\n2 0 x\n"},
      {"words", "nine eight\n"},
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00\xff\xfe\x80\x01", 14)},
      {"another mesh", "4 2\n2 0 1 \n1 1 \n1 0 \n2 0 1 \n1 -1 -1\n-1 -1 0\n"},
      {"negative list count", "-9 8\n"},
      {"negative entry count", "9 8\n-3\n"},
      {"huge counts", "99999999999 2147483647\n"},
      {"counts beyond every integer", "9223372036854775807 9223372036854775807\n1 0\n"},
      {"huge triangle count", "9 2147483647\n2147483647 0 1 2\n"},
      {"huge list length", "9 8\n2147483647 0 1\n"},
      {"triangle out of range", edited([](IndexLists& VT, Eigen::MatrixXi&) { VT[0][1] = 8; })},
      {"negative triangle", edited([](IndexLists& VT, Eigen::MatrixXi&) { VT[0][1] = -1; })},
      {"neighbour out of range", edited([](IndexLists&, Eigen::MatrixXi& TT) { TT(1, 1) = 8; })},
      {"neighbour below -1", edited([](IndexLists&, Eigen::MatrixXi& TT) { TT(1, 1) = -2; })},
      {"listed triangle without the vertex", edited([](IndexLists& VT, Eigen::MatrixXi&) { VT[0][1] = 2; })},
      {"neighbour off the edge", edited([](IndexLists&, Eigen::MatrixXi& TT) { TT(1, 1) = 3; })},
      {"own neighbour", edited([](IndexLists&, Eigen::MatrixXi& TT) { TT(1, 1) = 1; })},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // A case equal to the good file would pass without testing the fallback at all.
    EXPECT_NE(c.text, good) << c.what;
    std::filesystem::remove("VTT.txt");
    // Case 0 keeps the file removed; binary mode keeps the bytes exactly as given.
    if (i > 0) std::ofstream("VTT.txt", std::ios::binary) << c.text;
    std::unique_ptr<TriangleMesh<float>> mesh;
    {
      // Only the build runs under the cap; the comparisons after it allocate freely.
      AllocationCap cap(1 << 20);
      // Printing the messages shows the connectivity was computed rather than taken from the file.
      EXPECT_EQ(build_mesh_capturing(g.V, g.F, 1, mesh), kMessages) << c.what;
    }
    ASSERT_TRUE(mesh) << c.what;
    EXPECT_EQ(mesh->vertex_triangles, reference->vertex_triangles) << c.what;
    EXPECT_EQ(mesh->triangle_neighbors, reference->triangle_neighbors) << c.what;
    EXPECT_EQ(read_file("VTT.txt"), good) << c.what;
  }
}

// The reader on its own: files it rejects leave both containers alone, and no
// count in them makes it ask for memory; a written file reads back.
TEST(Connectivity, ReadVttLeavesTheContainersAloneOnFailure) {
  // The first file announces two vertex lines and one triangle line but holds one line; the rest
  // carry counts or entries far beyond what 1 MiB can hold or beyond the int range.
  const std::vector<std::string> bad_files = {
      "2 1\n1 0 \n",
      "1 1000000000\n2000000000 1 2 3\n",
      "0 2147483647\n-1 -1 0\n",
      "1 99999999999\n1 0\n",
      "9223372036854775807 9223372036854775807\n1 0\n",
      "1 1\n4294967297 0\n",
  };
  // Sentinel contents: any change after a failed read would show in the checks below.
  IndexLists lists = {{7}};
  Eigen::MatrixXi TT = Eigen::MatrixXi::Constant(1, 3, 5);
  for (const std::string& text : bad_files) {
    std::ofstream("VTT.txt") << text;
    AllocationCap cap(1 << 20);
    EXPECT_FALSE(read_vtt("VTT.txt", lists, TT)) << text;
  }
  EXPECT_FALSE(read_vtt("no-such-file.txt", lists, TT));
  EXPECT_EQ(lists, (IndexLists{{7}}));
  EXPECT_EQ(TT, Eigen::MatrixXi::Constant(1, 3, 5));

  // Includes an empty list, so an entry count of 0 must also round-trip.
  const IndexLists written = {{0, 1}, {}, {1}};
  Eigen::MatrixXi written_TT(2, 3);
  written_TT << 1, -1, -1, -1, 0, -1;
  ASSERT_TRUE(write_vtt("VTT.txt", written, written_TT));
  EXPECT_TRUE(read_vtt("VTT.txt", lists, TT));
  EXPECT_EQ(lists, written);
  EXPECT_EQ(TT, written_TT);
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
  // The vertex count written is 0, not 3, because no vertex lists are built without triangles.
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
    // Asserting the block succeeded makes sure the error comes from the blocked path and not from
    // a setup failure.
    ASSERT_TRUE(c.block()) << c.what;
    testing::internal::CaptureStderr();
    std::unique_ptr<TriangleMesh<float>> mesh;
    build_mesh_capturing(g.V, g.F, 0, mesh);
    const std::string err = testing::internal::GetCapturedStderr();
    // Removed before the next case and later tests, which write VTT.txt themselves; the folder is
    // empty, so remove deletes it.
    std::filesystem::remove("VTT.txt");
    EXPECT_EQ(err, "cannot write file \"VTT.txt\"\n") << c.what;
    // A 2 x 2 grid has 4 vertex lists and 2 triangle rows, so construction finished despite the
    // failed write.
    EXPECT_EQ(mesh->vertex_triangles.size(), 4u) << c.what;
    EXPECT_EQ(mesh->triangle_neighbors.rows(), 2) << c.what;
  }
}

TEST(Connectivity, VertexNeighboursOutsideTheListsThrow) {
  Eigen::MatrixXi F(1, 3);
  // A negative vertex index must raise std::out_of_range instead of writing outside the lists.
  F << 0, -1, 2;
  IndexLists lists;
  EXPECT_THROW(build_vertex_neighbors(F, lists), std::out_of_range);
}

TEST(Scaling, DesignGridLandsOnTheUnitSquare) {
  Grid<float> g(16, 16);
  // Grid coordinates run from 0 to 15, so a factor of 1/15 puts vertex 255 at (15, 15) onto (1, 1)
  // and vertex 1 at (1, 0) onto (1/15, 0).
  scale_vertices(g.V, {1.0f / 15.0f, 1.0f / 15.0f});
  EXPECT_EQ(g.V(255, 0), 1.0f);
  EXPECT_EQ(g.V(255, 1), 1.0f);
  EXPECT_EQ(g.V(1, 0), 1.0f / 15.0f);
  EXPECT_EQ(g.V(1, 1), 0.0f);
}

TEST(ScalingDeathTest, FactorCountMustMatchTheColumns) {
  Grid<float> g(2, 2);
  // Three factors for a two-column matrix must stop the process with the assertion text on
  // V.cols() == scale.size().
  EXPECT_DEATH(scale_vertices(g.V, {1.0f, 2.0f, 3.0f}), "Assertion failed: V.cols\\(\\) == scale.size\\(\\), file mesh/grid.h, line [0-9]+");
}
