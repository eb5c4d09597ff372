// The polyline walk on the 3 x 3 grid (vertex k at (k mod 3, k div 3)) and on
// the design grid, and the step helpers it is built from.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "tests/support/gl_context.h"
#include "tests/support/meshes.h"

namespace {

RowVector<float> row(float x, float y) {
  RowVector<float> r(2);
  r << x, y;
  return r;
}

struct WalkCase {
  std::string name;
  std::vector<std::vector<float>> stroke;
  std::vector<int> triangles;
  std::vector<int> nearest_point_indices;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkOnSmallGrid : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkOnSmallGrid, RecordsTrianglesAndPointIndices) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  const WalkCase& c = GetParam();
  std::vector<int> triangles, indices;
  mesh.walk_polyline(stroke_of(c.stroke), triangles, indices);
  EXPECT_EQ(triangles, c.triangles);
  EXPECT_EQ(indices, c.nearest_point_indices);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, WalkOnSmallGrid,
    ::testing::Values(
        // Vertices 3 and 1 lie on the line behind the current point.
        WalkCase{"DiagonalAndBack", {{0.25f, 0.75f}, {0.75f, 0.25f}}, {0, 1, 0}, {0, 1, 0}},
        WalkCase{"AcrossTwoCells", {{0.5f, 0.75f}, {1.5f, 0.75f}}, {0, 1, 2, 1, 0}, {0, 0, 1, 1, 0}},
        // Through vertex 4: triangle 6 comes first in its list, then the edge 4-8 into 7.
        WalkCase{"ThroughAVertex", {{0.5f, 0.75f}, {1.5f, 1.25f}}, {0, 6, 7, 0}, {0, 0, 1, 0}},
        // Vertical along the edge 1-4 through vertex 4 and back (measured along y).
        WalkCase{"VerticalThroughAVertex", {{1.0f, 0.5f}, {1.0f, 1.5f}}, {1, 5, 0, 1}, {0, 1, 1, 0}},
        WalkCase{"EndsAtTheBoundary", {{1.5f, 1.75f}, {2.5f, 1.75f}}, {6, 7}, {0, 0}},
        WalkCase{"StaysInStartTriangle", {{0.2f, 0.6f}, {0.3f, 0.7f}, {0.25f, 0.8f}}, {0}, {0}},
        WalkCase{"StartsOnNoTriangle", {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.7f}}, {}, {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(Walk, HorizontalStrokeOnTheDesignGrid) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh = design_mesh();
  std::vector<int> triangles, indices;
  mesh.walk_polyline(stroke_of({{0.1f, 0.08f}, {0.3f, 0.08f}}), triangles, indices);
  EXPECT_EQ(triangles, (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 38, 37, 36, 35, 34, 33}));
  EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0}));
}

TEST(Walk, AppendsToListsAlreadyHoldingEntries) {
  ASSERT_TRUE(ensure_gl_context());
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  std::vector<int> triangles{7}, indices{3};
  mesh.walk_polyline(stroke_of({{0.25f, 0.75f}, {0.75f, 0.25f}}), triangles, indices);
  EXPECT_EQ(triangles, (std::vector<int>{7, 0, 1, 0}));
  EXPECT_EQ(indices, (std::vector<int>{3, 0, 1, 0}));
}

// Broken connectivity (triangle 1 names itself across edge 1-4) would make the
// walk cross the same edge forever; the step bound ends it.
TEST(Walk, EndsWhenASegmentTakesTooManySteps) {
  ASSERT_TRUE(ensure_gl_context());
  TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  mesh.triangle_neighbors(1, 1) = 1;
  std::vector<int> triangles, indices;
  mesh.walk_polyline(stroke_of({{0.75f, 0.25f}, {1.5f, 0.25f}}), triangles, indices);
  EXPECT_EQ(triangles.size(), static_cast<size_t>(1 + 4 * mesh.F.rows()));
  EXPECT_EQ(indices.size(), triangles.size());
  for (int t : triangles) EXPECT_EQ(t, 1);
}

struct StepCase {
  std::string name;
  int triangle;
  std::vector<float> p, q;
  int result;
  int triangle_after;
  std::vector<float> p_after;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class WalkStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(WalkStep, ResultTriangleAndPoint) {
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  const StepCase& c = GetParam();
  int triangle = c.triangle;
  std::vector<float> p = c.p;
  EXPECT_EQ(walk_step(mesh, triangle, p, c.q), c.result);
  EXPECT_EQ(triangle, c.triangle_after);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0], c.p_after[0]);
  EXPECT_FLOAT_EQ(p[1], c.p_after[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WalkStep,
    ::testing::Values(
        StepCase{"IntoTriangleHoldingQ", 0, {0.25f, 0.75f}, {0.75f, 0.25f}, 1, 1, {0.75f, 0.25f}},
        StepCase{"ToTheEdgeCrossing", 0, {0.5f, 0.75f}, {1.5f, 0.75f}, 0, 1, {0.75f, 0.75f}},
        StepCase{"ToTheVertexPassed", 0, {0.5f, 0.75f}, {1.5f, 1.25f}, 0, 6, {1.0f, 1.0f}},
        StepCase{"BoundaryEdge", 7, {1.75f, 1.5f}, {2.5f, 1.5f}, -1, 7, {1.75f, 1.5f}},
        // The direction (-1, -0.5) at vertex 0 points out of the mesh.
        StepCase{"NoTriangleAroundTheCorner", 1, {0.5f, 0.25f}, {-0.5f, -0.25f}, -1, 1, {0.5f, 0.25f}},
        // The line meets vertex 4 twice as far as q.
        StepCase{"CornerBeyondQ", 2, {-1.0f, -1.0f}, {0.0f, 0.0f}, -6, 2, {-1.0f, -1.0f}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

struct CornerCase {
  std::string name;
  int triangle;
  std::vector<float> P0, P1;
  float a;
  int vert_id;
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class CornerOnSegment : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerOnSegment, ParameterAndVertex) {
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  const CornerCase& c = GetParam();
  int vert_id = 99;
  EXPECT_FLOAT_EQ(corner_on_segment(mesh, c.triangle, c.P0, c.P1, vert_id), c.a);
  EXPECT_EQ(vert_id, c.vert_id);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, CornerOnSegment,
    ::testing::Values(
        CornerCase{"OnTheSegment", 0, {0.5f, 0.75f}, {1.5f, 1.25f}, 0.5f, 4},
        // Vertices 0 (a = 4) and 4 (a = 2) are on the line: slot order wins over distance.
        CornerCase{"FirstInSlotOrder", 1, {2.0f, 2.0f}, {1.5f, 1.5f}, 4.0f, 0},
        CornerCase{"BehindTheStart", 0, {0.25f, 0.75f}, {0.75f, 0.25f}, -1.0f, -1},
        CornerCase{"AtTheStart", 0, {1.0f, 1.0f}, {1.5f, 1.25f}, -1.0f, -1},
        CornerCase{"VerticalMeasuredAlongY", 1, {1.0f, 0.5f}, {1.0f, 1.5f}, 0.5f, 4},
        CornerCase{"ZeroLength", 1, {1.0f, 0.5f}, {1.0f, 0.5f}, -1.0f, -1}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

struct EdgeCase {
  std::string name;
  std::vector<float> P, Q;
  int edge;
  std::vector<float> t;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class CrossingEdge : public ::testing::TestWithParam<EdgeCase> {};

// Triangle 1 of the small grid: corners (0, 0), (1, 0), (1, 1); edge 0 lies on
// y = 0, edge 1 on x = 1, edge 2 on the diagonal.
TEST_P(CrossingEdge, EdgeAndParameters) {
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  const EdgeCase& c = GetParam();
  std::vector<float> t{-7.0f, -7.0f};
  EXPECT_EQ(mesh.crossing_edge_lists(1, c.P, c.Q, t), c.edge);
  EXPECT_NEAR(t[0], c.t[0], 1e-6);
  EXPECT_NEAR(t[1], c.t[1], 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CrossingEdge,
    ::testing::Values(
        // Q lies farther beyond edge 1 (0.6) than edge 0 (0.5), but only edge 0 is crossed.
        EdgeCase{"CrossedEdgeNotShutOut", {0.5f, 0.1f}, {1.6f, -0.5f}, 0, {1.0f / 6.0f, 0.68333333f}},
        // Through corner (1, 0) both edges 0 and 1 are crossed; Q decides by its distance.
        EdgeCase{"FarthestBeyondWins", {0.5f, 0.25f}, {1.5f, -0.25f}, 1, {0.5f, 0.0f}},
        EdgeCase{"FarthestBeyondIsTheEarlierEdge", {0.75f, 0.5f}, {1.25f, -0.5f}, 0, {0.5f, 1.0f}},
        EdgeCase{"TieKeepsTheLowerEdge", {0.625f, 0.375f}, {1.375f, -0.375f}, 0, {0.5f, 1.0f}},
        EdgeCase{"QInsideLeavesNoEdge", {0.5f, 0.1f}, {0.9f, 0.5f}, -1, {-7.0f, -7.0f}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(NextTriangleByDirection, FirstFittingTriangleInListOrder) {
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  struct Case {
    int vertex;
    float x, y;
    int expected;
  };
  // Around vertex 4 (triangles 0, 1, 2, 5, 6, 7): (1, 0.5) lies in the angle of
  // 7 but fits 6 first; at vertex 0, (-1, -1) points out of the mesh.
  for (const Case& c : {Case{4, 1.0f, 0.5f, 6}, Case{4, 1.0f, 0.0f, 2}, Case{4, -1.0f, 0.0f, 0}, Case{0, -1.0f, -1.0f, 42}}) {
    int triangle = 42;
    next_triangle_by_direction(mesh, c.vertex, triangle, row(c.x, c.y));
    EXPECT_EQ(triangle, c.expected) << "vertex " << c.vertex << " direction (" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
