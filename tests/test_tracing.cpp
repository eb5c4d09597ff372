// The streamline tracer: Runge-Kutta steps, hand-over through edges and
// vertices, and the ways a trace ends.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tracing/tracing.h"

namespace {

RowVector<double> point(double x, double y) {
  RowVector<double> p(2);
  p << x, y;
  return p;
}

// An n x n grid in grid units with the same field vector at every vertex.
// For n = 2: vertices (0, 0), (1, 0), (0, 1), (1, 1); triangle 0 = (0, 3, 2)
// upper-left, triangle 1 = (0, 1, 3) lower-right.
TriangleMesh<double> grid_with_uniform_field(int n, double fx, double fy) {
  DenseMatrix<double> V;
  Eigen::MatrixXi F;
  generate_grid(n, n, V, F);
  DenseMatrix<double> VF(V.rows(), 2);
  VF.col(0).setConstant(fx);
  VF.col(1).setConstant(fy);
  return TriangleMesh<double>(V, F, VF, 0);
}

struct Trace {
  int result;
  Trajectory points;
  std::string output;
};

Trace run_trace(const TriangleMesh<double>& mesh, int triangle, const RowVector<double>& seed, bool forward,
                Trajectory points = {}) {
  testing::internal::CaptureStdout();
  const int result = trace_trajectory(mesh, triangle, seed, points, forward);
  return {result, points, testing::internal::GetCapturedStdout()};
}

int line_count(const std::string& text) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

void expect_near_point(const RowVector<double>& actual, double x, double y, double tolerance = 1e-12) {
  ASSERT_EQ(actual.size(), 2);
  EXPECT_NEAR(actual(0), x, tolerance);
  EXPECT_NEAR(actual(1), y, tolerance);
}

TEST(TraceTrajectory, BoundaryExitKeepsTheSeedAndEarlierPoints) {
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 1.0, 0.0);
  const Trace trace = run_trace(mesh, 1, point(0.995, 0.25), true, {point(7.0, 7.0)});
  EXPECT_EQ(trace.result, 0);
  EXPECT_EQ(trace.output, "pV1.norm():=1\n1.005 0.25\n");
  ASSERT_EQ(trace.points.size(), 2u);
  EXPECT_EQ(trace.points[0], point(7.0, 7.0));
  EXPECT_EQ(trace.points[1], point(0.995, 0.25));
}

TEST(TraceTrajectory, CrossesTheDiagonalOntoTheEdgeAndGoesOn) {
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 0.0, 1.0);
  const Trace trace = run_trace(mesh, 1, point(0.6, 0.595), true);
  EXPECT_EQ(trace.result, 0);
  // The printed end point is the integrator's, before the move onto the edge.
  EXPECT_EQ(trace.output.rfind("pV1.norm():=1\n0.6 0.605\n", 0), 0u) << trace.output;
  ASSERT_GE(trace.points.size(), 3u);
  expect_near_point(trace.points[1], 0.6, 0.6);
  expect_near_point(trace.points[2], 0.6, 0.61);
  // It leaves through the top boundary of triangle 0 without passing y = 1.
  EXPECT_LE(trace.points.back()(1), 1.0);
  EXPECT_GT(trace.points.back()(1), 0.98);
}

TEST(TraceTrajectory, VanishingFieldStopsAtOnce) {
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 0.0, 0.0);
  const Trace trace = run_trace(mesh, 1, point(0.6, 0.3), true);
  EXPECT_EQ(trace.result, -3);
  EXPECT_EQ(trace.output, "pV1.norm():=0\n");
  ASSERT_EQ(trace.points.size(), 1u);
  EXPECT_EQ(trace.points[0], point(0.6, 0.3));
}

TEST(TraceTrajectory, NotANumberFieldCountsAsVanishing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, nan, 0.0);
  const Trace trace = run_trace(mesh, 1, point(0.6, 0.3), true);
  EXPECT_EQ(trace.result, -3);
  EXPECT_EQ(trace.points.size(), 1u);
}

TEST(TraceTrajectory, StopsAfterSevenHundredSteps) {
  // A field so weak that the trace never reaches an edge.
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 1e-6, 0.0);
  const Trace trace = run_trace(mesh, 1, point(0.5, 0.25), true);
  EXPECT_EQ(trace.result, 0);
  EXPECT_EQ(trace.points.size(), 701u);
  EXPECT_EQ(line_count(trace.output), 1400);
  expect_near_point(trace.points.back(), 0.5 + 700 * 0.01e-6, 0.25);
}

TEST(TraceTrajectory, BackwardFollowsTheNegatedField) {
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 1.0, 0.0);
  const Trace trace = run_trace(mesh, 1, point(0.5, 0.25), false);
  EXPECT_EQ(trace.result, 0);
  ASSERT_GE(trace.points.size(), 3u);
  expect_near_point(trace.points[1], 0.49, 0.25);
  // Crosses the diagonal at (0.25, 0.25) into triangle 0 and ends near x = 0.
  bool crossed = false;
  for (const RowVector<double>& q : trace.points) crossed = crossed || q.isApprox(point(0.25, 0.25), 1e-12);
  EXPECT_TRUE(crossed);
  EXPECT_GE(trace.points.back()(0), 0.0);
  EXPECT_LT(trace.points.back()(0), 0.02);
}

TEST(TraceTrajectory, StepEndingExactlyOnAnEdgeStaysInTheTriangle) {
  // 0.25 - 0.25 is exact: the first step ends on the bottom boundary edge.
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 0.0, -25.0);
  const Trace trace = run_trace(mesh, 1, point(0.75, 0.25), true);
  ASSERT_EQ(trace.points.size(), 2u);
  EXPECT_EQ(trace.points[1], point(0.75, 0.0));
}

TEST(TraceTrajectory, SeedOutsideItsTriangleWithNoWayOutEndsWithTheSeed) {
  // (0.25, 0.75) lies in triangle 0; the step upward crosses no edge of triangle 1.
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 0.0, 1.0);
  const Trace trace = run_trace(mesh, 1, point(0.25, 0.75), true);
  EXPECT_EQ(trace.result, 0);
  EXPECT_EQ(trace.points.size(), 1u);
  EXPECT_EQ(line_count(trace.output), 2);
}

TEST(TraceTrajectory, StepThroughAVertexAppendsTheVertex) {
  // Along the diagonal of the 3 x 3 grid: the first step runs exactly through vertex 4 at (1, 1).
  const TriangleMesh<double> mesh = grid_with_uniform_field(3, 1.0, 1.0);
  const Trace trace = run_trace(mesh, 1, point(0.995, 0.995), true);
  ASSERT_GE(trace.points.size(), 3u);
  EXPECT_EQ(trace.points[1], point(1.0, 1.0));
  expect_near_point(trace.points[2], 1.01, 1.01);
}

struct VertexCase {
  const char* name;
  double fx, fy;
  bool forward;
};

// Names the case in test listings.
void PrintTo(const VertexCase& c, std::ostream* os) { *os << c.name; }

class VertexHandOver : public testing::TestWithParam<VertexCase> {};

TEST_P(VertexHandOver, MovesOntoTheVertexAndIntoTheTriangleTheFieldPointsInto) {
  const VertexCase& c = GetParam();
  const TriangleMesh<double> mesh = grid_with_uniform_field(3, c.fx, c.fy);
  int triangle = 1;
  const RowVector<double> P = point(0.995, 0.995);
  RowVector<double> N = point(1.005, 1.005);
  std::vector<double> alpha(3);
  ASSERT_FALSE(mesh.barycentric_in_triangle(triangle, N, alpha));
  EXPECT_EQ(leave_triangle(mesh, triangle, P, N, c.forward, alpha), 4);
  EXPECT_EQ(triangle, 6);  // (4, 8, 7): the first around vertex 4 that (1, 1) fits
  EXPECT_EQ(N, point(1.0, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Grid3, VertexHandOver,
                         testing::Values(VertexCase{"Forward", 1.0, 1.0, true},
                                         VertexCase{"BackwardOfTheOppositeField", -1.0, -1.0, false}),
                         [](const testing::TestParamInfo<VertexCase>& info) { return std::string(info.param.name); });

TEST(PassThroughVertex, CornerOffTheSegmentIsPassedOver) {
  // (0, 0) and (1, 1) lie on the line of the step, behind its start and past its end.
  const TriangleMesh<double> mesh = grid_with_uniform_field(3, 1.0, 1.0);
  int triangle = 1;
  EXPECT_EQ(pass_through_vertex(mesh, triangle, point(0.5, 0.5), point(0.4, 0.4), true), -1);
  EXPECT_EQ(triangle, 1);
}

TEST(PassThroughVertex, StepOfZeroLengthHoldsNoOtherCorner) {
  // P = N on edge 0 of triangle 1: every corner has residual 0, but none lies on the step.
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 0.0, 1.0);
  int triangle = 1;
  EXPECT_EQ(pass_through_vertex(mesh, triangle, point(0.5, 0.0), point(0.5, 0.0), true), -1);
  EXPECT_EQ(triangle, 1);
}

struct ExitCase {
  const char* name;
  double px, py, nx, ny;
  int edge;       // -1: none crossed
  double ex, ey;  // N afterwards
};

// Names the case in test listings.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class FindExitEdge : public testing::TestWithParam<ExitCase> {};

// Triangle 1 of the 2 x 2 grid: edge 0 bottom (y = 0), edge 1 right (x = 1), edge 2 the diagonal.
TEST_P(FindExitEdge, TriesTheEdgesOppositeNegativeCoordinatesInOrder) {
  const ExitCase& c = GetParam();
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 1.0, 0.0);
  RowVector<double> N = point(c.nx, c.ny);
  std::vector<double> alpha(3);
  mesh.barycentric_in_triangle(1, N, alpha);
  int which_edge = -1;
  find_exit_edge(mesh, 1, point(c.px, c.py), N, alpha, which_edge);
  EXPECT_EQ(which_edge, c.edge);
  expect_near_point(N, c.ex, c.ey);
}

INSTANTIATE_TEST_SUITE_P(
    Square, FindExitEdge,
    testing::Values(ExitCase{"RightEdge", 0.9, 0.5, 1.1, 0.5, 1, 1.0, 0.5},
                    ExitCase{"Diagonal", 0.6, 0.595, 0.6, 0.605, 2, 0.6, 0.6},
                    ExitCase{"TwoNegativeFirstCandidateCrossed", 0.9, 0.1, 1.3, -0.1, 1, 1.0, 0.05},
                    ExitCase{"TwoNegativeSecondCandidateCrossed", 0.8, 0.1, 1.2, -0.2, 0, 0.8 + 0.4 / 3, 0.0},
                    // Through corner (1, 0) both candidates meet the step; the first in order wins.
                    ExitCase{"ThroughACornerTheFirstCandidateWins", 0.75, 0.25, 1.25, -0.25, 1, 1.0, 0.0},
                    ExitCase{"InsideLeavesNAlone", 0.5, 0.25, 0.6, 0.25, -1, 0.6, 0.25}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Field (-y, x): linear, so the mesh reproduces it exactly and one step must
// equal the fourth-order Taylor polynomial of exp(hA) applied to P, h = 0.01.
TEST(Rk4Step, MatchesTheFourthOrderSeriesOfALinearField) {
  DenseMatrix<double> V;
  Eigen::MatrixXi F;
  generate_grid(2, 2, V, F);
  DenseMatrix<double> VF(4, 2);
  VF.col(0) = -V.col(1);
  VF.col(1) = V.col(0);
  const TriangleMesh<double> mesh(V, F, VF, 0);
  const RowVector<double> P = point(0.5, 0.25);
  std::vector<double> alpha(3);
  mesh.barycentric_in_triangle(1, P, alpha);
  for (const bool forward : {true, false}) {
    Eigen::Matrix2d A;
    A << 0, -1, 1, 0;
    const Eigen::Matrix2d hA = (forward ? 0.01 : -0.01) * A;
    const Eigen::Matrix2d series =
        Eigen::Matrix2d::Identity() + hA + hA * hA / 2.0 + hA * hA * hA / 6.0 + hA * hA * hA * hA / 24.0;
    const Eigen::Vector2d expected = series * Eigen::Vector2d(0.5, 0.25);
    RowVector<double> next;
    const double step = 0.02;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(rk4_step(mesh, 1, P, next, alpha, step, forward));
    testing::internal::GetCapturedStdout();
    expect_near_point(next, expected(0), expected(1), 1e-15);
  }
}

TEST(Rk4Step, VanishingFieldLeavesNextAlone) {
  const TriangleMesh<double> mesh = grid_with_uniform_field(2, 1e-14, 0.0);
  RowVector<double> next = point(3.0, 4.0);
  const double step = 0.02;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(rk4_step(mesh, 1, point(0.5, 0.25), next, {0.5, 0.25, 0.25}, step, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pV1.norm():=1e-14\n");
  EXPECT_EQ(next, point(3.0, 4.0));
}

}  // namespace
