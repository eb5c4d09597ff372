/*
 * Copies the list point into an Eigen row vector of the same length and hands it to
 * barycentric_in_triangle for triangle t.
 */
#include "mesh/triangle_mesh.h"

template <>
bool TriangleMesh<float>::barycentric_in_triangle_list(int t, std::vector<float>& P, std::vector<float>& alpha) const {
  RowVector<float> p0(static_cast<Eigen::Index>(P.size()));
  for (size_t i = 0; i < P.size(); ++i) p0(static_cast<Eigen::Index>(i)) = P[i];
  return barycentric_in_triangle(t, p0, alpha);
}
