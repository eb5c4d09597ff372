// The GL side of the LIC picture: the field drawn with smooth vertex colours
// into an off-screen w x h buffer and read back as one vector per pixel.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

#include "design/lic_sampling.h"

namespace {

// True when the context has framebuffer objects (GL 3.0 or ARB_framebuffer_object).
bool has_framebuffer_objects() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  if (version != nullptr && std::sscanf(version, "%d", &major) == 1 && major >= 3) return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, "GL_ARB_framebuffer_object") != nullptr;
}

// Saves on construction, and puts back on destruction, the GL state that the
// sampling changes: viewport, clear colour, enables, shading, polygon mode,
// draw and read buffer, current colour, matrix mode, both matrices, pixel
// packing and, where the context has them, the framebuffer and renderbuffer
// bindings.
class SavedGlState {
 public:
  explicit SavedGlState(bool framebuffers) : framebuffers_(framebuffers) {
    if (framebuffers_) {
      glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_framebuffer_);
      glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_framebuffer_);
      glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
    }
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview_);
    glGetFloatv(GL_PROJECTION_MATRIX, projection_);
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT |
                 GL_PIXEL_MODE_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  }
  ~SavedGlState() {
    if (framebuffers_) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_framebuffer_));
      glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_framebuffer_));
      glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer_));
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview_);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_);
    glPopClientAttrib();
    glPopAttrib();  // with the matrix mode, draw and read buffer of the framebuffer bound again above
  }
  SavedGlState(const SavedGlState&) = delete;
  SavedGlState& operator=(const SavedGlState&) = delete;

 private:
  bool framebuffers_;
  GLint draw_framebuffer_ = 0;
  GLint read_framebuffer_ = 0;
  GLint renderbuffer_ = 0;
  GLfloat modelview_[16] = {};
  GLfloat projection_[16] = {};
};

// The off-screen w x h framebuffer (one 8-bit RGBA colour buffer) that the
// sampling draws into. It is kept from one sampling to the next and made anew
// only when the size changes or its names are gone (another context): on
// Mesa's software renderer a colour buffer deleted after every edit is not
// given back to the system. It is never deleted; the context frees it.
class OffscreenTarget {
 public:
  // Binds the w x h target for drawing and reading, making it when needed.
  // False, with nothing bound, when the context cannot make a complete one.
  bool bind(int w, int h) {
    if (!alive() || w != w_ || h != h_) make(w, h);
    if (framebuffer_ == 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
  }

 private:
  bool alive() const {
    return framebuffer_ != 0 && glIsFramebuffer(framebuffer_) && glIsRenderbuffer(renderbuffer_);
  }

  void make(int w, int h) {
    if (alive()) {
      glDeleteFramebuffers(1, &framebuffer_);
      glDeleteRenderbuffers(1, &renderbuffer_);
    }
    w_ = w;
    h_ = h;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &renderbuffer_);
    framebuffer_ = renderbuffer_ = 0;
  }

  GLuint framebuffer_ = 0;
  GLuint renderbuffer_ = 0;
  int w_ = 0;
  int h_ = 0;
};

OffscreenTarget& offscreen_target() {
  static OffscreenTarget target;
  return target;
}

// Identity model-view, or the given one; the given projection or the unit
// square over the viewport. Leaves the matrix mode at GL_PROJECTION.
void load_sampling_matrices(const float* modelview, const float* projection) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (modelview != nullptr) glLoadMatrixf(modelview);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (projection != nullptr)
    glLoadMatrixf(projection);
  else
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
}

// Colour channel of a field component: its place between min and min + range, 0 for no range.
inline float channel(float value, float min, float range) { return range != 0.0f ? (value - min) / range : 0.0f; }

}  // namespace

void sample_field(const TriangleMesh<float>& mesh, std::vector<float>& vx, std::vector<float>& vy, int w, int h,
                  const float* modelview, const float* projection) {
  if (mesh.VF.rows() == 0 || mesh.VF.cols() < 2) {
    vx.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    vy.assign(vx.size(), 0.0f);
    return;
  }
  const RowVector<float> m = mesh.VF.colwise().minCoeff();
  const RowVector<float> M = mesh.VF.colwise().maxCoeff();
  render_and_read_field(vx, vy, mesh, M(0) - m(0), M(1) - m(1), m(0), m(1), w, h, modelview, projection);
}

void render_and_read_field(std::vector<float>& vx, std::vector<float>& vy, const TriangleMesh<float>& mesh,
                           float range_x, float range_y, float min_x, float min_y, int w, int h,
                           const float* modelview, const float* projection) {
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (vx.size() != n) vx.resize(n);
  if (vy.size() != n) vy.resize(n);
  if (n == 0) return;

  const bool framebuffers = has_framebuffer_objects();
  const SavedGlState saved(framebuffers);
  // Without framebuffer objects the window's back buffer takes the drawing.
  const bool offscreen = framebuffers && offscreen_target().bind(w, h);
  const GLenum buffer = offscreen ? GL_COLOR_ATTACHMENT0 : GL_BACK;

  glViewport(0, 0, w, h);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glDrawBuffer(buffer);
  glClear(GL_COLOR_BUFFER_BIT);
  load_sampling_matrices(modelview, projection);
  draw_field_colors(mesh, range_x, range_y, min_x, min_y);

  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(0, 0, w, h, GL_RED, GL_FLOAT, vx.data());
  glReadPixels(0, 0, w, h, GL_GREEN, GL_FLOAT, vy.data());

  for (size_t k = 0; k < n; ++k) {
    vx[k] = vx[k] * range_x + min_x;
    vy[k] = vy[k] * range_y + min_y;
  }
}

void draw_field_colors(const TriangleMesh<float>& mesh, float range_x, float range_y, float min_x, float min_y) {
  glPolygonMode(GL_FRONT, GL_FILL);
  for (Eigen::Index t = 0; t < mesh.F.rows(); ++t) {
    glBegin(GL_POLYGON);
    for (int j = 0; j < 3; ++j) {
      const int v = mesh.F(t, j);
      const GLfloat colour[3] = {channel(mesh.VF(v, 0), min_x, range_x), channel(mesh.VF(v, 1), min_y, range_y),
                                 1.0f};
      glColor3fv(colour);
      glVertex2f(mesh.V(v, 0), mesh.V(v, 1));
    }
    glEnd();
  }
  glFlush();
}
