// SingleFrameDesignData: construction, edits and the recompute pipeline.
#include "design/sorvanedata.h"

namespace {

// A new copy of `e` of its own class, whatever its type code.
template <typename T>
Sorvane_Element<T>* copy_element(const Sorvane_Element<T>& e) {
  // The singular class is tried first. Anything that is not a singular element is expected to be a
  // regular one.
  if (const auto* singular = dynamic_cast<const Sorvane_SingularElement<T>*>(&e))
    return new Sorvane_SingularElement<T>(*singular);
  const auto* regular = dynamic_cast<const Sorvane_ResularElement<T>*>(&e);
  SORVANE_ASSERT(regular != nullptr);
  return new Sorvane_ResularElement<T>(*regular);
}

}  // namespace

template <typename T>
SingleFrameDesignData<T>::SingleFrameDesignData(TriangleMesh<T>* mesh, int width_, int height_) {
  // init_frame must run first, because init_images sizes its buffers from the width and height it
  // stores. For 512 x 512 that is 262,144 noise bytes and 786,432 RGB bytes.
  init_frame(mesh, width_, height_);
  init_images();
}

template <typename T>
SingleFrameDesignData<T>::SingleFrameDesignData(const SingleFrameDesignData& other)
    : mesh_ptr(other.mesh_ptr),
      VF(other.VF),
      sketches(other.sketches),
      sketch_triangles(other.sketch_triangles),
      sketch_nearest_point_indices(other.sketch_nearest_point_indices),
      sketch_nearest_k_points_dists(other.sketch_nearest_k_points_dists),
      constrained_vertices(other.constrained_vertices),
      singularities(other.singularities),
      noise_img(other.noise_img),
      rgb_img(other.rgb_img),
      width(other.width),
      height(other.height) {
  // Elements are held by pointer, so each one is cloned into its own class. Copying the pointers
  // instead would leave both frames pointing at the same element objects.
  for (const Sorvane_Element<T>* e : other.elements) elements.push_back(copy_element(*e));
}

template <typename T>
void SingleFrameDesignData<T>::init_frame(TriangleMesh<T>* mesh, int width_, int height_) {
  mesh_ptr = mesh;
  width = width_;
  height = height_;
  // VF starts as zeros in the shape of the mesh field. With a null mesh it is left unchanged.
  if (mesh != nullptr) VF = DenseMatrix<T>::Zero(mesh->VF.rows(), mesh->VF.cols());
}

template <typename T>
void SingleFrameDesignData<T>::init_images() {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  noise_img.assign(n, 0);
  rgb_img.assign(3 * n, 0);
  make_noise(noise_img.data(), width, height);
  gray_to_rgb(rgb_img.data(), noise_img.data(), width, height);
}

template <typename T>
void SingleFrameDesignData<T>::add_regular_element(const RowVector<T>& pos, int type, const RowVector<T>& direction,
                                                   T decay) {
  elements.push_back(new Sorvane_ResularElement<T>(pos, decay, type, direction));
  // The constraint writes the new element's corner vectors into the mesh field and marks those
  // vertices before recompute solves. When the position lies in no triangle, nothing is
  // constrained, but recompute still runs.
  apply_element_constraint(static_cast<int>(elements.size()) - 1);
  recompute();
}

template <typename T>
void SingleFrameDesignData<T>::add_singular_element(const RowVector<T>& pos, int type, T strength, T decay) {
  elements.push_back(new Sorvane_SingularElement<T>(pos, decay, type, strength));
  apply_element_constraint(static_cast<int>(elements.size()) - 1);
  recompute();
}

template <typename T>
void SingleFrameDesignData<T>::recompute() {
  // With no mesh, an edit only appends the element.
  if (mesh_ptr == nullptr) return;
  update_field();
  // The copy is taken after update_field, so the frame holds the freshly solved field that the
  // singular points are found in.
  VF = mesh_ptr->VF;
  mesh_ptr->find_singularities(singularities);
}

template <typename T>
void SingleFrameDesignData<T>::update_field() {
  // Every vertex starts at id 0. assign_variable_ids numbers them against constrained_vertices,
  // and its returned count goes with the ids to harmonic_interpolation. The solve comes before the
  // mesh files and the texture because both read the solved field.
  std::vector<int> v_indices(static_cast<size_t>(mesh_ptr->V.rows()), 0);
  const int count = assign_variable_ids(v_indices, constrained_vertices, false);
  harmonic_interpolation(*mesh_ptr, v_indices, count);
  write_mesh_files();
  build_lic_texture(*mesh_ptr, rgb_img, width, height);
}

template <typename T>
void SingleFrameDesignData<T>::write_mesh_files() {
  write_points_file(mesh_output_path("points.txt"), mesh_ptr->V, mesh_ptr->VF);
  write_triangles_file(mesh_output_path("triangles.txt"), mesh_ptr->F);
}

template class SingleFrameDesignData<float>;
