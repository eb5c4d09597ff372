// MultiFrameDesignData: builds the design mesh and its one frame, and hands
// every edit to the current frame.
#include "design/design_mesh.h"
#include "design/sorvanedata.h"

MultiFrameDesignData::MultiFrameDesignData() {
  // The mesh is built first, because the frame constructed below takes mesh_ptr along with width
  // and height.
  build_design_mesh();
  SingleFrameDesignData<float> sfData(mesh_ptr, width, height);
  frames.push_back(sfData);
}

void MultiFrameDesignData::build_design_mesh() {
  DenseMatrix<float> V;
  Eigen::MatrixXi F;
  unit_square_grid(grid_nx, grid_ny, V, F);
  // The mesh starts with an empty field matrix; its vertices and triangles come from
  // unit_square_grid called with grid_nx and grid_ny.
  const DenseMatrix<float> VF;
  mesh_ptr = new TriangleMesh<float>(V, F, VF, 0);
}

void MultiFrameDesignData::add_regular_element(const RowVector<float>& pos, const RowVector<float>& direction,
                                               int type, float decay) {
  // The frame's own method takes type before direction, so the arguments are reordered here; only
  // the frame at cur_frame gets the element.
  frames[static_cast<size_t>(cur_frame)].add_regular_element(pos, type, direction, decay);
}

void MultiFrameDesignData::add_singular_element(const RowVector<float>& pos, int type, float strength, float decay) {
  frames[static_cast<size_t>(cur_frame)].add_singular_element(pos, type, strength, decay);
}

void MultiFrameDesignData::add_sketch(std::vector<float> xs, const std::vector<float>& ys) {
  frames[static_cast<size_t>(cur_frame)].add_sketch(xs, ys);
}
