/*
 * Builds the design tool's mesh: the grid from generate_grid, scaled so its vertices span the unit
 * square.
 */
#include "design/design_mesh.h"

#include <vector>

#include "mesh/grid.h"

void unit_square_grid(int nx, int ny, DenseMatrix<float>& V, Eigen::MatrixXi& F) {
  generate_grid<float>(nx, ny, V, F);
  const std::vector<float> scale = {1.0f / static_cast<float>(nx - 1), 1.0f / static_cast<float>(ny - 1)};
  scale_vertices(V, scale);
}
