// UCI mode's parts in the process: the line assembly fed from a script (long
// lines, NUL bytes, lines that arrive in pieces), the echo of input text, the
// limits of "go" and the clock check at "ponderhit".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/settings.h"
#include "platform/clock.h"
#include "search/search_state.h"
#include "uci/uci.h"

namespace {
// The input source of these tests: the script's bytes, of which only the
// first `arrived` have come in so far.
std::string script;
size_t taken = 0, arrived = 0;
unsigned scriptWaiting() { return taken < arrived ? static_cast<unsigned>(arrived - taken) : taken >= script.size(); }
int scriptByte() { return taken < script.size() && taken < arrived ? static_cast<unsigned char>(script[taken++]) : EOF; }

class UciInput : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = uciInputSource;
    uciInputSource = {scriptWaiting, scriptByte};
    resetUciInput();
  }
  void TearDown() override {
    uciInputSource = saved;
    resetUciInput();
  }
  static void feed(const std::string& text, size_t arrivedBytes = std::string::npos) {
    script = text;
    taken = 0;
    arrived = arrivedBytes < text.size() ? arrivedBytes : text.size();
    resetUciInput();
  }
  UciInputSource saved{};
};
}  // namespace

TEST_F(UciInput, LinesUpToTheLimitAreReadWholeAndLongerOnesCut) {
  const std::string longest(UCI_LINE_MAX, 'a');
  struct Case {
    std::string input;
    std::string text;  // the first line's text
    bool cut;
  } cases[] = {
      {longest + "\nisready\n", longest, false},
      {std::string(UCI_LINE_MAX - 7, ' ') + "isready\nisready\n", std::string(UCI_LINE_MAX - 7, ' ') + "isready",
       false},
      {longest + "b\nisready\n", std::string(), true},               // the cut falls inside the only word
      {longest.substr(1) + " bb\nisready\n", longest.substr(1) + " ", true},  // the word before the cut is whole
      // A NUL byte right at the cut: the rest of the line is skipped all the same.
      {longest + std::string(1, '\0') + "bbbbb\nisready\n", std::string(), true},
      {"ab" + std::string(1, '\0') + "cd\nisready\n", "ab", false},
  };
  for (const Case& c : cases) {
    feed(c.input);
    UciLine line;
    ASSERT_EQ(uciReadLine(&line), 1);
    EXPECT_EQ(std::string(line.text), c.text) << c.input.size();
    EXPECT_EQ(line.cut, c.cut) << c.input.size();
    ASSERT_EQ(uciReadLine(&line), 1) << c.input.size();
    EXPECT_EQ(std::string(line.text), "isready");
    EXPECT_FALSE(line.cut);
    EXPECT_EQ(uciReadLine(&line), 0);
  }
}

// During a search only what has arrived is taken: a half line waits, and the
// loop's reader carries on with it.
TEST_F(UciInput, PollingNeverWaitsForTheRestOfALine) {
  feed("isready\nstop\n", 4);
  UciLine line;
  EXPECT_EQ(uciPollLine(&line), 0);
  EXPECT_EQ(uciPollLine(&line), 0);
  arrived = 10;  // "isready\nst"
  ASSERT_EQ(uciPollLine(&line), 1);
  EXPECT_STREQ(line.text, "isready");
  EXPECT_EQ(uciPollLine(&line), 0);
  arrived = script.size();
  ASSERT_EQ(uciReadLine(&line), 1);
  EXPECT_STREQ(line.text, "stop");
  // The end of input, with and without a last line that has no line end
  // (which is whole once the input is seen to end).
  EXPECT_EQ(uciPollLine(&line), -1);
  feed("quit");
  EXPECT_EQ(uciPollLine(&line), 0);
  ASSERT_EQ(uciPollLine(&line), 1);
  EXPECT_STREQ(line.text, "quit");
  EXPECT_EQ(uciPollLine(&line), -1);
}

// A command for the loop ends the search and waits for it; the search's
// polls while it unwinds take nothing more, so that the next command (a
// front end sends "position" and "go" together) cannot take its place.
TEST_F(UciInput, ALineForTheLoopEndsTheSearchAndTheRestWaitsForTheLoop) {
  for (const char* first : {"position startpos moves e2e4", "ucinewgame", "stop", "setoption name Hash value 1"}) {
    feed(std::string(first) + "\ngo depth 1\nisready\n");
    startSearchInput(false, false);
    searchAborted = 0;
    readSearchInput();
    EXPECT_TRUE(uciSearchEnded()) << first;
    EXPECT_EQ(searchAborted, 1) << first;
    const size_t takenAtEnd = taken;
    for (int poll = 0; poll < 3; poll++) readSearchInput();
    EXPECT_EQ(taken, takenAtEnd) << first;
    EXPECT_STREQ(uciPendingLine.text, std::string(first) == "stop" ? "" : first);
    UciLine line;
    ASSERT_EQ(uciReadLine(&line), 1);
    EXPECT_STREQ(line.text, "go depth 1") << first;
    uciPendingLine.text[0] = 0;
    endSearchInput();
    searchAborted = 0;
    pondering = 0;
  }
}

TEST(UciEcho, OnlyPrintableCharactersAreEchoed) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"8/8\rreadyok", "8/8?readyok"},
      {"  e7e5\x1b[A\r\n", "e7e5?[A"},
      {"a\tb\x7f\xc3\xa9", "a b???"},
  };
  for (const Case& c : cases) {
    char shown[201];
    shownText(c.text, 200, shown);
    EXPECT_STREQ(shown, c.shown);
  }
  char shown[4];
  shownText("abcdef", 3, shown);
  EXPECT_STREQ(shown, "abc");
}

namespace {
class UciLimits : public ::testing::Test {
 protected:
  void TearDown() override { uciMoveOverhead = MOVE_OVERHEAD_DEFAULT; }
};
}  // namespace

// The budget in milliseconds, the move overhead kept back: a fraction of a
// second of increment counts (the hard limit is then 30 % of the clock).
TEST_F(UciLimits, ClockIncrementAndMoveTimeInMilliseconds) {
  struct Case {
    const char* go;
    int side;
    int overhead;
    uint64_t soft, hard;
  } cases[] = {
      {"wtime 10000 btime 10000 winc 100 binc 100", WHITE, 0, 10000 / 32 + 100, 3000},
      {"wtime 1000 btime 1000 winc 10 binc 10", BLACK, 0, 1000 / 32 + 10, 300},
      {"wtime 10000 btime 10000", WHITE, 0, 10000 / 32, 2000},
      {"wtime 10010 btime 5 winc 500", WHITE, 10, 10000 / 32 + 500, 3000},
      {"wtime 5 btime 5", WHITE, 10, 0, 0},
      {"wtime 60000 btime 60000 movestogo 4", WHITE, 0, 60000 / 5, 12000},
      {"movetime 50", WHITE, 10, 40, 40},
      {"movetime 5", WHITE, 10, 1, 1},
  };
  for (const Case& c : cases) {
    uciMoveOverhead = c.overhead;
    setGoLimits(parseGo(c.go), c.side);
    EXPECT_EQ(softTimeLimit, c.soft) << c.go;
    EXPECT_EQ(hardTimeLimit, c.hard) << c.go;
  }
}

TEST_F(UciLimits, LimitsBelowOneAskForTheSmallestSearch) {
  for (const char* go : {"movetime 0", "movetime -100", "depth 0", "depth -3", "nodes 0", "nodes -5 depth 7"}) {
    const GoLimits g = parseGo(go);
    EXPECT_EQ(setGoLimits(g, WHITE), 1) << go;
    EXPECT_EQ(g.nodes, 0) << go;
    EXPECT_EQ(hardTimeLimit, ~0ull) << go;
  }
  // Values that are no numbers leave the limit unset.
  EXPECT_EQ(setGoLimits(parseGo("depth x"), WHITE), 32);
  EXPECT_EQ(setGoLimits(parseGo("depth 99999999999"), WHITE), 63);
}

// A ponder hit after the budget has run out ends the search there and then,
// not at the next poll.
TEST(UciPonderhit, ChecksTheClockAtOnce) {
  startSearchInput(true, false);
  pondering = 1;
  searchAborted = 0;
  scoreDropped = 0;
  softTimeLimit = hardTimeLimit = 100;
  searchStartMs = wallClockMs() - 1000;
  UciLine line;
  std::snprintf(line.text, sizeof(line.text), "ponderhit");
  EXPECT_EQ(uciSearchCommand(line), 0);
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(searchAborted, 1);
  endSearchInput();
  searchAborted = 0;
}
