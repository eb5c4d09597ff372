// Eigen shorthands shared by the mesh, design and tracing code.
#pragma once

#include <Eigen/Dense>

template <typename T>
using DenseMatrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;

template <typename T>
using RowVector = Eigen::Matrix<T, 1, Eigen::Dynamic>;
