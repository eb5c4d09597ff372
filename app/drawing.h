// Free drawing functions for the points of a frame and the current stroke.
#pragma once

#include "design/sorvanedata.h"

// Every point of every stored sketch, colour 0.
void draw_sketches(const SingleFrameDesignData<float>& frame, int point_size);
// Every element's position in the colour of its type.
void draw_elements(const SingleFrameDesignData<float>& frame, int point_size);
// Singular points in colour 2; saddles also get their two direction segments.
void draw_singularities(const SingleFrameDesignData<float>& frame);
// The samples of the stroke being drawn (or the last one), red, size 4.
void draw_current_stroke();
