// One line on standard error for a file the program could not write.
#pragma once

#include <iostream>
#include <string>

inline void report_unwritable_file(const std::string& name) {
  std::cerr << "cannot write file \"" << name << "\"" << std::endl;
}
