// Segment intersection and the tolerant point-in-triangle test.
#pragma once

#include <algorithm>
#include <cmath>

#include "mesh/types.h"

// True when u <= 1 and (u >= 0 or |u| <= 1e-8): a parameter or barycentric
// coordinate in [0, 1] with a tolerance below 0 only; NaN fails.
template <typename T>
bool in_unit_range_tolerant(T u) {
  return u <= T(1) && (u >= T(0) || std::fabs(static_cast<double>(u)) <= 1e-8);
}

// Classifies segments AB and CD (points as {x, y}):
// 0 lines cross outside a segment, 1 segments cross (out = {t along AB, s along CD}),
// 2 parallel apart, 3/4/5 collinear with disjoint / touching / overlapping extents.
template <typename T>
int segment_intersection(const T A[2], const T B[2], const T C[2], const T D[2], T out[2]) {
  const T den = (B[0] - A[0]) * (D[1] - C[1]) - (B[1] - A[1]) * (D[0] - C[0]);
  const T nt = (C[0] - A[0]) * (D[1] - C[1]) - (C[1] - A[1]) * (D[0] - C[0]);
  const T ns = (C[0] - A[0]) * (B[1] - A[1]) - (C[1] - A[1]) * (B[0] - A[0]);
  if (!(den == T(0))) {
    out[0] = nt / den;
    out[1] = ns / den;
    return in_unit_range_tolerant(out[0]) && in_unit_range_tolerant(out[1]) ? 1 : 0;
  }
  if (nt != T(0) && ns != T(0)) return 2;
  const int axis = A[0] != B[0] ? 0 : 1;
  const T lo1 = std::min(A[axis], B[axis]), hi1 = std::max(A[axis], B[axis]);
  const T lo2 = std::min(C[axis], D[axis]), hi2 = std::max(C[axis], D[axis]);
  if (lo1 > hi2 || lo2 > hi1) return 3;
  if (lo1 == hi2 || lo2 == hi1) return 4;
  return 5;
}

// segment_intersection on the first two entries of four row vectors.
template <typename T>
int segment_intersection_rows(const RowVector<T>& A_, const RowVector<T>& B_, const RowVector<T>& C_,
                              const RowVector<T>& D_, T out[2]) {
  const T A[2] = {A_(0), A_(1)};
  const T B[2] = {B_(0), B_(1)};
  const T C[2] = {C_(0), C_(1)};
  const T D[2] = {D_(0), D_(1)};
  return segment_intersection(A, B, C, D, out);
}

// True when a and b lie on the same side of the line p0 p1: the product of
// the two cross products (taken in double) is >= -9e-9.
inline bool same_side(const float a[2], const float b[2], const float p0[2], const float p1[2]) {
  const float vec1[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  const float vec2[2] = {a[0] - p0[0], a[1] - p0[1]};
  const float vec3[2] = {b[0] - p0[0], b[1] - p0[1]};
  const double c1 = static_cast<double>(vec1[0] * vec2[1] - vec1[1] * vec2[0]);
  const double c2 = static_cast<double>(vec1[0] * vec3[1] - vec1[1] * vec3[0]);
  return c1 * c2 + 9e-9 >= 0.0;
}

// P in triangle ABC (either orientation), edges and corners included.
inline bool point_in_triangle(const float P[2], const float A[2], const float B[2], const float C[2]) {
  return same_side(P, A, B, C) && same_side(P, B, A, C) && same_side(P, C, A, B);
}
