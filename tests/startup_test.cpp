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
  EXPECT_EQ(run.out.rfind("Usage: quorvane [-sd [DEPTH [FEN]]] [--threads N] [--hash MB] [--search MODE] [--elo N]\n", 0), 0u) << run.out;
  for (const char* word : {"--uci", "--threads", "--hash", "--search MODE", "--elo N", "--version", "quorbook.pgn", "quorvane(6)"}) {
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

// What the switches say on standard error: an unknown "--" word is named and
// the engine goes on; an out-of-range level is clamped and said so; a level
// that is no number is refused. Known switches say nothing.
TEST(Startup, SwitchMessages) {
  const struct {
    std::vector<std::string> args;
    const char* input;
    int status;
    const char* err;
    const char* out;  // a line the output must hold ("" = no output)
  } runs[] = {
      {{"--bogus"}, "protover 2\n", 0, "quorvane: unknown option --bogus (see --help)\n", "feature "},
      {{"--thread", "4", "--hash", "16"}, "protover 2\n", 0, "quorvane: unknown option --thread (see --help)\n",
       "feature "},
      {{"--uci", "--ponder", "-x", "--"}, "uci\n", 0,
       "quorvane: unknown option --ponder (see --help)\nquorvane: unknown option -- (see --help)\n", "uciok"},
      {{"--elo", "5000"}, "protover 2\n", 0, "quorvane: --elo 5000 is outside 800 to 2800; playing at 2800\n",
       "feature "},
      {{"--uci", "--elo", "2801"}, "uci\n", 0, "quorvane: --elo 2801 is outside 800 to 2800; playing at 2800\n",
       "option name UCI_Elo type spin default 2800 "},
      {{"--uci", "--elo", "2800"}, "uci\n", 0, "", "option name UCI_Elo type spin default 2800 min 800 max 2800"},
      {{"--uci", "--elo", "100"}, "uci\n", 0, "quorvane: --elo 100 is outside 800 to 2800; playing at 800\n",
       "option name UCI_Elo type spin default 800 "},
      {{"--elo", "abc"}, "protover 2\n", 2, "quorvane: --elo needs a number of Elo points (800 to 2800)\n", ""},
      {{"--threads", "1", "--hash", "16", "--elo", "1500", "-sd", "3"}, "protover 2\n", 0, "", "feature "},
  };
  for (const auto& r : runs) {
    const EngineRun run = runEngine(std::string(r.input) + "quit\n", r.args);
    EXPECT_EQ(run.status, r.status) << r.args[0];
    EXPECT_EQ(run.err, r.err) << r.args[0];
    if (*r.out) {
      EXPECT_NE(run.out.find(r.out), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out, "");
    }
  }
}
