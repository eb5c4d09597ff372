// Small file helpers for tests.
#pragma once

#include <string>
#include <vector>

std::string read_file(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);

// Makes `path` a symbolic link to /dev/full, which opens for writing but takes
// no bytes (as on a full disk). False when that cannot be done.
bool link_to_full_device(const std::string& path);
