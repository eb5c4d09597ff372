// Stroke constraint: the corners of every triangle a stroke entered take the
// stroke's direction near them, a distance-weighted sum of nearby unit tangents.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "design/sorvanedata.h"

bool less_by_distance(const std::pair<int, float>& a, const std::pair<int, float>& b) { return a.second < b.second; }

namespace {

const char* const kWindowFile = "k_points_indies_.txt";
constexpr int kWindowRadius = 5;      // a window holds 2 * 5 + 1 = 11 stroke indices
constexpr size_t kNearestCount = 11;  // stroke points used per vertex

template <typename T>
using DistancePairs = std::vector<std::pair<int, T>>;

// The stroke indices e - 5 .. e + 5 of a closed stroke of n points, wrapped into 0..n-1.
std::vector<int> cyclic_window(int e, int n) {
  std::vector<int> window;
  for (int i = -kWindowRadius; i <= kWindowRadius; ++i) window.push_back(((e + i) % n + n) % n);
  return window;
}

// One line of the window file: every value followed by one blank.
void write_window(std::ofstream& out, const std::vector<int>& window) {
  for (int value : window) out << value << " ";
  out << "\n";
}

// For every corner of every entered triangle, the union of the windows around
// the stroke indices recorded for the triangles it belongs to. Writes each
// window to `out` when it is open.
std::map<int, std::set<int>> gather_candidates(const Eigen::MatrixXi& F, const std::vector<int>& triangles,
                                               const std::vector<int>& entries, int n, std::ofstream& out) {
  std::map<int, std::set<int>> candidates;
  const size_t count = n > 0 ? std::min(triangles.size(), entries.size()) : 0;
  for (size_t c = 0; c < count; ++c) {
    const std::vector<int> window = cyclic_window(entries[c], n);
    if (out.is_open()) write_window(out, window);
    for (int k = 0; k < 3; ++k) candidates[F(triangles[c], k)].insert(window.begin(), window.end());
  }
  return candidates;
}

// Squared distance between stroke point l and vertex vid.
template <typename T>
T squared_distance(const DenseMatrix<T>& S, int l, const DenseMatrix<T>& V, int vid) {
  const T dx = S(l, 0) - V(vid, 0);
  const T dy = S(l, 1) - V(vid, 1);
  return dx * dx + dy * dy;
}

// Per vertex: its candidates as (stroke index, squared distance), nearest
// first (equal distances keep ascending stroke order), at most 11.
template <typename T>
std::map<int, DistancePairs<T>> nearest_pairs(const DenseMatrix<T>& V, const DenseMatrix<T>& S,
                                              const std::map<int, std::set<int>>& candidates) {
  std::map<int, DistancePairs<T>> nearest;
  for (const auto& [vid, indices] : candidates) {
    DistancePairs<T> pairs;
    for (int l : indices) pairs.emplace_back(l, squared_distance(S, l, V, vid));
    std::stable_sort(pairs.begin(), pairs.end(), less_by_distance);
    if (pairs.size() > kNearestCount) pairs.resize(kNearestCount);
    nearest[vid] = pairs;
  }
  return nearest;
}

// Unit tangent at each point of the closed stroke (n x 2): backward plus
// forward difference, normalised; zero where the two cancel.
template <typename T>
DenseMatrix<T> stroke_tangents(const DenseMatrix<T>& S) {
  const Eigen::Index n = S.rows();
  DenseMatrix<T> tangents = DenseMatrix<T>::Zero(n, 2);
  for (Eigen::Index i = 0; i < n; ++i) {
    const RowVector<T> prev = S.row((i + n - 1) % n).head(2);
    const RowVector<T> cur = S.row(i).head(2);
    const RowVector<T> next = S.row((i + 1) % n).head(2);
    const RowVector<T> sum = (cur - prev) + (next - cur);
    const T length = sum.norm();
    if (length > T(0) && std::isfinite(length)) tangents.row(i) = sum / length;
  }
  return tangents;
}

// Unit direction at a vertex: the tangents of its stroke points weighted by
// exp(-100 d^2), summed and normalised into `dir` (cols entries, the first two
// set). False, leaving `dir` alone, when the sum has no finite direction.
template <typename T>
bool weighted_direction(const DenseMatrix<T>& tangents, const DistancePairs<T>& pairs, Eigen::Index cols,
                        RowVector<T>& dir) {
  if (cols < 2) return false;
  RowVector<T> sum = RowVector<T>::Zero(cols);
  for (const auto& [l, d2] : pairs) sum.head(2) += std::exp(T(-100) * d2) * tangents.row(l);
  const T length = sum.norm();
  if (!(length > T(0)) || !std::isfinite(length)) return false;
  const RowVector<T> unit = sum / length;
  if (!unit.allFinite()) return false;
  dir = unit;
  return true;
}

}  // namespace

// A frame without a mesh has nothing to constrain. When the window file cannot
// be opened or written, that is reported once and the stroke still constrains
// the field.
template <typename T>
void SingleFrameDesignData<T>::apply_sketch_constraint(int index) {
  if (mesh_ptr == nullptr) return;
  TriangleMesh<T>& mesh = *mesh_ptr;
  const size_t k = static_cast<size_t>(index);
  const DenseMatrix<T>& S = sketches[k];

  std::ofstream out;
  open_output_file(out, kWindowFile);
  const std::map<int, std::set<int>> candidates =
      gather_candidates(mesh.F, sketch_triangles[k], sketch_nearest_point_indices[k], static_cast<int>(S.rows()), out);
  if (out.is_open()) close_output_file(out, kWindowFile);

  const std::map<int, DistancePairs<T>> nearest = nearest_pairs(mesh.V, S, candidates);
  sketch_nearest_k_points_dists.push_back(nearest);

  const DenseMatrix<T> tangents = stroke_tangents(S);
  for (const auto& [vid, pairs] : nearest) {
    RowVector<T> dir;
    if (!weighted_direction(tangents, pairs, mesh.VF.cols(), dir)) continue;
    mesh.VF.row(vid) = dir;
    constrained_vertices.insert(vid);
  }
}

template void SingleFrameDesignData<float>::apply_sketch_constraint(int);
