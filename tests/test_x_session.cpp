// The end-to-end harness tells a program that ended by itself, and how, from
// one that still runs: a crash of the program under test must fail its test.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/x_session.h"

namespace {

// Waits up to five seconds for the child to end; true when it did.
bool wait_for_end(ChildProcess& child) {
  for (int i = 0; i < 500 && child.running(); ++i) pause_seconds(0.01);
  return !child.running();
}

TEST(ChildProcess, TellsACrashFromAnExit) {
  struct Case {
    std::string script;
    bool crashed;
    std::string how;
  };
  const Case cases[] = {
      {"exit 0", false, "exit status 0"},
      {"exit 3", false, "exit status 3"},
      {"kill -ABRT $$", true, "signal 6"},
      {"kill -SEGV $$", true, "signal 11"},
  };
  for (const Case& c : cases) {
    ChildProcess child(":0", {"sh", "-c", c.script}, "stdout.txt");
    ASSERT_TRUE(wait_for_end(child)) << c.script;
    EXPECT_EQ(child.crashed(), c.crashed) << c.script;
    EXPECT_EQ(child.how_it_ended(), c.how) << c.script;
    EXPECT_FALSE(child.running()) << "the status is kept: " << c.script;
  }
}

TEST(ChildProcess, RunsUntilEndedOnDestruction) {
  pid_t pid = -1;
  {
    ChildProcess child(":0", {"sleep", "30"}, "stdout.txt");
    pid = child.pid();
    pause_seconds(0.1);
    EXPECT_TRUE(child.running());
    EXPECT_FALSE(child.crashed());
    EXPECT_EQ(child.how_it_ended(), "");
  }
  EXPECT_NE(kill(pid, 0), 0) << "the child is still there after its destruction";
}

}  // namespace
