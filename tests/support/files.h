// Small file helpers for tests.
#pragma once

#include <string>
#include <vector>

std::string read_file(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);
