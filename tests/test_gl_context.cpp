// The test display works: a GLUT window gets a real GL context whose pixels read back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/support/gl_context.h"

TEST(GlContext, ClearsAndReadsBackAPixel) {
  ASSERT_TRUE(ensure_gl_context());
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  unsigned char pixel[3] = {0, 0, 0};
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 0);
}
