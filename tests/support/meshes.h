// Grid meshes for tests.
#pragma once

#include <vector>

#include "design/design_mesh.h"
#include "mesh/mesh.h"

// The grid of nx x ny vertices in grid units, zero field.
template <typename T>
TriangleMesh<T> grid_mesh(int nx, int ny) {
  DenseMatrix<T> V;
  Eigen::MatrixXi F;
  generate_grid<T>(nx, ny, V, F);
  return TriangleMesh<T>(V, F, DenseMatrix<T>(), 0);
}

// The grid of nx x ny vertices scaled onto the unit square as the tool scales
// it, zero field.
inline TriangleMesh<float> unit_square_mesh(int nx, int ny) {
  DenseMatrix<float> V;
  Eigen::MatrixXi F;
  unit_square_grid(nx, ny, V, F);
  return TriangleMesh<float>(V, F, DenseMatrix<float>(), 0);
}

// The design tool's mesh: 16 x 16 vertices over the unit square.
inline TriangleMesh<float> design_mesh() { return unit_square_mesh(16, 16); }

// A stroke matrix (one row x, y per point) from a list of points.
inline DenseMatrix<float> stroke_of(const std::vector<std::vector<float>>& points) {
  DenseMatrix<float> stroke(static_cast<Eigen::Index>(points.size()), 2);
  for (size_t k = 0; k < points.size(); ++k) stroke.row(static_cast<Eigen::Index>(k)) << points[k][0], points[k][1];
  return stroke;
}
