// The design data: start-up state, frame copies, the edit pipeline.
#include <gtest/gtest.h>

#include "tests/design_fixture.h"
#include "tests/support/clock_noise.h"
#include "tests/support/files.h"

using DesignData = DesignTest;

// Building the design prints two connectivity messages, which the fixture captured, and writes
// VTT.txt into this test's own folder. A grid of 16 x 16 vertices gives 256 rows, and 15 x 15
// cells of two triangles give 450 faces.
TEST_F(DesignData, StartUpState) {
  EXPECT_EQ(startup_output,
            "has build the vertex_triangle connectivity!\nhas build the triangle_triangle connectivity!\n");
  EXPECT_EQ(read_lines("VTT.txt").size(), 707u);
  EXPECT_EQ(design->frames.size(), 1u);
  EXPECT_EQ(design->cur_frame, 0);
  EXPECT_EQ(design->width, 512);
  EXPECT_EQ(design->height, 512);
  EXPECT_EQ(design->grid_nx, 16);
  EXPECT_EQ(design->grid_ny, 16);
  EXPECT_FALSE(design->show_wireframe);
  EXPECT_EQ(mesh().V.rows(), 256);
  EXPECT_EQ(mesh().F.rows(), 450);
  EXPECT_EQ(mesh().VF, DenseMatrix<float>::Zero(256, 2));
  // The frame holds the same mesh pointer as the design rather than a mesh of its own.
  EXPECT_EQ(frame().mesh_ptr, design->mesh_ptr);
  EXPECT_EQ(frame().VF, DenseMatrix<float>::Zero(256, 2));
  EXPECT_TRUE(frame().elements.empty());
  EXPECT_TRUE(frame().singularities.empty());
}

// The first picture is the noise of the second the design was made in, in grey.
TEST_F(DesignData, FirstPictureIsTheGreyNoise) {
  // The design is rebuilt until construction starts and ends within one clock second, so the
  // second that seeded its noise is known.
  const std::time_t second = within_one_second([&] {
    testing::internal::CaptureStdout();
    design = std::make_unique<MultiFrameDesignData>();
    testing::internal::GetCapturedStdout();
  });
  // One noise byte per pixel of the 512 x 512 image; the RGB image repeats each byte in all three
  // channels, giving grey.
  const std::vector<unsigned char> noise = noise_of_second(second, 512u * 512u);
  const auto& f = frame();
  ASSERT_EQ(f.noise_img, noise);
  ASSERT_EQ(f.rgb_img.size(), 3u * 512u * 512u);
  for (size_t k = 0; k < noise.size(); ++k) {
    ASSERT_EQ(f.rgb_img[3 * k], noise[k]) << "pixel " << k;
    ASSERT_EQ(f.rgb_img[3 * k + 1], noise[k]) << "pixel " << k;
    ASSERT_EQ(f.rgb_img[3 * k + 2], noise[k]) << "pixel " << k;
  }
}

// The test expects one singular element to pin three vertices and the solve to give each of the
// other 253 a non-zero vector, copied into the frame's field.
TEST_F(DesignData, FirstElementConstrainsThreeCornersAndTheSolveFillsTheRest) {
  add_singular(0.41f, 0.37f, 1);
  EXPECT_EQ(frame().constrained_vertices.size(), 3u);
  int filled = 0;
  for (int i = 0; i < 256; ++i)
    if (!frame().constrained_vertices.count(i) && mesh().VF.row(i).norm() > 0.0f) ++filled;
  EXPECT_EQ(filled, 253);
  EXPECT_TRUE(mesh().VF.allFinite());
  EXPECT_EQ(frame().VF, mesh().VF);
}

// The copy must hold new element objects, seen as different pointers, with equal fields and each
// of its own class, while the mesh pointer stays shared.
TEST_F(DesignData, CopiedFrameOwnsCopiesOfItsElementsByType) {
  add_singular(0.3f, 0.3f, 3);
  design->add_regular_element(vec2(0.6f, 0.6f), vec2(-1, 0), 0, 100.0f);
  // A sketch triangle is pushed directly so that the copy of this list is checked as well.
  frame().sketch_triangles.push_back({4, 5, 6});
  const SingleFrameDesignData<float> copy(frame());
  ASSERT_EQ(copy.elements.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copy.elements[i], frame().elements[i]);
    EXPECT_EQ(copy.elements[i]->position, frame().elements[i]->position);
    EXPECT_EQ(copy.elements[i]->type, frame().elements[i]->type);
    EXPECT_EQ(copy.elements[i]->decay, frame().elements[i]->decay);
  }
  const auto* singular = dynamic_cast<const Sorvane_SingularElement<float>*>(copy.elements[0]);
  const auto* regular = dynamic_cast<const Sorvane_ResularElement<float>*>(copy.elements[1]);
  ASSERT_NE(singular, nullptr);
  ASSERT_NE(regular, nullptr);
  EXPECT_EQ(singular->strength, 512.0f);
  EXPECT_EQ(regular->direction, vec2(-1, 0));
  EXPECT_EQ(copy.sketch_triangles, frame().sketch_triangles);
  EXPECT_EQ(copy.mesh_ptr, frame().mesh_ptr);
  EXPECT_EQ(copy.constrained_vertices, frame().constrained_vertices);
  EXPECT_EQ(copy.rgb_img, frame().rgb_img);
}

// Without a mesh, a 4 x 2 frame still gets 8 noise bytes and 24 RGB bytes, and recompute leaves
// the image and the empty field unchanged.
TEST(DesignDataWithoutMesh, RecomputeDoesNothing) {
  SingleFrameDesignData<float> frame(nullptr, 4, 2);
  EXPECT_EQ(frame.noise_img.size(), 8u);
  EXPECT_EQ(frame.rgb_img.size(), 24u);
  const auto before = frame.rgb_img;
  frame.recompute();
  EXPECT_EQ(frame.rgb_img, before);
  EXPECT_EQ(frame.VF.size(), 0);
  // Edits are stored but constrain nothing.
  RowVector<float> pos(2);
  pos << 0.5f, 0.5f;
  frame.add_singular_element(pos, 1, 512.0f, 100.0f);
  // Five x and five y values, so the two lists have the one length that add_sketch requires.
  frame.add_sketch({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
  EXPECT_EQ(frame.elements.size(), 1u);
  EXPECT_EQ(frame.sketches.size(), 1u);
  EXPECT_TRUE(frame.constrained_vertices.empty());
}

// An element keeps its class in a copy whatever its type code: a singular
// element of type 0 and a regular one of type 3.
TEST(DesignDataWithoutMesh, CopyKeepsEachElementsClassWhateverItsType) {
  SingleFrameDesignData<float> frame(nullptr, 2, 2);
  RowVector<float> pos(2), dir(2);
  pos << 0.5f, 0.5f;
  dir << 0.0f, -1.0f;
  // Distinct strength and decay values, 7 and 100 here and decay 50 below, let each field be told
  // apart in the copy.
  frame.add_singular_element(pos, 0, 7.0f, 100.0f);
  frame.add_regular_element(pos, 3, dir, 50.0f);
  const SingleFrameDesignData<float> copy(frame);
  ASSERT_EQ(copy.elements.size(), 2u);
  const auto* singular = dynamic_cast<const Sorvane_SingularElement<float>*>(copy.elements[0]);
  const auto* regular = dynamic_cast<const Sorvane_ResularElement<float>*>(copy.elements[1]);
  ASSERT_NE(singular, nullptr);
  ASSERT_NE(regular, nullptr);
  EXPECT_EQ(singular->type, 0);
  EXPECT_EQ(singular->strength, 7.0f);
  EXPECT_EQ(singular->decay, 100.0f);
  EXPECT_EQ(regular->type, 3);
  EXPECT_EQ(regular->direction, dir);
  EXPECT_EQ(regular->decay, 50.0f);
}

// Lists of different lengths end the process through an assertion whose message names the
// condition and the header. The pattern escapes the parentheses and accepts any line number.
TEST(DesignDataDeathTest, SketchListsMustHaveOneLength) {
  SingleFrameDesignData<float> frame(nullptr, 2, 2);
  EXPECT_DEATH(frame.add_sketch({0.1f, 0.2f}, {0.1f}),
               "Assertion failed: xs.size\\(\\) == ys.size\\(\\), file design/sorvanedata.h, line [0-9]+");
}
