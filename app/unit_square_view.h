// The view every window of the tool uses: the unit square over the whole viewport.
#pragma once

// Viewport (0, 0, w, h) and projection glOrtho(0, 1, 0, 1, -1, 1); leaves the
// matrix mode at GL_PROJECTION and the model-view matrix as it was.
void set_unit_square_projection(int w, int h);

// set_unit_square_projection, then model-view identity; leaves the matrix
// mode at GL_MODELVIEW.
void set_unit_square_view(int w, int h);
