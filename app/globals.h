// The program's globals, built before main in one translation unit.
#pragma once

#include <vector>

#include "design/sorvanedata.h"

// History of accepted strokes: one copy of the sample lists per stroke.
struct sketching_data {
  std::vector<std::vector<float>> xs_list;
  std::vector<std::vector<float>> ys_list;
};

extern MultiFrameDesignData* design_data;  // never deleted
extern std::vector<float> palette;         // 8 RGB colours, colour k at 3k..3k+2
extern std::vector<float> stroke_xs;       // current (or last) stroke, domain x
extern std::vector<float> stroke_ys;       // same samples, domain y
extern std::vector<sketching_data> sketching_list;
extern int cur_sketch;
extern bool is_drawing;
extern int mouse_x;
extern int mouse_y;
