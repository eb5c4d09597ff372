// Harmonic interpolation: a sparse single-precision Laplace system over the
// free vertices, factorised once by SparseLU and solved per field column.
#include "design/harmonic.h"

#include <algorithm>

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

int assign_variable_ids(std::vector<int>& ids, const std::set<int>& set, bool in_set) {
  const int n = static_cast<int>(ids.size());
  int next = 0;
  if (in_set) {
    std::fill(ids.begin(), ids.end(), -1);
    for (int v : set)
      if (v >= 0 && v < n) ids[v] = next++;
    return next;
  }
  std::fill(ids.begin(), ids.end(), 0);
  for (int v : set)
    if (v >= 0 && v < n) ids[v] = -1;
  for (int& id : ids)
    if (id == 0) id = next++;
  return next;
}

namespace {

using SparseMatrixf = Eigen::SparseMatrix<float>;

// Assembles the rows of the free vertices: |N(i)| on the diagonal, -1 for each
// free neighbour, the constrained neighbours' vectors on the right-hand side.
void assemble_system(const TriangleMesh<float>& mesh, const std::vector<int>& ids, int nUnknowns, SparseMatrixf& A,
                     Eigen::MatrixXf& rhs) {
  const Eigen::Index channels = mesh.VF.cols();
  std::vector<Eigen::Triplet<float>> lhsTriplets;
  lhsTriplets.reserve(static_cast<size_t>(5) * static_cast<size_t>(nUnknowns));
  rhs = Eigen::MatrixXf::Zero(nUnknowns, channels);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == -1) continue;
    const int varible_id = ids[i];
    const std::vector<int> neightbors = mesh.vertex_neighbors[i];
    const std::vector<float> weights(neightbors.size(), -1.0f);
    const float weight = static_cast<float>(neightbors.size());
    for (size_t k = 0; k < neightbors.size(); ++k) {
      const int j = neightbors[k];
      if (ids[static_cast<size_t>(j)] == -1)
        rhs.row(varible_id) -= weights[k] * mesh.VF.row(j);
      else
        lhsTriplets.emplace_back(varible_id, ids[static_cast<size_t>(j)], weights[k]);
    }
    lhsTriplets.emplace_back(varible_id, varible_id, weight);
  }
  A.resize(nUnknowns, nUnknowns);
  A.setFromTriplets(lhsTriplets.begin(), lhsTriplets.end());
}

}  // namespace

void harmonic_interpolation(TriangleMesh<float>& mesh, const std::vector<int>& ids, int nUnknowns) {
  if (nUnknowns == 0) nUnknowns = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](int id) { return id != -1; }));
  // Nothing to solve, or no constrained vertex: the Laplacian alone is
  // singular, so the field is left as it is.
  if (nUnknowns == 0 || static_cast<size_t>(nUnknowns) >= ids.size()) return;

  SparseMatrixf A;
  Eigen::MatrixXf rhs;
  assemble_system(mesh, ids, nUnknowns, A, rhs);

  Eigen::SparseLU<SparseMatrixf, Eigen::COLAMDOrdering<int>> solver;
  solver.analyzePattern(A);
  solver.factorize(A);
  if (solver.info() != Eigen::Success) return;

  Eigen::MatrixXf result(nUnknowns, rhs.cols());
  for (Eigen::Index c = 0; c < rhs.cols(); ++c) result.col(c) = solver.solve(rhs.col(c));
  if (solver.info() != Eigen::Success || !result.allFinite()) return;

  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] != -1) mesh.VF.row(static_cast<Eigen::Index>(i)) = result.row(ids[i]);
}
