// The per-vertex field inside a triangle, and the triangle around a vertex
// into which that field points (used by the tracer's hand-over at a vertex).
#pragma once

#include <vector>

#include "mesh/check.h"
#include "mesh/triangle_around_vertex.h"
#include "mesh/triangle_mesh.h"

// Field at the point with barycentric coordinates alpha (weights of the
// corners in F's column order) in `triangle`: VF taken as linear over the
// triangle, extended beyond it for coordinates outside [0, 1].
template <typename T>
RowVector<T> TriangleMesh<T>::interpolate_field(int triangle, const std::vector<T>& alpha) const {
  SORVANE_ASSERT(triangle >= 0 && triangle < F.rows());
  SORVANE_ASSERT(alpha.size() >= 3);
  const int c0 = F(triangle, 0), c1 = F(triangle, 1), c2 = F(triangle, 2);
  return (alpha[0] * VF.row(c0) + alpha[1] * VF.row(c1)) + alpha[2] * VF.row(c2);
}

// Overwrites `triangle` with the first triangle around `vertex` (ascending)
// into which the field at the vertex points (its negation when `forward` is
// false); keeps it when none fits. Plane test for a two-column field, spatial
// test for a three-column one.
template <typename T>
void next_triangle_by_field(const TriangleMesh<T>& mesh, int vertex, int& triangle, bool forward) {
  SORVANE_ASSERT(vertex >= 0 && static_cast<size_t>(vertex) < mesh.vertex_triangles.size());
  RowVector<T> d = mesh.VF.row(vertex);
  if (!forward) d = -d;
  choose_triangle_around_vertex(mesh, vertex, triangle, d);
}
