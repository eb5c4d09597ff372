// Singular points of the piecewise-linear field: a winding test on each
// triangle's corner vectors, the zero of the linear field through them, and
// its kind from the eigenvalues of that field's Jacobian.
#include <cmath>

#include <Eigen/Eigenvalues>

#include "design/sorvanedata.h"
#include "mesh/segment.h"

namespace {

// The float nearest to 2 pi - 0.1 (float(2 pi) - 0.1f would round one step higher).
constexpr float kWindingThreshold = 6.1831851f;

// True when the corners span no area (then the linear fit has no inverse).
bool zero_area(const float P0[2], const float P1[2], const float P2[2]) {
  // The two edges from P0 are formed in double, and their cross product is twice the signed area;
  // only an exact zero is rejected, so nearly flat triangles still go on to the fit.
  const double ex = static_cast<double>(P1[0]) - P0[0], ey = static_cast<double>(P1[1]) - P0[1];
  const double fx = static_cast<double>(P2[0]) - P0[0], fy = static_cast<double>(P2[1]) - P0[1];
  return ex * fy - fx * ey == 0.0;
}

// Copies row i (first two entries) of M into p.
void row_pair(const DenseMatrix<float>& M, int i, float p[2]) {
  p[0] = M(i, 0);
  p[1] = M(i, 1);
}

}  // namespace

// atan2(cross, dot) gives the signed angle from u to w; for u = (1, 0) and w = (0, 1), cross is 1
// and dot is 0, giving pi/2. A zero vector gives atan2(0, 0) = 0.
float turning_angle(float ux, float uy, float wx, float wy) {
  const float dot = ux * wx + uy * wy;
  const float cross = ux * wy - uy * wx;
  return std::atan2(cross, dot);
}

// The three turns bring u0 back to itself, so their sum is a multiple of 2 pi: 0 or plus or minus
// 2 pi. The threshold sits 0.1 inside 2 pi to absorb float rounding. For example, vectors 120
// degrees apart counter-clockwise give three turns of 2 pi / 3, summing to 2 pi, so 1. NaN fails
// both comparisons and gives 0.
int winding_test(float u0x, float u0y, float u1x, float u1y, float u2x, float u2y) {
  float s = turning_angle(u0x, u0y, u1x, u1y);
  s += turning_angle(u1x, u1y, u2x, u2y);
  s += turning_angle(u2x, u2y, u0x, u0y);
  if (s > kWindingThreshold) return 1;
  if (s < -kWindingThreshold) return -1;
  return 0;
}

void linear_field_coefficients(const float u0[2], const float u1[2], const float u2[2], const float P0[2],
                               const float P1[2], const float P2[2], float abc[3], float def[3]) {
  // Column k of A is (Pk_x, Pk_y, 1), so X = U A^-1 solves X (Pk_x, Pk_y, 1)^T = u_k for all three
  // corners at once. Row 0 of X is (a, b, c) and row 1 is (d, e, f).
  Eigen::Matrix3d A;
  A << P0[0], P1[0], P2[0],
       P0[1], P1[1], P2[1],
       1.0, 1.0, 1.0;
  Eigen::Matrix<double, 2, 3> U;
  U << u0[0], u1[0], u2[0],
       u0[1], u1[1], u2[1];
  const Eigen::Matrix<double, 2, 3> X = U * A.inverse();
  for (int k = 0; k < 3; ++k) {
    abc[k] = static_cast<float>(X(0, k));
    def[k] = static_cast<float>(X(1, k));
  }
}

// Cramer's rule on a x + b y = -c and d x + e y = -f, with g the determinant of the Jacobian (a b;
// d e).
void linear_field_zero(float a, float b, float c, float d, float e, float f, float& x, float& y) {
  const float g = a * e - d * b;
  x = (b * f - e * c) / g;
  y = (c * d - a * f) / g;
}

// The eigenvalues are the roots of lambda^2 + B lambda + C, where B is minus the trace and C is
// the determinant. For example, (1 0; 0 -1) gives B = 0, C = -1 and disc = 4, so the roots are
// plus and minus 1, a saddle (3). (0 1; -1 0) gives disc = -4, real parts 0 and imaginary parts
// plus and minus 1, a centre (4).
int classify_singularity(float p1, float p2, float p3, float p4) {
  const float B = -(p1 + p4);
  const float C = p1 * p4 - p2 * p3;
  const float disc = B * B - 4.0f * C;
  float re1, re2, im1 = 0.0f, im2 = 0.0f;
  if (disc >= 0.0f) {
    const float root = std::sqrt(disc);
    re1 = (-B + root) / 2.0f;
    re2 = (-B - root) / 2.0f;
  } else {
    re1 = re2 = static_cast<float>(-B / 2.0);
    im1 = std::sqrt(-disc) / 2.0f;
    im2 = -std::sqrt(-disc) / 2.0f;
  }
  // `!(im == 0)` so that a NaN imaginary part counts as non-zero.
  const bool real = im1 == 0.0f && im2 == 0.0f;
  const bool complex = !(im1 == 0.0f) && !(im2 == 0.0f);
  if (re1 > 0.0f && re2 > 0.0f && real) return 1;
  if (re1 < 0.0f && re2 < 0.0f && real) return 2;
  // A negative product means the real roots have opposite signs; a zero root falls through to 0.
  if (re1 * re2 < 0.0f && real) return 3;
  if (re1 == 0.0f && re2 == 0.0f && complex) return 4;
  if (re1 < 0.0f && re2 < 0.0f && complex) return 6;
  if (re1 > 0.0f && re2 > 0.0f && complex) return 7;
  return 0;
}

void saddle_eigenvectors(float p1, float p2, float p3, float p4, std::vector<float>& out1, std::vector<float>& out2) {
  Eigen::Matrix2f m;
  m(0, 0) = p1;
  m(1, 0) = p2;
  m(0, 1) = p3;
  m(1, 1) = p4;
  // The eigenvalues of a saddle are real, so the real parts keep all of each eigenvector.
  const Eigen::EigenSolver<Eigen::Matrix2f> solver(m, true);
  const Eigen::Matrix2cf vectors = solver.eigenvectors();
  // Longer outputs keep their extra trailing entries untouched.
  if (out1.size() < 2) out1.resize(2);
  if (out2.size() < 2) out2.resize(2);
  out1[0] = vectors(0, 0).real();
  out1[1] = vectors(1, 0).real();
  out2[0] = vectors(0, 1).real();
  out2[1] = vectors(1, 1).real();
}

int singular_point_from_corners(const float u0[2], const float u1[2], const float u2[2], const float P0[2],
                                const float P1[2], const float P2[2], std::vector<float>& position,
                                std::vector<float>& alpha, std::vector<float>& equation) {
  // The winding test is the cheap rejection and runs first. The area check must come before the
  // fit, because A has no inverse when the corners are collinear.
  if (winding_test(u0[0], u0[1], u1[0], u1[1], u2[0], u2[1]) == 0) return 0;
  if (zero_area(P0, P1, P2)) return 0;
  float abc[3], def[3];
  linear_field_coefficients(u0, u1, u2, P0, P1, P2, abc, def);
  if (position.size() < 2) position.resize(2);
  float zero[2];
  linear_field_zero(abc[0], abc[1], abc[2], def[0], def[1], def[2], zero[0], zero[1]);
  position[0] = zero[0];
  position[1] = zero[1];
  if (!point_in_triangle(zero, P0, P1, P2)) return 0;
  // The Jacobian of the fitted field is (a b; d e). The code can be 0 here while alpha and
  // equation are still written below.
  const int code = classify_singularity(abc[0], abc[1], def[0], def[1]);
  barycentric_2d_arrays(zero, P0, P1, P2, alpha);
  if (equation.size() < 6) equation.resize(6);
  for (int k = 0; k < 3; ++k) {
    // Layout a, b, c, d, e, f; find_singularities reads entries 0, 1, 3 and 4 as the Jacobian.
    equation[static_cast<size_t>(k)] = abc[k];
    equation[static_cast<size_t>(k + 3)] = def[k];
  }
  return code;
}

template <>
int TriangleMesh<float>::find_singularity_in_triangle(int t, std::vector<float>& position, std::vector<float>& alpha,
                                                      std::vector<float>& equation) const {
  // A field without exactly two columns, or an index outside the mesh, yields nothing.
  if (VF.cols() != 2 || V.cols() < 2 || t < 0 || t >= F.rows()) return 0;
  float u[3][2], P[3][2];
  for (int k = 0; k < 3; ++k) {
    // Each corner index is checked against both V and VF before row_pair reads those rows.
    const int v = F(t, k);
    if (v < 0 || v >= V.rows() || v >= VF.rows()) return 0;
    row_pair(VF, v, u[k]);
    row_pair(V, v, P[k]);
  }
  return singular_point_from_corners(u[0], u[1], u[2], P[0], P[1], P[2], position, alpha, equation);
}

template <>
void TriangleMesh<float>::find_singularities(std::vector<Singularity<float>>& singularities) const {
  singularities.clear();
  std::vector<float> alpha(3, 0.0f), p(2, 0.0f), equation(6, 0.0f);
  // One record for the whole pass: its eigenvectors change only at a saddle.
  Singularity<float> singular;
  // Any triangle that yields a code has passed the two-column check on VF, so these hold two
  // entries.
  singular.eigen_vector1.assign(static_cast<size_t>(VF.cols()), 0.0f);
  singular.eigen_vector2.assign(static_cast<size_t>(VF.cols()), 0.0f);
  for (int t = 0; t < F.rows(); ++t) {
    const int code = find_singularity_in_triangle(t, p, alpha, equation);
    if (code <= 0) continue;
    singular.triangle_id = t;
    singular.position = p;
    singular.alpha = alpha;
    singular.type = code;
    if (code == 3)
      saddle_eigenvectors(equation[0], equation[1], equation[3], equation[4], singular.eigen_vector1,
                          singular.eigen_vector2);
    // push_back stores a copy, so later changes to singular do not affect records already stored.
    singularities.push_back(singular);
  }
}
