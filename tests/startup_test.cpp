// Start-up and the input loop, through the real binary.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

TEST(Startup, UnknownLinesAreEchoedWithTheirLineEnd) {
  const EngineRun run = runEngine("hello\nquit\nhello again\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n\n");
}

TEST(Startup, EndOfInputEndsTheProgramWithoutRepeatingTheLastLine) {
  EngineRun run = runEngine("hello\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n\n");
  run = runEngine("hello");  // last line without a line end
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n");
  run = runEngine("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST(Startup, LongLinesArriveInPiecesOf254Characters) {
  const std::string longLine(300, 'z');
  const EngineRun run = runEngine(longLine + "\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: " + std::string(254, 'z') + "\n" + "UNKNOWN COMMAND: " +
                         std::string(46, 'z') + "\n\n");
}

// --help and --version answer at once and exit 0 without reading input; the
// version is the one in the feature line. Other words keep the usual start.
TEST(Startup, HelpAndVersionSwitches) {
  EngineRun run = runEngine("new\ngo\n", {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Quorvane 5.3.3\n");
  const EngineRun feature = runEngine("protover 2\n");
  EXPECT_NE(feature.out.find("myname=\"" + run.out.substr(0, run.out.size() - 1) + "\""), std::string::npos)
      << feature.out;

  run = runEngine("new\ngo\n", {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: quorvane [-sd [DEPTH [FEN]]] [--threads N] [--hash MB] [--elo N]\n", 0), 0u) << run.out;
  for (const char* word : {"--uci", "--threads", "--hash", "--elo N", "--version", "quorbook.pgn", "quorvane(6)"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(run.out.find("move "), std::string::npos);
  EXPECT_EQ(run.err, "");

  for (const char* other : {"--helpme", "-help", "--Version", "help"}) {
    run = runEngine("protover 2\n", {other, "--version"});
    EXPECT_EQ(run.status, 0) << other;
    EXPECT_EQ(run.out, feature.out) << other;
  }
}
