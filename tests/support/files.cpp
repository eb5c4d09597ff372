/*
 * Reads a file whole or line by line for tests, and points a path at /dev/full so that writing to
 * it fails the way it does on a full disk.
 */
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A missing or unreadable file leaves the stream failed, so the text comes back empty rather
  // than raising an error.
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool link_to_full_device(const std::string& path) {
  std::error_code error;
  // The existence check means a system without /dev/full reports false instead of leaving a
  // dangling link.
  if (!std::filesystem::exists("/dev/full", error)) return false;
  std::filesystem::create_symlink("/dev/full", path, error);
  return !error;
}
