// Variable numbering and the harmonic solve.
#include <gtest/gtest.h>

#include <cmath>

#include "design/harmonic.h"
#include "mesh/mesh.h"
#include "tests/support/meshes.h"

namespace {

// n x n vertices over the unit square.
std::unique_ptr<TriangleMesh<float>> unit_grid(int n) {
  return std::make_unique<TriangleMesh<float>>(unit_square_mesh(n, n));
}

// Numbers the free vertices and solves, as the design data does.
void solve(TriangleMesh<float>& mesh, const std::set<int>& constrained) {
  std::vector<int> ids(static_cast<size_t>(mesh.V.rows()), 0);
  const int count = assign_variable_ids(ids, constrained, false);
  harmonic_interpolation(mesh, ids, count);
}

// The same system solved densely in double: every free vertex is the mean of its neighbours.
Eigen::MatrixXd dense_solution(const TriangleMesh<float>& mesh, const std::set<int>& constrained) {
  const int n = static_cast<int>(mesh.V.rows());
  Eigen::MatrixXd L = Eigen::MatrixXd::Zero(n, n);
  Eigen::MatrixXd b = Eigen::MatrixXd::Zero(n, 2);
  for (int i = 0; i < n; ++i) {
    if (constrained.count(i)) {
      L(i, i) = 1;
      b.row(i) = mesh.VF.row(i).cast<double>();
      continue;
    }
    for (int j : mesh.vertex_neighbors[i]) L(i, j) -= 1;
    L(i, i) += static_cast<double>(mesh.vertex_neighbors[i].size());
  }
  return L.fullPivLu().solve(b);
}

}  // namespace

TEST(AssignVariableIds, BothFlagValues) {
  std::vector<int> ids(4, 7);
  EXPECT_EQ(assign_variable_ids(ids, {0, 2}, false), 2);
  EXPECT_EQ(ids, (std::vector<int>{-1, 0, -1, 1}));
  EXPECT_EQ(assign_variable_ids(ids, {1, 3}, true), 2);
  EXPECT_EQ(ids, (std::vector<int>{-1, 0, -1, 1}));
  EXPECT_EQ(assign_variable_ids(ids, {}, false), 4);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
}

TEST(HarmonicInterpolation, OneConstraintSpreadsEverywhere) {
  auto mesh = unit_grid(16);
  mesh->VF.row(100) << 0.6f, -0.8f;
  solve(*mesh, {100});
  for (int i = 0; i < mesh->V.rows(); ++i) {
    EXPECT_NEAR(mesh->VF(i, 0), 0.6f, 1e-4) << i;
    EXPECT_NEAR(mesh->VF(i, 1), -0.8f, 1e-4) << i;
  }
}

TEST(HarmonicInterpolation, FreeVertexAmongConstrainedOnesTakesTheirMean) {
  auto mesh = unit_grid(3);
  std::set<int> constrained;
  for (int v = 0; v < 9; ++v) {
    if (v == 4) continue;
    mesh->VF.row(v) << static_cast<float>(v), static_cast<float>(v * v);
    constrained.insert(v);
  }
  const DenseMatrix<float> before = mesh->VF;
  solve(*mesh, constrained);
  // Neighbours of the centre: 0, 1, 3, 5, 7, 8.
  EXPECT_NEAR(mesh->VF(4, 0), (0 + 1 + 3 + 5 + 7 + 8) / 6.0f, 1e-5);
  EXPECT_NEAR(mesh->VF(4, 1), (0 + 1 + 9 + 25 + 49 + 64) / 6.0f, 1e-4);
  for (int v : constrained) EXPECT_EQ(mesh->VF.row(v), before.row(v)) << "constrained row " << v << " changed";
}

TEST(HarmonicInterpolation, MatchesAnIndependentDenseSolveAndKeepsConstrainedRowsBitForBit) {
  auto mesh = unit_grid(16);
  const std::set<int> constrained = {0, 1, 16, 17, 120, 121, 137, 255, 254, 239};
  for (int v : constrained) mesh->VF.row(v) << std::cos(0.1f * v), std::sin(0.37f * v);
  const DenseMatrix<float> before = mesh->VF;
  const Eigen::MatrixXd expected = dense_solution(*mesh, constrained);
  solve(*mesh, constrained);
  for (int i = 0; i < mesh->V.rows(); ++i) {
    if (constrained.count(i)) {
      EXPECT_EQ(mesh->VF.row(i), before.row(i));
    } else {
      EXPECT_NEAR(mesh->VF(i, 0), expected(i, 0), 1e-4) << i;
      EXPECT_NEAR(mesh->VF(i, 1), expected(i, 1), 1e-4) << i;
    }
  }
}

TEST(HarmonicInterpolation, ColumnsAreSolvedIndependently) {
  auto mesh = unit_grid(16);
  mesh->VF.row(20) << 1.0f, 0.0f;
  mesh->VF.row(200) << -1.0f, 0.0f;
  solve(*mesh, {20, 200});
  EXPECT_TRUE((mesh->VF.col(1).array() == 0.0f).all());
  // Between opposing constraints the vectors shrink: not normalised.
  EXPECT_LT(mesh->VF.col(0).cwiseAbs().minCoeff(), 0.5f);
}

// Without a constrained vertex the system is singular: the field stays as it
// is and nothing non-finite is written; with every vertex constrained there is
// nothing to solve.
TEST(HarmonicInterpolation, SingularOrEmptySystemsLeaveTheFieldUnchanged) {
  auto mesh = unit_grid(4);
  mesh->VF.setRandom();
  const DenseMatrix<float> before = mesh->VF;
  solve(*mesh, {});
  EXPECT_EQ(mesh->VF, before);
  std::set<int> all;
  for (int v = 0; v < 16; ++v) all.insert(v);
  solve(*mesh, all);
  EXPECT_EQ(mesh->VF, before);
}

TEST(HarmonicInterpolation, ZeroCountIsRecountedFromTheIds) {
  auto mesh = unit_grid(3);
  mesh->VF.row(0) << 2.0f, 3.0f;
  std::vector<int> ids(9, 0);
  assign_variable_ids(ids, {0}, false);
  harmonic_interpolation(*mesh, ids, 0);
  EXPECT_NEAR(mesh->VF(8, 0), 2.0f, 1e-5);
  EXPECT_NEAR(mesh->VF(8, 1), 3.0f, 1e-5);
}
