// The grid the design tool works on: a regular grid scaled onto the unit square.
#pragma once

#include "mesh/types.h"

// Fills V and F with generate_grid's nx x ny grid, column x scaled by
// 1/(nx - 1) and column y by 1/(ny - 1), each computed in float, so the last
// row and column land exactly on 1. The design mesh is the 16 x 16 one.
void unit_square_grid(int nx, int ny, DenseMatrix<float>& V, Eigen::MatrixXi& F);
