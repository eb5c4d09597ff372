// One line on standard error for a file the program could not write, and a
// count of those lines (a program can tell whether any write failed).
#pragma once

#include <iostream>
#include <string>

namespace file_report_detail {
inline int reported = 0;
}  // namespace file_report_detail

inline void report_unwritable_file(const std::string& name) {
  ++file_report_detail::reported;
  std::cerr << "cannot write file \"" << name << "\"" << std::endl;
}

// Number of report_unwritable_file lines printed so far by this process.
inline int unwritable_file_reports() { return file_report_detail::reported; }
