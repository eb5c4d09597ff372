// A design over the 16 x 16 design mesh with a current GL context, as the
// tool's callbacks see it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "design/sorvanedata.h"
#include "tests/support/gl_context.h"

class DesignTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ensure_gl_context());
    set_unit_square_view(512, 512);
    testing::internal::CaptureStdout();
    design = std::make_unique<MultiFrameDesignData>();
    startup_output = testing::internal::GetCapturedStdout();
  }

  SingleFrameDesignData<float>& frame() { return design->frames[0]; }
  TriangleMesh<float>& mesh() { return *design->mesh_ptr; }

  static RowVector<float> vec2(float x, float y) {
    RowVector<float> r(2);
    r << x, y;
    return r;
  }

  // Adds a singular element of `type` at (x, y) like the keys '1'..'5'.
  void add_singular(float x, float y, int type) { design->add_singular_element(vec2(x, y), type, 512.0f, 100.0f); }

  std::unique_ptr<MultiFrameDesignData> design;
  std::string startup_output;
};
