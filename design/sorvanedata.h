// The design data: the central design object and the data of one frame, with
// the pipeline from an edit to a new picture.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "design/elements.h"
#include "design/harmonic.h"
#include "design/lic.h"
#include "design/singularity.h"
#include "mesh/mesh.h"

template <typename T>
class SingleFrameDesignData {
 public:
  TriangleMesh<T>* mesh_ptr = nullptr;                 // the design mesh, not owned
  DenseMatrix<T> VF;                                   // copy of the mesh field after each recompute
  std::vector<Sorvane_Element<T>*> elements;           // never deleted
  std::vector<DenseMatrix<T>> sketches;                // one n x 2 matrix per accepted stroke
  std::vector<std::vector<int>> sketch_triangles;      // per sketch: triangles entered by the walk
  std::vector<std::vector<int>> sketch_nearest_point_indices;  // per sketch: stroke index per entry
  std::vector<std::map<int, std::vector<std::pair<int, T>>>> sketch_nearest_k_points_dists;
  std::set<int> constrained_vertices;
  std::vector<Singularity<T>> singularities;
  std::vector<unsigned char> noise_img;  // width*height grey bytes
  std::vector<unsigned char> rgb_img;    // 3*width*height bytes shown as the texture
  int width = 0;
  int height = 0;

  SingleFrameDesignData(TriangleMesh<T>* mesh, int width, int height);
  // Copies every member; the elements are copied by type (1..5 singular, else regular).
  SingleFrameDesignData(const SingleFrameDesignData& other);
  SingleFrameDesignData& operator=(const SingleFrameDesignData&) = delete;
  ~SingleFrameDesignData() = default;

  void init_frame(TriangleMesh<T>* mesh, int width, int height);
  void init_images();

  void add_regular_element(const RowVector<T>& pos, int type, const RowVector<T>& direction, T decay);
  void add_singular_element(const RowVector<T>& pos, int type, T strength, T decay);
  void add_sketch(std::vector<T> xs, const std::vector<T>& ys);

  void recompute();
  void update_field();

  void apply_element_constraint(int index);
  void apply_sketch_constraint(int index);
  void write_mesh_files();

  // Drawing, defined in app/design_drawing.cpp (float only): the texture,
  // then the sketches, elements and singular points.
  void draw_frame();
  void draw_texture();
};

class MultiFrameDesignData {
 public:
  std::vector<SingleFrameDesignData<float>> frames;
  int cur_frame = 0;
  TriangleMesh<float>* mesh_ptr = nullptr;  // owned, never deleted
  int width = 512;
  int height = 512;
  int grid_nx = 16;
  int grid_ny = 16;
  bool show_wireframe = false;

  MultiFrameDesignData();

  void build_design_mesh();

  void add_regular_element(const RowVector<float>& pos, const RowVector<float>& direction, int type, float decay);
  void add_singular_element(const RowVector<float>& pos, int type, float strength, float decay);
  void add_sketch(std::vector<float> xs, const std::vector<float>& ys);

  // Drawing, defined in app/design_drawing.cpp: the current frame, then the
  // wireframe when show_wireframe is set.
  void draw_design();
  void draw_wireframe();
};

// (stroke index, squared distance) pairs ordered by distance alone.
bool less_by_distance(const std::pair<int, float>& a, const std::pair<int, float>& b);

// Appends the stroke as a sketch, walks and constrains it, then recomputes.
template <typename T>
void SingleFrameDesignData<T>::add_sketch(std::vector<T> xs, const std::vector<T>& ys) {
  SORVANE_ASSERT(xs.size() == ys.size());
  DenseMatrix<T> sketch(static_cast<Eigen::Index>(xs.size()), 2);
  for (size_t i = 0; i < xs.size(); ++i) sketch.row(static_cast<Eigen::Index>(i)) << xs[i], ys[i];
  sketches.push_back(sketch);
  std::vector<int> triangles, nearest_point_indices;
  if (mesh_ptr != nullptr) mesh_ptr->walk_polyline(sketch, triangles, nearest_point_indices);
  sketch_triangles.push_back(triangles);
  sketch_nearest_point_indices.push_back(nearest_point_indices);
  apply_sketch_constraint(static_cast<int>(sketches.size()) - 1);
  recompute();
}
