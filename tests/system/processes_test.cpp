// Numbered processes, the join, shared blocks and locks, each run as a
// whole application under a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/pty_app.h"

using rt_test::pty_app;

namespace {

struct outcome {
  rt_test::ending end;
  std::string output;
  bool terminal_restored;
};

outcome run(const std::vector<std::string>& args) {
  pty_app app(rt_test::app_path("system_processes"), args);
  auto end = app.wait_exit(std::chrono::seconds(120));
  return {end, app.output(), rt_test::same_terminal(app.terminal(), app.initial_terminal())};
}

bool has(const outcome& o, const std::string& text) {
  return o.output.find(text) != std::string::npos;
}

}  // namespace

TEST(Processes, ChildrenAreNumberedDownwardsOneEachAndForkedByTheParent) {
  struct numbering {
    const char* n;
    const char* by_pid;  // child numbers in the order they were created
  };
  const numbering cases[] = {
      {"9", "by pid: 9 8 7 6 5 4 3 2 1;"},
      {"1", "by pid: 1;"},
      {"0", "by pid:;"},  // no child: the caller stays alone
      {"-5", "by pid:;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const auto o = run({"numbers", c.n});
    ASSERT_TRUE(o.end.exited) << o.output;
    EXPECT_EQ(o.end.status, 0);
    for (const char* part : {"result 0;", c.by_pid, "from the parent;", "each once;",
                             "none after exit;", "no child left;", "terminal raw;"})
      EXPECT_TRUE(has(o, part)) << part << " in " << o.output;
    // Children left through intr106: only the parent restores the terminal.
    EXPECT_TRUE(o.terminal_restored);
  }
}

// The process ends at once with its status; the process that owns the
// terminal still gives it back (a child leaves it to its parent).
TEST(Processes, EndingWithANumberLeavesAtOnceWithItsStatus) {
  struct status_case {
    const char* k;
    int status;
  };
  const status_case cases[] = {{"3", 3}, {"9", 9}, {"300", 44}, {"-1", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    const auto o = run({"exit", c.k});
    ASSERT_TRUE(o.end.exited);
    EXPECT_EQ(o.end.status, c.status);
    EXPECT_FALSE(has(o, "not reached"));
    EXPECT_TRUE(o.terminal_restored);
  }
}

TEST(Processes, ChildrenEndWithTheirOwnStatus) {
  const auto o = run({"statuses"});
  EXPECT_TRUE(has(o, "statuses 10 20 30 44;")) << o.output;
}

TEST(Processes, JoinWithoutChildrenReturnsAtOnce) {
  const auto o = run({"alone"});
  ASSERT_TRUE(o.end.exited);
  EXPECT_EQ(o.end.status, 0);
  EXPECT_TRUE(has(o, "joined;")) << o.output;
}

TEST(Processes, JoinWaitsForTheLastChildWhileTheHandlerCollectsOthers) {
  const auto o = run({"join"});
  ASSERT_TRUE(o.end.exited) << o.output;
  EXPECT_EQ(o.end.status, 0);
  for (const char* part : {"handler collected 6;", "done 9;", "no child left;"})
    EXPECT_TRUE(has(o, part)) << part << " in " << o.output;
}

TEST(Processes, OnlyTheSharedBlockIsShared) {
  const auto o = run({"sharing"});
  ASSERT_TRUE(o.end.exited) << o.output;
  // Before the fork every copy holds the parent's values; afterwards only
  // the shared block carries the parent's changes.
  for (const char* child :
       {"child 1 block 11 22 heap 5 data 7;", "child 2 block 11 22 heap 5 data 7;",
        "child 3 block 11 22 heap 5 data 7;", "parent heap 6;"})
    EXPECT_TRUE(has(o, child)) << child << " in " << o.output;
}

TEST(Processes, ForkFailureIsReportedAndSoundIsSilent) {
  const auto o = run({"forkfail"});
  if (has(o, "cannot drop root;")) GTEST_SKIP() << "no unprivileged user to limit";
  ASSERT_TRUE(o.end.exited) << o.output;
  EXPECT_EQ(o.end.status, 0);
  EXPECT_TRUE(has(o, "Fork error.result -1;played;no child left;")) << o.output;
}

TEST(Locks, EveryIncrementUnderTheLockCounts) {
  struct lock_case {
    const char* processes;
    const char* times;
    const char* counter;
  };
  // Kept small enough for the emulated ARM run, where this exercises the
  // exclusive load and store.
  const lock_case cases[] = {{"2", "100000", "counter 200000;"}, {"8", "10000", "counter 80000;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processes);
    const auto o = run({"lock", c.processes, c.times});
    ASSERT_TRUE(o.end.exited) << o.output;
    EXPECT_TRUE(has(o, c.counter)) << o.output;
    EXPECT_TRUE(has(o, "held -1;free 0;")) << o.output;
  }
}
