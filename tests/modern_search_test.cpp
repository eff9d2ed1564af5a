// The modern search ("setoption name Search value modern", "--search
// modern") through the real binary: mates with their exact scores (and the
// info lines' selective depth), a pawn
// ending won only by zugzwang, the perpetual check that is the only saving
// line, the option and the switch with bad input, a change of mode between
// searches, the bench signature, and with helper threads the same result as
// one thread and the protocol's limits and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
constexpr int WAIT_MS = 120000;  // generous: the sanitizer builds are slow

// The modern search's bench at its default depth, the same in every build.
constexpr unsigned long long MODERN_BENCH_SIGNATURE = 1279696ull;

struct Result {
  std::vector<std::string> info;  // the "info depth" lines
  std::string best;               // the move of the bestmove line
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Sends the lines and reads up to the next bestmove line.
Result search(EngineSession& s, const std::string& lines) {
  const size_t from = s.out.size();
  sendLines(s, lines);
  const size_t at = waitForOutput(s, "bestmove", WAIT_MS, from);
  EXPECT_NE(at, std::string::npos) << "no bestmove after " << lines << ":\n" << s.out.substr(from);
  Result r;
  for (const std::string& line : splitLines(s.out.substr(from))) {
    if (startsWith(line, "info depth ")) r.info.push_back(line);
    if (startsWith(line, "bestmove ")) r.best = line.substr(9, line.find(' ', 9) - 9);
  }
  return r;
}

// Sends the lines and "isready"; the lines answered before "readyok".
std::vector<std::string> answers(EngineSession& s, const std::string& lines) {
  const size_t from = s.out.size();
  sendLines(s, lines + "\nisready");
  const size_t at = waitForOutput(s, "readyok", WAIT_MS, from);
  EXPECT_NE(at, std::string::npos) << s.out.substr(from);
  std::vector<std::string> got = splitLines(s.out.substr(from));
  if (!got.empty() && got.back() == "readyok") got.pop_back();
  return got;
}

// A UCI session thinking with the modern search.
void startModern(EngineSession& s, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"--uci", "--search", "modern"};
  args.insert(args.end(), extra.begin(), extra.end());
  ASSERT_TRUE(startSession(s, args));
}

void quit(EngineSession& s) {
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
}

unsigned long long benchTotal(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(\nNodes searched: (\d+)\nNodes/second: \d+\n)"))) return 0;
  return std::stoull(m[1]);
}

struct MateCase {
  const char* fen;
  const char* move;
  const char* score;
};
// The mates in two and three, with white and with black to move; the mate
// scores count moves to the mate.
const MateCase mates[] = {
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10", "d5f6", "mate 2"},
    {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "g2g1", "mate 2"},
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "f6a6", "mate 3"},
    {"2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", "b1g6", "mate 3"},
};
}  // namespace

TEST(ModernSearch, FindsMatesWithExactScores) {
  EngineSession s;
  startModern(s);
  for (const MateCase& c : mates) {
    const Result r = search(s, std::string("position fen ") + c.fen + "\ngo depth 12");
    ASSERT_FALSE(r.info.empty()) << c.fen;
    EXPECT_EQ(infoScore(r.info.back()), c.score) << c.fen << ": " << r.info.back();
    EXPECT_EQ(r.best, c.move) << c.fen;
    // Each line names the deepest ply reached, at least the end of its line
    // (once the mate is known, cut-offs keep the tree shallower than the depth).
    for (const std::string& line : r.info) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(^info depth \d+ seldepth (\d+) score .* pv (.*)$)"))) << line;
      const std::string pv = m[2];
      EXPECT_GE(std::stoi(m[1]), 1 + static_cast<int>(std::count(pv.begin(), pv.end(), ' '))) << line;
    }
  }
  quit(s);
}

// Only king and pawns: a null move would let the side to move pass where it
// is in zugzwang. White wins only by Kb1, which takes the opposition in the
// distance; with null moves in pawn endings the search never sees it.
TEST(ModernSearch, WinsAPawnEndingByZugzwang) {
  EngineSession s;
  startModern(s);
  const Result r = search(s, "position fen 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1\ngo depth 36");
  EXPECT_EQ(r.best, "a1b1");
  ASSERT_FALSE(r.info.empty());
  // And White keeps its extra pawn.
  EXPECT_GT(std::stoi(infoField(r.info.back(), "cp")), 80) << r.info.back();
  quit(s);
}

// A queen and a rook down, White saves the game only by checking for ever
// (Qd8+ Kg7 Qg5+ ...): the search must score the repetition as the draw it
// is, also when the checks have been played on the board once already.
TEST(ModernSearch, SeesThePerpetualCheckThatSaves) {
  EngineSession s;
  startModern(s);
  const std::string fen = "6k1/2Q2p1p/8/8/8/8/qr3PPP/6K1 w - - 0 1";
  const Result r = search(s, "position fen " + fen + "\ngo depth 12");
  ASSERT_FALSE(r.info.empty());
  EXPECT_EQ(infoScore(r.info.back()), "cp 0") << r.info.back();
  EXPECT_EQ(r.best, "c7d8");
  const Result again = search(s, "position fen " + fen + " moves c7d8 g8g7 d8g5 g7h8 g5d8 h8g7\ngo depth 12");
  ASSERT_FALSE(again.info.empty());
  EXPECT_EQ(infoScore(again.info.back()), "cp 0") << again.info.back();
  quit(s);
}

// The option's declared default is the mode of the command line; a value
// that is no mode is answered and changes nothing, nor does a bad switch.
TEST(ModernSearch, OptionAndSwitchTakeOnlyTheirValues) {
  struct Start {
    std::vector<std::string> args;
    const char* mode;
    const char* err;
  } starts[] = {
      {{"--uci"}, "classic", ""},
      {{"--uci", "--search", "modern"}, "modern", ""},
      {{"--search", "MODERN", "--uci"}, "modern", ""},
      {{"--uci", "--search", "fast"}, "classic", "quorvane: --search takes classic or modern, not fast; searching with classic\n"},
      {{"--search", "modern", "--uci", "--search"}, "classic", "quorvane: --search takes classic or modern; searching with classic\n"},
  };
  for (const Start& start : starts) {
    const EngineRun run = runEngine("uci\nsetoption name Search value quick\nisready\nquit\n", start.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, start.err);
    const std::string option = std::string("option name Search type combo default ") + start.mode + " var classic var modern\n";
    EXPECT_NE(run.out.find(option), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("info string Search takes the values classic and modern; it stays ") +
                           start.mode + "\nreadyok\n"),
              std::string::npos)
        << run.out;
  }

  // The mode stays what it was: the same search, node for node, as a fresh
  // session of that mode.
  const std::string position = "position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
  for (const char* mode : {"classic", "modern"}) {
    EngineSession fresh, changed;
    ASSERT_TRUE(startSession(fresh, {"--uci", "--search", mode}));
    ASSERT_TRUE(startSession(changed, {"--uci", "--search", "fast"}));
    const Result expected = search(fresh, position + "\ngo depth 7");
    answers(changed, std::string("setoption name Search value ") + mode + "\nsetoption name Search value");
    const Result got = search(changed, position + "\ngo depth 7");
    ASSERT_FALSE(got.info.empty());
    EXPECT_EQ(infoField(got.info.back(), "nodes"), infoField(expected.info.back(), "nodes")) << mode;
    EXPECT_EQ(got.best, expected.best) << mode;
    quit(fresh);
    quit(changed);
  }
}

// The mode can change between any two commands: set after "position" it
// searches that game, and the modern search leaves the classic one's tables
// alone, so a classic search after it is the one it would have been.
TEST(ModernSearch, ModeChangesBetweenSearchesKeepTheGame) {
  const std::string game = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";
  // Black to move: no move of an earlier search's line leads the root.
  const std::string later = game + " b5a4";
  EngineSession classicOnly, optionFirst, both;
  for (EngineSession* s : {&classicOnly, &optionFirst, &both}) {
    ASSERT_TRUE(startSession(*s, {"--uci"}));
    search(*s, game + "\ngo depth 6");
  }
  const Result expected = search(classicOnly, later + "\ngo depth 6");
  const Result modernExpected = search(optionFirst, "setoption name Search value modern\n" + game + "\ngo depth 8");
  const Result modern = search(both, game + "\nsetoption name Search value modern\ngo depth 8");
  ASSERT_FALSE(modern.info.empty());
  EXPECT_EQ(infoField(modern.info.back(), "nodes"), infoField(modernExpected.info.back(), "nodes"));
  EXPECT_EQ(modern.best, modernExpected.best);
  const Result got = search(both, later + "\nsetoption name Search value classic\ngo depth 6");
  ASSERT_FALSE(got.info.empty());
  EXPECT_EQ(infoField(got.info.back(), "nodes"), infoField(expected.info.back(), "nodes"));
  EXPECT_EQ(got.best, expected.best);
  for (EngineSession* s : {&classicOnly, &optionFirst, &both}) quit(*s);
}

// "go nodes" ends the search within a poll interval (1,024 nodes) of the
// limit; on one thread the count is the same in every run.
TEST(ModernSearch, NodeLimit) {
  EngineSession s;
  startModern(s);
  const Result r = search(s, "position startpos moves e2e4 e7e5 g1f3 b8c6\ngo nodes 20000");
  ASSERT_FALSE(r.info.empty());
  EXPECT_LE(std::stoull(infoField(r.info.back(), "nodes")), 20000u + 1024u) << r.info.back();
  EXPECT_FALSE(r.best.empty());
  quit(s);
}

// xboard mode thinks with the modern search under the switch: the same
// thinking lines (mate as 32000 less the plies), the move, the summary.
TEST(ModernSearch, XboardModeUnderTheSwitch) {
  EngineSession s;
  ASSERT_TRUE(startSession(s, {"--search", "modern"}));
  sendLines(s, "protover 2\nforce\nsetboard r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10\nsd 10\ngo");
  ASSERT_NE(waitForOutput(s, "kibitz", WAIT_MS), std::string::npos) << s.out;
  quit(s);
  const std::regex thinking(R"(^ ?\d+ +31997 +\d+ +\d+  d5f6 g7f6 c4f7 $)");
  bool sawMate = false;
  for (const std::string& line : splitLines(s.out)) sawMate |= std::regex_match(line, thinking);
  EXPECT_TRUE(sawMate) << s.out;
  EXPECT_NE(s.out.find("\nmove d5f6\n\nkibitz W: 31997 Nodes: "), std::string::npos) << s.out;
}

// The bench has its own signature, the same in every build and run, with any
// thread setting (it searches on one), from the command line and from UCI
// mode; the classic bench stays the engine's.
TEST(Bench, ModernSignature) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--search", "modern", "bench"}, {"bench", "--threads", "2", "--search", "modern"}}) {
    const EngineRun run = runEngine("", args, "", 600);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(benchTotal(run.out), MODERN_BENCH_SIGNATURE) << run.out;
    EXPECT_NE(run.out.find("Position 16/16 depth 13 nodes "), std::string::npos) << run.out;
  }
  EngineSession s;
  ASSERT_TRUE(startSession(s, {"--uci"}));
  sendLine(s, "setoption name Search value modern");
  sendLine(s, "bench");
  EXPECT_NE(waitForOutput(s, "Nodes/second: ", WAIT_MS), std::string::npos) << s.out;
  EXPECT_EQ(benchTotal(s.out), MODERN_BENCH_SIGNATURE) << s.out;
  quit(s);
#ifndef QUORVANE_SANITIZED
  const EngineRun classic = runEngine("", {"--search", "classic", "bench"}, "", 300);
  EXPECT_EQ(benchTotal(classic.out), 21397516ull) << classic.out;
#endif
}

// Helper threads share the modern table: where only one move mates, four
// threads find the same move and score as one.
TEST(Threads, ModernSearchAgreesOnOneAndFourThreads) {
  for (const MateCase& c : {mates[0], mates[2]}) {
    for (const char* threads : {"1", "4"}) {
      EngineSession s;
      startModern(s, {"--threads", threads});
      const Result r = search(s, std::string("position fen ") + c.fen + "\ngo depth 12");
      ASSERT_FALSE(r.info.empty());
      EXPECT_EQ(infoScore(r.info.back()), c.score) << threads << " threads: " << r.info.back();
      EXPECT_EQ(r.best, c.move) << threads << " threads";
      quit(s);
    }
  }
}

// With helpers running: "go infinite" until "stop", "go ponder" until
// "ponderhit", a move time, "searchmoves" and several lines.
TEST(Threads, ModernSearchHonoursLimitsAndStops) {
  EngineSession s;
  startModern(s, {"--threads", "2"});
  const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
  for (const char* go : {"go infinite", "go ponder wtime 60000 btime 60000"}) {
    sendLines(s, position + "\n" + go);
    ASSERT_NE(waitForOutput(s, "info depth 5 ", WAIT_MS), std::string::npos) << s.out;
    const Result r = search(s, std::string(go) == "go infinite" ? "stop" : "ponderhit");
    EXPECT_FALSE(r.best.empty()) << go;
  }

#ifdef QUORVANE_SANITIZED
  constexpr int pollMarginMs = 3000;
#else
  constexpr int pollMarginMs = 1000;
#endif
  const Result timed = search(s, position + "\ngo movetime 500");
  ASSERT_FALSE(timed.info.empty());
  EXPECT_LE(std::stoi(infoField(timed.info.back(), "time")), 500 + pollMarginMs) << timed.info.back();

  const Result restricted = search(s, position + "\ngo depth 6 searchmoves a2a3 h2h3");
  ASSERT_FALSE(restricted.info.empty());
  for (const std::string& line : restricted.info) {
    const std::string first = infoField(line, "pv");
    EXPECT_TRUE(first == "a2a3" || first == "h2h3") << line;
  }
  EXPECT_TRUE(restricted.best == "a2a3" || restricted.best == "h2h3") << restricted.best;

  // Three lines a depth, each with its exact score: the mate first.
  const Result lines = search(s, std::string("setoption name MultiPV value 3\nposition fen ") + mates[0].fen +
                                     "\ngo depth 6");
  ASSERT_EQ(lines.info.size(), 18u);
  for (size_t i = 0; i < lines.info.size(); i++)
    EXPECT_EQ(infoField(lines.info[i], "multipv"), std::to_string(i % 3 + 1)) << lines.info[i];
  EXPECT_EQ(infoScore(lines.info[15]), "mate 2") << lines.info[15];
  EXPECT_NE(infoScore(lines.info[16]), "mate 2") << lines.info[16];
  EXPECT_EQ(lines.best, "d5f6");
  quit(s);
}
