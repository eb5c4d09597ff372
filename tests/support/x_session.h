// End-to-end support: a private Xvfb server, a program started on it, real
// input through xdotool and window screenshots through Xlib.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An Xvfb server of its own for one test; stopped on destruction.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  const std::string& display() const { return display_; }
  bool ok() const { return !display_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A program started in the working directory on `display`, its standard
// output line-buffered into `stdout_path`, its standard error shared with the
// test; ended by its pid on destruction.
class ChildProcess {
 public:
  ChildProcess(const std::string& display, const std::vector<std::string>& argv, const std::string& stdout_path);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  pid_t pid() const { return pid_; }
  // True while the program runs; once it has ended, its wait status is kept.
  bool running();
  // True when the program has ended by a signal (a failed assertion or a
  // sanitizer report aborts it).
  bool crashed();
  // How the program ended, e.g. "exit status 1" or "signal 6"; empty while it runs.
  std::string how_it_ended();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// An RGB screenshot; pixel (x, y) with y counted from the top.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
  bool is(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    const std::uint8_t* p = at(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
  }
  // Number of pixels within `radius` of (x, y) with exactly this colour.
  int count_near(int x, int y, int radius, std::uint8_t r, std::uint8_t g, std::uint8_t b) const;
  bool save_ppm(const std::string& path) const;
};

// A top-level window of a display, found by its title.
class XWindow {
 public:
  XWindow(const std::string& display, const std::string& title, double timeout_seconds);
  ~XWindow();
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;
  bool found() const { return window_ != 0; }
  unsigned long id() const { return window_; }
  Screenshot grab();
  // Grabs until `ready` holds or the timeout passes; returns the last grab.
  Screenshot grab_until(const std::function<bool(const Screenshot&)>& ready, double timeout_seconds);

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

// Runs xdotool with the arguments on the display; true when it succeeded.
bool xdotool(const std::string& display, const std::string& arguments);

// Sleeps for the given seconds.
void pause_seconds(double seconds);
