// "quorvane bench [DEPTH]" through the real binary: the closing lines that
// testing frameworks read, and the engine's signature at the default depth.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "test_support.h"

namespace {
unsigned long long totalOf(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(\nNodes searched: (\d+)\nNodes/second: \d+\n$)"))) return 0;
  return std::stoull(m[1]);
}
}  // namespace

TEST(Bench, ClosingLinesAndTheSignature) {
#ifdef QUORVANE_SANITIZED
  // Depth 10 takes minutes here; a shallow bench checks the same lines.
  const EngineRun shallow = runEngine("", {"bench", "5"}, "", 300);
  EXPECT_EQ(shallow.status, 0) << shallow.err;
  EXPECT_GT(totalOf(shallow.out), 0u) << shallow.out;
#else
  const EngineRun run = runEngine("", {"bench"}, "", 300);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(totalOf(run.out), 21397516ull) << run.out;
  // A line per position before the totals, whose nodes they add up.
  unsigned long long sum = 0;
  int positions = 0;
  const std::regex positionLine(R"(^Position (\d+)/16 depth 10 nodes (\d+)$)");
  for (const std::string& line : splitLines(run.out)) {
    std::smatch m;
    if (!std::regex_match(line, m, positionLine)) continue;
    EXPECT_EQ(std::stoi(m[1]), ++positions);
    sum += std::stoull(m[2]);
  }
  EXPECT_EQ(positions, 16);
  EXPECT_EQ(sum, 21397516ull);
#endif
  const EngineRun bad = runEngine("", {"bench", "deep"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("DEPTH"), std::string::npos) << bad.err;
}

// "Total time" and "Nodes/second" are those of the searches alone. Under a
// preloaded clock that advances 1 ms per reading and 10 s per clearing of a
// large block, the 32 clearings of the tables between the positions would
// add 320 s; the searches at depth 1 read the clock a few times each.
TEST(Bench, TimeIsThatOfTheSearchesAlone) {
  EngineRun run;
  {
    const PreloadedLibrary shim(QUORVANE_BENCH_CLOCK_SHIM);
    run = runEngine("", {"bench", "1"});
  }
  EXPECT_EQ(run.status, 0) << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(\nTotal time \(ms\): (\d+)\n)"))) << run.out;
  EXPECT_LT(std::stoll(m[1]), 10000) << run.out;
  EXPECT_EQ(totalOf(run.out), 1880ull) << run.out;
}
