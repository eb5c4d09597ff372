// Choice of the triangle around a vertex that a direction points into; shared
// by the polyline walk (direction given) and the tracer (direction from VF).
#pragma once

#include "mesh/triangle_mesh.h"

namespace vertex_fan_detail {

template <typename T>
using Vec3 = Eigen::Matrix<T, 3, 1>;

// First three entries of a row vector as a 3-vector.
template <typename T>
Vec3<T> to_vec3(const RowVector<T>& r) {
  return Vec3<T>(r(0), r(1), r(2));
}

// Scales to unit length; a zero vector becomes NaN (unlike Eigen's normalized()),
// so that a degenerate edge never fits.
template <typename T>
RowVector<T> unit(const RowVector<T>& v) {
  return v / v.norm();
}

// Does `dir` fit the corner of triangle f at `vertex`? Plane test for two
// components, spatial test for three components on a mesh with three columns.
template <typename T>
bool direction_fits(const TriangleMesh<T>& mesh, int f, int vertex, const RowVector<T>& dir) {
  int m = 0;
  while (m < 2 && mesh.F(f, m) != vertex) ++m;
  const RowVector<T> A = mesh.V.row(mesh.F(f, m));
  const RowVector<T> B = mesh.V.row(mesh.F(f, (m + 1) % 3));
  const RowVector<T> C = mesh.V.row(mesh.F(f, (m + 2) % 3));
  const RowVector<T> AB = unit<T>(B - A);
  const RowVector<T> AC = unit<T>(C - A);
  if (dir.size() == 2 && AB.size() == 2) return AB.dot(dir) >= T(0) && dir.dot(AC) >= T(0);
  if (dir.size() != 3 || AB.size() != 3) return false;
  const Vec3<T> ab = to_vec3<T>(AB), ac = to_vec3<T>(AC), d = to_vec3<T>(dir);
  const Vec3<T> abc = ab.cross(ac);
  const Vec3<T> face_normal = abc / abc.norm();
  const Vec3<T> ppV = d - d.dot(face_normal) * face_normal;
  return ab.cross(ppV).dot(face_normal) >= T(0) && ppV.cross(ac).dot(face_normal) >= T(0);
}

}  // namespace vertex_fan_detail

// Writes into `triangle` the first triangle (ascending) around `vertex` that
// `dir` fits; leaves it unchanged when none does.
template <typename T>
void choose_triangle_around_vertex(const TriangleMesh<T>& mesh, int vertex, int& triangle, const RowVector<T>& dir) {
  const std::vector<int> fan = mesh.vertex_triangles[static_cast<size_t>(vertex)];
  for (int f : fan) {
    if (vertex_fan_detail::direction_fits(mesh, f, vertex, dir)) {
      triangle = f;
      return;
    }
  }
}
