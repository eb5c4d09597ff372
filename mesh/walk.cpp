// The polyline walk: carries a point from triangle to triangle along each
// segment of a closed stroke, recording every triangle it enters.
#include "mesh/walk.h"

#include <cmath>

#include "mesh/segment.h"
#include "mesh/triangle_around_vertex.h"

namespace {

// True when q lies in `triangle`: every barycentric coordinate a has
// a <= 1 and a >= -1e-8 (no tolerance above 1).
bool holds_point(const TriangleMesh<float>& mesh, int triangle, const std::vector<float>& q) {
  std::vector<float> point = q;
  std::vector<float> alpha(3);
  mesh.barycentric_in_triangle_list(triangle, point, alpha);
  return in_unit_range_tolerant(alpha[0]) && in_unit_range_tolerant(alpha[1]) && in_unit_range_tolerant(alpha[2]);
}

// Position of vertex v as {x, y}.
std::vector<float> vertex_point(const TriangleMesh<float>& mesh, int v) { return {mesh.V(v, 0), mesh.V(v, 1)}; }

// Sample k of the stroke as {x, y}.
std::vector<float> stroke_sample(const DenseMatrix<float>& stroke, Eigen::Index k) {
  return {stroke(k, 0), stroke(k, 1)};
}

// Step through corner `vertex`, which lies on the segment p -> q: into the
// triangle around it that the segment's direction points into.
int pass_corner(const TriangleMesh<float>& mesh, int vertex, int& cur_triangle, std::vector<float>& p,
                const std::vector<float>& q) {
  RowVector<float> pV(2);
  pV << q[0] - p[0], q[1] - p[1];
  pV = pV / pV.norm();
  int next_triangle = cur_triangle;
  next_triangle_by_direction(mesh, vertex, next_triangle, pV);
  if (next_triangle == cur_triangle) return -1;
  cur_triangle = next_triangle;
  if (holds_point(mesh, cur_triangle, q)) {
    p = q;
    return 1;
  }
  p = vertex_point(mesh, vertex);
  return 0;
}

// Step across the edge through which the segment p -> q leaves the triangle.
int pass_edge(const TriangleMesh<float>& mesh, int& cur_triangle, std::vector<float>& p,
              const std::vector<float>& q) {
  std::vector<float> t(2);
  const int e = mesh.crossing_edge_lists(cur_triangle, p, q, t);
  if (e < 0) return -1;
  const int neighbor = mesh.triangle_neighbors(cur_triangle, e);
  if (neighbor < 0) return -1;
  cur_triangle = neighbor;
  if (holds_point(mesh, cur_triangle, q)) {
    p = q;
    return 1;
  }
  p[0] = p[0] + t[0] * (q[0] - p[0]);
  p[1] = p[1] + t[0] * (q[1] - p[1]);
  return 0;
}

// Walks segment i -> j of the stroke from p until a triangle holds q,
// recording each triangle entered. False when the walk has to end: a failed
// step, or more than max_steps steps (a guard against cycling).
bool walk_segment(const TriangleMesh<float>& mesh, int& cur_triangle, std::vector<float>& p,
                  const std::vector<float>& q, int i, int j, Eigen::Index max_steps, std::vector<int>& triangles,
                  std::vector<int>& nearest_point_indices) {
  for (Eigen::Index steps = 0; !holds_point(mesh, cur_triangle, q);) {
    if (++steps > max_steps) return false;
    const int r = walk_step(mesh, cur_triangle, p, q);
    if (r < 0) return false;
    triangles.push_back(cur_triangle);
    if (r == 1) {
      nearest_point_indices.push_back(j);
      return true;
    }
    nearest_point_indices.push_back(i);
  }
  p = q;
  return true;
}

}  // namespace

int walk_step(const TriangleMesh<float>& mesh, int& cur_triangle, std::vector<float>& p,
              const std::vector<float>& q) {
  int vert_id = -1;
  const float a = corner_on_segment(mesh, cur_triangle, p, q, vert_id);
  if (a > 1.0f) return -2 - vert_id;
  if (a > 0.0f) return pass_corner(mesh, vert_id, cur_triangle, p, q);
  return pass_edge(mesh, cur_triangle, p, q);
}

float corner_on_segment(const TriangleMesh<float>& mesh, int triangle, const std::vector<float>& P0,
                        const std::vector<float>& P1, int& vert_id) {
  vert_id = -1;
  const float dy = P1[1] - P0[1];
  const float dx = P1[0] - P0[0];
  if (dx == 0.0f && dy == 0.0f) return -1.0f;
  const float k = P1[0] * P0[1] - P0[0] * P1[1];
  for (int slot = 0; slot < 3; ++slot) {
    const int v = mesh.F(triangle, slot);
    const float x = mesh.V(v, 0), y = mesh.V(v, 1);
    const float c = dy * x - dx * y + k;
    if (!(std::fabs(static_cast<double>(c)) < 1e-8)) continue;
    const float a = dx != 0.0f ? (x - P0[0]) / dx : (y - P0[1]) / dy;
    if (static_cast<double>(a) > 1e-8) {
      vert_id = v;
      return a;
    }
  }
  return -1.0f;
}

int crossing_edge(const TriangleMesh<float>& mesh, int triangle, const RowVector<float>& P, const RowVector<float>& Q,
                  std::vector<float>& t) {
  if (mesh.V.cols() != 2 || P.size() < 2 || Q.size() < 2) return -1;
  RowVector<float> p1 = mesh.V.row(mesh.F(triangle, 0));
  float best = 0.0f;
  int result = -1;
  for (int i = 0; i < 3; ++i) {
    const RowVector<float> p2 = mesh.V.row(mesh.F(triangle, (i + 1) % 3));
    RowVector<float> normal(2);
    normal << p2(1) - p1(1), p1(0) - p2(0);
    normal = normal / normal.norm();
    const RowVector<float> p1q = Q.head(2) - p1;
    const float d = p1q.dot(normal);
    float tt[2];
    if (d > 0.0f && d > best && segment_intersection_rows<float>(P, Q, p1, p2, tt) == 1) {
      best = d;
      result = i;
      if (t.size() < 2) t.resize(2);
      t[0] = tt[0];
      t[1] = tt[1];
    }
    p1 = p2;
  }
  return result;
}

void next_triangle_by_direction(const TriangleMesh<float>& mesh, int vertex, int& triangle,
                                const RowVector<float>& dir) {
  choose_triangle_around_vertex<float>(mesh, vertex, triangle, dir);
}

template <>
int TriangleMesh<float>::crossing_edge_lists(int triangle, const std::vector<float>& P, const std::vector<float>& Q,
                                             std::vector<float>& t) const {
  const Eigen::Index n = static_cast<Eigen::Index>(P.size());
  if (static_cast<Eigen::Index>(Q.size()) < n) return -1;
  RowVector<float> p0(n), p1(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    p0(i) = P[static_cast<size_t>(i)];
    p1(i) = Q[static_cast<size_t>(i)];
  }
  return crossing_edge(*this, triangle, p0, p1, t);
}

// A first sample on no triangle walks nothing, so the outputs never hold -1.
template <>
void TriangleMesh<float>::walk_polyline(const DenseMatrix<float>& stroke, std::vector<int>& triangles,
                                        std::vector<int>& nearest_point_indices) const {
  const int n = static_cast<int>(stroke.rows());
  if (n == 0 || stroke.cols() < 2) return;
  int cur_triangle = locate_triangle(stroke(0, 0), stroke(0, 1));
  if (cur_triangle < 0) return;
  triangles.push_back(cur_triangle);
  nearest_point_indices.push_back(0);
  std::vector<float> p = stroke_sample(stroke, 0);
  const Eigen::Index max_steps = 4 * F.rows();
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const std::vector<float> q = stroke_sample(stroke, j);
    if (!walk_segment(*this, cur_triangle, p, q, i, j, max_steps, triangles, nearest_point_indices)) return;
  }
}
