/*
 * Builds mesh adjacency from a triangle index matrix F: per-vertex triangle lists, per-vertex
 * neighbour lists and per-triangle edge neighbours. The triangle lists and edge neighbours can be
 * saved to, and loaded from, a text cache. write_vtt writes "n m", then n lines each holding a
 * count and that many triangles, then m rows of three neighbours; parse_vtt reads the same layout
 * back. read_vtt_for_mesh additionally requires the counts to equal those of F and
 * connectivity_fits to accept the content before anything is replaced.
 */
#include "mesh/connectivity.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <limits>

namespace {

// Number of vertex lists F needs: its largest entry plus one (0 when empty).
int vertex_list_count(const Eigen::MatrixXi& F) { return F.size() == 0 ? 0 : F.maxCoeff() + 1; }

// Does triangle t of F have vertex v as a corner?
bool has_corner(const Eigen::MatrixXi& F, int t, int v) {
  return F(t, 0) == v || F(t, 1) == v || F(t, 2) == v;
}

// What the counts of a cache file may be: at most these, or exactly these.
struct VttLimits {
  // These defaults leave the counts unbounded; read_vtt uses them.
  int lists = std::numeric_limits<int>::max();
  int triangles = std::numeric_limits<int>::max();
  bool exact = false;
};

// Is `count` non-negative and at most (or, when `exact`, equal to) `limit`?
bool count_allowed(int count, int limit, bool exact) { return count >= 0 && (exact ? count == limit : count <= limit); }

// Parses a cache file from `in`. Every count is an int checked against
// `limits` before it is used, and storage grows only with the numbers that
// actually arrive, so a bogus count cannot ask for memory. The outputs are
// replaced only when the whole file parsed.
bool parse_vtt(std::istream& in, const VttLimits& limits, IndexLists& vertex_triangles,
               Eigen::MatrixXi& triangle_neighbors) {
  int n = -1, m = -1;
  if (!(in >> n >> m)) return false;
  if (!count_allowed(n, limits.lists, limits.exact) || !count_allowed(m, limits.triangles, limits.exact))
    return false;
  // The product is formed in long long so that it cannot overflow for any int m. Each triangle
  // adds three corners, so no list can hold more than 3m entries, and the neighbour block holds
  // exactly 3m numbers. For example, m = 2 allows at most 6 entries.
  const long long corners = 3LL * m;  // no list can be longer
  IndexLists lists;
  for (int i = 0; i < n; ++i) {
    int k = -1;
    if (!(in >> k) || k < 0 || k > corners) return false;
    std::vector<int> list;
    for (int j = 0; j < k; ++j) {
      int t = 0;
      // Triangle indices are not range-checked here; read_vtt_for_mesh leaves that to
      // connectivity_fits.
      if (!(in >> t)) return false;
      list.push_back(t);
    }
    lists.push_back(std::move(list));
  }
  std::vector<int> entries;
  for (long long i = 0; i < corners; ++i) {
    int value = 0;
    if (!(in >> value)) return false;
    entries.push_back(value);
  }
  vertex_triangles = std::move(lists);
  // The row-major map matches the file's row-by-row order; assigning it to MatrixXi copies the
  // data out of entries.
  triangle_neighbors = Eigen::Map<Eigen::Matrix<int, Eigen::Dynamic, 3, Eigen::RowMajor>>(entries.data(), m, 3);
  return true;
}

}  // namespace

bool build_connectivity(const Eigen::MatrixXi& F, IndexLists& vertex_triangles,
                        Eigen::MatrixXi& triangle_neighbors) {
  // An empty F returns false and leaves both outputs untouched.
  if (F.rows() == 0) return false;
  build_vertex_triangles(F, vertex_triangles);
  std::cout << "has build the vertex_triangle connectivity!\n";
  build_triangle_neighbors(F, triangle_neighbors);
  std::cout << "has build the triangle_triangle connectivity!\n";
  return true;
}

void build_vertex_triangles(const Eigen::MatrixXi& F, IndexLists& lists) {
  lists.clear();
  // Entries of F must be non-negative, because lists is indexed by them without a check.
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
      // Each edge adds both directions; sort and unique then remove the repeats from shared edges.
      // For triangles (0,1,2) and (0,2,3), vertex 0 first collects 1, 2, 2, 3 and ends with {1, 2,
      // 3}.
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
      // Keying each edge by its sorted ends makes both orientations match, and sorting places the
      // copies of an edge next to each other. Entry (t, c) describes the edge from corner c to
      // corner c+1. For triangles (0,1,2) and (2,1,3), the keys {1,2,0,1} and {1,2,1,0} are
      // adjacent, giving neighbors(0,1) = 1 and neighbors(1,0) = 0.
      TTT.push_back({std::min(a, b), std::max(a, b), f, c});
    }
  }
  std::sort(TTT.begin(), TTT.end());
  // Edges with no partner keep -1. When three triangles share an edge, each adjacent pair is
  // linked, and later links overwrite earlier ones.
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
  // The file is closed before the fail check, so errors while flushing are also reported.
  out.close();
  return !out.fail();
}

bool read_vtt(const char* name, IndexLists& vertex_triangles, Eigen::MatrixXi& triangle_neighbors) {
  std::ifstream in(name);
  return in.is_open() && parse_vtt(in, VttLimits{}, vertex_triangles, triangle_neighbors);
}

bool read_vtt_for_mesh(const char* name, const Eigen::MatrixXi& F, IndexLists& vertex_triangles,
                       Eigen::MatrixXi& triangle_neighbors) {
  if (F.cols() != 3) return false;
  std::ifstream in(name);
  if (!in.is_open()) return false;
  // exact = true requires n to equal the vertex-list count of F and m to equal its row count.
  const VttLimits limits{vertex_list_count(F), static_cast<int>(F.rows()), true};
  IndexLists lists;
  Eigen::MatrixXi neighbors;
  // Parsing into locals leaves the outputs unchanged when either step fails.
  if (!parse_vtt(in, limits, lists, neighbors) || !connectivity_fits(F, lists, neighbors)) return false;
  vertex_triangles = std::move(lists);
  triangle_neighbors = std::move(neighbors);
  return true;
}

bool connectivity_fits(const Eigen::MatrixXi& F, const IndexLists& vertex_triangles,
                       const Eigen::MatrixXi& triangle_neighbors) {
  if (F.cols() != 3 || triangle_neighbors.cols() != 3) return false;
  if (static_cast<long long>(vertex_triangles.size()) != vertex_list_count(F)) return false;
  if (triangle_neighbors.rows() != F.rows()) return false;
  const int m = static_cast<int>(F.rows());
  // Every listed triangle must be in range and contain v as a corner; lists are not checked for
  // completeness.
  for (size_t v = 0; v < vertex_triangles.size(); ++v)
    for (int t : vertex_triangles[v])
      if (t < 0 || t >= m || !has_corner(F, t, static_cast<int>(v))) return false;
  for (int t = 0; t < m; ++t) {
    for (int e = 0; e < 3; ++e) {
      const int n = triangle_neighbors(t, e);
      if (n == -1) continue;
      // A neighbour must be a different, valid triangle that contains both ends of edge e.
      if (n < 0 || n >= m || n == t) return false;
      if (!has_corner(F, n, F(t, e)) || !has_corner(F, n, F(t, (e + 1) % 3))) return false;
    }
  }
  return true;
}
