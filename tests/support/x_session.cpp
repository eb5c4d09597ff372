#include "tests/support/x_session.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Ends a child: SIGTERM, then SIGKILL when it does not go within a second.
void stop_child(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    pause_seconds(0.01);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Depth-first search for a window titled `title` below `parent`.
Window find_window(Display* display, Window parent, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, parent, &name) && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    if (match) return parent;
  }
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window result = 0;
  for (unsigned int i = 0; i < count && result == 0; ++i) result = find_window(display, children[i], title);
  if (children != nullptr) XFree(children);
  return result;
}

// Position of the lowest set bit of a colour mask, and its width.
void mask_shift(unsigned long mask, int& shift, int& bits) {
  shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  bits = 0;
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
}

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  int shift = 0, bits = 0;
  mask_shift(mask, shift, bits);
  const unsigned long value = (pixel & mask) >> shift;
  return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

// Children end with the test process, even when it dies without cleaning up.
void die_with_parent() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

// X errors (a window not yet mapped, say) fail a grab instead of ending the test process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

void pause_seconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

namespace {

// True when display `name` accepts a connection.
bool display_answers(const std::string& name) {
  Display* d = XOpenDisplay(name.c_str());
  if (d == nullptr) return false;
  XCloseDisplay(d);
  return true;
}

}  // namespace

XvfbServer::XvfbServer() {
  // Explicit display numbers well above the test command's own server: a
  // server that searches for a free number from 0 (-displayfd) disturbs
  // clients connecting to :0 while it starts.
  for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
    const std::string name = ":" + std::to_string(100 + (getpid() * 7 + attempt * 37) % 800);
    pid_ = fork();
    if (pid_ == 0) {
      die_with_parent();
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && display_.empty(); ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // the number was taken
        pid_ = -1;
        break;
      }
      if (display_answers(name))
        display_ = name;
      else
        pause_seconds(0.05);
    }
    if (display_.empty()) stop_child(pid_);
  }
}

XvfbServer::~XvfbServer() { stop_child(pid_); }

ChildProcess::ChildProcess(const std::string& display, const std::vector<std::string>& argv,
                           const std::string& stdout_path) {
  pid_ = fork();
  if (pid_ != 0) return;
  die_with_parent();
  setenv("DISPLAY", display.c_str(), 1);
  const int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, STDOUT_FILENO);
  // stdbuf preloads its library ahead of the AddressSanitizer runtime of a
  // sanitizer build, which then refuses to start. That library only sets the
  // buffering of stdout and replaces no function the runtime intercepts, so the
  // runtime's order check is turned off (other builds ignore the variable).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
                              "verify_asan_link_order=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  // Line buffering, so the lines are in the file before the test ends the process.
  std::vector<std::string> args = {"stdbuf", "-oL"};
  args.insert(args.end(), argv.begin(), argv.end());
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  execvp(cargs[0], cargs.data());
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (running()) stop_child(pid_);
}

bool ChildProcess::running() {
  if (pid_ <= 0 || ended_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == 0) return true;
  ended_ = true;
  return false;
}

bool ChildProcess::crashed() { return !running() && ended_ && WIFSIGNALED(status_); }

std::string ChildProcess::how_it_ended() {
  if (running() || !ended_) return "";
  if (WIFSIGNALED(status_)) return "signal " + std::to_string(WTERMSIG(status_));
  return "exit status " + std::to_string(WEXITSTATUS(status_));
}

int Screenshot::count_near(int x, int y, int radius, std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
  int count = 0;
  for (int yy = y - radius; yy <= y + radius; ++yy)
    for (int xx = x - radius; xx <= x + radius; ++xx)
      if (xx >= 0 && yy >= 0 && xx < width && yy < height && is(xx, yy, r, g, b)) ++count;
  return count;
}

bool Screenshot::save_ppm(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return out.good();
}

XWindow::XWindow(const std::string& display, const std::string& title, double timeout_seconds) {
  Display* d = nullptr;
  for (double waited = 0; waited < timeout_seconds && d == nullptr; waited += 0.05) {
    d = XOpenDisplay(display.c_str());
    if (d == nullptr) pause_seconds(0.05);
  }
  display_ = d;
  if (d == nullptr) return;
  XSetErrorHandler(ignore_x_error);
  for (double waited = 0; waited < timeout_seconds && window_ == 0; waited += 0.05) {
    window_ = find_window(d, DefaultRootWindow(d), title);
    if (window_ == 0) pause_seconds(0.05);
  }
}

XWindow::~XWindow() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

Screenshot XWindow::grab() {
  Screenshot shot;
  Display* d = static_cast<Display*>(display_);
  XWindowAttributes attributes;
  if (d == nullptr || window_ == 0 || !XGetWindowAttributes(d, window_, &attributes) ||
      attributes.map_state != IsViewable)
    return shot;
  XImage* image = XGetImage(d, window_, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.rgb.resize(3 * static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      std::uint8_t* p = &shot.rgb[3 * (static_cast<size_t>(y) * shot.width + x)];
      p[0] = channel(pixel, attributes.visual->red_mask);
      p[1] = channel(pixel, attributes.visual->green_mask);
      p[2] = channel(pixel, attributes.visual->blue_mask);
    }
  }
  XDestroyImage(image);
  return shot;
}

Screenshot XWindow::grab_until(const std::function<bool(const Screenshot&)>& ready, double timeout_seconds) {
  Screenshot shot = grab();
  for (double waited = 0; waited < timeout_seconds && !(shot.width > 0 && ready(shot)); waited += 0.1) {
    pause_seconds(0.1);
    shot = grab();
  }
  return shot;
}

bool xdotool(const std::string& display, const std::string& arguments) {
  const std::string command = "DISPLAY=" + display + " xdotool " + arguments;
  return std::system(command.c_str()) == 0;
}
