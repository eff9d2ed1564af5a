// The engine binary at the edges of the machine: hash tables larger than its
// memory, too little address space for old and new tables at once, and
// threads the system refuses. The limits are set for the engine alone
// (RLIMIT_AS, a preloaded library), never by filling this machine's memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
constexpr int WAIT_MS = 120000;  // generous: a loaded machine

// Sends the lines and returns the output that follows them up to the line
// holding marker.
std::string exchange(EngineSession& s, const std::vector<std::string>& lines, const std::string& marker) {
  const size_t from = s.out.size();
  for (const std::string& line : lines) sendLine(s, line);
  const size_t at = waitForOutput(s, marker, WAIT_MS, from);
  EXPECT_NE(at, std::string::npos) << "no " << marker << " in:\n" << s.out.substr(from);
  return s.out.substr(from);
}

std::string hashOption(EngineSession& s) {
  static const std::regex line(R"(option name Hash type spin default \d+ min \d+ max \d+)");
  std::smatch m;
  const std::string out = exchange(s, {"uci"}, "uciok");
  return std::regex_search(out, m, line) ? m.str() : "";
}

// The address space of the process, in bytes.
unsigned long long addressSpaceOf(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word)
    if (word == "VmSize:") {
      unsigned long long kb = 0;
      status >> kb;
      return kb << 10;
    }
  return 0;
}

// Engines started while it lives get limit bytes of address space and 8 MB
// stacks (the stack limit sets the size of a thread's stack).
struct StartLimits {
  explicit StartLimits(unsigned long long limit) {
    getrlimit(RLIMIT_AS, &oldSpace);
    getrlimit(RLIMIT_STACK, &oldStack);
    rlimit space = oldSpace, stack = oldStack;
    space.rlim_cur = limit;
    stack.rlim_cur = rlim_t{8} << 20;
    ok = setrlimit(RLIMIT_AS, &space) == 0 && setrlimit(RLIMIT_STACK, &stack) == 0;
  }
  ~StartLimits() {
    setrlimit(RLIMIT_AS, &oldSpace);
    setrlimit(RLIMIT_STACK, &oldStack);
  }
  rlimit oldSpace{}, oldStack{};
  bool ok = false;
};
}  // namespace

// On a machine of 256 MB (as the preloaded library reports it) tables of more
// than that are refused before any is allocated, in UCI mode with an info
// string and the old tables kept, at start-up (--hash) with the default
// size; tables that fit are taken.
TEST(Hash, TablesLargerThanThePhysicalMemoryAreRefused) {
  EngineSession s;
  EngineRun xboard;
  {
    const PreloadedLibrary shim(QUORVANE_MEMORY_SHIM);
    ASSERT_TRUE(startSession(s, {"--uci"}));
    xboard = runEngine("protover 2\nquit\n", {"--hash", "384"});
  }
  EXPECT_EQ(hashOption(s).rfind("option name Hash type spin default 48 ", 0), 0u);
  const struct {
    int megabytes;
    const char* answer;  // before readyok
    int kept;            // the Hash default then shown
  } cases[] = {
      {384, "info string not enough memory for a hash of 384 MB, the tables keep 48 MB\n", 48},  // 256 + 128 MB
      {192, "", 192},                                                                            // 128 + 64 MB
      {65536, "info string not enough memory for a hash of 65536 MB, the tables keep 192 MB\n", 192},
      {999999,  // above the option's range: the largest size, which is refused too
       "info string Hash 999999 is out of range (1 to 65536), using 65536\n"
       "info string not enough memory for a hash of 65536 MB, the tables keep 192 MB\n",
       192},
  };
  for (const auto& c : cases) {
    const std::string out = exchange(s, {"setoption name Hash value " + std::to_string(c.megabytes), "isready"},
                                     "readyok");
    EXPECT_EQ(out, std::string(c.answer) + "readyok\n") << c.megabytes;
    EXPECT_EQ(hashOption(s).rfind("option name Hash type spin default " + std::to_string(c.kept) + " ", 0), 0u)
        << c.megabytes;
  }
  EXPECT_NE(exchange(s, {"position startpos", "go depth 5"}, "bestmove").find("bestmove "), std::string::npos);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);

  EXPECT_EQ(xboard.status, 0);
  EXPECT_EQ(xboard.err, "Not enough memory for a hash of 384 MB, using 48 MB\n");
}

// In a container limited to 64 MB (as the preloaded library shows its control
// groups: cgroup v2 with the limit on the group above the engine's, v1 with
// the container's group at the mount point) tables above the limit are
// refused as tables above the physical memory are; groups without a limit
// refuse nothing.
TEST(Hash, TablesAboveAContainersMemoryLimitAreRefused) {
  const struct {
    const char* layout;
    const char* answer96;  // to Hash 96: 64 + 32 MB
  } cases[] = {
      {"v2", "info string not enough memory for a hash of 96 MB, the tables keep 48 MB\n"},
      {"v1", "info string not enough memory for a hash of 96 MB, the tables keep 48 MB\n"},
      {"none", ""},
  };
  for (const auto& c : cases) {
    EngineSession s;
    {
      const PreloadedLibrary shim(QUORVANE_CGROUP_SHIM);
      setenv("QUORVANE_TEST_CGROUP", c.layout, 1);
      const bool started = startSession(s, {"--uci"});
      unsetenv("QUORVANE_TEST_CGROUP");
      ASSERT_TRUE(started) << c.layout;
    }
    EXPECT_EQ(exchange(s, {"setoption name Hash value 96", "isready"}, "readyok"), std::string(c.answer96) + "readyok\n")
        << c.layout;
    EXPECT_EQ(exchange(s, {"setoption name Hash value 32", "isready"}, "readyok"), "readyok\n") << c.layout;  // 16 + 8 MB
    EXPECT_EQ(hashOption(s).rfind("option name Hash type spin default 32 ", 0), 0u) << c.layout;
    sendLine(s, "quit");
    EXPECT_EQ(endSession(s), 0) << c.layout;
  }
}

// Old tables of 192 MB and new ones of 384 MB with room for the new ones
// alone: the old ones are freed first, so the new size is taken.
TEST(Hash, TheOldTablesMakeRoomForTheNewOnes) {
#ifdef QUORVANE_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit leaves";
#endif
  EngineSession s;
  ASSERT_TRUE(startSession(s, {"--uci", "--hash", "192"}));
  exchange(s, {"isready"}, "readyok");
  const unsigned long long used = addressSpaceOf(s.pid);
  ASSERT_GT(used, 192ull << 20);
  // 96 MB to spare with the new tables alone, 96 MB short with both.
  rlimit limit{};
  ASSERT_EQ(prlimit(s.pid, RLIMIT_AS, nullptr, &limit), 0);
  limit.rlim_cur = used + (288ull << 20);
  ASSERT_EQ(prlimit(s.pid, RLIMIT_AS, &limit, nullptr), 0);

  EXPECT_EQ(exchange(s, {"setoption name Hash value 384", "isready"}, "readyok"), "readyok\n");
  EXPECT_EQ(hashOption(s).rfind("option name Hash type spin default 384 ", 0), 0u);
  EXPECT_NE(exchange(s, {"position startpos", "go depth 5"}, "bestmove").find("bestmove "), std::string::npos);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
}

// 256 threads of 8 MB stacks in 1 GB of address space: the system refuses
// some. The engine keeps those it made, says how many it could not start
// (UCI: an info string; xboard: on standard error) and searches with the
// others.
TEST(Threads, ThreadsTheSystemRefusesAreLeftOut) {
#ifdef QUORVANE_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit leaves";
#endif
  if (windowsEngineUnderTest()) GTEST_SKIP() << "an address-space limit is a Linux process limit, which wine does not pass on";
  EngineSession s;
  EngineRun xboard;
  {
    const StartLimits limits(1ull << 30);
    ASSERT_TRUE(limits.ok);
    ASSERT_TRUE(startSession(s, {"--uci"}));
    xboard = runEngine("new\nsd 4\ngo\n", {"--threads", "256"});
  }
  const std::regex note(R"(info string could not start (\d+) threads, searching with (\d+)\n)");
  const auto expectNote = [&](const std::string& text) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, note)) << text;
    const int left = std::stoi(m[1]), searching = std::stoi(m[2]);
    EXPECT_GE(left, 1);
    EXPECT_GE(searching, 1);
    EXPECT_EQ(left + searching, 256) << m.str();
  };

  const std::string out = exchange(s, {"setoption name Threads value 256", "isready"}, "readyok");
  expectNote(out);
  EXPECT_NE(exchange(s, {"position startpos", "go depth 6"}, "bestmove").find("bestmove "), std::string::npos);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);

  EXPECT_EQ(xboard.status, 0) << xboard.err;
  expectNote(xboard.err);
  EXPECT_NE(xboard.out.find("move "), std::string::npos) << xboard.out;
}
