// Grid meshes for tests.
#pragma once

#include <vector>

#include "mesh/mesh.h"

// The grid of nx x ny vertices scaled by h on both axes (h = 1: grid units).
template <typename T>
TriangleMesh<T> grid_mesh(int nx, int ny, T h = T(1)) {
  DenseMatrix<T> V;
  Eigen::MatrixXi F;
  generate_grid<T>(nx, ny, V, F);
  V *= h;
  return TriangleMesh<T>(V, F, DenseMatrix<T>(), 0);
}

// The design tool's mesh: 16 x 16 vertices over the unit square.
inline TriangleMesh<float> design_mesh() { return grid_mesh<float>(16, 16, 1.0f / 15.0f); }

// A stroke matrix (one row x, y per point) from a list of points.
inline DenseMatrix<float> stroke_of(const std::vector<std::vector<float>>& points) {
  DenseMatrix<float> stroke(static_cast<Eigen::Index>(points.size()), 2);
  for (size_t k = 0; k < points.size(); ++k) stroke.row(static_cast<Eigen::Index>(k)) << points[k][0], points[k][1];
  return stroke;
}
