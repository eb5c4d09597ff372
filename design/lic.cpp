// STUB: replaced by the LIC texture.
#include "design/lic.h"

#include <cstdlib>
#include <ctime>

void make_noise(unsigned char* bytes, int w, int h) {
  srand(static_cast<unsigned>(time(nullptr)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bytes[y * w + x] = static_cast<unsigned char>(rand() % 256);
}

void gray_to_rgb(unsigned char* rgb, const unsigned char* gray, int w, int h) {
  for (int k = 0; k < w * h; ++k) rgb[3 * k] = rgb[3 * k + 1] = rgb[3 * k + 2] = gray[k];
}

void build_lic_texture(const TriangleMesh<float>&, std::vector<unsigned char>& rgb, int w, int h) {
  rgb.resize(static_cast<size_t>(3 * w * h));
}
