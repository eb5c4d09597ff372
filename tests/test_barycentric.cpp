// Barycentric coordinates in every argument form.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/mesh.h"
#include "tests/support/meshes.h"

namespace {

// Builds an Eigen row vector of any length from a brace list, so points of two, three or four
// components can be written inline.
template <typename T>
RowVector<T> row(std::initializer_list<T> values) {
  RowVector<T> r(static_cast<Eigen::Index>(values.size()));
  Eigen::Index i = 0;
  for (T v : values) r(i++) = v;
  return r;
}

// One case for the unit triangle: the point, the expected weights of A, B and C, and whether the
// point counts as inside.
struct Case2d {
  float px, py;
  float a0, a1, a2;
  bool inside;
};

// Unit right triangle A (0, 0), B (1, 0), C (0, 1).
const Case2d kUnitTriangleCases[] = {
    {0.25f, 0.25f, 0.5f, 0.25f, 0.25f, true},
    {0.5f, 0.5f, 0.0f, 0.5f, 0.5f, true},  // on edge BC, v + w exactly 1
    {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, true},  // corner B
    {0.6f, 0.5f, -0.1f, 0.6f, 0.5f, false},
    {-0.0000001f, 0.5f, 0.5000001f, -0.0000001f, 0.5f, false},  // no tolerance
};

}  // namespace

// On this triangle the weights of B and C are x and y, and A's weight is 1 - x - y. For example,
// (0.6, 0.5) gives -0.1, 0.6, 0.5 and so lies outside. Every case runs through all four entry
// points.
TEST(Barycentric, UnitTriangleCasesInEveryFloatForm) {
  const float A[2] = {0, 0}, B[2] = {1, 0}, C[2] = {0, 1};
  for (const Case2d& c : kUnitTriangleCases) {
    SCOPED_TRACE(testing::Message() << "P = (" << c.px << ", " << c.py << ")");
    std::vector<float> rows(3), lists(3), arrays(3), generic(3);
    const bool in_rows = barycentric_2d<float>(row<float>({c.px, c.py}), row<float>({0, 0}), row<float>({1, 0}),
                                               row<float>({0, 1}), rows);
    std::vector<float> p{c.px, c.py}, a{0, 0}, b{1, 0}, cc{0, 1};
    const bool in_lists = barycentric_2d_lists(p, a, b, cc, lists);
    const float P[2] = {c.px, c.py};
    const bool in_arrays = barycentric_2d_arrays(P, A, B, C, arrays);
    const bool in_generic = barycentric<float>(row<float>({c.px, c.py}), row<float>({0, 0}), row<float>({1, 0}),
                                               row<float>({0, 1}), generic);
    // Only the row form is checked against the table with a tolerance; the other three are then
    // compared to it bit for bit.
    EXPECT_EQ(in_rows, c.inside);
    EXPECT_NEAR(rows[0], c.a0, 1e-6);
    EXPECT_NEAR(rows[1], c.a1, 1e-6);
    EXPECT_NEAR(rows[2], c.a2, 1e-6);
    // The other forms are the same computation: identical bits.
    EXPECT_EQ(lists, rows);
    EXPECT_EQ(arrays, rows);
    EXPECT_EQ(generic, rows);
    EXPECT_EQ(in_lists, in_rows);
    EXPECT_EQ(in_arrays, in_rows);
    EXPECT_EQ(in_generic, in_rows);
  }
}

// The double results are held to the float table within 1e-6, a tolerance that absorbs the float
// rounding of table values such as 0.6f.
TEST(Barycentric, DoubleMatchesFloatOnTheUnitTriangle) {
  for (const Case2d& c : kUnitTriangleCases) {
    std::vector<double> alpha(3);
    const bool inside = barycentric<double>(row<double>({c.px, c.py}), row<double>({0, 0}), row<double>({1, 0}),
                                            row<double>({0, 1}), alpha);
    EXPECT_EQ(inside, c.inside);
    EXPECT_NEAR(alpha[0], c.a0, 1e-6);
    EXPECT_NEAR(alpha[1], c.a1, 1e-6);
    EXPECT_NEAR(alpha[2], c.a2, 1e-6);
  }
}

// Passing C before B must exchange the B and C weights exactly, while A's weight and the inside
// answer stay the same.
TEST(Barycentric, SwappingTwoCornersSwapsTheirWeights) {
  std::vector<float> abc(3), acb(3);
  const auto P = row<float>({0.3f, 0.2f}), A = row<float>({0.1f, 0.1f}), B = row<float>({1.3f, 0.2f}),
             C = row<float>({0.4f, 0.9f});
  const bool in1 = barycentric_2d<float>(P, A, B, C, abc);
  const bool in2 = barycentric_2d<float>(P, A, C, B, acb);
  EXPECT_EQ(abc[1], acb[2]);
  EXPECT_EQ(abc[2], acb[1]);
  EXPECT_NEAR(abc[0], acb[0], 1e-6);
  EXPECT_EQ(in1, in2);
}

// Corners on the line y = x enclose no area, so points on that line, off it and at its end are all
// expected outside, with at least one of the B and C weights non-finite.
TEST(Barycentric, CollinearCornersGiveNonFiniteAndOutside) {
  for (const auto& P : {row<float>({0.5f, 0.5f}), row<float>({3, -1}), row<float>({0, 0})}) {
    std::vector<float> alpha(3);
    EXPECT_FALSE(barycentric<float>(P, row<float>({0, 0}), row<float>({1, 1}), row<float>({2, 2}), alpha));
    EXPECT_FALSE(std::isfinite(alpha[1]) && std::isfinite(alpha[2]));
  }
}

// The z of 5 leaves the weights those of (0.25, 0.25). The second call expects the centroid of the
// triangle through the three unit axis points to get thirds within 1e-15.
TEST(Barycentric, ThreeComponentPointsUseTheProjection) {
  std::vector<float> alpha(3);
  EXPECT_TRUE(barycentric<float>(row<float>({0.25f, 0.25f, 5}), row<float>({0, 0, 0}), row<float>({1, 0, 0}),
                                 row<float>({0, 1, 0}), alpha));
  EXPECT_FLOAT_EQ(alpha[0], 0.5f);
  EXPECT_FLOAT_EQ(alpha[1], 0.25f);
  EXPECT_FLOAT_EQ(alpha[2], 0.25f);

  std::vector<double> centre(3);
  EXPECT_TRUE(barycentric<double>(row<double>({1.0 / 3, 1.0 / 3, 1.0 / 3}), row<double>({1, 0, 0}),
                                  row<double>({0, 1, 0}), row<double>({0, 0, 1}), centre));
  for (double a : centre) EXPECT_NEAR(a, 1.0 / 3, 1e-15);
}

// The test expects triangle 341 of a 21 x 18 grid to contain (10.5, 8.2) with weights 0.5, 0.3 and
// 0.2 to within 1e-12.
TEST(Barycentric, MeshTriangleOfTheTracerGrid) {
  const TriangleMesh<double> mesh = grid_mesh<double>(21, 18);
  std::vector<double> alpha(3);
  EXPECT_TRUE(mesh.barycentric_in_triangle(341, row<double>({10.5, 8.2}), alpha));
  EXPECT_NEAR(alpha[0], 0.5, 1e-12);
  EXPECT_NEAR(alpha[1], 0.3, 1e-12);
  EXPECT_NEAR(alpha[2], 0.2, 1e-12);
}

// The list and row forms on triangle 3 of a 3 x 3 grid must agree bit for bit and give the same
// inside answer.
TEST(Barycentric, ListFormOfTheMeshMatchesTheRowForm) {
  const TriangleMesh<float> mesh = grid_mesh<float>(3, 3);
  std::vector<float> p{1.3f, 0.4f}, from_list(3), from_row(3);
  const bool a = mesh.barycentric_in_triangle_list(3, p, from_list);
  const bool b = mesh.barycentric_in_triangle(3, row<float>({1.3f, 0.4f}), from_row);
  EXPECT_EQ(from_list, from_row);
  EXPECT_EQ(a, b);
}

// Broken preconditions are answered with "outside" and NaN weights, not a crash.
TEST(Barycentric, BrokenPreconditionsGiveOutside) {
  std::vector<float> alpha;  // too short: grown to three
  // Four-component points are a broken precondition: the test expects false and a NaN first weight
  // in the grown vector.
  EXPECT_FALSE(barycentric<float>(row<float>({1, 2, 3, 4}), row<float>({0, 0, 0, 0}), row<float>({1, 0, 0, 0}),
                                  row<float>({0, 1, 0, 0}), alpha));
  ASSERT_EQ(alpha.size(), 3u);
  EXPECT_TRUE(std::isnan(alpha[0]));
  // A point list with a single coordinate is another broken precondition, checked with the same
  // alpha vector.
  std::vector<float> p{0.1f}, a{0, 0}, b{1, 0}, c{0, 1};
  EXPECT_FALSE(barycentric_2d_lists(p, a, b, c, alpha));

  // Triangle 5 is asked of a 2 x 2 grid, and the answer is expected to be outside with no crash.
  const TriangleMesh<float> mesh = grid_mesh<float>(2, 2);
  EXPECT_FALSE(mesh.barycentric_in_triangle(5, row<float>({0.2f, 0.1f}), alpha));
}
