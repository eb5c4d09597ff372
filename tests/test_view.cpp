// The window's GL start state and the unit-square view, read back from GL.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "app/unit_square_view.h"
#include "app/window.h"
#include "tests/support/gl_context.h"

namespace {

// glOrtho(0, 1, 0, 1, -1, 1), column-major: x and y scaled by 2 and moved by
// -1, z negated.
const std::vector<float> kUnitSquareOrtho = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
// The column-major identity, which a reset model-view must equal.
const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<float> matrix(GLenum which) {
  std::vector<float> m(16);
  // glGetFloatv fills all 16 entries, column-major, for a matrix query.
  glGetFloatv(which, m.data());
  return m;
}

std::vector<int> viewport() {
  std::vector<int> v(4);
  // Order: x, y, width, height.
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

GLint integer(GLenum what) {
  GLint value = 0;
  glGetIntegerv(what, &value);
  return value;
}

// A model-view that no setter makes, current in GL_MODELVIEW mode.
std::vector<float> shifted_modelview() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The translation makes the model-view differ from identity, so a reset done by the code under
  // test shows up.
  glTranslatef(0.25f, 0.5f, 0.0f);
  return matrix(GL_MODELVIEW_MATRIX);
}

}  // namespace

// init_gl keeps the projection current and the model-view as it found it.
TEST(InitGl, SetsTheStartState) {
  ASSERT_TRUE(ensure_gl_context());
  const std::vector<float> modelview = shifted_modelview();
  // A non-default viewport, clear colour and stencil test, so the checks show that init_gl
  // overwrites each of them.
  glViewport(0, 0, 100, 100);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glEnable(GL_STENCIL_TEST);

  init_gl();

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(viewport(), (std::vector<int>{0, 0, 512, 512}));
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
  EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), kUnitSquareOrtho);
  EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);

  std::vector<float> clear(4);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
  EXPECT_EQ(clear, (std::vector<float>{0, 0, 0, 1}));
  // The pixel starts nonzero, so a read that writes nothing fails. (256, 256) is the middle of the
  // 512 x 512 viewport, and pack alignment 1 lets a 3-byte RGB read fill exactly this buffer.
  unsigned char pixel[3] = {1, 2, 3};
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(256, 256, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0);

  struct TextureParameter {
    GLenum name;
    GLint value;
  } parameters[] = {{GL_TEXTURE_WRAP_S, GL_REPEAT},
                    {GL_TEXTURE_WRAP_T, GL_REPEAT},
                    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                    {GL_TEXTURE_MIN_FILTER, GL_LINEAR}};
  for (const auto& p : parameters) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, p.name, &value);
    EXPECT_EQ(value, p.value) << p.name;
  }
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, GL_REPLACE);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(integer(GL_SHADE_MODEL), GL_FLAT);
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  // The blend factors are set, but blending itself stays off.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

// The projection alone keeps the model-view; the full view also resets it.
TEST(UnitSquareView, ProjectionAloneOrWithModelView) {
  ASSERT_TRUE(ensure_gl_context());
  struct Case {
    const char* what;
    void (*set)(int, int);
    GLint mode;
    bool resets_modelview;
  } cases[] = {
      {"projection", set_unit_square_projection, GL_PROJECTION, false},
      {"view", set_unit_square_view, GL_MODELVIEW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> modelview = shifted_modelview();
    // Each case starts from an identity projection with GL_TEXTURE current, so the setter must
    // pick its own matrix modes.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    // The 300 x 200 viewport still gets the same unit-square ortho, so the projection does not
    // depend on the aspect ratio.
    c.set(300, 200);
    EXPECT_EQ(viewport(), (std::vector<int>{0, 0, 300, 200}));
    EXPECT_EQ(integer(GL_MATRIX_MODE), c.mode);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), kUnitSquareOrtho);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), c.resets_modelview ? kIdentity : modelview);
  }
}
