/*
 * Reads a process's CPU ticks and resident memory from /proc, using "self" when the pid is 0. It
 * polls the tick count to tell when a process has stopped using CPU time.
 */
#include "tests/support/process_memory.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::string proc_file(pid_t pid, const char* name) {
  return "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/" + name;
}

// User plus system clock ticks of process `pid`, -1 when unknown.
long cpu_ticks(pid_t pid) {
  std::FILE* f = std::fopen(proc_file(pid, "stat").c_str(), "r");
  if (f == nullptr) return -1;
  // Fields 14 and 15 follow the command name, which may hold blanks but ends with ')'.
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // The last ')' is used, so blanks or ')' inside the command name cannot shift the fields after
  // it. The scan skips the state and ten numeric fields to reach the user and system ticks.
  const char* rest = read ? std::strrchr(line, ')') : nullptr;
  unsigned long user = 0, system = 0;
  if (rest == nullptr ||
      std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
    return -1;
  return static_cast<long>(user + system);
}

}  // namespace

long resident_kib(pid_t pid) {
  std::FILE* f = std::fopen(proc_file(pid, "statm").c_str(), "r");
  if (f == nullptr) return -1;
  long size = 0, resident = -1;
  const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
  std::fclose(f);
  // The second statm field counts pages; for example, 3000 pages of 4096 bytes give 3000 * 4 =
  // 12000 KiB.
  return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

bool wait_until_idle(pid_t pid, double timeout_seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  // Each pass sleeps half a second and compares tick counts. Equal readings mean the process used
  // no CPU in that interval, while a failed read returns false at once.
  long before = cpu_ticks(pid);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long now = cpu_ticks(pid);
    if (now < 0) return false;
    if (now == before) return true;
    before = now;
  }
  return false;
}
