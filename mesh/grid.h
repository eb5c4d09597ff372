// Regular grid meshes and per-axis scaling of a vertex matrix.
#pragma once

#include <vector>

#include "mesh/check.h"
#include "mesh/types.h"

// Fills V with nx*ny vertices at (j, i) (row j + nx*i) and F with two
// counter-clockwise triangles per cell: (a, a+nx+1, a+nx) and (a, a+1, a+nx+1).
template <typename T>
void generate_grid(int nx, int ny, DenseMatrix<T>& V, Eigen::MatrixXi& F) {
  V.resize(static_cast<Eigen::Index>(nx) * ny, 2);
  for (int i = 0; i < ny; ++i) {
    for (int j = 0; j < nx; ++j) {
      V(j + nx * i, 0) = static_cast<T>(j);
      V(j + nx * i, 1) = static_cast<T>(i);
    }
  }
  F.resize(static_cast<Eigen::Index>(2 * nx - 2) * (ny - 1), 3);
  int t = 0;
  for (int j = 0; j < ny - 1; ++j) {
    for (int k = 0; k < nx - 1; ++k) {
      const int a = k + nx * j;
      F.row(t) << a, a + nx + 1, a + nx;
      F.row(t + 1) << a, a + 1, a + nx + 1;
      t += 2;
    }
  }
}

// Multiplies column i of V by scale[i]; the counts must agree.
inline void scale_vertices(DenseMatrix<float>& V, std::vector<float> scale) {
  SORVANE_ASSERT_TEXT(V.cols() == static_cast<Eigen::Index>(scale.size()), "V.cols() == scale.size()");
  for (Eigen::Index i = 0; i < V.cols(); ++i) V.col(i) *= scale[static_cast<size_t>(i)];
}
