// Runs the tests of one binary inside a fresh temporary directory, so files
// the code under test writes never land in the source or build tree.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "sorvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::cerr << "cannot create a temporary working directory" << std::endl;
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (chdir(fs::temp_directory_path().c_str()) == 0) fs::remove_all(pattern, ignored);
  return result;
}
