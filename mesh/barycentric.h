// Barycentric coordinates of a point in a triangle: a dot-product method for
// 2-D points and a cross-product method for 3-D points. No tolerance is
// applied; alpha[k] is the weight of the k-th corner (A, B, C).
#pragma once

#include <limits>
#include <vector>

#include "mesh/types.h"

namespace barycentric_detail {

// Makes room for three weights and marks them undefined (used when the
// arguments break a precondition); returns false for "not inside".
template <typename T>
bool undefined_coordinates(std::vector<T>& alpha) {
  if (alpha.size() < 3) alpha.resize(3);
  alpha[0] = alpha[1] = alpha[2] = std::numeric_limits<T>::quiet_NaN();
  return false;
}

// 1 / den: computed in double for float, stored in the scalar type.
template <typename T>
T reciprocal(T den) {
  return static_cast<T>(1.0 / static_cast<double>(den));
}

// Shared tail of the dot-product method, from the five dot products.
template <typename T>
bool dot_product_coordinates(T d00, T d01, T d11, T d20, T d21, std::vector<T>& alpha) {
  if (alpha.size() < 3) alpha.resize(3);
  const T den = d00 * d11 - d01 * d01;
  const T r = reciprocal(den);
  const T v = (d11 * d20 - d01 * d21) * r;
  const T w = (d00 * d21 - d01 * d20) * r;
  alpha[0] = (T(1) - v) - w;
  alpha[1] = v;
  alpha[2] = w;
  const T vw = v + w;
  return v >= T(0) && w >= T(0) && vw <= T(1);
}

}  // namespace barycentric_detail

// Dot-product method on row vectors of any common dimension (2 in the plane).
template <typename T>
bool barycentric_2d(RowVector<T> P, RowVector<T> A, RowVector<T> B, RowVector<T> C, std::vector<T>& alpha) {
  if (A.size() != P.size() || B.size() != P.size() || C.size() != P.size())
    return barycentric_detail::undefined_coordinates(alpha);
  const RowVector<T> e0 = B - A, e1 = C - A, e2 = P - A;
  return barycentric_detail::dot_product_coordinates<T>(e0.dot(e0), e0.dot(e1), e1.dot(e1), e2.dot(e0),
                                                        e2.dot(e1), alpha);
}

// Cross-product method on three-component row vectors.
template <typename T>
bool barycentric_3d(const RowVector<T>& P, const RowVector<T>& A, const RowVector<T>& B, const RowVector<T>& C,
                    std::vector<T>& alpha) {
  using Vec3 = Eigen::Matrix<T, 3, 1>;
  auto vec3 = [](const RowVector<T>& r) { return Vec3(r(0), r(1), r(2)); };
  if (alpha.size() < 3) alpha.resize(3);
  const Vec3 ab = vec3(B) - vec3(A), ac = vec3(C) - vec3(A);
  const Vec3 abc = ab.cross(ac);
  const Vec3 normal = abc / abc.norm();
  const T area = normal.dot(abc);
  const Vec3 pb = vec3(B) - vec3(P), pc = vec3(C) - vec3(P), pa = vec3(A) - vec3(P);
  const Vec3 pbc = pb.cross(pc), pca = pc.cross(pa);
  alpha[0] = normal.dot(pbc) / area;
  alpha[1] = normal.dot(pca) / area;
  alpha[2] = (T(1) - alpha[0]) - alpha[1];
  return alpha[0] >= T(0) && alpha[1] >= T(0) && alpha[2] >= T(0);
}

// Chooses the method by P: two components -> dot product, three -> cross
// product; any other size gives NaN coordinates and false.
template <typename T>
bool barycentric(RowVector<T> P, RowVector<T> A, RowVector<T> B, RowVector<T> C, std::vector<T>& alpha) {
  if (P.size() == 2) return barycentric_2d<T>(P, A, B, C, alpha);
  if (P.size() != 3 || A.size() != 3 || B.size() != 3 || C.size() != 3)
    return barycentric_detail::undefined_coordinates(alpha);
  return barycentric_3d<T>(P, A, B, C, alpha);
}

// Element i of the result is a[i] - b[i], one element per element of b.
inline std::vector<float> vector_difference(std::vector<float>& a, std::vector<float>& b) {
  std::vector<float> d(b.size());
  for (size_t i = 0; i < b.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

// Sum of a[i] * b[i] over the elements of a, in index order, in float.
inline float dot_product(std::vector<float>& a, std::vector<float>& b) {
  float s = 0.0f;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Dot-product method on lists of equal length.
inline bool barycentric_2d_lists(std::vector<float>& P, std::vector<float>& A, std::vector<float>& B,
                                 std::vector<float>& C, std::vector<float>& alpha) {
  if (A.size() != P.size() || B.size() != P.size() || C.size() != P.size())
    return barycentric_detail::undefined_coordinates(alpha);
  std::vector<float> e0 = vector_difference(B, A);
  std::vector<float> e1 = vector_difference(C, A);
  std::vector<float> e2 = vector_difference(P, A);
  return barycentric_detail::dot_product_coordinates(dot_product(e0, e0), dot_product(e0, e1), dot_product(e1, e1),
                                                     dot_product(e2, e0), dot_product(e2, e1), alpha);
}

// Dot-product method on {x, y} pairs.
inline bool barycentric_2d_arrays(const float P[2], const float A[2], const float B[2], const float C[2],
                                  std::vector<float>& alpha) {
  std::vector<float> p{P[0], P[1]}, a{A[0], A[1]}, b{B[0], B[1]}, c{C[0], C[1]};
  return barycentric_2d_lists(p, a, b, c, alpha);
}
