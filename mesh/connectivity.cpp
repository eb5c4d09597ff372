#include "mesh/connectivity.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>

namespace {

// Number of vertex lists F needs: its largest entry plus one (0 when empty).
int vertex_list_count(const Eigen::MatrixXi& F) { return F.size() == 0 ? 0 : F.maxCoeff() + 1; }

}  // namespace

bool build_connectivity(const Eigen::MatrixXi& F, IndexLists& vertex_triangles,
                        Eigen::MatrixXi& triangle_neighbors) {
  if (F.rows() == 0) return false;
  build_vertex_triangles(F, vertex_triangles);
  std::cout << "has build the vertex_triangle connectivity!\n";
  build_triangle_neighbors(F, triangle_neighbors);
  std::cout << "has build the triangle_triangle connectivity!\n";
  return true;
}

void build_vertex_triangles(const Eigen::MatrixXi& F, IndexLists& lists) {
  lists.clear();
  lists.resize(vertex_list_count(F));
  for (int i = 0; i < F.rows(); ++i)
    for (int j = 0; j < F.cols(); ++j) lists[F(i, j)].push_back(i);
}

void build_vertex_neighbors(const Eigen::MatrixXi& F, IndexLists& lists) {
  lists.clear();
  lists.resize(vertex_list_count(F));
  for (int i = 0; i < F.rows(); ++i) {
    for (int c = 0; c < F.cols(); ++c) {
      const int s = F(i, c);
      const int d = F(i, (c + 1) % F.cols());
      lists.at(s).push_back(d);
      lists.at(d).push_back(s);
    }
  }
  for (auto& list : lists) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
}

void build_triangle_neighbors(const Eigen::MatrixXi& F, Eigen::MatrixXi& neighbors) {
  // {smaller end, larger end, triangle, corner}
  std::vector<std::array<int, 4>> TTT;
  TTT.reserve(static_cast<size_t>(F.size()));
  for (int f = 0; f < F.rows(); ++f) {
    for (int c = 0; c < F.cols(); ++c) {
      const int a = F(f, c);
      const int b = F(f, (c + 1) % F.cols());
      TTT.push_back({std::min(a, b), std::max(a, b), f, c});
    }
  }
  std::sort(TTT.begin(), TTT.end());
  neighbors = Eigen::MatrixXi::Constant(F.rows(), F.cols(), -1);
  for (size_t i = 1; i < TTT.size(); ++i) {
    const auto& a = TTT[i - 1];
    const auto& b = TTT[i];
    if (a[0] == b[0] && a[1] == b[1]) {
      neighbors(a[2], a[3]) = b[2];
      neighbors(b[2], b[3]) = a[2];
    }
  }
}

bool write_vtt(const char* name, const IndexLists& vertex_triangles,
               const Eigen::MatrixXi& triangle_neighbors) {
  std::ofstream out(name);
  if (!out.good()) return false;
  out << vertex_triangles.size() << " " << triangle_neighbors.rows() << "\n";
  for (const auto& list : vertex_triangles) {
    out << list.size() << " ";
    for (int t : list) out << t << " ";
    out << "\n";
  }
  for (int t = 0; t < triangle_neighbors.rows(); ++t)
    out << triangle_neighbors(t, 0) << " " << triangle_neighbors(t, 1) << " "
        << triangle_neighbors(t, 2) << "\n";
  out.close();
  return !out.fail();
}

bool read_vtt(const char* name, IndexLists& vertex_triangles, Eigen::MatrixXi& triangle_neighbors) {
  std::ifstream in(name);
  if (!in.is_open()) return false;
  long long n = -1, m = -1;
  if (!(in >> n >> m) || n < 0 || m < 0) return false;
  // Grown as the numbers arrive, so a bogus count fails at the end of the
  // file instead of allocating for it.
  IndexLists lists;
  for (long long i = 0; i < n; ++i) {
    long long k = -1;
    if (!(in >> k) || k < 0 || k > 3 * m) return false;
    std::vector<int> list(static_cast<size_t>(k));
    for (int& t : list)
      if (!(in >> t)) return false;
    lists.push_back(std::move(list));
  }
  std::vector<int> entries;
  for (long long i = 0; i < 3 * m; ++i) {
    int value = 0;
    if (!(in >> value)) return false;
    entries.push_back(value);
  }
  vertex_triangles = std::move(lists);
  triangle_neighbors = Eigen::Map<Eigen::Matrix<int, Eigen::Dynamic, 3, Eigen::RowMajor>>(
      entries.data(), static_cast<Eigen::Index>(m), 3);
  return true;
}
