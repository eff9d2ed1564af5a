// The UCI mode through the real binary ("quorvane --uci"): the protocol
// exchanges line by line, positions with every kind of move, the limits of
// "go", stop, ponder and ponderhit, positions without moves, bad input, and
// the search itself compared with xboard mode's node for node.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include <unistd.h>

#include "search/strength.h"
#include "test_support.h"

namespace {
constexpr int LONG_WAIT_MS = 120000;  // generous: the sanitizer build is slow

const std::regex infoLine(
    R"(^info depth \d+ (seldepth \d+ )?(multipv \d+ )?score (cp -?\d+|mate -?\d+) nodes \d+ nps \d+( hashfull \d+)? time \d+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+$)");
const std::regex currmoveLine(R"(^info currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber [1-9]\d*$)");
const std::regex bestmoveLine(R"(^bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?$)");

// Every line UCI mode may print: nothing else reaches standard output.
bool isUciOutput(const std::string& line) {
  static const std::regex other(R"(^(id name .+|id author .+|option name .+|uciok|readyok|info string .+)$)");
  return std::regex_match(line, infoLine) || std::regex_match(line, bestmoveLine) ||
         std::regex_match(line, currmoveLine) || std::regex_match(line, other);
}

void expectOnlyUciOutput(const std::string& out) {
  for (const std::string& line : splitLines(out)) EXPECT_TRUE(isUciOutput(line)) << '"' << line << '"';
}

bool startUci(EngineSession& s, const std::string& workDir = "", const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"--uci"};
  args.insert(args.end(), extra.begin(), extra.end());
  return startSession(s, args, workDir);
}

// Ends the session with "quit": a clean exit, and nothing but UCI lines said.
void quitUci(EngineSession& s) {
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  expectOnlyUciOutput(s.out);
}

// Sends the lines and returns the output lines that follow them, up to and
// including the first line that contains marker.
std::vector<std::string> ask(EngineSession& s, const std::string& lines, const std::string& marker,
                             int timeoutMs = LONG_WAIT_MS) {
  const size_t from = s.out.size();
  sendLines(s, lines);
  size_t at = waitForOutput(s, marker, timeoutMs, from);
  EXPECT_NE(at, std::string::npos) << "no " << marker << " in:\n" << s.out.substr(from);
  if (at == std::string::npos) return splitLines(s.out.substr(from));
  at = waitForOutput(s, "\n", timeoutMs, at - marker.size());
  return splitLines(s.out.substr(from, at - from));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Search {
  std::vector<std::string> info;  // the info depth lines
  std::string bestmove;           // the whole bestmove line
  unsigned long long nodes = 0;   // of the last info line
};

Search readSearch(const std::vector<std::string>& lines) {
  Search r;
  for (const std::string& line : lines) {
    if (std::regex_match(line, infoLine)) r.info.push_back(line);
    if (line.rfind("bestmove", 0) == 0) r.bestmove = line;
  }
  std::smatch m;
  if (!r.info.empty() && std::regex_search(r.info.back(), m, std::regex(R"( nodes (\d+) )"))) r.nodes = std::stoull(m[1]);
  return r;
}

// A fresh UCI process (with extra command-line arguments): one position
// command, one "go", its result.
Search uciSearch(const std::string& position, const std::string& go, std::string* out = nullptr,
                 const std::vector<std::string>& extra = {}) {
  EngineSession s;
  EXPECT_TRUE(startUci(s, "", extra));
  const Search r = readSearch(ask(s, position + "\n" + go, "bestmove"));
  quitUci(s);
  if (out) *out = s.out;
  return r;
}

int lastInfoTime(const Search& r) {
  std::smatch m;
  if (r.info.empty() || !std::regex_search(r.info.back(), m, std::regex(R"( time (\d+) )"))) return -1;
  return std::stoi(m[1]);
}

// The same position searched by a fresh xboard-mode process with "-sd depth":
// the move and the node count of its last thinking line.
std::pair<std::string, unsigned long long> xboardSearch(const std::string& fen, const std::vector<std::string>& moves,
                                                        int depth) {
  EngineSession s;
  EXPECT_TRUE(startSession(s, {"-sd", std::to_string(depth)}));
  sendLine(s, "force");
  sendLine(s, "setboard " + fen);
  for (const std::string& m : moves) sendLine(s, m);
  sendLine(s, "go");
  const size_t at = waitForOutput(s, "kibitz", LONG_WAIT_MS);
  EXPECT_NE(at, std::string::npos) << s.out;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  std::string move;
  unsigned long long nodes = 0;
  for (const std::string& line : splitLines(s.out)) {
    int d, v, cs;
    unsigned long long n;
    if (line.rfind("move ", 0) == 0) move = line.substr(5);
    else if (std::sscanf(line.c_str(), "%d %d %d %llu", &d, &v, &cs, &n) == 4) nodes = n;
  }
  return {move, nodes};
}

std::string joined(const std::vector<std::string>& moves) {
  std::string s;
  for (const std::string& m : moves) s += " " + m;
  return s;
}
}  // namespace

TEST(Uci, HandshakeOptionsAndReadiness) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  EXPECT_EQ(ask(s, "uci", "uciok"), (std::vector<std::string>{
                                        "id name Quorvane 5.3.3",
                                        "id author the Quorvane developers",
                                        "option name Ponder type check default false",
                                        "option name OwnBook type check default true",
                                        "option name UCI_LimitStrength type check default false",
                                        "option name UCI_Elo type spin default 1500 min 800 max 2800",
                                        "option name Move Overhead type spin default 20 min 0 max 5000",
                                        "option name MultiPV type spin default 1 min 1 max 256",
                                        "option name UCI_AnalyseMode type check default false",
                                        "option name Threads type spin default 1 min 1 max 256",
                                        "option name Hash type spin default 48 min 1 max 65536",
                                        "option name Clear Hash type button",
                                        "option name Search type combo default classic var classic var modern",
                                        "uciok",
                                    }));
  // Options, known and unknown, and the commands without a search to act on
  // print nothing; unknown words before a command are skipped.
  EXPECT_EQ(ask(s,
                "setoption name Hash value 64\nsetoption name Ponder value true\nsetoption name ownbook value false\n"
                "debug on\nstop\nponderhit\nucinewgame\n\njoho isready",
                "readyok"),
            (std::vector<std::string>{"readyok"}));
  EXPECT_EQ(ask(s, "xyzzy 12\nisready", "readyok"),
            (std::vector<std::string>{"info string unknown command: xyzzy 12", "readyok"}));
  quitUci(s);
}

// What setoption cannot take as given is answered: an unknown name by name,
// a value that is no number or no check value (nothing changes), a number out
// of range with the number used, which the options' defaults then show.
TEST(Uci, SetOptionAnswersUnknownNamesAndValuesOutOfRange) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const struct {
    const char* line;
    const char* answer;  // "" for none
  } cases[] = {
      {"setoption name Nonexistent value 3", "info string unknown option: Nonexistent"},
      {"setoption name Move Overheads value 3", "info string unknown option: Move Overheads"},
      {"setoption name Bad\x01Name", "info string unknown option: Bad?Name"},
      {"setoption name Hash xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx value 3",
       "info string unknown option: Hash ..."},  // too long a name for any option
      {"setoption value 3", "info string setoption takes name N [value V]"},
      {"setoption name MultiPV value 0", "info string MultiPV 0 is out of range (1 to 256), using 1"},
      {"setoption name MultiPV value 999", "info string MultiPV 999 is out of range (1 to 256), using 256"},
      {"setoption name MultiPV value abc", "info string MultiPV takes a number from 1 to 256, not \"abc\""},
      {"setoption name UCI_Elo value 5", "info string UCI_Elo 5 is out of range (800 to 2800), using 800"},
      {"setoption name uci_elo value 1800x", "info string UCI_Elo takes a number from 800 to 2800, not \"1800x\""},
      {"setoption name Hash value 0", "info string Hash 0 is out of range (1 to 65536), using 1"},
      {"setoption name Threads value -2", "info string Threads -2 is out of range (1 to 256), using 1"},
      {"setoption name Move Overhead value 99999999999",
       "info string Move Overhead 99999999999 is out of range (0 to 5000), using 5000"},
      {"setoption name OwnBook value maybe", "info string OwnBook takes true or false, not \"maybe\""},
      {"setoption name multipv value 3", ""},
      {"setoption name MultiPV value 1", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected{"readyok"};
    if (*c.answer) expected.insert(expected.begin(), c.answer);
    EXPECT_EQ(ask(s, std::string(c.line) + "\nisready", "readyok"), expected) << c.line;
  }
  const std::vector<std::string> options = ask(s, "uci", "uciok");
  for (const char* used : {"option name UCI_Elo type spin default 800 ", "option name Hash type spin default 1 ",
                           "option name Threads type spin default 1 "})
    EXPECT_NE(std::find_if(options.begin(), options.end(),
                           [used](const std::string& o) { return o.rfind(used, 0) == 0; }),
              options.end())
        << used;
  // A value out of form leaves the option as it was: two lines.
  const Search r = readSearch(ask(s, "setoption name MultiPV value 2\nsetoption name MultiPV value many\n"
                                     "position startpos\ngo depth 1", "bestmove"));
  ASSERT_EQ(r.info.size(), 2u);
  EXPECT_TRUE(contains(r.info[1], " multipv 2 ")) << r.info[1];
  quitUci(s);
}

// Positions reached by castling, en passant and promotion (and a FEN that
// starts with black to move) are the positions xboard mode reaches with the
// same moves: its search visits the same nodes and picks the same move.
TEST(Uci, PositionsAndSearchMatchXboardMode) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
  } cases[] = {
      {"r3k2r/pppq1ppp/2n2n2/2bpp3/2BPP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", {"e1g1", "e8c8", "d4c5"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}},
      {"8/P5k1/8/8/8/8/5Kp1/8 w - - 0 1", {"a7a8q", "g2g1n", "f2g1"}},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3", {}},
  };
  const int depth = 6;
  for (const Case& c : cases) {
    const Search u = uciSearch(std::string("position fen ") + c.fen + (c.moves.empty() ? "" : " moves" + joined(c.moves)),
                               "go depth " + std::to_string(depth));
    const auto [move, nodes] = xboardSearch(c.fen, c.moves, depth);
    ASSERT_FALSE(u.info.empty()) << c.fen;
    EXPECT_EQ(u.nodes, nodes) << c.fen << joined(c.moves);
    EXPECT_EQ(u.bestmove.substr(0, 9 + move.size()), "bestmove " + move) << c.fen << joined(c.moves);
  }
  // "startpos" and its FEN are the same position (book off).
  EXPECT_EQ(uciSearch("setoption name OwnBook value false\nposition startpos moves e2e4 c7c5 g1f3", "go depth 5").nodes,
            uciSearch("position fen rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", "go depth 5").nodes);
}

TEST(Uci, GoDepthPrintsOneInfoLinePerIteration) {
  std::string out;
  const Search r = uciSearch("position startpos moves e2e4 e7e5 g1f3 b8c6", "go depth 5", &out);
  ASSERT_EQ(r.info.size(), 5u) << out;
  for (size_t i = 0; i < r.info.size(); i++)
    EXPECT_EQ(r.info[i].rfind("info depth " + std::to_string(i + 1) + " score cp ", 0), 0u) << r.info[i];
  EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << r.bestmove;
  EXPECT_TRUE(contains(r.bestmove, " ponder ")) << r.bestmove;  // the line's second move, legal after the first
}

// The bench positions at depth 10 give the bench signature, as xboard mode's
// "sd 10" does: the UCI mode's search is the same search.
TEST(Uci, GoDepth10GivesTheBenchSignature) {
#ifdef QUORVANE_SANITIZED
  GTEST_SKIP() << "depth 10 on 16 positions is for the optimised build";
#endif
  const std::vector<PerftCase> positions = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft.epd");
  ASSERT_GE(positions.size(), 16u);
  unsigned long long total = 0;
  for (size_t i = 0; i < 16; i++) total += uciSearch("position fen " + positions[i].fen, "go depth 10").nodes;
  EXPECT_EQ(total, 21397516ull);
}

TEST(Uci, MatesAndPositionsWithoutMoves) {
  struct Case {
    const char* fen;
    const char* go;
    const char* lastScore;  // in the last info line, or nullptr
    std::vector<std::string> lines;  // exact output, when there is no search
    const char* bestmove;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 8", "score mate 1 ", {}, "bestmove d1d8"},
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "go depth 4", "score mate -1 ", {}, "bestmove a8b8"},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go depth 5", nullptr,
       {"info string no legal move: checkmate", "bestmove 0000"}, nullptr},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000", nullptr,
       {"info string no legal move: stalemate", "bestmove 0000"}, nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    const Search r = uciSearch(std::string("position fen ") + c.fen, c.go, &out);
    if (c.lastScore) {
      ASSERT_FALSE(r.info.empty()) << out;
      EXPECT_TRUE(contains(r.info.back(), c.lastScore)) << r.info.back();
      EXPECT_EQ(r.bestmove.substr(0, std::strlen(c.bestmove)), c.bestmove) << out;
    } else {
      EXPECT_EQ(splitLines(out), c.lines) << c.fen;
    }
  }
}

TEST(Uci, BadPositionsLeaveADefinedState) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  EXPECT_EQ(ask(s, "position fen 8/8/8/8 w - - 0 1 moves e2e4\nisready", "readyok"),
            (std::vector<std::string>{"info string invalid FEN: 8/8/8/8 w - - 0 1; start position set", "readyok"}));
  EXPECT_EQ(ask(s, "position sideways\nisready", "readyok"),
            (std::vector<std::string>{"info string position needs startpos or fen: sideways; start position set",
                                      "readyok"}));
  EXPECT_EQ(ask(s, "position startpos moves e2e4 e7e5 e1e3 d2d4\nisready", "readyok"),
            (std::vector<std::string>{"info string illegal move e1e3; position after the last legal move", "readyok"}));
  EXPECT_EQ(ask(s, "position startpos moves e2e4 e7e5 Nf3 b8c6 banana\nisready", "readyok"),
            (std::vector<std::string>{"info string illegal move banana; position after the last legal move", "readyok"}));
  // The next position works, and so does a search.
  const Search r = readSearch(ask(s, "position startpos moves e2e4 e7e5\ngo depth 3", "bestmove"));
  EXPECT_EQ(r.info.size(), 3u);
  quitUci(s);

  // The position after the last legal move is the one searched.
  EXPECT_EQ(uciSearch("position startpos moves e2e4 e7e5 e1e3 d2d4", "go depth 5").nodes,
            uciSearch("position startpos moves e2e4 e7e5", "go depth 5").nodes);
  // A refused FEN leaves the start position (book off).
  EXPECT_EQ(uciSearch("position fen nonsense", "go depth 5").nodes,
            uciSearch("setoption name OwnBook value false\nposition startpos", "go depth 5").nodes);
}

TEST(Uci, BookMovesFromTheStartPositionOnly) {
  // quorbook.pgn lies in the source folder; it holds games for both colours.
  for (const char* moves : {"", " moves e2e4"}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s, QUORVANE_SOURCE_DIR));
    const std::vector<std::string> book = ask(s, std::string("position startpos") + moves + "\ngo depth 4", "bestmove");
    ASSERT_EQ(book.size(), 2u) << s.out;
    EXPECT_EQ(book[0], "info string book move");
    EXPECT_TRUE(std::regex_match(book[1], std::regex(R"(bestmove [a-h][1-8][a-h][1-8])"))) << book[1];
    // Off by the option, and off for a FEN position.
    EXPECT_EQ(readSearch(ask(s, std::string("setoption name OwnBook value false\nposition startpos") + moves +
                                    "\ngo depth 4", "bestmove")).info.size(), 4u);
    EXPECT_EQ(readSearch(ask(s, "setoption name OwnBook value true\nposition fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/"
                                "RNBQKBNR w KQkq - 0 1\ngo depth 4", "bestmove")).info.size(), 4u);
    sendLine(s, "quit");
    EXPECT_EQ(endSession(s), 0);
    expectOnlyUciOutput(s.out);
  }
}

// "movetime" is the time to search, spent to the end: the deepening goes on
// until the time stops the last iteration. Several times, as a search that
// gives up early can still end at the time when its last iteration runs long.
TEST(Uci, MoveTimeIsSpent) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  // The search ends at the time plus a poll interval (65,536 nodes), long in
  // a sanitizer build on a loaded machine; the wall time seen here gets a
  // wider margin still.
#ifdef QUORVANE_SANITIZED
  constexpr int pollMarginMs = 3000;
#else
  constexpr int pollMarginMs = 1000;
#endif
  for (const int moveTime : {600, 900, 1300, 1700, 2100}) {
    const auto start = std::chrono::steady_clock::now();
    const Search r = readSearch(ask(s, "go movetime " + std::to_string(moveTime), "bestmove"));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(r.info.empty());
    EXPECT_LE(lastInfoTime(r), moveTime + pollMarginMs) << r.info.back();
    // The engine keeps back the move overhead (20 ms) for the pipes.
    EXPECT_GE(ms, moveTime - 20 - 5) << moveTime;
    EXPECT_LT(ms, moveTime + 15000);
  }
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
}

TEST(Uci, ClockAndNodeLimits) {
  // The clock of the side to move counts: black's is short (a hard limit of
  // a fifth of it), white's would last for many seconds.
  const Search black = uciSearch("position startpos moves d2d4", "go wtime 600000 btime 3000 winc 0 binc 0");
  ASSERT_FALSE(black.info.empty());
  EXPECT_LE(lastInfoTime(black), 600 + 3000) << black.info.back();
  // A node limit stops the search within a poll interval of 1,024 nodes (and
  // their quiescence nodes) past it.
  const Search limited = uciSearch("position startpos moves e2e4", "go nodes 20000");
  EXPECT_GE(limited.nodes, 1000u);
  EXPECT_LT(limited.nodes, 20000u + 50000u);
  EXPECT_TRUE(std::regex_match(limited.bestmove, bestmoveLine));
}

TEST(Uci, StopAndReadinessDuringAnInfiniteSearch) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  const size_t from = s.out.size();
  sendLine(s, "go infinite");
  ASSERT_NE(waitForOutput(s, "info depth 4 ", LONG_WAIT_MS, from), std::string::npos) << s.out;
  // Answered by the running search, which goes on.
  const std::vector<std::string> ready = ask(s, "isready", "readyok");
  EXPECT_EQ(ready.back(), "readyok");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(contains(s.out.substr(from), "bestmove"));
  const Search r = readSearch(ask(s, "stop", "bestmove"));
  EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << r.bestmove;
  quitUci(s);

  // A mate found does not end the analysis: the deepening goes on past its
  // distance, and "bestmove" waits for "stop".
  ASSERT_TRUE(startUci(s));
  sendLine(s, "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  sendLine(s, "go infinite");
  ASSERT_NE(waitForOutput(s, "score mate 1 ", LONG_WAIT_MS), std::string::npos) << s.out;
  const size_t deeper = waitForOutput(s, "info depth 6 ", LONG_WAIT_MS);
  ASSERT_NE(deeper, std::string::npos) << s.out;
  EXPECT_TRUE(contains(s.out.substr(deeper - 13), "score mate 1 ")) << s.out;
  EXPECT_FALSE(contains(s.out, "bestmove"));
  EXPECT_EQ(ask(s, "isready\nstop", "bestmove").back(), "bestmove d1d8");
  quitUci(s);
}

TEST(Uci, PonderThenPonderhitOrStop) {
  const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
  // A ponder search that has reached its depth waits for the hit.
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendLine(s, position);
  sendLine(s, "go ponder depth 3 wtime 60000 btime 60000");
  ASSERT_NE(waitForOutput(s, "info depth 3 ", LONG_WAIT_MS), std::string::npos) << s.out;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(contains(s.out, "bestmove"));
  EXPECT_TRUE(std::regex_match(ask(s, "ponderhit", "bestmove").back(), bestmoveLine));
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);

  // Ponderhit during the search: the same search goes on under the clock (a
  // short one, counted from the start of pondering), without starting again
  // at depth 1, and ends by itself.
  ASSERT_TRUE(startUci(s));
  sendLine(s, position);
  sendLine(s, "go ponder wtime 2000 btime 2000");
  ASSERT_NE(waitForOutput(s, "info depth 5 ", LONG_WAIT_MS), std::string::npos) << s.out;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well past the clock's soft limit
  EXPECT_FALSE(contains(s.out, "bestmove"));
  const size_t hit = s.out.size();
  const std::vector<std::string> after = ask(s, "ponderhit", "bestmove", 60000);
  EXPECT_TRUE(std::regex_match(after.back(), bestmoveLine)) << after.back();
  EXPECT_FALSE(contains(s.out.substr(hit), "info depth 1 ")) << s.out.substr(hit);
  quitUci(s);

  // Stop ends a ponder search with its best move.
  ASSERT_TRUE(startUci(s));
  sendLine(s, position);
  sendLine(s, "go ponder wtime 60000 btime 60000");
  ASSERT_NE(waitForOutput(s, "info depth 4 ", LONG_WAIT_MS), std::string::npos) << s.out;
  EXPECT_TRUE(std::regex_match(ask(s, "stop", "bestmove").back(), bestmoveLine));
  // The engine is ready for the next position at once.
  const Search next = readSearch(ask(s, position + " f1c4 g8f6\ngo depth 3", "bestmove"));
  EXPECT_EQ(next.info.size(), 3u);
  quitUci(s);
}

TEST(Uci, QuitAndEndOfInputDuringASearch) {
  for (const char* ending : {"quit", "", "ponder"}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    sendLine(s, std::strcmp(ending, "ponder") == 0 ? "go ponder wtime 60000 btime 60000" : "go infinite");
    ASSERT_NE(waitForOutput(s, "info depth 3 ", LONG_WAIT_MS), std::string::npos) << s.out;
    if (std::strcmp(ending, "quit") == 0) sendLine(s, "quit");
    // Closing the input ends the program even while it searches.
    EXPECT_EQ(endSession(s, 30000), 0) << ending;
    expectOnlyUciOutput(s.out);
    EXPECT_TRUE(contains(s.out, "bestmove ")) << ending;
  }
}

// A command meant for the loop that arrives during a search ends the search
// (with its bestmove) and is carried out after it.
TEST(Uci, LoopCommandsDuringASearchWaitForIt) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  sendLine(s, "go infinite");
  ASSERT_NE(waitForOutput(s, "info depth 3 ", LONG_WAIT_MS), std::string::npos) << s.out;
  const std::vector<std::string> lines =
      ask(s, "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 3", "bestmove d1d8");
  int bestmoves = 0;
  for (const std::string& l : lines) bestmoves += l.rfind("bestmove", 0) == 0;
  EXPECT_EQ(bestmoves, 2);  // the infinite search's, then the new position's
  EXPECT_EQ(lines.back(), "bestmove d1d8");
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
}

// A book with texts that are no moves: xboard mode reports them while it
// loads, UCI mode keeps its output to the protocol (and says nothing on
// standard error either).
TEST(Uci, BookMessagesStayOffTheProtocol) {
  const std::string dir = makeTempDir();
  FILE* f = std::fopen((dir + "/quorbook.pgn").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("[White \"Quorvane\"]\n1.e4 zz9 *\n[Black \"Quorvane\"]\n1.e4 Ke7 *\n", f);
  std::fclose(f);
  const EngineRun xboard = runEngine("quit\n", {}, dir);
  EXPECT_EQ(xboard.out, "UNKNOWN COMMAND: zz9\n");
  EXPECT_EQ(xboard.err, "Illegal move: Ke7\n");
  const EngineRun uci = runEngine("uci\nquit\n", {"--uci"}, dir);
  EXPECT_EQ(uci.status, 0);
  EXPECT_EQ(uci.out.rfind("id name Quorvane", 0), 0u) << uci.out;
  EXPECT_EQ(uci.err, "");
  expectOnlyUciOutput(uci.out);
}

namespace {
// A legal game of the given number of plies: the knights go out and back.
std::string knightShuffle(int plies) {
  static const char* const cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string moves;
  for (int i = 0; i < plies; i++) moves += std::string(" ") + cycle[i % 4];
  return moves;
}

std::vector<std::string> goLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.rfind("info depth", 0) != 0) out.push_back(l);
  }
  return out;
}
}  // namespace

// The history holds ply indexes up to 1023. A game that reaches the last one
// is played up to it, even on a line too long to be read whole, and "go"
// there searches nothing (no ply past the history) and moves nothing.
TEST(Uci, GamesAtTheHistoryLimit) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  const std::vector<std::string> atLimit = {"info string game too long: the history holds no more moves",
                                            "bestmove 0000"};
  EXPECT_EQ(goLines(ask(s, "position startpos moves" + knightShuffle(1023) + "\ngo depth 3", "bestmove")), atLimit);
  // 1,680 plies: more than 8,190 characters.
  const std::string longGame = "position startpos moves" + knightShuffle(1680);
  ASSERT_GT(longGame.size(), 8190u);
  EXPECT_EQ(ask(s, "position startpos\n" + longGame + "\nisready", "readyok"),
            (std::vector<std::string>{"info string game too long at f6g8; position after the last move that fits",
                                      "readyok"}));
  EXPECT_EQ(goLines(ask(s, "go wtime 1000 btime 1000", "bestmove")), atLimit);
  // One ply short of the limit: a move, from a one-ply search.
  const Search r = readSearch(ask(s, "position startpos moves" + knightShuffle(1022) + "\ngo depth 3", "bestmove"));
  EXPECT_EQ(r.info.size(), 3u);
  EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << r.bestmove;
  quitUci(s);
}

// Lines at and past the reader's limit of 8,190 characters, one whose rest
// after the limit starts with a NUL byte, and input echoed in info strings
// with nothing but printable characters.
TEST(Uci, LongLinesAndControlBytes) {
  const std::string tooLong = "info string line too long, ignored";
  const struct {
    std::string lines;
    std::vector<std::string> reply;  // then "readyok"
  } cases[] = {
      {std::string(8183, ' ') + "isready", {}},
      {std::string(8184, ' ') + "isready\nisready", {tooLong}},
      {std::string(8190, 'a') + std::string(1, '\0') + "bbbbb\nisready", {tooLong}},
      {"position fen 8/8\rreadyok\nisready", {"info string invalid FEN: 8/8?readyok; start position set"}},
      {"\x1b[2Jhello\x07\nisready", {"info string unknown command: ?[2Jhello?"}},
  };
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.reply;
    expected.push_back("readyok");
    EXPECT_EQ(ask(s, c.lines, "readyok\n"), expected) << c.lines.substr(0, 40);
  }
  quitUci(s);
}

// A move word with anything after the move is refused like any other word
// that is no move; the moves before it stand.
TEST(Uci, MoveWordsWithTrailingJunkAreRefused) {
  struct Case {
    const char* word;
    const char* shown;
  } cases[] = {{"e7e5\x1b[A", "e7e5?[A"}, {"e7e5e", "e7e5e"}, {"e7e5q!", "e7e5q!"}, {"Nf6?", "Nf6?"}};
  for (const Case& c : cases) {
    std::string out;
    const Search r = uciSearch(std::string("position startpos moves e2e4 ") + c.word, "go depth 3", &out);
    EXPECT_EQ(splitLines(out)[0], std::string("info string illegal move ") + c.shown +
                                      "; position after the last legal move") << out;
    // Black is to move: the search is of the position after e2e4.
    EXPECT_TRUE(std::regex_match(r.bestmove, std::regex(R"(bestmove [a-h][78][a-h][1-8].*)"))) << r.bestmove;
  }
  // Both notations, with a promotion letter in either case, are still moves.
  EXPECT_EQ(uciSearch("position fen 8/P5k1/8/8/8/8/5Kp1/8 w - - 0 1 moves a7a8Q g2g1n Kxg1", "go depth 3").info.size(),
            3u);
}

// Limits below 1 ask for the smallest search, one iteration, not for a bare
// "go" and its seconds of thinking.
TEST(Uci, LimitsBelowOneSearchOneIteration) {
  for (const char* go : {"go movetime 0", "go movetime -100", "go depth 0", "go depth -3", "go nodes 0"}) {
    std::string out;
    const Search r = uciSearch("position startpos moves e2e4", go, &out);
    ASSERT_EQ(r.info.size(), 1u) << go << "\n" << out;
    EXPECT_EQ(r.info[0].rfind("info depth 1 ", 0), 0u) << go;
    EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << go;
  }
}

// A line that arrives in pieces during a search does not hold the search
// up: the bestmove comes on time, and the line is answered once it is whole.
TEST(Uci, AHalfLineDuringASearchWaitsForItsEnd) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  const size_t from = s.out.size();
  sendLine(s, "go movetime 200");
  ASSERT_EQ(write(s.toEngine, "isre", 4), 4);
  EXPECT_NE(waitForOutput(s, "bestmove", LONG_WAIT_MS, from), std::string::npos) << s.out.substr(from);
  EXPECT_FALSE(contains(s.out.substr(from), "readyok"));
  EXPECT_EQ(ask(s, "ady", "readyok").back(), "readyok");
  quitUci(s);
}

// Turning the book back on in the middle of a game brings it back for a
// game that is still in it.
TEST(Uci, OwnBookBackOnInTheMiddleOfAGame) {
  EngineSession s;
  ASSERT_TRUE(startUci(s, QUORVANE_SOURCE_DIR));
  const std::string position = "position startpos moves e2e4";
  EXPECT_EQ(readSearch(ask(s, "setoption name OwnBook value false\n" + position + "\ngo depth 3", "bestmove")).info.size(),
            3u);
  const std::vector<std::string> book =
      ask(s, "setoption name OwnBook value true\n" + position + "\ngo depth 3", "bestmove");
  ASSERT_EQ(book.size(), 2u) << s.out;
  EXPECT_EQ(book[0], "info string book move");
  quitUci(s);
}

namespace {
int infoCp(const std::string& line) { return std::stoi(infoField(line, "cp")); }

// The info lines of the last depth searched.
std::vector<std::string> lastDepthLines(const Search& r) {
  std::vector<std::string> lines;
  if (r.info.empty()) return lines;
  const std::string depth = infoField(r.info.back(), "depth");
  for (const std::string& l : r.info)
    if (infoField(l, "depth") == depth) lines.push_back(l);
  return lines;
}

// White mates at once (d1d8), wins the queen (b4a6) or the rook (c1a3); every
// other move does worse.
const std::string threeLevels = "position fen 6k1/5ppp/q7/8/1N6/r7/5PPP/2BR2K1 w - - 0 1";
}  // namespace

// Each iteration reports the k best root moves best first, each with its own
// exact score: the score each move gets when it is searched alone.
TEST(Uci, MultiPvLinesBestFirstWithExactScores) {
  std::string out;
  const Search r = uciSearch("setoption name MultiPV value 3\n" + threeLevels, "go depth 6", &out);
  ASSERT_EQ(r.info.size(), 18u) << out;  // three lines at each of six depths
  for (size_t i = 0; i < r.info.size(); i++) {
    EXPECT_EQ(infoField(r.info[i], "depth"), std::to_string(i / 3 + 1)) << r.info[i];
    EXPECT_EQ(infoField(r.info[i], "multipv"), std::to_string(i % 3 + 1)) << r.info[i];
  }
  const std::vector<std::string> last = lastDepthLines(r);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(infoField(last[0], "pv"), "d1d8");
  EXPECT_EQ(infoScore(last[0]), "mate 1");
  EXPECT_EQ(infoField(last[1], "pv"), "b4a6");
  EXPECT_EQ(infoField(last[2], "pv"), "c1a3");
  EXPECT_GT(infoCp(last[1]), infoCp(last[2]) + 300) << out;
  EXPECT_EQ(r.bestmove, "bestmove d1d8");
  for (int line : {1, 2}) {
    const std::string move = infoField(last[line], "pv");
    const Search alone = uciSearch(threeLevels, "go depth 6 searchmoves " + move);
    ASSERT_FALSE(alone.info.empty());
    EXPECT_EQ(infoScore(alone.info.back()), infoScore(last[line])) << move;
  }

  // With fewer legal moves than lines, a line per move (the king's three).
  const Search few = uciSearch("setoption name MultiPV value 5\nposition fen 7k/8/8/8/8/8/8/K7 b - - 0 1", "go depth 3");
  EXPECT_EQ(few.info.size(), 9u);
  EXPECT_EQ(lastDepthLines(few).size(), 3u);
}

// The ponder move is the reply the best line expects: its second move, or
// none when the line has one move (a mate in one, a line the hash table
// cut), never a move left behind by another line.
TEST(Uci, PonderMoveComesFromTheBestLine) {
  const std::string knights = "position fen 8/8/4k3/3Nn3/3nN3/4K3/8/8 w - - 0 1";
  const struct {
    std::string setup;
    const char* go;
  } cases[] = {
      {"setoption name MultiPV value 3\n" + knights, "go depth 1"},
      {"setoption name MultiPV value 3\n" + knights, "go depth 2"},
      {"setoption name MultiPV value 4\n" + knights, "go depth 3"},
      {"setoption name MultiPV value 2\n" + threeLevels, "go depth 2"},
      {"setoption name MultiPV value 3\n" + threeLevels, "go depth 4 searchmoves c1a3 b4a6 d1d8"},
      {threeLevels, "go depth 3"},
      {knights, "go depth 4"},
  };
  for (const auto& c : cases) {
    std::string out;
    const Search r = uciSearch(c.setup, c.go, &out);
    ASSERT_FALSE(r.info.empty()) << out;
    const std::string best = lastDepthLines(r).front();
    const std::string line = best.substr(best.find(" pv ") + 4);
    const size_t second = line.find(' ');
    const std::string expected =
        second == std::string::npos ? "bestmove " + line
                                    : "bestmove " + line.substr(0, second) + " ponder " +
                                          line.substr(second + 1, line.find(' ', second + 1) - second - 1);
    EXPECT_EQ(r.bestmove, expected) << c.go << "\n" << out;
  }
}

TEST(Uci, SearchMovesRestrictTheRoot) {
  struct Case {
    const char* setup;
    const char* go;
    std::vector<std::string> firstMoves;  // of the last depth's lines, in order
    std::vector<std::string> infoStrings;
  } cases[] = {
      // Alone, and with other parameters after the list and before it.
      {"", "go depth 5 searchmoves c1a3", {"c1a3"}, {}},
      {"", "go searchmoves h2h3 c1a3 depth 5", {"c1a3"}, {}},
      {"", "go nodes 3000 searchmoves h2h3", {"h2h3"}, {}},
      // With MultiPV: the lines come from the list only, as many as it has.
      {"setoption name MultiPV value 5\n", "go depth 5 searchmoves h2h3 c1a3 b4a6", {"b4a6", "c1a3", "h2h3"}, {}},
      // Illegal and malformed moves are named and ignored; none legal: every move.
      {"", "go depth 5 searchmoves e1e2 c1a3 zz",
       {"c1a3"},
       {"info string searchmoves: e1e2 is no legal move, ignored", "info string searchmoves: zz is no legal move, ignored"}},
      {"", "go depth 5 searchmoves a1a8",
       {"d1d8"},
       {"info string searchmoves: a1a8 is no legal move, ignored",
        "info string searchmoves: no legal move given, every move searched"}},
  };
  for (const Case& c : cases) {
    std::string out;
    const Search r = uciSearch(c.setup + threeLevels, c.go, &out);
    std::vector<std::string> firstMoves, infoStrings;
    for (const std::string& l : lastDepthLines(r)) firstMoves.push_back(infoField(l, "pv"));
    for (const std::string& l : splitLines(out))
      if (l.rfind("info string", 0) == 0) infoStrings.push_back(l);
    EXPECT_EQ(firstMoves, c.firstMoves) << c.go << "\n" << out;
    EXPECT_EQ(infoStrings, c.infoStrings) << c.go;
    EXPECT_EQ(r.bestmove.substr(0, 13), "bestmove " + c.firstMoves[0]) << c.go;
    for (const std::string& l : r.info)  // every depth, not only the last
      EXPECT_NE(std::find(c.firstMoves.begin(), c.firstMoves.end(), infoField(l, "pv")), c.firstMoves.end()) << l;
  }
}

// Past a second the search says which root move it is on (a few times a
// second at most) and the iteration lines say how full the hash tables are.
TEST(Uci, LongSearchReportsCurrentMoveAndHashFull) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  const auto start = std::chrono::steady_clock::now();
  sendLine(s, "go infinite");
  ASSERT_NE(waitForOutput(s, " hashfull ", LONG_WAIT_MS), std::string::npos) << s.out;
  ASSERT_NE(waitForOutput(s, "info currmove ", LONG_WAIT_MS), std::string::npos) << s.out;
  const std::vector<std::string> lines = ask(s, "stop", "bestmove");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  expectOnlyUciOutput(s.out);

  int currmoves = 0, withHashFull = 0;
  for (const std::string& l : splitLines(s.out)) {
    if (std::regex_match(l, currmoveLine)) currmoves++;
    if (!std::regex_match(l, infoLine)) continue;
    const int time = std::stoi(infoField(l, "time"));
    const std::string full = infoField(l, "hashfull");
    EXPECT_EQ(full.empty(), time < 1000) << l;
    if (!full.empty()) {
      withHashFull++;
      EXPECT_GT(std::stoi(full), 0) << l;
      EXPECT_LE(std::stoi(full), 1000) << l;
    }
  }
  EXPECT_GE(withHashFull, 1);
  EXPECT_GE(currmoves, 1);
  // None in the first second, then at least a quarter of a second apart.
  EXPECT_LE(currmoves, ms / 250 + 1) << s.out;
}

// With "infinite" the clock words of the command are no limit: the search
// goes on well past the time they would give it, until "stop".
TEST(Uci, InfiniteSearchIgnoresTheClock) {
  for (const char* go : {"go infinite wtime 3000 btime 3000", "go wtime 2000 btime 2000 winc 100 binc 100 infinite",
                         "go infinite movetime 300", "go movetime 300 infinite"}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    sendLine(s, "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    sendLine(s, go);
    // An iteration ends at 1.5 s or later, over twice the longest budget
    // above (a fifth of the clock, the move time).
    size_t at = 0;
    int time = 0;
    while (time < 1500 && (at = waitForOutput(s, "info depth ", LONG_WAIT_MS, at)) != std::string::npos)
      time = std::stoi(infoField(s.out.substr(at, s.out.find('\n', at) - at), "time"));
    EXPECT_GE(time, 1500) << go << "\n" << s.out;
    EXPECT_FALSE(contains(s.out, "bestmove")) << go;
    EXPECT_TRUE(std::regex_match(ask(s, "stop", "bestmove").back(), bestmoveLine)) << go;
    quitUci(s);
  }
}

// Analysis (the option, or "go infinite") shows the engine's own search,
// never a book move.
TEST(Uci, AnalysisUsesNoBook) {
  EngineSession s;
  ASSERT_TRUE(startUci(s, QUORVANE_SOURCE_DIR));  // where quorbook.pgn lies
  EXPECT_EQ(readSearch(ask(s, "setoption name UCI_AnalyseMode value true\nposition startpos\ngo depth 3", "bestmove"))
                .info.size(),
            3u);
  sendLine(s, "setoption name UCI_AnalyseMode value false\nposition startpos\ngo infinite");
  ASSERT_NE(waitForOutput(s, "info depth 2 ", LONG_WAIT_MS), std::string::npos) << s.out;
  EXPECT_TRUE(std::regex_match(ask(s, "stop", "bestmove").back(), bestmoveLine));
  // Out of analysis the book answers again.
  EXPECT_EQ(ask(s, "position startpos\ngo depth 3", "bestmove").front(), "info string book move");
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  EXPECT_EQ(s.out.find("book move"), s.out.rfind("book move")) << s.out;  // that once only
}

// Search threads. The suite name Threads is what the ThreadSanitizer build
// runs (make test-tsan).
namespace {
const char* const middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string bestmoveOf(const std::string& line) { return line.size() > 9 ? line.substr(9, line.find(' ', 9) - 9) : ""; }

// xboard mode as the judge: the move played in the position is legal.
bool legalIn(const std::string& fen, const std::string& move) {
  const EngineRun run = runEngine("force\nsetboard " + fen + "\n" + move + "\nquit\n");
  if (run.status != 0) ADD_FAILURE() << "the engine that checks " << move << " ended with status " << run.status << ": " << run.err;
  return run.status == 0 && run.err.empty() && !move.empty();
}
}  // namespace

// One thread is the search of xboard mode node for node, whether it is the
// default, a command-line or option setting after helpers existed, or a Hash
// value with the default table sizes.
TEST(Threads, OneThreadIsTheSearchOfXboardMode) {
  const std::string position = std::string("position fen ") + middlegame;
  const auto [move, nodes] = xboardSearch(middlegame, {}, 6);
  const std::vector<std::string> setups[] = {
      {"--threads", "1", "--hash", "48"},
      {"--threads", "3"},
  };
  for (const auto& extra : setups) {
    const Search r = uciSearch("setoption name Threads value 1\nsetoption name Hash value 50\n" + position, "go depth 6",
                               nullptr, extra);
    EXPECT_EQ(r.nodes, nodes) << extra[1];
    EXPECT_EQ(bestmoveOf(r.bestmove), move) << r.bestmove;
  }
}

// With helpers the engine still plays legal moves, reports the nodes of all
// threads, keeps "go movetime" and takes Threads, Hash and Clear Hash between
// searches.
TEST(Threads, HelpersPlayLegalMovesKeepTheTimeAndTakeNewSettings) {
  EngineSession s;
  ASSERT_TRUE(startUci(s, "", {"--threads", "4"}));
  EXPECT_TRUE(contains(joinedLines(ask(s, "uci", "uciok")), "option name Threads type spin default 4 ")) << s.out;
  struct Step {
    const char* settings;
    const char* fen;
    const char* go;
  } steps[] = {
      {"", middlegame, "go depth 7"},
      {"setoption name Threads value 2\nsetoption name Hash value 1", "8/P5k1/8/8/8/8/5Kp1/8 w - - 0 1", "go depth 9"},
      {"setoption name Clear Hash\nsetoption name Threads value 4\nsetoption name Hash value 200",
       "r3k2r/pppq1ppp/2n2n2/2bpp3/2BPP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", "go depth 7"},
      {"setoption name Threads value 1", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 4"},
  };
  for (const Step& step : steps) {
    const Search r = readSearch(
        ask(s, std::string(step.settings) + "\nposition fen " + step.fen + "\n" + step.go, "bestmove"));
    ASSERT_FALSE(r.info.empty()) << step.fen;
    EXPECT_TRUE(legalIn(step.fen, bestmoveOf(r.bestmove))) << step.fen << ": " << r.bestmove;
  }
  EXPECT_EQ(ask(s, "isready", "readyok").back(), "readyok");

  // The movetime limit holds with helpers running (the margin as in
  // Uci.MoveTimeIsSpent).
#ifdef QUORVANE_SANITIZED
  constexpr int pollMarginMs = 3000;
#else
  constexpr int pollMarginMs = 1000;
#endif
  sendLine(s, "setoption name Threads value 4");
  sendLine(s, std::string("position fen ") + middlegame);
  const auto start = std::chrono::steady_clock::now();
  const Search timed = readSearch(ask(s, "go movetime 600", "bestmove"));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(timed.info.empty());
  EXPECT_LE(lastInfoTime(timed), 600 + pollMarginMs) << timed.info.back();
  EXPECT_GE(ms, 300);
  EXPECT_LT(ms, 15000);
  EXPECT_TRUE(legalIn(middlegame, bestmoveOf(timed.bestmove))) << timed.bestmove;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  expectOnlyUciOutput(s.out);
}

// Helpers stop with the main thread: on "stop" during an infinite search, on
// "ponderhit" and "stop" of a ponder search, and on "quit" or the end of input.
TEST(Threads, StopPonderAndQuitWithHelpersRunning) {
  const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
  struct Case {
    const char* go;
    const char* ending;  // sent once depth 4 is reported; "" closes the input
    const char* expected;
  } cases[] = {
      {"go infinite", "stop", "bestmove"},
      {"go ponder wtime 2000 btime 2000", "ponderhit", "bestmove"},
      {"go ponder wtime 60000 btime 60000", "stop", "bestmove"},
      {"go infinite", "quit", ""},
      {"go ponder wtime 60000 btime 60000", "", ""},
  };
  for (const char* threads : {"2", "4"}) {
    for (const Case& c : cases) {
      EngineSession s;
      ASSERT_TRUE(startUci(s, "", {"--threads", threads}));
      sendLine(s, position);
      sendLine(s, c.go);
      ASSERT_NE(waitForOutput(s, "info depth 4 ", LONG_WAIT_MS), std::string::npos) << s.out;
      if (*c.expected) {
        const Search r = readSearch(ask(s, c.ending, c.expected, 60000));
        EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << c.go << " / " << c.ending << ": " << r.bestmove;
        // The next search starts at once, helpers and all.
        EXPECT_EQ(readSearch(ask(s, position + " f1c4 g8f6\ngo depth 4", "bestmove")).info.size(), 4u);
        sendLine(s, "quit");
      } else if (*c.ending) {
        sendLine(s, c.ending);
      }
      EXPECT_EQ(endSession(s, 30000), 0) << threads << " " << c.go << " / " << c.ending;
      EXPECT_TRUE(contains(s.out, "bestmove ")) << c.go;
      expectOnlyUciOutput(s.out);
    }
  }
}

// The main search takes the iterations helpers finish before it: in searches
// long enough for that to happen, every depth up to the limit is still shown
// once and in order, each line's move is legal, and the move played is the
// first of the last line.
TEST(Threads, HelpersFinishedIterationsStandInTheMainSearch) {
  const char* const fens[] = {middlegame, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                              "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
  for (const char* fen : fens) {
    const Search r = uciSearch(std::string("position fen ") + fen, "go depth 10", nullptr, {"--threads", "4"});
    ASSERT_FALSE(r.info.empty()) << fen;
    ASSERT_EQ(r.info.size(), 10u) << r.info.back();
    for (size_t i = 0; i < r.info.size(); i++) {
      EXPECT_EQ(infoField(r.info[i], "depth"), std::to_string(i + 1)) << r.info[i];
      EXPECT_TRUE(legalIn(fen, infoField(r.info[i], "pv"))) << r.info[i];
    }
    EXPECT_EQ(bestmoveOf(r.bestmove), infoField(r.info.back(), "pv")) << fen;
  }
}

// A hash size the system cannot give: the engine says so and goes on with the
// tables it had (the same search as before, node for node), in UCI mode in an
// info string, in xboard mode (--hash) on standard error.
TEST(Hash, ASizeTheSystemCannotGiveKeepsTheTablesItHad) {
#ifdef QUORVANE_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit leaves";
#endif
  const auto [move, nodes] = xboardSearch(middlegame, {}, 6);
  // The engines started here get 4 GB of address space, far below 64 GB.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
  rlimit low = old;
  low.rlim_cur = rlim_t{4} << 30;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &low), 0);
  EngineSession s;
  const bool started = startUci(s);
  const EngineRun xboard = runEngine("protover 2\nquit\n", {"--hash", "65536"});
  ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
  ASSERT_TRUE(started);

  EXPECT_EQ(ask(s, "setoption name Hash value 65536\nisready", "readyok"),
            (std::vector<std::string>{"info string not enough memory for a hash of 65536 MB, the tables keep 48 MB",
                                      "readyok"}));
  const Search r = readSearch(ask(s, std::string("position fen ") + middlegame + "\ngo depth 6", "bestmove"));
  EXPECT_EQ(r.nodes, nodes);
  EXPECT_EQ(bestmoveOf(r.bestmove), move);
  EXPECT_TRUE(contains(joinedLines(ask(s, "uci", "uciok")), "option name Hash type spin default 48 ")) << s.out;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);

  EXPECT_EQ(xboard.status, 0);
  EXPECT_EQ(xboard.err, "Not enough memory for a hash of 65536 MB, using 48 MB\n");
  EXPECT_TRUE(contains(xboard.out, "feature ")) << xboard.out;
}

// The switches take a number in their range, and may stand before or after
// the others; anything else is refused before start-up.
TEST(Hash, SwitchesTakeANumberInTheirRange) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--threads", "0"}, {"--threads", "257"}, {"--threads", "2x"}, {"--uci", "--hash"}, {"--hash", "0"},
           {"--hash", "65537"}}) {
    const EngineRun run = runEngine("uci\nquit\n", args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "") << args[1];
    EXPECT_NE(run.err.find("takes a number from "), std::string::npos) << run.err;
  }
  const EngineRun uci = runEngine("uci\nquit\n", {"--hash", "1", "--uci", "--threads", "256"});
  EXPECT_EQ(uci.status, 0);
  EXPECT_TRUE(contains(uci.out, "option name Threads type spin default 256 min 1 max 256\n")) << uci.out;
  EXPECT_TRUE(contains(uci.out, "option name Hash type spin default 1 min 1 max 65536\n")) << uci.out;
  const EngineRun xboard = runEngine("protover 2\nquit\n", {"--threads", "2", "--hash", "16"});
  EXPECT_EQ(xboard.status, 0);
  EXPECT_TRUE(contains(xboard.out, "feature ")) << xboard.out;
  EXPECT_EQ(xboard.err, "");
}

// With helpers the lines and the restricted root are the main search's: each
// iteration still reports the three lines of the position, the mate first,
// and a restricted search plays only moves of its list.
TEST(Threads, HelpersSearchTheSameLinesAndRootMoves) {
  const Search lines =
      uciSearch("setoption name MultiPV value 3\n" + threeLevels, "go depth 6", nullptr, {"--threads", "4"});
  ASSERT_EQ(lines.info.size(), 18u);
  const std::vector<std::string> last = lastDepthLines(lines);
  EXPECT_EQ(infoScore(last[0]), "mate 1");
  EXPECT_EQ(infoField(last[1], "pv"), "b4a6");
  EXPECT_EQ(infoField(last[2], "pv"), "c1a3");
  EXPECT_EQ(lines.bestmove, "bestmove d1d8");
  const Search restricted = uciSearch(threeLevels, "go depth 8 searchmoves h2h3 c1a3", nullptr, {"--threads", "4"});
  for (const std::string& l : restricted.info) {
    const std::string first = infoField(l, "pv");
    EXPECT_TRUE(first == "h2h3" || first == "c1a3") << l;
  }
  EXPECT_EQ(restricted.bestmove.substr(0, 13), "bestmove c1a3") << restricted.bestmove;
}

// The UCI "bench" prints the command line's bench, with one thread and the
// default hash whatever the settings (which it keeps), and leaves the engine
// ready for the next position, also for one that adds moves to the last one.
TEST(Uci, BenchCommand) {
  const auto searched = [](const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (l.rfind("Nodes searched: ", 0) == 0) return l;
    return std::string("no total");
  };
  const std::string threads = "3";
  const std::string expected = searched(splitLines(runEngine("", {"bench", "4"}).out));
  EXPECT_EQ(searched(splitLines(runEngine("", {"--threads", threads, "--hash", "7", "bench", "4"}).out)), expected);
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  EXPECT_EQ(searched(ask(s, "setoption name Threads value " + threads +
                                "\nsetoption name Hash value 9\nposition startpos\nbench 4",
                         "Nodes/second: ")),
            expected);
  const std::string options = joinedLines(ask(s, "uci", "uciok"));  // the settings kept
  EXPECT_TRUE(contains(options, "option name Threads type spin default " + threads + " ")) << options;
  EXPECT_TRUE(contains(options, "option name Hash type spin default 9 ")) << options;
  const std::vector<std::string> after = ask(s, "position startpos moves e2e4 e7e5\ngo depth 3", "bestmove");
  EXPECT_EQ(readSearch(after).info.size(), 3u);
  for (const std::string& l : after) EXPECT_NE(l.rfind("info string", 0), 0u) << l;  // no move refused
  sendLine(s, "quit");  // (the bench's lines are no UCI output)
  EXPECT_EQ(endSession(s), 0);
}

// A limited strength: the level's few nodes (every finished iteration lies
// below them), a person's time for the move, and "stop" still answered at
// once while the engine waits.
TEST(Uci, StrengthLimitReachesTheSearchAndKeepsAPace) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  // A search of two threads first: the level searches alone, and counts
  // none of the helpers' nodes.
  ask(s, "setoption name OwnBook value false\nsetoption name Threads value 2\nposition startpos\ngo depth 6",
      "bestmove");
  ask(s, "setoption name UCI_LimitStrength value true\n"
         "setoption name UCI_Elo value 800\nposition startpos moves e2e4\nisready",
      "readyok");
  const auto start = std::chrono::steady_clock::now();
  const Search r = readSearch(ask(s, "go wtime 60000 btime 60000", "bestmove"));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(r.info.empty());
  // (Counted every 32 nodes: an iteration may end a few past the budget.)
  EXPECT_LT(r.nodes, levelSettings(800).nodes + 32) << r.info.back();
  EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << r.bestmove;
  EXPECT_GE(ms, 600);  // a third of the soft limit of 1,875 ms
  sendLine(s, "go wtime 600000 btime 600000");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto stopped = std::chrono::steady_clock::now();
  EXPECT_TRUE(std::regex_match(readSearch(ask(s, "isready\nstop", "bestmove")).bestmove, bestmoveLine));
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped).count(),
            3000);  // the wait would have lasted 6 s
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  expectOnlyUciOutput(s.out);
}

// With the limit off the level settings change nothing, node for node; "--elo"
// turns it on and shows as the options' defaults.
TEST(Uci, StrengthLimitOffIsTheFullSearchAndEloSwitchSetsIt) {
  const std::string position = "position startpos moves e2e4 e7e5 g1f3";
  const Search plain = uciSearch(position, "go depth 7");
  const Search offAgain = uciSearch("setoption name UCI_Elo value 900\nsetoption name UCI_LimitStrength value true\n"
                                    "setoption name UCI_LimitStrength value false\n" + position,
                                    "go depth 7");
  // Line for line but for the clock's words (and the hash fill of a search
  // slowed past a second).
  const auto untimed = [](std::vector<std::string> lines) {
    for (std::string& line : lines) line = withoutTimes(line);
    return lines;
  };
  EXPECT_EQ(untimed(offAgain.info), untimed(plain.info));
  EXPECT_EQ(offAgain.bestmove, plain.bestmove);

  EngineSession s;
  ASSERT_TRUE(startSession(s, {"--uci", "--elo", "1000"}));
  const std::vector<std::string> options = ask(s, "uci", "uciok");
  EXPECT_NE(std::find(options.begin(), options.end(), "option name UCI_LimitStrength type check default true"),
            options.end());
  EXPECT_NE(std::find(options.begin(), options.end(), "option name UCI_Elo type spin default 1000 min 800 max 2800"),
            options.end());
  const Search level = readSearch(ask(s, position + "\ngo depth 7", "bestmove"));
  ASSERT_FALSE(level.info.empty());
  // A level looks at its count every 32 main-search nodes, so it may pass its
  // budget by the quiescence nodes of the last few: a few per cent at most.
  EXPECT_LE(level.nodes, levelSettings(1000).nodes * 105 / 100) << level.info.back();
  EXPECT_LT(level.nodes, plain.nodes) << level.info.back();
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
}

// UCI_Elo outside its range plays the nearest level and says so, as the other
// spin options do; the option's default shows the level now set.
TEST(Uci, EloOutsideItsRangeIsClamped) {
  const struct {
    const char* value;
    const char* shown;
    bool clamped;
  } cases[] = {{"2801", "2800", true}, {"99999", "2800", true}, {"2800", "2800", false},
               {"2001", "2001", false}, {"799", "800", true},   {"-5", "800", true}};
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  for (const auto& c : cases) {
    std::vector<std::string> answer{"readyok"};
    if (c.clamped)
      answer.insert(answer.begin(), std::string("info string UCI_Elo ") + c.value + " is out of range (800 to 2800), using " +
                                        c.shown);
    EXPECT_EQ(ask(s, std::string("setoption name UCI_Elo value ") + c.value + "\nisready", "readyok"), answer)
        << c.value;
    const std::vector<std::string> options = ask(s, "uci", "uciok");
    const std::string line = std::string("option name UCI_Elo type spin default ") + c.shown + " min 800 max 2800";
    EXPECT_NE(std::find(options.begin(), options.end(), line), options.end()) << c.value;
  }
  quitUci(s);
}

namespace {
const std::string levelOn = "setoption name OwnBook value false\nsetoption name UCI_LimitStrength value true\n";

std::string atLevel(int elo) { return levelOn + "setoption name UCI_Elo value " + std::to_string(elo) + "\n"; }
}  // namespace

// A level chooses among the "searchmoves" moves only, however its candidates
// and blind spots fall, and says why it thinks they are good: its lines too
// start with them.
TEST(Uci, LevelChoosesAmongTheSearchMoves) {
  const struct {
    int elo;
    std::string position;
    const char* go;
    std::vector<std::string> allowed;
  } cases[] = {
      {2000, "position startpos", "go depth 6 searchmoves a2a3", {"a2a3"}},
      {800, threeLevels, "go depth 5 searchmoves h2h3 c1a3", {"h2h3", "c1a3"}},
      {1400, "position startpos moves e2e4 e7e5", "go nodes 5000 searchmoves a2a3 h2h4 b1a3 g1h3",
       {"a2a3", "h2h4", "b1a3", "g1h3"}},
  };
  for (const auto& c : cases) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ask(s, atLevel(c.elo) + c.position + "\nisready", "readyok");
    for (int i = 0; i < 4; i++) {  // the level's choice is a random one
      const Search r = readSearch(ask(s, c.go, "bestmove"));
      const std::string move = bestmoveOf(r.bestmove);
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), move), c.allowed.end()) << c.go << ": " << r.bestmove;
      for (const std::string& l : r.info)
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), infoField(l, "pv")), c.allowed.end()) << l;
    }
    quitUci(s);
  }
}

// A level stopped before any root move of its first iteration is done still
// plays a move of "searchmoves", not one an earlier search's lines point to:
// here the one move allowed, after a search of four lines in another
// position (the "stop" waits in the input when the search starts).
TEST(Uci, ALevelStoppedAtOnceStillPlaysASearchMove) {
  EngineSession s;
  ASSERT_TRUE(startUci(s));
  ask(s, atLevel(800) + "position startpos\ngo depth 2", "bestmove");
  for (int i = 0; i < 3; i++) {
    const Search r = readSearch(ask(s,
                                    "position fen 4Qr2/4q3/qQ2R3/5qQ1/1qk1q3/8/8/R2b2K1 w - - 0 1\n"
                                    "go searchmoves e6c6\nstop",
                                    "bestmove"));
    EXPECT_EQ(bestmoveOf(r.bestmove), "e6c6") << r.bestmove;
  }
  quitUci(s);
}

// "go infinite" deepens past a mate found at every level as at full
// strength, until "stop" (a level below the top until its nodes are spent).
TEST(Uci, ALevelsInfiniteSearchDeepensPastAMate) {
  for (const int elo : {800, LEVEL_MAX_ELO}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ask(s, atLevel(elo) + "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nisready", "readyok");
    sendLine(s, "go infinite");
    // (At 800 its nodes take it to depth 4 or 5; the mate, when seen, is found at depth 1.)
    EXPECT_NE(waitForOutput(s, "info depth 3 ", 30000), std::string::npos) << elo << "\n" << s.out;
    ask(s, "stop", "bestmove");
    const Search r = readSearch(splitLines(s.out));  // every line of the search
    EXPECT_TRUE(std::regex_match(r.bestmove, bestmoveLine)) << r.bestmove;
    if (elo == LEVEL_MAX_ELO) {
      ASSERT_FALSE(r.info.empty());
      EXPECT_TRUE(contains(r.info.back(), " score mate 1 ")) << r.info.back();
      EXPECT_EQ(bestmoveOf(r.bestmove), "d1d8");
    }
    quitUci(s);
  }
}

// Once a search has ended nothing more is said about its root moves: not
// while a level waits for a person's time (past the first second, when the
// reports would begin), not after a ponder hit. The level's search itself
// is over within a few thousand nodes.
TEST(Uci, NoCurrentMoveAfterTheSearchEnds) {
  for (const char* ponder : {"", "ponder "}) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ask(s, atLevel(1200) + "position startpos\nisready", "readyok");
    sendLine(s, std::string("go ") + ponder + "wtime 300000 btime 300000");
    if (*ponder) {
      ASSERT_NE(waitForOutput(s, "info depth ", LONG_WAIT_MS), std::string::npos) << s.out;
      sendLine(s, "ponderhit");
    }
    // A third of the soft limit of 9.4 s.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(waitForOutput(s, "bestmove", LONG_WAIT_MS), std::string::npos) << s.out;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
              1500);
    EXPECT_FALSE(contains(s.out, "currmove")) << ponder << "\n" << s.out;
    quitUci(s);
  }
}

// Two engines started in the same millisecond (a tournament manager starting
// both sides) still make choices of their own: here every engine's clock
// reads alike, stepping back a millisecond per reading from the same value.
TEST(Uci, LevelsStartedTogetherChooseApart) {
  if (windowsEngineUnderTest()) GTEST_SKIP() << "the clock is replaced by preloading, a Linux loader's feature";
  const PreloadedLibrary clock(QUORVANE_CLOCK_SHIM);  // a clock that reads alike in every process
  std::vector<std::string> choices;
  for (int engine = 0; engine < 6; engine++) {
    EngineSession s;
    ASSERT_TRUE(startUci(s));
    ask(s, atLevel(800) + "isready", "readyok");
    std::string moves;
    // Without a clock limit the level neither watches the clock nor waits.
    for (const char* position : {"startpos", "startpos moves e2e4", "startpos moves d2d4 d7d5"})
      moves += bestmoveOf(readSearch(ask(s, std::string("position ") + position + "\ngo depth 4", "bestmove")).bestmove) + " ";
    quitUci(s);
    choices.push_back(moves);
  }
  EXPECT_NE(std::count(choices.begin(), choices.end(), choices[0]), 6) << choices[0];
}
