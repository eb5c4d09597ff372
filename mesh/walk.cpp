// STUB: replaced by the polyline walk.
#include "mesh/triangle_mesh.h"

template <>
void TriangleMesh<float>::walk_polyline(const DenseMatrix<float>&, std::vector<int>&, std::vector<int>&) const {}

template <>
int TriangleMesh<float>::crossing_edge_lists(int, const std::vector<float>&, const std::vector<float>&,
                                             std::vector<float>&) const {
  return -1;
}
