// Element constraint: unit vectors at the corners of the triangle under an
// element, turned by the element's type.
#include "design/sorvanedata.h"

namespace {

// Turns the corner vector (x, y) by the element type: the pattern turn of
// codes 2 to 5, a fixed axis direction for 6 to 9; 0, 1 and any other code
// keep it radial outward.
RowVector<float> turn_by_type(const RowVector<float>& v, int type) {
  RowVector<float> r = v;
  switch (type) {
    case 6: r << 1.0f, 0.0f; break;
    case 7: r << -1.0f, 0.0f; break;
    case 8: r << 0.0f, 1.0f; break;
    case 9: r << 0.0f, -1.0f; break;
    default: r = turn_by_pattern(v, type); break;
  }
  return r;
}

// True when a barycentric coordinate is below 1e-8 or above 1 (strictly).
bool outside_tolerance(const std::vector<float>& alpha) {
  for (int k = 0; k < 3; ++k)
    if (alpha[k] < 1e-8f || alpha[k] > 1.0f) return true;
  return false;
}

}  // namespace

template <typename T>
void SingleFrameDesignData<T>::apply_element_constraint(int index) {
  if (mesh_ptr == nullptr) return;
  Sorvane_Element<T>* e = elements[static_cast<size_t>(index)];
  TriangleMesh<T>& mesh = *mesh_ptr;
  const int triangle_id = mesh.locate_triangle(e->position(0), e->position(1));
  if (triangle_id < 0) return;

  RowVector<T> P[3];
  for (int k = 0; k < 3; ++k) P[k] = mesh.V.row(mesh.F(triangle_id, k));

  std::vector<float> q = {e->position(0), e->position(1)};
  std::vector<float> alpha(3);
  mesh.barycentric_in_triangle_list(triangle_id, q, alpha);
  if (outside_tolerance(alpha)) {
    const T third = T(1) / T(3);
    for (int c = 0; c < 2; ++c) e->position(c) = (third * P[0](c) + third * P[1](c)) + third * P[2](c);
  }

  RowVector<T> O = RowVector<T>::Zero(mesh.VF.cols());
  O(0) = e->position(0);
  O(1) = e->position(1);
  for (int k = 0; k < 3; ++k) {
    const RowVector<T> Vk = P[k].head(O.size()) - O;
    mesh.VF.row(mesh.F(triangle_id, k)) = turn_by_type(Vk / Vk.norm(), e->type);
  }
  for (int k = 0; k < 3; ++k) constrained_vertices.insert(mesh.F(triangle_id, k));
}

template void SingleFrameDesignData<float>::apply_element_constraint(int);
