// Singular points: classification, saddle directions, the winding test, and
// the search over a mesh with designed fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "design/sorvanedata.h"
#include "tests/support/meshes.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// n x n grid over the unit square (n = 16 is the design mesh; n = 17 keeps
// every coordinate dyadic so linear fits come out exact).
TriangleMesh<float> square_grid(int n) { return unit_square_mesh(n, n); }

// VF(i) = J (V(i) - p) at the vertices for which `where(x)` holds.
template <typename Pred>
void set_linear_field(TriangleMesh<float>& mesh, const Eigen::Matrix2f& J, float px, float py, Pred where) {
  for (Eigen::Index i = 0; i < mesh.V.rows(); ++i) {
    if (!where(mesh.V(i, 0))) continue;
    const Eigen::Vector2f d(mesh.V(i, 0) - px, mesh.V(i, 1) - py);
    mesh.VF.row(i) = (J * d).transpose();
  }
}

void set_linear_field(TriangleMesh<float>& mesh, const Eigen::Matrix2f& J, float px, float py) {
  set_linear_field(mesh, J, px, py, [](float) { return true; });
}

// The one triangle holding (x, y) strictly inside, or -1.
int triangle_containing(const TriangleMesh<float>& mesh, float x, float y) {
  RowVector<float> P(2);
  P << x, y;
  std::vector<float> alpha(3);
  int found = -1;
  for (int t = 0; t < mesh.F.rows(); ++t) {
    mesh.barycentric_in_triangle(t, P, alpha);
    if (alpha[0] > 1e-3f && alpha[1] > 1e-3f && alpha[2] > 1e-3f) {
      if (found != -1) return -1;
      found = t;
    }
  }
  return found;
}

Eigen::Matrix2f matrix(float a, float b, float d, float e) {
  Eigen::Matrix2f J;
  J << a, b, d, e;
  return J;
}

// a equals e or -e, componentwise within tol.
::testing::AssertionResult same_up_to_sign(const std::vector<float>& a, std::vector<float> e, float tol = 1e-5f) {
  if (a.size() != 2) return ::testing::AssertionFailure() << "size " << a.size();
  if (a[0] * e[0] + a[1] * e[1] < 0.0f) e = {-e[0], -e[1]};
  if (std::fabs(a[0] - e[0]) <= tol && std::fabs(a[1] - e[1]) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ") vs +-(" << e[0] << ", " << e[1] << ")";
}

// A point at (0.75, 0.25) of cell (k, j) of a grid with spacing h: inside the
// cell's lower-right triangle, with coordinates (0.25, 0.5, 0.25) there.
struct CellPoint {
  float x, y;
};
CellPoint cell_point(int k, int j, float h) { return {(k + 0.75f) * h, (j + 0.25f) * h}; }

}  // namespace

TEST(ClassifySingularity, CodeByEigenvalues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float p1, p2, p3, p4;
    int code;
  } cases[] = {
      {1, 0, 0, 1, 1},          // repeated real eigenvalue counts as real
      {2, 1, 0, 1, 1},          // 2 and 1
      {-1, 0, 0, -1, 2},        //
      {-2, 1, 0, -1, 2},        //
      {1, 0, 0, -1, 3},         //
      {1, 2, 0, -1, 3},         //
      {0, -1, 1, 0, 4},         // +-i
      {-1, -1, 1, -1, 6},       // -1 +- i
      {1, -1, 1, 1, 7},         // 1 +- i
      {1e-6f, -1, 1, 0, 7},     // real part not exactly zero: no centre
      {1, 0, 0, 0, 0},          // a zero eigenvalue
      {0, 0, 0, 0, 0},          //
      {0, 1, 0, 0, 0},          // double zero, defective
      {nan, 0, 0, 1, 0},        // NaN real parts
      {-1, nan, 0, -1, 6},      // NaN imaginary parts count as non-zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(classify_singularity(c.p1, c.p2, c.p3, c.p4), c.code)
        << "(" << c.p1 << ", " << c.p2 << ", " << c.p3 << ", " << c.p4 << ")";
}

// u = x + 2y, v = -y: the vectors are those of the transposed Jacobian
// (rows (1, 0), (2, -1)), not of the Jacobian ((1, 0) and (0.7071, -0.7071)).
TEST(SaddleEigenvectors, OfTheTransposedJacobianInSolverOrder) {
  std::vector<float> out1(2, 9.0f), out2(2, 9.0f);
  saddle_eigenvectors(1, 2, 0, -1, out1, out2);
  const float r = std::sqrt(0.5f);
  EXPECT_TRUE(same_up_to_sign(out1, {r, r}));
  EXPECT_TRUE(same_up_to_sign(out2, {0, 1}));
}

TEST(TurningAngle, SignedAngleIncludingSignedZeros) {
  struct Case {
    float ux, uy, wx, wy, angle;
  } cases[] = {
      {1, 0, 0, 2, kPi / 2},    //
      {1, 0, 0, -1, -kPi / 2},  //
      {1, 0, -1, 0, kPi},       // atan2(+0, -1)
      {1, -0.0f, -1, -0.0f, -kPi},  // atan2(-0, -1)
      {0, 0, -1, -2, kPi},      // zero vector: atan2(+0, -0)
      {0, 0, 1, 2, 0},          // zero vector: atan2(+0, +0)
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(turning_angle(c.ux, c.uy, c.wx, c.wy), c.angle)
        << "(" << c.ux << ", " << c.uy << ") -> (" << c.wx << ", " << c.wy << ")";
}

TEST(WindingTest, OrientationAndNaN) {
  const float s = std::sqrt(3.0f) / 2;
  EXPECT_EQ(winding_test(1, 0, -0.5f, s, -0.5f, -s), 1);
  EXPECT_EQ(winding_test(1, 0, -0.5f, -s, -0.5f, s), -1);
  EXPECT_EQ(winding_test(1, 0, 1, 1, 0, 1), 0);
  EXPECT_EQ(winding_test(1, 0, -0.5f, s, std::numeric_limits<float>::quiet_NaN(), -s), 0);
}

// A zero corner vector turns by +pi to and from two vectors in the third
// quadrant, so the sum is 2 pi plus the angle between those two: scanning that
// angle near -0.1 hits the threshold and its neighbouring floats.
TEST(WindingTest, ThresholdIsTheFloatNearestTwoPiMinusOneTenth) {
  const float T = static_cast<float>(2.0 * 3.14159265358979323846 - 0.1);
  const float above = std::nextafter(T, 10.0f), below = std::nextafter(T, 0.0f);
  const double phi = -2.0;
  const float u1[2] = {static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi))};
  ASSERT_FLOAT_EQ(turning_angle(0, 0, u1[0], u1[1]), kPi);
  bool seen_above = false, seen_at = false, seen_below = false;
  for (int i = -2000; i <= 2000; ++i) {
    const double theta = -0.1 + i * 2e-9;
    const float u2[2] = {static_cast<float>(std::cos(phi + theta)), static_cast<float>(std::sin(phi + theta))};
    const float sum = turning_angle(0, 0, u1[0], u1[1]) + turning_angle(u1[0], u1[1], u2[0], u2[1]) +
                      turning_angle(u2[0], u2[1], 0, 0);
    const int w = winding_test(0, 0, u1[0], u1[1], u2[0], u2[1]);
    if (sum == above) {
      seen_above = true;
      EXPECT_EQ(w, 1) << "sum just above the threshold";
    } else if (sum == T) {
      seen_at = true;
      EXPECT_EQ(w, 0) << "sum at the threshold";
    } else if (sum == below) {
      seen_below = true;
      EXPECT_EQ(w, 0) << "sum just below the threshold";
    }
  }
  EXPECT_TRUE(seen_above && seen_at && seen_below);
}

TEST(LinearField, CoefficientsAndZeroFromThreeSamples) {
  // u = 2x + y + 3, v = -x + 4y - 1 sampled at three corners.
  const float P0[2] = {0.5f, 0.25f}, P1[2] = {1.5f, 0.5f}, P2[2] = {0.75f, 2.0f};
  auto sample = [](const float P[2], float u[2]) {
    u[0] = 2 * P[0] + P[1] + 3;
    u[1] = -P[0] + 4 * P[1] - 1;
  };
  float u0[2], u1[2], u2[2];
  sample(P0, u0);
  sample(P1, u1);
  sample(P2, u2);
  float abc[3], def[3];
  linear_field_coefficients(u0, u1, u2, P0, P1, P2, abc, def);
  const float expected_abc[3] = {2, 1, 3}, expected_def[3] = {-1, 4, -1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(abc[k], expected_abc[k], 1e-6f) << k;
    EXPECT_NEAR(def[k], expected_def[k], 1e-6f) << k;
  }
  float x = 0, y = 0;
  linear_field_zero(2, 1, 3, -1, 4, -1, x, y);  // 2x + y = -3, -x + 4y = 1
  EXPECT_FLOAT_EQ(x, -13.0f / 9.0f);
  EXPECT_FLOAT_EQ(y, -1.0f / 9.0f);
}

TEST(FindSingularities, UniformFieldGivesAnEmptyList) {
  TriangleMesh<float> mesh = square_grid(16);
  mesh.VF.col(0).setConstant(0.3f);
  mesh.VF.col(1).setConstant(-0.7f);
  std::vector<Singularity<float>> list(2);
  mesh.find_singularities(list);
  EXPECT_TRUE(list.empty());
}

TEST(FindSingularities, FieldWithOtherThanTwoColumnsGivesNothing) {
  TriangleMesh<float> mesh = square_grid(16);
  set_linear_field(mesh, matrix(1, 0, 0, 1), 0.4f, 0.4f);
  mesh.VF.conservativeResize(Eigen::NoChange, 3);
  mesh.VF.col(2).setZero();
  std::vector<Singularity<float>> list;
  mesh.find_singularities(list);
  EXPECT_TRUE(list.empty());
}

// A linear field around a point inside one triangle of a dyadic grid: exactly
// one record, in that triangle, with the point's position, coordinates and kind.
TEST(FindSingularities, DesignedLinearFieldsAreFoundAndClassified) {
  const float h = 1.0f / 16.0f;
  const CellPoint p = cell_point(5, 9, h);
  struct Case {
    const char* name;
    Eigen::Matrix2f J;
    int type;
  } cases[] = {
      {"source", matrix(2, 1, 0, 1), 1},     {"sink", matrix(-2, 1, 0, -1), 2},
      {"saddle", matrix(1, 2, 0, -1), 3},    {"centre", matrix(0, -1, 1, 0), 4},
      {"spiral sink", matrix(-1, -1, 1, -1), 6}, {"spiral source", matrix(1, -1, 1, 1), 7},
  };
  TriangleMesh<float> mesh = square_grid(17);
  const int expected_triangle = triangle_containing(mesh, p.x, p.y);
  ASSERT_NE(expected_triangle, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_linear_field(mesh, c.J, p.x, p.y);
    std::vector<Singularity<float>> list;
    mesh.find_singularities(list);
    ASSERT_EQ(list.size(), 1u);
    const Singularity<float>& s = list[0];
    EXPECT_EQ(s.triangle_id, expected_triangle);
    EXPECT_EQ(s.type, c.type);
    ASSERT_EQ(s.position.size(), 2u);
    EXPECT_NEAR(s.position[0], p.x, 1e-6f);
    EXPECT_NEAR(s.position[1], p.y, 1e-6f);
    ASSERT_EQ(s.alpha.size(), 3u);
    EXPECT_NEAR(s.alpha[0], 0.25f, 1e-5f);
    EXPECT_NEAR(s.alpha[1], 0.5f, 1e-5f);
    EXPECT_NEAR(s.alpha[2], 0.25f, 1e-5f);
    if (c.type == 3) {
      EXPECT_TRUE(same_up_to_sign(s.eigen_vector1, {std::sqrt(0.5f), std::sqrt(0.5f)}));
      EXPECT_TRUE(same_up_to_sign(s.eigen_vector2, {0, 1}));
    } else {
      EXPECT_EQ(s.eigen_vector1, std::vector<float>(2, 0.0f));
      EXPECT_EQ(s.eigen_vector2, std::vector<float>(2, 0.0f));
    }
  }
}

// On the design mesh itself (spacing 1/15) the fit is not exact, but the
// saddle and its directions come out at the right place.
TEST(FindSingularities, SaddleOnTheDesignMesh) {
  const float h = 1.0f / 15.0f;
  const CellPoint p = cell_point(3, 11, h);
  TriangleMesh<float> mesh = square_grid(16);
  set_linear_field(mesh, matrix(1, 2, 0, -1), p.x, p.y);
  std::vector<Singularity<float>> list;
  mesh.find_singularities(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].triangle_id, triangle_containing(mesh, p.x, p.y));
  EXPECT_EQ(list[0].type, 3);
  EXPECT_NEAR(list[0].position[0], p.x, 1e-5f);
  EXPECT_NEAR(list[0].position[1], p.y, 1e-5f);
  EXPECT_NEAR(list[0].alpha[1], 0.5f, 1e-4f);
  EXPECT_TRUE(same_up_to_sign(list[0].eigen_vector1, {std::sqrt(0.5f), std::sqrt(0.5f)}, 1e-4f));
  EXPECT_TRUE(same_up_to_sign(list[0].eigen_vector2, {0, 1}, 1e-4f));
}

// Three vertical bands, each a linear field with its own zero: a source, a
// saddle above it and a source above that. The bands' x components have one
// sign across each band boundary, so no triangle there winds. The pass reuses
// one record: the first source has zero vectors, the last carries the saddle's.
TEST(FindSingularities, RecordAfterASaddleCarriesItsVectors) {
  const float h = 1.0f / 16.0f;
  const CellPoint a = cell_point(2, 2, h), b = cell_point(8, 7, h), c = cell_point(13, 12, h);
  const float left = 5.5f * h, right = 10.5f * h;
  TriangleMesh<float> mesh = square_grid(17);
  set_linear_field(mesh, matrix(1, 0, 0, 1), a.x, a.y, [&](float x) { return x < left; });
  set_linear_field(mesh, matrix(-1, 0, 0, 1), b.x, b.y, [&](float x) { return x > left && x < right; });
  set_linear_field(mesh, matrix(1, 0, 0, 1), c.x, c.y, [&](float x) { return x > right; });
  std::vector<Singularity<float>> list;
  mesh.find_singularities(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].triangle_id, triangle_containing(mesh, a.x, a.y));
  EXPECT_EQ(list[1].triangle_id, triangle_containing(mesh, b.x, b.y));
  EXPECT_EQ(list[2].triangle_id, triangle_containing(mesh, c.x, c.y));
  EXPECT_EQ(list[0].type, 1);
  EXPECT_EQ(list[1].type, 3);
  EXPECT_EQ(list[2].type, 1);
  EXPECT_EQ(list[0].eigen_vector1, std::vector<float>(2, 0.0f));
  EXPECT_EQ(list[0].eigen_vector2, std::vector<float>(2, 0.0f));
  const std::vector<float> x_axis = {1, 0}, y_axis = {0, 1};
  EXPECT_TRUE(same_up_to_sign(list[1].eigen_vector1, x_axis) || same_up_to_sign(list[1].eigen_vector1, y_axis));
  EXPECT_TRUE(same_up_to_sign(list[1].eigen_vector2, x_axis) || same_up_to_sign(list[1].eigen_vector2, y_axis));
  EXPECT_EQ(list[2].eigen_vector1, list[1].eigen_vector1);
  EXPECT_EQ(list[2].eigen_vector2, list[1].eigen_vector2);
}

TEST(FindSingularities, SecondPassReplacesTheList) {
  const float h = 1.0f / 15.0f;
  const CellPoint p = cell_point(4, 4, h), q = cell_point(10, 7, h);
  TriangleMesh<float> mesh = square_grid(16);
  std::vector<Singularity<float>> list(3);
  set_linear_field(mesh, matrix(-1, 0, 0, -1), p.x, p.y);
  mesh.find_singularities(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].triangle_id, triangle_containing(mesh, p.x, p.y));
  EXPECT_EQ(list[0].type, 2);

  set_linear_field(mesh, matrix(0, 1, -1, 0), q.x, q.y);
  mesh.find_singularities(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].triangle_id, triangle_containing(mesh, q.x, q.y));
  EXPECT_NEAR(list[0].position[0], q.x, 1e-5f);
  EXPECT_NEAR(list[0].position[1], q.y, 1e-5f);
}

// Triangle 0 has collinear corners and corner vectors that wind; triangle 1
// holds the zero of a source. The flat triangle yields 0 and writes nothing.
TEST(FindSingularities, ZeroAreaTriangleIsSkipped) {
  DenseMatrix<float> V(4, 2), VF(4, 2);
  V << 0, 0, 1, 0, 0, 1, 0.5f, 0.5f;
  Eigen::MatrixXi F(2, 3);
  F << 1, 2, 3,  // on the line x + y = 1
      0, 1, 2;
  const float px = 0.25f, py = 0.25f;
  for (int i = 0; i < 4; ++i) VF.row(i) << V(i, 0) - px, V(i, 1) - py;
  VF.row(3) << -1, -1;
  TriangleMesh<float> mesh(V, F, VF, 0);
  ASSERT_EQ(winding_test(VF(1, 0), VF(1, 1), VF(2, 0), VF(2, 1), VF(3, 0), VF(3, 1)), 1);

  std::vector<float> position(2, 7.0f), alpha(3, 7.0f), equation(6, 7.0f);
  EXPECT_EQ(mesh.find_singularity_in_triangle(0, position, alpha, equation), 0);
  EXPECT_EQ(position, std::vector<float>(2, 7.0f));
  EXPECT_EQ(alpha, std::vector<float>(3, 7.0f));
  EXPECT_EQ(equation, std::vector<float>(6, 7.0f));

  std::vector<Singularity<float>> list;
  mesh.find_singularities(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].triangle_id, 1);
  EXPECT_EQ(list[0].type, 1);
  EXPECT_FLOAT_EQ(list[0].position[0], px);
  EXPECT_FLOAT_EQ(list[0].position[1], py);
}
