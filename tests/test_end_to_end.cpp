// The real program under its own Xvfb, driven by real X input (xdotool) and
// judged by what a person would see in screenshots and by its files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/process_memory.h"
#include "tests/support/x_session.h"

namespace {

// Field vectors (vx, vy) per vertex from the points file.
std::vector<std::array<double, 4>> read_points() {
  std::vector<std::array<double, 4>> rows;
  for (const std::string& line : read_lines("python_ex/points.txt")) {
    std::istringstream in(line);
    std::array<double, 4> r{};
    in >> r[0] >> r[1] >> r[2] >> r[3];
    rows.push_back(r);
  }
  return rows;
}

bool grey(const Screenshot& s, int x, int y) {
  const std::uint8_t* p = s.at(x, y);
  return p[0] == p[1] && p[1] == p[2];
}

// Grey everywhere with many distinct values: the noise (or a LIC of it).
bool grey_picture(const Screenshot& s) {
  std::set<int> values;
  for (int y = 0; y < s.height; y += 3)
    for (int x = 0; x < s.width; x += 3) {
      if (!grey(s, x, y)) return false;
      values.insert(s.at(x, y)[0]);
    }
  return values.size() > 100;
}

// Correlation of the grey values of neighbouring pixels along the solved
// field and across it (1 - mean squared difference / twice the variance),
// sampled around the vertices away from the elements.
void streak_correlation(const Screenshot& s, const std::vector<std::array<double, 4>>& points,
                        const std::vector<std::array<double, 2>>& avoid, double& along, double& across) {
  double sum = 0, sum2 = 0, msd_along = 0, msd_across = 0;
  int n = 0;
  auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < s.width && py < s.height; };
  for (const auto& p : points) {
    const double len = std::hypot(p[2], p[3]);
    if (len < 1e-3) continue;
    bool near = false;
    for (const auto& a : avoid) near = near || std::hypot(p[0] - a[0], p[1] - a[1]) < 0.15;
    if (near) continue;
    const double dx = p[2] / len, dy = -p[3] / len;  // screen y grows downwards
    for (int oy = -4; oy <= 4; oy += 2)
      for (int ox = -4; ox <= 4; ox += 2) {
        const int x = static_cast<int>(p[0] * s.width) + ox, y = static_cast<int>((1 - p[1]) * s.height) + oy;
        const int xa = static_cast<int>(std::lround(x + dx)), ya = static_cast<int>(std::lround(y + dy));
        const int xc = static_cast<int>(std::lround(x - dy)), yc = static_cast<int>(std::lround(y + dx));
        if (!inside(x, y) || !inside(xa, ya) || !inside(xc, yc)) continue;
        const double g = s.at(x, y)[0], ga = s.at(xa, ya)[0], gc = s.at(xc, yc)[0];
        sum += g;
        sum2 += g * g;
        msd_along += (g - ga) * (g - ga);
        msd_across += (g - gc) * (g - gc);
        ++n;
      }
  }
  const double variance = n ? sum2 / n - (sum / n) * (sum / n) : 0;
  along = variance > 0 ? 1 - msd_along / n / (2 * variance) : 0;
  across = variance > 0 ? 1 - msd_across / n / (2 * variance) : 0;
}

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<XvfbServer>();
    ASSERT_TRUE(server->ok()) << "Xvfb did not start";
    // A program turned away by a busy X server ends at once; it gets another go.
    for (int attempt = 0; attempt < 3 && !(window && window->found()); ++attempt) {
      window.reset();
      program = std::make_unique<ChildProcess>(server->display(), std::vector<std::string>{SORVANE_BINARY},
                                               "stdout.txt");
      window = std::make_unique<XWindow>(server->display(), "Sorvane", 15.0);
      if (!window->found() && program->running()) break;
      ASSERT_FALSE(program->crashed()) << "the program ended by " << program->how_it_ended();
    }
    ASSERT_TRUE(window->found()) << "no window titled Sorvane";
    id = std::to_string(window->id());
    // Without a window manager the window sits at (-1, -1), partly off the
    // screen, where it cannot be read back.
    ASSERT_TRUE(xdotool(server->display(), "windowmove --sync " + id + " 20 20"));
    start = window->grab_until(grey_picture, 10.0);
    ASSERT_TRUE(grey_picture(start)) << "the first picture is not grey noise";
  }

  // The program runs until the test ends it: one that ended by itself (a
  // failed assertion, a sanitizer report) fails the test. On failure the last
  // picture is kept where SORVANE_TEST_SHOTS points, if set.
  void TearDown() override {
    if (program != nullptr) {
      EXPECT_TRUE(program->running()) << "the program ended by " << program->how_it_ended()
                                      << "; its standard error is in the output above";
    }
    const char* folder = std::getenv("SORVANE_TEST_SHOTS");
    if (HasFailure() && folder != nullptr && window != nullptr) {
      const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
      window->grab().save_ppm(std::string(folder) + "/" + name + ".ppm");
    }
  }

  bool move_to(int x, int y) { return xdotool(server->display(), "mousemove --sync --window " + id + " " + std::to_string(x) + " " + std::to_string(y)); }

  // A key pressed with the pointer at window pixel (x, y).
  void key_at(int x, int y, const std::string& key) {
    ASSERT_TRUE(move_to(x, y));
    ASSERT_TRUE(xdotool(server->display(), "key " + key));
  }

  // A left-button drag through the window pixels, one motion event each.
  void drag(const std::vector<std::array<int, 2>>& pixels) {
    std::string args = "mousemove --sync --window " + id + " " + std::to_string(pixels[0][0]) + " " +
                       std::to_string(pixels[0][1]) + " mousedown 1";
    for (size_t i = 1; i < pixels.size(); ++i)
      args += " sleep 0.03 mousemove --window " + id + " " + std::to_string(pixels[i][0]) + " " +
              std::to_string(pixels[i][1]);
    args += " sleep 0.05 mouseup 1";
    ASSERT_TRUE(xdotool(server->display(), args));
  }

  // Waits until the points file has been written (by the first solve).
  bool wait_for_points_file() {
    for (int i = 0; i < 100 && read_lines("python_ex/points.txt").size() != 256; ++i) pause_seconds(0.1);
    return read_lines("python_ex/points.txt").size() == 256;
  }

  // Domain point of window pixel (x, y) in a w x h window.
  static std::array<double, 2> domain(int x, int y, int w = 512, int h = 512) {
    return {static_cast<double>(x) / w, static_cast<double>(h - y) / h};
  }

  std::unique_ptr<XvfbServer> server;
  std::unique_ptr<ChildProcess> program;
  std::unique_ptr<XWindow> window;
  std::string id;
  Screenshot start;
};

}  // namespace

TEST_F(EndToEnd, StartsWithGreyNoiseAfterTheConnectivityMessages) {
  EXPECT_EQ(start.width, 512);
  EXPECT_EQ(start.height, 512);
  const auto out = read_lines("stdout.txt");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], "has build the vertex_triangle connectivity!");
  EXPECT_EQ(out[1], "has build the triangle_triangle connectivity!");
  const auto vtt = read_lines("VTT.txt");
  ASSERT_EQ(vtt.size(), 707u);
  EXPECT_EQ(vtt[0], "256 450");
  EXPECT_FALSE(std::filesystem::exists("python_ex/points.txt")) << "no solve runs before the first edit";
}

TEST_F(EndToEnd, KeyPlacesAnElementThatConstrainsItsTriangle) {
  key_at(200, 300, "1");
  ASSERT_TRUE(wait_for_points_file());
  const Screenshot shot = window->grab_until([](const Screenshot& s) { return s.count_near(200, 300, 6, 0, 255, 0) > 0; }, 10.0);
  EXPECT_GT(shot.count_near(200, 300, 6, 0, 255, 0), 0) << "no green element point at the pointer";

  // (200, 300) is the domain point (0.390625, 0.4140625), inside triangle 191 = (101, 102, 118).
  const auto e = domain(200, 300);
  const auto points = read_points();
  ASSERT_EQ(points.size(), 256u);
  for (int v : {101, 102, 118}) {
    const double dx = points[v][0] - e[0], dy = points[v][1] - e[1], len = std::hypot(dx, dy);
    EXPECT_NEAR(points[v][2], dx / len, 1e-5) << "vertex " << v;
    EXPECT_NEAR(points[v][3], dy / len, 1e-5) << "vertex " << v;
  }
  const auto triangles = read_lines("python_ex/triangles.txt");
  ASSERT_EQ(triangles.size(), 450u);
  EXPECT_EQ(triangles[0], "0 17 16");
  EXPECT_EQ(triangles[1], "0 1 17");
}

TEST_F(EndToEnd, TwoElementsGiveStreaksAndBlueSingularPoints) {
  key_at(150, 250, "1");
  ASSERT_TRUE(wait_for_points_file());
  const std::string first = read_file("python_ex/points.txt");
  key_at(360, 330, "3");
  for (int i = 0; i < 100 && read_file("python_ex/points.txt") == first; ++i) pause_seconds(0.1);
  const Screenshot shot = window->grab_until(
      [](const Screenshot& s) { return s.count_near(360, 330, 8, 255, 255, 0) > 0 && s.count_near(360, 330, 10, 0, 0, 255) > 0; }, 10.0);
  EXPECT_GT(shot.count_near(150, 250, 10, 0, 0, 255), 0) << "no singular point near the source";
  EXPECT_GT(shot.count_near(360, 330, 10, 0, 0, 255), 0) << "no singular point near the saddle";
  EXPECT_GT(shot.count_near(360, 330, 60, 255, 0, 255), 0) << "no magenta saddle segment";

  double along = 0, across = 0;
  streak_correlation(shot, read_points(), {domain(150, 250), domain(360, 330)}, along, across);
  // Plain noise gives about 0 for both; the picture gives about 0.6 and 0.05.
  EXPECT_GT(along, 0.4);
  EXPECT_GT(along, across + 0.3) << "neighbours along the field do not correlate more than across it: along "
                                  << along << ", across " << across;
}

TEST_F(EndToEnd, DragDrawsAStrokeThatShapesTheField) {
  std::vector<std::array<int, 2>> pixels;
  for (int x = 100; x <= 400; x += 20) pixels.push_back({x, 400});
  drag(pixels);
  ASSERT_TRUE(wait_for_points_file());
  const Screenshot shot = window->grab_until([](const Screenshot& s) { return s.count_near(300, 400, 3, 255, 0, 0) > 0; }, 10.0);
  for (int x = 120; x <= 380; x += 20) EXPECT_GT(shot.count_near(x, 400, 2, 255, 0, 0), 0) << "no red stroke point at x " << x;

  const auto windows = read_lines("k_points_indies_.txt");
  ASSERT_FALSE(windows.empty());
  std::istringstream first(windows[0]);
  int value = 0, count = 0;
  while (first >> value) ++count;
  EXPECT_EQ(count, 11);

  // Vertices beside the middle of the stroke (domain y = 0.21875) point along it.
  const auto points = read_points();
  int checked = 0;
  for (const auto& p : points) {
    if (p[0] < 0.35 || p[0] > 0.6 || std::abs(p[1] - 0.21875) > 0.07) continue;
    EXPECT_GT(p[2], 0.9) << "vertex at " << p[0] << ", " << p[1];
    EXPECT_LT(std::abs(p[3]), 0.3) << "vertex at " << p[0] << ", " << p[1];
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

TEST_F(EndToEnd, F12TogglesTheBlackWireframe) {
  // The vertical grid line x = 5/15 covers pixel columns 170 and 171.
  auto black_fraction = [](const Screenshot& s) {
    if (s.width < 172 || s.height < 492) return 0.0;  // no picture (the window is gone)
    int black = 0;
    for (int y = 20; y < 492; ++y) black += s.is(170, y, 0, 0, 0) || s.is(171, y, 0, 0, 0);
    return black / 472.0;
  };
  ASSERT_TRUE(move_to(300, 300));
  ASSERT_TRUE(xdotool(server->display(), "key F12"));
  Screenshot on = window->grab_until([&](const Screenshot& s) { return black_fraction(s) > 0.9; }, 10.0);
  EXPECT_GT(black_fraction(on), 0.9);
  ASSERT_TRUE(xdotool(server->display(), "key F12"));
  Screenshot off = window->grab_until([&](const Screenshot& s) { return black_fraction(s) < 0.1; }, 10.0);
  EXPECT_LT(black_fraction(off), 0.1);
  EXPECT_TRUE(grey_picture(off));
}

// After a solve (which samples the field off-screen) and a resize, the design
// still fills the whole window and the pointer maps through the new size.
TEST_F(EndToEnd, ResizedWindowShowsTheWholeDesign) {
  key_at(200, 300, "1");
  ASSERT_TRUE(wait_for_points_file());
  ASSERT_TRUE(xdotool(server->display(), "windowsize --sync " + id + " 700 560"));
  // Mesa's software rasteriser may present the first frames after a resize at
  // the old size; F1 only asks for another display.
  pause_seconds(0.3);
  ASSERT_TRUE(xdotool(server->display(), "key F1"));
  const int ex = static_cast<int>(0.390625 * 700), ey = static_cast<int>((1 - 0.4140625) * 560);
  Screenshot shot = window->grab_until(
      [&](const Screenshot& s) { return s.width == 700 && s.count_near(ex, ey, 8, 0, 255, 0) > 0; }, 10.0);
  ASSERT_EQ(shot.width, 700);
  ASSERT_EQ(shot.height, 560);
  EXPECT_GT(shot.count_near(ex, ey, 8, 0, 255, 0), 0) << "the element is not where the stretched square puts it";
  // The far corner, outside the first 512 x 512 pixels, shows the picture too.
  std::set<int> values;
  for (int y = 5; y < 40; ++y)
    for (int x = 660; x < 695; ++x) {
      EXPECT_TRUE(grey(shot, x, y)) << x << ", " << y;
      values.insert(shot.at(x, y)[0]);
    }
  EXPECT_GT(values.size(), 20u);

  key_at(600, 100, "5");
  shot = window->grab_until([](const Screenshot& s) { return s.count_near(600, 100, 8, 0, 255, 255) > 0; }, 10.0);
  EXPECT_GT(shot.count_near(600, 100, 8, 0, 255, 255), 0) << "no cyan element at the pointer in the resized window";
}

// Hundreds of key presses, each a whole edit, leave the program's resident
// memory where it was, but for the elements it keeps (about 150 bytes each).
TEST_F(EndToEnd, LongKeySessionKeepsResidentMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "resident memory under AddressSanitizer holds its quarantine and shadow";
#endif
  const auto press = [&](int count) {
    ASSERT_TRUE(xdotool(server->display(), "key --delay 5 --repeat " + std::to_string(count) + " a"));
    ASSERT_TRUE(wait_until_idle(program->pid(), 60.0));
  };
  ASSERT_TRUE(move_to(200, 300));
  press(30);
  const long before = resident_kib(program->pid());
  ASSERT_GT(before, 0);
  press(300);
  const long growth = resident_kib(program->pid()) - before;
  std::printf("resident memory grew by %ld KiB over 300 edits\n", growth);
  // The heap and the GL driver grow in steps of half a MiB now and then. A
  // driver leak in picking cost about 12 MiB over these edits, a framebuffer
  // made anew for every edit 150 MiB.
  EXPECT_LT(growth, 4096) << "KiB";
  EXPECT_TRUE(program->running());
}
