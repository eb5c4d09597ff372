// TriangleMesh<T>: a planar triangle mesh with a per-vertex vector field and
// the adjacency lists built once at construction. A member defined outside this
// header says where; the two singularity members come from the design library.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/barycentric.h"
#include "mesh/connectivity.h"
#include "mesh/file_report.h"
#include "mesh/types.h"

template <typename T>
struct Singularity;

template <typename T>
class TriangleMesh {
 public:
  DenseMatrix<T> V;                  // vertex positions, one row per vertex (x, y)
  Eigen::MatrixXi F;                 // triangles, three counter-clockwise vertex rows
  DenseMatrix<T> VF;                 // field vector per vertex
  IndexLists vertex_triangles;       // incident triangles per vertex, ascending
  IndexLists vertex_neighbors;       // edge neighbours per vertex, ascending, unique
  Eigen::MatrixXi triangle_neighbors;  // (t, e): triangle across edge e of t, or -1

  // Copies V and F; VF is taken over when it has at least V's rows, else a zero
  // field of V's shape. With read_cache non-zero the connectivity comes from
  // "VTT.txt" when that file describes this F; otherwise it is computed and the
  // file rewritten.
  TriangleMesh(const DenseMatrix<T>& V, const Eigen::MatrixXi& F, const DenseMatrix<T>& VF, std::int64_t read_cache);

  // build_connectivity on the own F into vertex_triangles / triangle_neighbors.
  bool compute_connectivity() { return build_connectivity(F, vertex_triangles, triangle_neighbors); }

  // Barycentric coordinates of P in triangle t (corners in F's column order).
  bool barycentric_in_triangle(int t, const RowVector<T>& P, std::vector<T>& alpha) const;
  // The same for P as {x, y}; float only, defined in mesh/barycentric_list.cpp.
  bool barycentric_in_triangle_list(int t, std::vector<float>& P, std::vector<float>& alpha) const;

  // Triangle under domain point (x, y) by OpenGL selection, or -1. Needs a current GL context.
  // Float only, defined in mesh/locate_triangle.cpp.
  int locate_triangle(float x, float y) const;

  // Walks the closed polyline `stroke` (n x 2) through the mesh; appends the
  // triangles entered and a stroke point index for each. Float only, defined in mesh/walk.cpp.
  void walk_polyline(const DenseMatrix<T>& stroke, std::vector<int>& triangles,
                     std::vector<int>& nearest_point_indices) const;

  // Edge through which the segment P->Q leaves `triangle`, or -1 (P, Q as {x, y}).
  // Float only, defined in mesh/walk.cpp.
  int crossing_edge_lists(int triangle, const std::vector<float>& P, const std::vector<float>& Q,
                          std::vector<float>& t) const;

  // Field at the point with coordinates alpha in `triangle`, linear over it.
  // A template defined in mesh/field_interpolation.h: include that header to call it.
  RowVector<T> interpolate_field(int triangle, const std::vector<T>& alpha) const;

  // Replaces `singularities` with the singular points of the current field.
  // Float only, defined in design/singularities.cpp (Singularity is in
  // design/singularity.h); link sorvane_design to call it.
  void find_singularities(std::vector<Singularity<T>>& singularities) const;

  // Singular point of triangle t's linear field: its code (0 for none); writes
  // position (2), alpha (3) and equation (a..f, 6) as it goes. Float only,
  // defined in design/singularities.cpp.
  int find_singularity_in_triangle(int t, std::vector<float>& position, std::vector<float>& alpha,
                                   std::vector<float>& equation) const;
};

// Defined for float only.
template <>
bool TriangleMesh<float>::barycentric_in_triangle_list(int t, std::vector<float>& P, std::vector<float>& alpha) const;
template <>
int TriangleMesh<float>::locate_triangle(float x, float y) const;
template <>
void TriangleMesh<float>::walk_polyline(const DenseMatrix<float>& stroke, std::vector<int>& triangles,
                                        std::vector<int>& nearest_point_indices) const;
template <>
int TriangleMesh<float>::crossing_edge_lists(int triangle, const std::vector<float>& P, const std::vector<float>& Q,
                                             std::vector<float>& t) const;
template <>
void TriangleMesh<float>::find_singularities(std::vector<Singularity<float>>& singularities) const;
template <>
int TriangleMesh<float>::find_singularity_in_triangle(int t, std::vector<float>& position, std::vector<float>& alpha,
                                                      std::vector<float>& equation) const;

template <typename T>
TriangleMesh<T>::TriangleMesh(const DenseMatrix<T>& V_, const Eigen::MatrixXi& F_, const DenseMatrix<T>& VF_,
                              std::int64_t read_cache)
    : V(V_), F(F_) {
  if (VF_.rows() < V.rows())
    VF = DenseMatrix<T>::Zero(V.rows(), V.cols());
  else
    VF = VF_;
  const bool cached = read_cache != 0 && read_vtt_for_mesh("VTT.txt", F, vertex_triangles, triangle_neighbors);
  if (!cached) {
    vertex_triangles.clear();
    triangle_neighbors.resize(0, 0);
    compute_connectivity();
    if (!write_vtt("VTT.txt", vertex_triangles, triangle_neighbors)) report_unwritable_file("VTT.txt");
  }
  build_vertex_neighbors(F, vertex_neighbors);
}

template <typename T>
bool TriangleMesh<T>::barycentric_in_triangle(int t, const RowVector<T>& P, std::vector<T>& alpha) const {
  if (t < 0 || t >= F.rows()) return barycentric_detail::undefined_coordinates(alpha);
  const Eigen::RowVector3i tri = F.row(t);
  return barycentric<T>(P, V.row(tri(0)), V.row(tri(1)), V.row(tri(2)), alpha);
}
