// Construction order of the globals: design_data, palette, stroke_xs,
// stroke_ys, sketching_list (their destructors run in reverse at exit).
#include "app/globals.h"

namespace {

MultiFrameDesignData* init_design_data() { return new MultiFrameDesignData(); }

std::vector<float> init_palette() {
  return {
      1, 0, 0,  // 0 red
      0, 1, 0,  // 1 green
      0, 0, 1,  // 2 blue
      1, 1, 0,  // 3 yellow
      1, 0, 1,  // 4 magenta
      0, 1, 1,  // 5 cyan
      1, 1, 1,  // 6 white
      0, 0, 0,  // 7 black
  };
}

std::vector<sketching_data> init_sketching_list() { return std::vector<sketching_data>(1); }

}  // namespace

MultiFrameDesignData* design_data = init_design_data();
std::vector<float> palette = init_palette();
std::vector<float> stroke_xs;
std::vector<float> stroke_ys;
std::vector<sketching_data> sketching_list = init_sketching_list();
int cur_sketch = 0;
bool is_drawing = false;
int mouse_x = 0;
int mouse_y = 0;
