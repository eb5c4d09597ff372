// The tracing demonstrations, their field builders and the sorvane-demo program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tracing/tracing.h"

namespace fs = std::filesystem;

namespace {

// The demo tests. Each starts in an empty folder of its own (the test main),
// so none sees the files of another.
class TracingDemo : public testing::Test {};

// exit_code is the program's exit status, or -1 when std::system reports that it did not exit
// normally, for example when a signal killed it; out and err hold everything it wrote to standard
// output and standard error.
struct DemoRun {
  int exit_code;
  std::string out;
  std::string err;
};

// Runs sorvane-demo with `args` in the working directory.
DemoRun run_demo(const std::string& args) {
  // The shell sends both streams to two files in the working folder. args is appended unquoted, so
  // "" runs the program with no arguments and "circle barycentric" passes two.
  const std::string command = std::string(SORVANE_DEMO_BINARY) + " " + args + " > demo_out.txt 2> demo_err.txt";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode. Both files are read
  // before they are removed.
  DemoRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file("demo_out.txt"), read_file("demo_err.txt")};
  // Removing the capture files leaves the folder holding only what the demo itself wrote, for the
  // checks that follow.
  fs::remove("demo_out.txt");
  fs::remove("demo_err.txt");
  return run;
}

// Only newline-terminated lines are kept: "a\nb" gives {"a"}, "a\n\n" gives {"a", ""} and empty
// text gives none.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST_F(TracingDemo, CircleDemoWritesMeshFieldAndTrajectory) {
  testing::internal::CaptureStdout();
  circle_trace_demo();
  testing::internal::GetCapturedStdout();

  const std::vector<std::string> points = read_lines("python_ex/points.txt");
  ASSERT_EQ(points.size(), 378u);
  EXPECT_EQ(points[0], "0 0 0.650791 -0.759257");
  EXPECT_EQ(points[199], "10 9 0 -1");
  EXPECT_EQ(points[200], "11 9 0 1");
  EXPECT_EQ(points[377].rfind("20 17 ", 0), 0u);

  const std::vector<std::string> triangles = read_lines("python_ex/triangles.txt");
  ASSERT_EQ(triangles.size(), 680u);
  EXPECT_EQ(triangles[0], "0 22 21");
  EXPECT_EQ(triangles[1], "0 1 22");
  EXPECT_EQ(triangles[341], "178 179 200");

  // The trace circles the centre well inside the grid, so it runs all 700 steps.
  const std::vector<std::string> trajectory = read_lines("python_ex/trajectory.txt");
  // 701 lines are the seed plus one point per step.
  ASSERT_EQ(trajectory.size(), 701u);
  EXPECT_EQ(trajectory[0], "10.5 8.2");
  for (const std::string& line : trajectory) {
    std::istringstream in(line);
    double x = 0, y = 0;
    ASSERT_TRUE(in >> x >> y) << line;
    EXPECT_TRUE(x > 9.0 && x < 12.0 && y > 8.0 && y < 10.0) << line;
  }

  const std::vector<std::string> vtt = read_lines("VTT.txt");
  // 1059 = 1 + 378 + 680: the header line with both counts, then one line per point and one per
  // triangle.
  ASSERT_EQ(vtt.size(), 1059u);
  EXPECT_EQ(vtt[0], "378 680");
}

TEST_F(TracingDemo, CircleDemoPrintsInOrder) {
  testing::internal::CaptureStdout();
  circle_trace_demo();
  const std::vector<std::string> out = lines_of(testing::internal::GetCapturedStdout());
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out[0], "generate circle field!");
  EXPECT_EQ(out[1], "has build the vertex_triangle connectivity!");
  EXPECT_EQ(out[2], "has build the triangle_triangle connectivity!");
  EXPECT_EQ(out[3].rfind("pV1.norm():=", 0), 0u) << out[3];
  // Then alternately the field length at a step start and the step's end point.
  EXPECT_EQ(out.size(), 3u + 2u * 700u);
  std::istringstream end_point(out[4]);
  double x = 0, y = 0;
  EXPECT_TRUE(end_point >> x >> y) << out[4];
}

TEST_F(TracingDemo, UnwritableFilesAreReportedAndTheDemoGoesOn) {
  // A plain file named python_ex makes all three files inside it unopenable. Each one gets its own
  // stderr line, in the order they are written, while VTT.txt in the working folder is still
  // written in full.
  std::ofstream("python_ex") << "a file where the folder should be\n";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  circle_trace_demo();
  const std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  const std::vector<std::string> lines = lines_of(err);
  ASSERT_EQ(lines.size(), 3u) << err;
  EXPECT_NE(lines[0].find("python_ex/points.txt"), std::string::npos);
  EXPECT_NE(lines[1].find("python_ex/triangles.txt"), std::string::npos);
  EXPECT_NE(lines[2].find("python_ex/trajectory.txt"), std::string::npos);
  EXPECT_EQ(read_lines("VTT.txt").size(), 1059u);
}

TEST_F(TracingDemo, BarycentricDemoPrintsTheThreeThirds) {
  testing::internal::CaptureStdout();
  barycentric_demo();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.333333, 0.333333, 0.333333\n");
}

TEST(MakeCircleField, CentresTheFieldOnTheMiddleOfTheGrid) {
  // W = H = 2: the centre (1, 1) is vertex 3, which gets the zero vector.
  std::vector<double> vx(4), vy(4);
  make_circle_field(vx.data(), vy.data(), 2, 2);
  EXPECT_EQ(vx[3], 0.0);
  EXPECT_EQ(vy[3], 0.0);
  // Vertex 0 at (0, 0), below and left of the centre, gets a unit vector.
  EXPECT_NEAR(vx[0], 0.707107, 1e-6);
  EXPECT_NEAR(vy[0], -0.707107, 1e-6);
  // Vertex 1 at (1, 0), straight below the centre, turns counter-clockwise: +x.
  EXPECT_NEAR(vx[1], 1.0, 1e-8);
  EXPECT_NEAR(vy[1], 0.0, 1e-15);
}

TEST(FieldFromArrays, TwoOrThreeColumns) {
  const double vx[] = {1, 2, 3, 4, 5, 6}, vy[] = {-1, -2, -3, -4, -5, -6}, vz[] = {7, 8, 9, 10, 11, 12};
  // VF starts at 9 x 9 filled with 42, so the size checks show that field_from_arrays resizes it.
  // Rows are W * H = 6, and there are 2 columns when vz is null and 3 otherwise.
  DenseMatrix<double> VF = DenseMatrix<double>::Constant(9, 9, 42.0);
  field_from_arrays(VF, 3, 2, vx, vy, nullptr);
  ASSERT_EQ(VF.rows(), 6);
  ASSERT_EQ(VF.cols(), 2);
  EXPECT_EQ(VF(4, 0), 5.0);
  EXPECT_EQ(VF(4, 1), -5.0);

  field_from_arrays(VF, 3, 2, vx, vy, vz);
  ASSERT_EQ(VF.cols(), 3);
  EXPECT_EQ(VF(5, 2), 12.0);

  // With W = H = 1, only the first entry of each array is used.
  field_from_arrays(VF, 1, 1, vx, vy, vz);
  ASSERT_EQ(VF.rows(), 1);
  EXPECT_EQ(VF.row(0), (RowVector<double>(3) << 1, -1, 7).finished());
}

TEST(FieldFromArraysDeathTest, MissingComponentFailsItsAssertion) {
  const double v[] = {1.0};
  DenseMatrix<double> VF;
  // The expected text is the form of the platform's assert message, so this test only holds when
  // asserts are compiled in.
  EXPECT_DEATH(field_from_arrays(VF, 1, 1, nullptr, v, nullptr), "Assertion failed: vx, file tracing/tracing.cpp");
  EXPECT_DEATH(field_from_arrays(VF, 1, 1, v, nullptr, nullptr), "Assertion failed: vy, file tracing/tracing.cpp");
}

TEST_F(TracingDemo, ProgramRunsTheNamedDemo) {
  const DemoRun barycentric = run_demo("barycentric");
  EXPECT_EQ(barycentric.exit_code, 0);
  EXPECT_EQ(barycentric.out, "0.333333, 0.333333, 0.333333\n");
  EXPECT_EQ(barycentric.err, "");

  const DemoRun circle = run_demo("circle");
  EXPECT_EQ(circle.exit_code, 0);
  EXPECT_EQ(circle.out.rfind("generate circle field!\n", 0), 0u);
  EXPECT_EQ(circle.err, "");
  // The circle run writes its output files relative to the working folder.
  EXPECT_EQ(read_lines("python_ex/trajectory.txt").front(), "10.5 8.2");
}

TEST_F(TracingDemo, ProgramRejectsAMissingOrUnknownDemo) {
  // "" runs the program with no demo, "square" names an unknown one and "circle barycentric" names
  // two. Each must exit with 2, print nothing on stdout and print the usage on stderr.
  for (const std::string args : {"", "square", "circle barycentric"}) {
    const DemoRun run = run_demo(args);
    EXPECT_EQ(run.exit_code, 2) << args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_EQ(run.err.rfind("usage: sorvane-demo circle|barycentric", 0), 0u) << args;
  }
  // No python_ex folder appears, so the arguments are rejected before anything is written.
  EXPECT_FALSE(fs::exists("python_ex"));
}

// A file that opens but takes no bytes (a link to the full device): the demo
// reports that file alone, writes the others and ends with status 1.
TEST_F(TracingDemo, ProgramEndsWithStatusOneWhenAFileCannotBeWritten) {
  const std::vector<std::string> files = {"VTT.txt", "python_ex/points.txt", "python_ex/triangles.txt",
                                          "python_ex/trajectory.txt"};
  // Each pass clears the folder, so only the blocked file is a link.
  for (const std::string& blocked : files) {
    fs::remove("VTT.txt");
    fs::remove_all("python_ex");
    fs::create_directory("python_ex");
    ASSERT_TRUE(link_to_full_device(blocked)) << blocked;
    const DemoRun run = run_demo("circle");
    EXPECT_EQ(run.exit_code, 1) << blocked;
    EXPECT_EQ(run.err, "cannot write file \"" + blocked + "\"\n") << blocked;
    EXPECT_EQ(run.out.rfind("generate circle field!\n", 0), 0u) << blocked;
    for (const std::string& other : files) {
      if (other == blocked) continue;  // reading the device would never end
      EXPECT_FALSE(read_file(other).empty()) << blocked << ": " << other;
    }
  }
}

}  // namespace
