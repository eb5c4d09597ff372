// Singular points of a piecewise-linear field: detection per triangle and
// classification by the eigenvalues of the fitted field's Jacobian.
#pragma once

#include <vector>

template <typename T>
struct Singularity {
  int triangle_id = 0;                // triangle (row of F) holding the point
  std::vector<float> position;        // x, y
  std::vector<float> alpha;           // barycentric coordinates in that triangle
  int type = 0;                       // 1 source, 2 sink, 3 saddle, 4 centre, 6/7 spiral sink/source
  std::vector<float> eigen_vector1;   // saddles: first direction
  std::vector<float> eigen_vector2;   // saddles: second direction
};

// +1 / -1 when the three vectors wind once around the origin (counter-clockwise
// / clockwise): the sum of the three turning angles beyond +-6.1831851; else 0
// (also for NaN input).
int winding_test(float u0x, float u0y, float u1x, float u1y, float u2x, float u2y);

// Signed angle from u to w in (-pi, pi].
float turning_angle(float ux, float uy, float wx, float wy);

// Linear field u = a x + b y + c, v = d x + e y + f through three corner
// samples (u_k at P_k), fitted in double; corners without area give non-finite
// coefficients.
void linear_field_coefficients(const float u0[2], const float u1[2], const float u2[2], const float P0[2],
                               const float P1[2], const float P2[2], float abc[3], float def[3]);

// Zero (x, y) of the linear field with coefficients a..f; non-finite when
// a e - d b is zero.
void linear_field_zero(float a, float b, float c, float d, float e, float f, float& x, float& y);

// Code of the 2x2 matrix (p1 p2; p3 p4) by its eigenvalues: 1 source, 2 sink,
// 3 saddle, 4 centre, 6 spiral sink, 7 spiral source, 0 otherwise (e.g. a zero
// eigenvalue).
int classify_singularity(float p1, float p2, float p3, float p4);

// Eigenvectors (real parts, unit length, in EigenSolver's order and signs) of
// the matrix with columns (p1, p2) and (p3, p4) into entries 0 and 1 of out1
// and out2 (grown to 2 entries when shorter).
void saddle_eigenvectors(float p1, float p2, float p3, float p4, std::vector<float>& out1, std::vector<float>& out2);

// The work for one triangle from its corner data. Returns 0 (nothing written)
// when the corner vectors do not wind or the corners span no area; else writes
// the fitted field's zero into position (2) and returns 0 when it lies outside
// the triangle; else writes alpha (3) and the coefficients a..f into
// equation (6) and returns the zero's code (which may be 0). Lists shorter
// than those sizes are grown.
int singular_point_from_corners(const float u0[2], const float u1[2], const float u2[2], const float P0[2],
                                const float P1[2], const float P2[2], std::vector<float>& position,
                                std::vector<float>& alpha, std::vector<float>& equation);
