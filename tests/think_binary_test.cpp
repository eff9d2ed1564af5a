// Thinking through the real binary: mates found with their scores and the
// deepening stopping, the output line formats, time limits, input during a
// think, and pondering (hit and miss) over a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "search/strength.h"
#include "test_support.h"

namespace {
constexpr int LONG_WAIT_MS = 120000;  // generous: the sanitizer build is slow

const std::regex thinkingLine(R"(^[ \d]\d [ \-\d]{4}\d [ \d]{5}\d [ \d]{8}\d  (\([a-h][1-8][a-h][1-8][qrbn]?\) )?([a-h][1-8][a-h][1-8][qrbn]? )+$)");
const std::regex kibitzLine(R"(^kibitz W: -?\d+ Nodes: \d+ QNodes: \d+ Evals: \d+ cs: \d+ knps: \d+$)");

struct Think {
  std::vector<std::string> thinking;  // thinking lines in order
  std::string move;                   // text after "move "
};

Think parseThink(const std::string& out) {
  Think t;
  for (const std::string& line : splitLines(out)) {
    if (std::regex_match(line, thinkingLine)) t.thinking.push_back(line);
    if (line.rfind("move ", 0) == 0) t.move = line.substr(5);
  }
  return t;
}

int depthOf(const std::string& line) { return std::stoi(line.substr(0, 2)); }
int valueOf(const std::string& line) { return std::stoi(line.substr(3, 5)); }

// Sets a position from the command line (unlimited clock, fixed depth) and
// lets the engine think once.
Think thinkOn(const std::string& fen, int depth) {
  EngineSession s;
  EXPECT_TRUE(startSession(s, {"-sd", std::to_string(depth), fen}));
  sendLine(s, "go");
  EXPECT_NE(waitForOutput(s, "kibitz", LONG_WAIT_MS), std::string::npos) << s.out;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  return parseThink(s.out);
}
}  // namespace

TEST(Think, MatesAreFoundAndEndTheDeepening) {
  struct Case {
    const char* fen;
    const char* move;
    int plies;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "g3g6", 3},
      {"k4r2/1R4pb/1pQp1n1p/3P4/5p1P/3P2P1/r1q1R2K/8 w - - 0 1", nullptr, 5},
  };
  for (const Case& c : cases) {
    const Think t = thinkOn(c.fen, 20);
    ASSERT_FALSE(t.thinking.empty()) << c.fen;
    const std::string& last = t.thinking.back();
    EXPECT_EQ(valueOf(last), 32000 - c.plies) << last;
    // The deepening stops in the first iteration that both sees the mate and
    // is at least as deep as the mate's distance (check extensions can show a
    // mate in an earlier, shallower iteration; that one does not stop it).
    EXPECT_GE(depthOf(last), c.plies) << last;
    for (size_t i = 0; i + 1 < t.thinking.size(); i++)
      EXPECT_FALSE(valueOf(t.thinking[i]) == 32000 - c.plies && depthOf(t.thinking[i]) >= c.plies) << t.thinking[i];
    if (c.move) {
      EXPECT_EQ(t.move, c.move);
    }
  }
}

TEST(Think, OutputFormats) {
  EngineSession s;
  ASSERT_TRUE(startSession(s, {"-sd", "4", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"}));
  sendLine(s, "go");
  ASSERT_NE(waitForOutput(s, "kibitz", LONG_WAIT_MS), std::string::npos);
  sendLine(s, "nopost");
  sendLine(s, "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  sendLine(s, "go");
  const size_t second = s.out.size();
  ASSERT_NE(waitForOutput(s, "move ", LONG_WAIT_MS, second), std::string::npos);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);

  const std::vector<std::string> lines = splitLines(s.out.substr(0, second));
  int thinking = 0;
  size_t i = 0;
  for (; i < lines.size() && lines[i].rfind("move ", 0) != 0; i++) {
    EXPECT_TRUE(std::regex_match(lines[i], thinkingLine)) << '"' << lines[i] << '"';
    EXPECT_EQ(depthOf(lines[i]), thinking + 1);
    thinking++;
  }
  EXPECT_EQ(thinking, 4);
  ASSERT_LT(i + 2, lines.size());
  EXPECT_TRUE(std::regex_match(lines[i], std::regex(R"(move [a-h][1-8][a-h][1-8])"))) << lines[i];
  EXPECT_EQ(lines[i + 1], "");
  EXPECT_TRUE(std::regex_match(lines[i + 2], kibitzLine)) << lines[i + 2];
  // With "nopost" only the move line is printed.
  const std::vector<std::string> quiet = splitLines(s.out.substr(second));
  ASSERT_FALSE(quiet.empty());
  EXPECT_EQ(quiet[0].rfind("move ", 0), 0u) << s.out.substr(second);
  EXPECT_EQ(s.out.find("kibitz", second), std::string::npos);
}

TEST(Think, FixedMoveTimeIsKept) {
  EngineSession s;
  ASSERT_TRUE(startSession(s));
  sendLine(s, "st 1");
  sendLine(s, "sd 60");
  sendLine(s, "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  const auto start = std::chrono::steady_clock::now();
  sendLine(s, "go");
  ASSERT_NE(waitForOutput(s, "kibitz", LONG_WAIT_MS), std::string::npos);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  // One second plus a poll interval (65,536 nodes) by the engine's own clock;
  // the interval is long in a sanitizer build on a loaded machine, and the
  // wall time seen here gets a wider margin still.
#ifdef QUORVANE_SANITIZED
  constexpr int pollMarginCs = 300;
#else
  constexpr int pollMarginCs = 100;
#endif
  std::smatch cs;
  ASSERT_TRUE(std::regex_search(s.out, cs, std::regex(R"(cs: (\d+))")));
  EXPECT_LE(std::stoi(cs[1]), 100 + pollMarginCs);
  EXPECT_LT(ms, 15000);
}

TEST(Think, InputStopsTheSearch) {
  EngineSession s;
  ASSERT_TRUE(startSession(s));
  sendLine(s, "st 600");
  sendLine(s, "sd 60");
  sendLine(s, "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  sendLine(s, "go");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sendLine(s, "post");  // any line stops a think on the engine's own time
  EXPECT_NE(waitForOutput(s, "move ", 30000), std::string::npos) << s.out;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  EXPECT_EQ(s.out.find("UNKNOWN COMMAND"), std::string::npos);
}

namespace {
// Plays one engine move with pondering on and returns the reply it ponders on
// (the second move of its last principal variation). The limits are far away;
// the engine's own think is cut short by input, and the ponder search, which
// takes its limits at its start, runs under the same far limits.
std::string startPondering(EngineSession& s) {
  sendLine(s, "hard");
  sendLine(s, "st 600");
  sendLine(s, "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  sendLine(s, "go");
  EXPECT_NE(waitForOutput(s, " 3 ", LONG_WAIT_MS), std::string::npos);
  sendLine(s, "post");
  const size_t end = waitForOutput(s, "kibitz", LONG_WAIT_MS);
  EXPECT_NE(end, std::string::npos);
  if (end == std::string::npos) return "";
  const Think t = parseThink(s.out.substr(0, end));  // the engine's own think, not the ponder lines after it
  if (t.thinking.empty()) return "";
  std::smatch pv;
  const std::string last = t.thinking.back();
  if (!std::regex_search(last, pv, std::regex(R"(  \S+ (\S+) )"))) return "";
  const std::string reply = pv.str(1);
  std::string bracketed = "(";
  bracketed.append(reply).append(")");
  // The ponder search prints its lines with the assumed move in brackets.
  EXPECT_NE(waitForOutput(s, bracketed, LONG_WAIT_MS), std::string::npos) << s.out;
  return reply;
}
}  // namespace

TEST(Ponder, HitContinuesTheSearchAsTheEnginesOwn) {
  EngineSession s;
  ASSERT_TRUE(startSession(s));
  const std::string predicted = startPondering(s);
  ASSERT_FALSE(predicted.empty()) << s.out;
  sendLine(s, "time 6000");  // carried out while pondering goes on
  // Let the ponder search get deep enough that an iteration outlasts a poll.
  const std::string bracketed = "(" + predicted + ")";
  size_t at = 0;
  int deepest = 0;
  while (deepest < 6) {
    at = waitForOutput(s, "\n", LONG_WAIT_MS, at);
    ASSERT_NE(at, std::string::npos) << s.out;
    for (const std::string& line : splitLines(s.out.substr(0, at)))
      if (std::regex_match(line, thinkingLine) && line.find(bracketed) != std::string::npos) deepest = std::max(deepest, depthOf(line));
  }
  const size_t hit = s.out.size();
  sendLine(s, predicted);
  // Two iterations past the deepest ponder line the search is surely past the
  // hit: no brackets any more. The ponder search's last lines may still be
  // on their way (read in one piece with the line above, or still in the
  // pipe), so the deepest is counted over every line, before and after the
  // hit; a search that went on pondering would never get two plies past it.
  size_t from = 0;
  std::string line;
  for (;;) {
    const size_t lineEnd = waitForOutput(s, "\n", LONG_WAIT_MS, from);
    ASSERT_NE(lineEnd, std::string::npos) << s.out.substr(hit);
    line = s.out.substr(from, lineEnd - from);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    from = lineEnd;
    if (!std::regex_match(line, thinkingLine)) continue;
    if (line.find(bracketed) != std::string::npos) deepest = std::max(deepest, depthOf(line));
    else if (from > hit && depthOf(line) >= deepest + 2) break;
  }
  EXPECT_EQ(line.find('('), std::string::npos) << line;
  EXPECT_EQ(s.out.find("move ", hit), std::string::npos);  // still thinking: the limit is far away
  sendLine(s, "post");  // input on the engine's own time ends the think
  ASSERT_NE(waitForOutput(s, "move ", LONG_WAIT_MS, hit), std::string::npos) << s.out.substr(hit);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  EXPECT_EQ(s.out.find("Illegal move"), std::string::npos);
  EXPECT_EQ(s.out.find("UNKNOWN COMMAND"), std::string::npos);
}

TEST(Ponder, MissTakesThePonderMoveBackAndPlaysTheOpponentsMove) {
  EngineSession s;
  ASSERT_TRUE(startSession(s));
  const std::string predicted = startPondering(s);
  ASSERT_FALSE(predicted.empty()) << s.out;
  // Any legal reply other than the predicted one.
  const std::string other = predicted == "a7a6" ? "h7h6" : "a7a6";
  const size_t before = s.out.size();
  sendLine(s, other);
  sendLine(s, "post");  // ends the engine's think on the reply
  const size_t moved = waitForOutput(s, "move ", LONG_WAIT_MS, before);
  ASSERT_NE(moved, std::string::npos) << s.out.substr(before);
  sendLine(s, "force");
  sendLine(s, "undo");
  sendLine(s, "undo");
  sendLine(s, "undo");  // back to the set-up position: the ponder move left no trace
  sendLine(s, "sd 2");
  sendLine(s, "perft");
  const size_t counted = waitForOutput(s, "Depth: 2 Nodes: ", 30000, moved);
  ASSERT_NE(counted, std::string::npos) << s.out.substr(moved);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  EXPECT_NE(s.out.find("Depth: 1 Nodes: 27", moved), std::string::npos) << s.out.substr(moved);
  EXPECT_EQ(s.out.find("Illegal move"), std::string::npos);
}

TEST(Think, DepthSettingsOutsideTheRangeStillPlayALegalMove) {
  // "sd" 0 or below still runs one iteration; above 63 the search stops at 63
  // (here the clock ends it first).
  const struct {
    const char* sd;
    size_t iterations;  // 0: any number
  } cases[] = {{"sd 0", 1}, {"sd -5", 1}, {"sd 1000", 0}};
  for (const auto& c : cases) {
    const char* sd = c.sd;
    EngineSession s;
    ASSERT_TRUE(startSession(s));
    sendLine(s, sd);
    sendLine(s, "st 1");
    sendLine(s, "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    sendLine(s, "go");
    const size_t end = waitForOutput(s, "kibitz", LONG_WAIT_MS);
    ASSERT_NE(end, std::string::npos) << sd << "\n" << s.out;
    sendLine(s, "quit");
    EXPECT_EQ(endSession(s), 0);
    const Think t = parseThink(s.out);
    ASSERT_FALSE(t.thinking.empty()) << sd;
    if (c.iterations) {
      EXPECT_EQ(t.thinking.size(), c.iterations) << sd;
    }
    EXPECT_TRUE(t.move.size() == 4 && t.move.rfind("e", 0) == 0) << sd << " " << t.move;  // a king or pawn move from e1/e2
  }
}

// A clock that steps back during a think (here by a millisecond at every
// reading, so the search ends 1 ms "before" it began) must not stop the
// engine: the summary line's speed stays a valid number.
TEST(Think, AClockThatStepsBackIsHarmless) {
  EngineRun run;
  {
    const PreloadedLibrary shim(QUORVANE_CLOCK_SHIM);
    run = runEngine("go\n", {"-sd", "1", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"});
  }
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  bool summary = false;
  for (const std::string& line : splitLines(run.out)) summary |= std::regex_match(line, kibitzLine);
  EXPECT_TRUE(summary) << run.out;
}

// "--elo" in xboard mode: the level's nodes reach the search (every thinking
// line lies below them) and the move is a legal one; the level thinks only
// on its own time, so "hard" starts no ponder search. A bad level is refused.
TEST(Think, EloSwitchLimitsTheSearchInXboardMode) {
  const struct {
    std::vector<std::string> args, input;
  } runs[] = {
      {{"--elo", "800"}, {"new", "hard", "post", "go"}},
      // The switch is taken wherever it stands. (With "-sd" the clock is
      // unlimited and a person's time would be 10 s.)
      {{"-sd", "9", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "--elo", "800"},
       {"st 1", "go"}},
  };
  for (const auto& run : runs) {
    EngineSession s;
    ASSERT_TRUE(startSession(s, run.args));
    for (const std::string& line : run.input) sendLine(s, line);
    ASSERT_NE(waitForOutput(s, "kibitz", LONG_WAIT_MS), std::string::npos) << s.out;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a ponder search would print now
    sendLine(s, "quit");
    EXPECT_EQ(endSession(s), 0);
    const Think t = parseThink(s.out);
    ASSERT_FALSE(t.thinking.empty()) << s.out;
    // The level looks at its count every 32 nodes, so an iteration may end a
    // few nodes past the budget before the look that would have stopped it.
    for (const std::string& line : t.thinking)
      EXPECT_LT(std::stoull(line.substr(16, 9)), levelSettings(800).nodes + 32) << line;
    EXPECT_TRUE(std::regex_match(t.move, std::regex("[a-h][1-8][a-h][1-8]"))) << s.out;
    EXPECT_EQ(s.out.find('('), std::string::npos) << s.out;  // no thinking line of a ponder search
  }
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--elo"}, {"--elo", "strong"}, {"--elo", "12x"}}) {
    const EngineRun refused = runEngine("quit\n", bad);
    EXPECT_EQ(refused.status, 2) << bad.back();
    EXPECT_NE(refused.err.find("--elo needs a number"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
  }
}

// A book move's summary line counts nothing, with helper threads as with one:
// the helpers' counts of the search before it are not its own. (The suite
// name Threads puts it in the ThreadSanitizer build too.)
TEST(Threads, BookMoveSummaryCountsNothing) {
  for (const char* threads : {"1", "4"}) {
    EngineSession s;
    ASSERT_TRUE(startSession(s, {"--threads", threads}, QUORVANE_SOURCE_DIR));  // where quorbook.pgn lies
    for (const char* line : {"force", "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                             "sd 6", "go"})
      sendLine(s, line);
    ASSERT_NE(waitForOutput(s, "kibitz", LONG_WAIT_MS), std::string::npos) << s.out;
    const size_t book = s.out.size();
    sendLine(s, "new");
    sendLine(s, "go");
    ASSERT_NE(waitForOutput(s, "kibitz", LONG_WAIT_MS, book), std::string::npos) << s.out;
    sendLine(s, "quit");
    EXPECT_EQ(endSession(s), 0);
    const std::vector<std::string> lines = splitLines(s.out.substr(book));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "kibitz W: 0 Nodes: 0 QNodes: 0 Evals: 0 cs: 0 knps: 0"),
              lines.end())
        << threads << " threads:\n" << s.out.substr(book);
  }
}
