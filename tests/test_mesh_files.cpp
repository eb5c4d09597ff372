// The mesh and field text files written after every solve.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/design_fixture.h"
#include "tests/support/files.h"

using MeshFiles = DesignTest;

TEST_F(MeshFiles, DesignMeshLayoutAndNumberFormat) {
  mesh().VF.row(2) << 1e-5f, -0.25f;
  frame().write_mesh_files();
  const auto points = read_lines("python_ex/points.txt");
  const auto triangles = read_lines("python_ex/triangles.txt");
  ASSERT_EQ(points.size(), 256u);
  ASSERT_EQ(triangles.size(), 450u);
  EXPECT_EQ(points[0], "0 0 0 0");
  EXPECT_EQ(points[1], "0.0666667 0 0 0");
  EXPECT_EQ(points[2], "0.133333 0 1e-05 -0.25");
  EXPECT_EQ(points[255], "1 1 0 0");
  EXPECT_EQ(triangles[0], "0 17 16");
  EXPECT_EQ(triangles[1], "0 1 17");
  EXPECT_EQ(read_file("python_ex/triangles.txt").back(), '\n');
}

TEST_F(MeshFiles, RewrittenWithTheFieldOfTheLastSolve) {
  add_singular(0.3f, 0.3f, 1);
  const std::string first = read_file("python_ex/points.txt");
  add_singular(0.7f, 0.6f, 2);
  const auto points = read_lines("python_ex/points.txt");
  ASSERT_EQ(points.size(), 256u);
  EXPECT_NE(read_file("python_ex/points.txt"), first);
  std::ostringstream expected;
  expected << mesh().V(100, 0) << " " << mesh().V(100, 1) << " " << mesh().VF(100, 0) << " " << mesh().VF(100, 1);
  EXPECT_EQ(points[100], expected.str());
}

// A folder that cannot be created: each file is reported once on stderr and
// the edit goes on.
TEST_F(MeshFiles, UnwritableFolderIsReportedAndTheEditGoesOn) {
  std::ofstream("python_ex") << "a file where the folder should be";
  testing::internal::CaptureStderr();
  add_singular(0.3f, 0.3f, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("python_ex/points.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("python_ex/triangles.txt"), std::string::npos) << err;
  EXPECT_EQ(frame().constrained_vertices.size(), 3u);
  EXPECT_EQ(frame().VF, mesh().VF);
}

// A file that opens but takes no bytes (a link to the full device): that file
// alone is reported, once, the other one is written and the edit goes on.
class MeshFileOnFullDevice : public DesignTest, public testing::WithParamInterface<std::string> {};

TEST_P(MeshFileOnFullDevice, IsReportedOnceAndTheEditGoesOn) {
  const std::string blocked = mesh_output_path(GetParam());
  ASSERT_TRUE(link_to_full_device(blocked));
  testing::internal::CaptureStderr();
  add_singular(0.3f, 0.3f, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  std::filesystem::remove(blocked);
  EXPECT_EQ(err, "cannot write file \"" + blocked + "\"\n");
  EXPECT_EQ(frame().constrained_vertices.size(), 3u);
  EXPECT_TRUE(mesh().VF.allFinite());
  EXPECT_GT(mesh().VF.rowwise().norm().minCoeff(), 0.0f);
  EXPECT_EQ(frame().VF, mesh().VF);
  if (GetParam() == "points.txt")
    EXPECT_EQ(read_lines("python_ex/triangles.txt").size(), 450u);
  else
    EXPECT_EQ(read_lines("python_ex/points.txt").size(), 256u);
}

INSTANTIATE_TEST_SUITE_P(MeshFiles, MeshFileOnFullDevice, testing::Values("points.txt", "triangles.txt"));
