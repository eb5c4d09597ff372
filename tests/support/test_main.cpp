// Runs every test in a fresh folder of its own inside one temporary directory
// per binary, so files the code under test writes never land in the source or
// build tree, and no test sees another's files.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FolderPerTest : public testing::EmptyTestEventListener {
 public:
  explicit FolderPerTest(fs::path root) : root_(std::move(root)) {}

  void OnTestStart(const testing::TestInfo& info) override {
    const fs::path folder = root_ / (std::string(info.test_suite_name()) + "." + info.name());
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    if (chdir(folder.c_str()) != 0) std::cerr << "cannot enter " << folder << std::endl;
  }

  void OnTestEnd(const testing::TestInfo&) override {
    if (chdir(root_.c_str()) != 0) std::cerr << "cannot enter " << root_ << std::endl;
  }

 private:
  fs::path root_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string pattern = (fs::temp_directory_path() / "sorvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::cerr << "cannot create a temporary working directory" << std::endl;
    return 1;
  }
  testing::UnitTest::GetInstance()->listeners().Append(new FolderPerTest(pattern));
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (chdir(fs::temp_directory_path().c_str()) == 0) fs::remove_all(pattern, ignored);
  return result;
}
