// Robustness of the real binary: over-long input lines, NUL bytes and bytes
// above 127, end of input in every state, games that reach the end of the
// history arrays (also while thinking), reversible runs past what a history
// entry can carry, and malformed positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

using namespace std::string_literals;

namespace {
constexpr int LONG_WAIT_MS = 120000;  // generous: the sanitizer build on a loaded machine is slow

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const KIWIPETE_PERFT_3 = "Depth: 1 Nodes: 48\nDepth: 2 Nodes: 2039\nDepth: 3 Nodes: 97862\n";
const char* const MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
  return n;
}

// The texts of the "move " lines, in order.
std::vector<std::string> enginesMoves(const std::string& out) {
  std::vector<std::string> moves;
  for (const std::string& line : splitLines(out))
    if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
  return moves;
}

// "perft" lines of a freshly set-up position: the reference that a position
// reached by a long game must match.
std::string perftOf(const std::string& fen, int depth) {
  return runEngine("force\nsetboard " + fen + "\nsd " + std::to_string(depth) + "\nperft\n").out;
}

// The legal moves of a position in coordinate text, from its divide lines.
std::vector<std::string> legalMoves(const std::string& fen) {
  std::vector<std::string> moves;
  for (const std::string& line : splitLines(runEngine("force\nsetboard " + fen + "\nsd 2\ndivide\n").out))
    moves.push_back(line.substr(0, line.find(' ')));
  return moves;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string unknown(const std::string& line) { return "UNKNOWN COMMAND: " + line + "\n"; }
std::string illegal(const std::string& line) { return "Illegal move: " + line + "\n"; }

struct ScriptCase {
  const char* name;
  std::string input;  // after "force"
  std::string out;
  std::string err;
};

void expectScript(const ScriptCase& c) {
  const EngineRun run = runEngine("force\n" + c.input);
  EXPECT_FALSE(run.timedOut) << c.name;
  EXPECT_EQ(run.status, 0) << c.name;
  EXPECT_EQ(run.out, c.out) << c.name;
  EXPECT_EQ(run.err, c.err) << c.name;
}
}  // namespace

// A line is read in pieces of at most 254 characters; each piece is answered
// as the loop answers any line. Where a piece holds a move, the move is played
// (shown by the legality of the moves after it).
TEST(Robustness, LongLinesArriveAsSeveralLines) {
  const std::string z250(250, 'z'), z252(252, 'z'), z253(253, 'z'), z254(254, 'z');
  const ScriptCase cases[] = {
      {"253 characters fit one line", z253 + "\n", unknown(z253 + "\n"), ""},
      {"the line end of a 254-character line arrives alone", z254 + "\n", unknown(z254) + unknown("\n"), ""},
      {"a command followed by garbage", "sd 2" + std::string(300, 'x') + "\nperft\n",
       unknown(std::string(50, 'x') + "\n") + "Depth: 1 Nodes: 20\nDepth: 2 Nodes: 400\n", ""},
      {"a command cut by the limit takes its number from the first piece",
       "sd 1" + std::string(250, ' ') + "5\nperft\n", unknown("5\n") + "Depth: 1 Nodes: 20\n", ""},
      {"a move at the start of the second piece is played", z254 + "e2e4\ne7e5\nKe2\n", unknown(z254), ""},
      {"a move split by the limit: its tail is a move of its own", z252 + "e2e4\ne7e5\n", unknown(z252 + "e2"),
       ""},
      {"a move at the end of a 254-character line is part of the text", z250 + "e2e4\ne7e5\n",
       unknown(z250 + "e2e4") + unknown("\n"), illegal("e7e5\n")},
      {"a move padded to 254 characters is played", "e2e4" + std::string(250, ' ') + "\ne7e5\n", unknown("\n"),
       ""},
      {"quit followed by garbage ends the program", "quit" + std::string(400, 'x') + "\nhello\n", "", ""},
  };
  for (const ScriptCase& c : cases) expectScript(c);

  // A very long line: 19 full pieces and the rest.
  std::string many;
  for (int i = 0; i < 19; i++) many += unknown(std::string(254, 'a'));
  many += unknown(std::string(5000 - 19 * 254, 'a') + "\n");
  expectScript({"5000 characters", std::string(5000, 'a') + "\nquit\nhello\n", many, ""});
}

// A NUL byte ends the line as the engine sees it (the rest of that line is
// dropped); bytes above 127 are no letters, digits or blanks of any command,
// move or FEN field, and after a complete move they end it.
TEST(Robustness, NulAndHighBytes) {
  const ScriptCase cases[] = {
      {"NUL inside a move", "e2\0e4\n"s, "", illegal("e2")},
      {"NUL before a command", "\0quit\nhello\n"s, unknown("") + unknown("hello\n"), ""},
      {"NUL after a command", "quit\0garbage\nhello\n"s, "", ""},
      {"NUL before a number", "sd 2\nsd\0 5\nperft\n"s, "Depth: 1 Nodes: 20\nDepth: 2 Nodes: 400\n", ""},
      {"NUL after a number", "sd 1\0 5\nperft\n"s, "Depth: 1 Nodes: 20\n", ""},
      {"high bytes after moves", "e2e4\xff\ne7e5\xfe\nKe2\x80\n", "", ""},
      {"high bytes alone", "\xe9\xe8\n", unknown("\xe9\xe8\n"), ""},
      {"high byte inside a move", "e\xb2" "e4\nN\xe9" "f3\nNf3\xe9\n", unknown("e\xb2" "e4\n") + unknown("N\xe9" "f3\n"),
       ""},
      {"high byte inside a command word", "s\xe4 3\n", unknown("s\xe4 3\n"), ""},
      {"high byte in the placement", "setboard 4k3/8/8/8/8/8/8/4K3\xff w - - 0 1\nsd 1\nperft\n",
       "Error (illegal position): 4k3/8/8/8/8/8/8/4K3\xff w - - 0 1\nDepth: 1 Nodes: 20\n", ""},
      {"NUL in the placement", "setboard 4k3/8/8/8\0/8/8/8/4K3 w - - 0 1\nsd 1\nperft\n"s,
       "Error (illegal position): 4k3/8/8/8\nDepth: 1 Nodes: 20\n", ""},
      // Other bytes in the castling field are skipped; a side that is not
      // "b" is white.
      {"high byte in the castling field", "setboard 4k3/8/8/8/8/8/8/R3K2R w \xffKQ\xfe - 0 1\nsd 1\nperft\n",
       "Depth: 1 Nodes: 26\n", ""},
      {"high byte as the side to move", "setboard 4k3/8/8/8/8/8/8/4K2R \xff K - 0 1\nsd 1\nperft\n",
       "Depth: 1 Nodes: 15\n", ""},
      {"high byte as the en-passant square", "setboard 4k3/8/8/3pP3/8/8/8/4K3 w - \xe4\x36 0 1\nsd 1\nperft\n",
       "Depth: 1 Nodes: 6\n", ""},
  };
  for (const ScriptCase& c : cases) expectScript(c);
}

// Closed input ends the program with status 0 in every state, like "quit".
// On its own time the engine stops its search at the next poll, prints and
// plays the best move found so far, then finds the end of input and exits.
// While pondering it stops, takes the pondered move back silently and exits.
TEST(Robustness, EndOfInputInEveryState) {
  {
    EngineSession s;
    ASSERT_TRUE(startSession(s));
    sendLine(s, "force");
    EXPECT_EQ(endSession(s, LONG_WAIT_MS), 0);
    EXPECT_EQ(s.out, "");
  }
  {
    // Ten minutes a move and no depth limit: only the end of input stops it.
    EngineSession s;
    ASSERT_TRUE(startSession(s));
    sendLine(s, "st 600");
    sendLine(s, "sd 60");
    sendLine(s, std::string("setboard ") + MIDDLE_GAME);
    sendLine(s, "go");
    EXPECT_EQ(endSession(s, LONG_WAIT_MS), 0) << s.out;
    const std::vector<std::string> moves = enginesMoves(s.out);
    EXPECT_EQ(moves.size(), 1u) << s.out;
    if (!moves.empty()) {
      EXPECT_TRUE(contains(legalMoves(MIDDLE_GAME), moves[0])) << moves[0];
    }
  }
  {
    // One second for its own move; a ponder search has no time limit.
    EngineSession s;
    ASSERT_TRUE(startSession(s));
    sendLine(s, "hard");
    sendLine(s, "st 1");
    sendLine(s, "sd 60");
    sendLine(s, std::string("setboard ") + MIDDLE_GAME);
    sendLine(s, "go");
    const size_t moved = waitForOutput(s, "move ", LONG_WAIT_MS);
    ASSERT_NE(moved, std::string::npos) << s.out;
    // The ponder search prints its lines with the assumed reply in brackets.
    ASSERT_NE(waitForOutput(s, "(", LONG_WAIT_MS, moved), std::string::npos) << s.out;
    EXPECT_EQ(endSession(s, LONG_WAIT_MS), 0) << s.out;
    EXPECT_EQ(enginesMoves(s.out).size(), 1u) << s.out;
  }
}

// From a late full-move number: a game that reaches ply index 1023 ends, every
// move after that is refused, and a take-back opens the last ply again. The
// black king walks so that no position repeats; pawns keep mating material.
TEST(Robustness, GamePastTheLastPlyFromALatePosition) {
  const char* kingWalk[] = {"Kb8", "Kc8", "Kd8", "Ke8", "Kf8", "Kg8", "Kh8", "Kh7", "Kg7", "Kf7", "Ke7",
                            "Kd7", "Kc7", "Kb7", "Ka7", "Ka6", "Kb6", "Kc6", "Kd6", "Ke6", "Kf6", "Kg6"};
  // Full move 490 with white to move is ply index 978: 45 plies reach 1023.
  std::string input = "force\nsetboard k7/8/8/8/8/7p/P6P/4K1N1 w - - 0 490\n";
  for (int i = 0; i < 23; i++) {
    input += i % 2 ? "Ng1\n" : "Nf3\n";
    if (i < 22) input += std::string(kingWalk[i]) + "\n";
  }
  std::string refused;
  for (int i = 0; i < 15; i++) {  // thirty plies past the end, all refused
    input += "Kh6\nNg1\n";
    refused += illegal("Kh6\n") + illegal("Ng1\n");
  }
  // Taken back to ply 1022, another move reaches the end again; taken back to
  // 1021, the position is the one the walk has built.
  input += "undo\nNxh3\nundo\nundo\nsd 3\nperft\n";
  const EngineRun run = runEngine(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "1/2-1/2 {Game too long}\n1/2-1/2 {Game too long}\n" +
                         perftOf("8/8/5k2/8/8/7p/P6P/4K1N1 b - - 0 1", 3));
  EXPECT_EQ(run.err, refused);
}

// From the start position, 1023 plies of scripted input: knights go back and
// forth, and a white pawn moves now and then so that the fifty-move rule never
// applies; the last pawn move makes the final position new, so the game ends
// as too long and not by a draw rule.
TEST(Robustness, GamePastTheLastPlyFromTheStart) {
  const char* pawnMoves[] = {"a3", "b3", "c3", "d3", "e3", "h3", "a4", "b4", "c4", "d4", "e4"};
  std::string input = "force\n";
  int pawnMove = 0;
  bool whiteKnightOut = false, blackKnightOut = false;
  for (int ply = 0; ply < 1023; ply++) {
    if (ply % 2 == 0) {
      if ((ply / 2) % 48 == 47 || ply == 1022) {
        input += std::string(pawnMoves[pawnMove++]) + "\n";
      } else {
        input += whiteKnightOut ? "Ng1\n" : "Nf3\n";
        whiteKnightOut = !whiteKnightOut;
      }
    } else {
      input += blackKnightOut ? "Ng8\n" : "Nf6\n";
      blackKnightOut = !blackKnightOut;
    }
  }
  ASSERT_EQ(pawnMove, 11);
  input += "Ng8\nundo\ne4\nsd 3\nperft\n";
  const EngineRun run = runEngine(input);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, illegal("Ng8\n"));
  EXPECT_EQ(countOf(run.out, "Fifty Move"), 0u);
  // Both times the last ply is reached, the result is the last line before the count.
  const std::string ending = "1/2-1/2 {Game too long}\n";
  const std::string reference = perftOf("rnbqkb1r/pppppppp/5n2/8/PPPPP3/5N1P/5PP1/RNBQKB1R b KQkq - 0 1", 3);
  EXPECT_EQ(countOf(run.out, ending), 2u);
  const size_t first = run.out.find(ending);
  ASSERT_NE(first, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(first), ending + ending + reference);
  for (const std::string& line : splitLines(run.out.substr(0, first)))
    ASSERT_EQ(line, "1/2-1/2 {Draw by Repetition}");
}

// Knight moves only: the reversible-ply counter passes 100 (a fifty-move line
// after every further move; force mode plays on) and then 127, above which a
// history entry stores 127. Take-backs above that boundary and across it
// restore the position exactly, castling rights included, and a counter past
// the fifty-move rule.
TEST(Robustness, ReversibleRunPast127Plies) {
  const std::string fen = "r3k1nr/pppppppp/8/8/8/8/PPPPPPPP/R3K1NR w KQkq - 0 1";
  const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::string input = "force\nsetboard " + fen + "\nsd 3\n";
  for (int ply = 0; ply < 140; ply++) input += std::string(cycle[ply % 4]) + "\n";
  // Every fourth ply is the set-up position: 132 lies above the boundary, 120 below it.
  for (int i = 0; i < 8; i++) input += "undo\n";
  input += "perft\nNf3\nundo\n";
  for (int i = 0; i < 12; i++) input += "undo\n";
  input += "perft\nNf3\ne5\nNg1\nsd 2\nperft\n";  // the pawn move resets the counter
  const EngineRun run = runEngine(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");

  const std::string fifty = "1/2-1/2 {Draw by Fifty Move Rule}\n";
  const std::string setUp = perftOf(fen, 3);
  // Repetitions from ply 8 (the third occurrence of the set-up position) to 99.
  std::string expected;
  for (int ply = 8; ply < 100; ply++) expected += "1/2-1/2 {Draw by Repetition}\n";
  for (int ply = 100; ply <= 140; ply++) expected += fifty;
  expected += setUp + fifty + setUp + fifty;
  expected += perftOf("r3k1nr/pppp1ppp/8/4p3/8/8/PPPPPPPP/R3K1NR b KQkq - 0 1", 2);
  EXPECT_EQ(run.out, expected);
}

// "go" at ply index 1020: the search runs on past ply 1023 with every history
// index wrapped into the arrays (the sanitizer build checks the bounds); the
// engine's moves are legal and the third one ends the game.
TEST(Robustness, ThinkingAtTheEndOfTheHistory) {
  const std::string late = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 511";
  EngineSession s;
  ASSERT_TRUE(startSession(s));
  sendLine(s, "force");
  sendLine(s, "sd 8");
  sendLine(s, "setboard " + late);
  size_t at = 0;
  for (int i = 0; i < 3; i++) {
    sendLine(s, "go");
    at = waitForOutput(s, "move ", LONG_WAIT_MS, at);
    ASSERT_NE(at, std::string::npos) << s.out;
  }
  sendLine(s, "go");  // at ply 1023 there is nothing to think about
  sendLine(s, "sd 2");
  sendLine(s, "perft");
  ASSERT_NE(waitForOutput(s, "Depth: 2 Nodes: ", LONG_WAIT_MS, at), std::string::npos) << s.out;
  ASSERT_NE(waitForOutput(s, "\n", LONG_WAIT_MS, s.out.rfind("Depth: 2")), std::string::npos);
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s, LONG_WAIT_MS), 0);

  const std::vector<std::string> moves = enginesMoves(s.out);
  ASSERT_EQ(moves.size(), 3u) << s.out;
  EXPECT_EQ(countOf(s.out, "1/2-1/2 {"), 1u) << s.out;
  const size_t ended = s.out.find("1/2-1/2 {Game too long}\n");
  EXPECT_NE(ended, std::string::npos) << s.out;
  EXPECT_GT(ended, s.out.rfind("move "));
  // Replayed from the same position early in a game, the moves are legal
  // and lead to the position the engine counted.
  const EngineRun replay = runEngine("force\nsetboard " + std::string(MIDDLE_GAME) + "\n" + moves[0] + "\n" +
                                     moves[1] + "\n" + moves[2] + "\nsd 2\nperft\n");
  EXPECT_EQ(replay.err, "");
  EXPECT_EQ(s.out.substr(s.out.find("Depth: 1 Nodes: ")), replay.out);
}

// Every kind of malformed position is refused whole: the engine reports it,
// the old position stays (its published perft counts), and it still plays a
// legal move from it.
TEST(Robustness, MalformedPositionsLeaveTheOldOne) {
  const std::string longPlacement = std::string(128, '8') + "/4k3/8/8/8/8/8/4K3";
  const struct {
    const char* kind;
    std::string fen;  // the text after "setboard "; NUL and what follows never reach the engine's FEN reader
  } cases[] = {
      {"nine ranks", "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1"},
      {"a ninth slash", "4k3/8/8/8/8/8/8/4K3/ w - - 0 1"},
      {"a rank of nine squares", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1"},
      {"digits past the edge", "4k3/8/8/8/8/8/8/4K4 w - - 0 1"},
      {"a digit that is no count", "4k3/8/8/8/9/8/8/4K3 w - - 0 1"},
      {"an unknown letter", "4k3/8/8/8/8/8/8/4K2X w - - 0 1"},
      {"the en-passant marker", "4k3/8/8/3.4/8/8/8/4K3 w - - 0 1"},
      {"no kings", "8/8/8/8/8/8/8/8 w - - 0 1"},
      {"no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"two white kings", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1"},
      {"two black kings", "3kk3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"kings side by side", "8/8/8/3Kk3/8/8/8/8 w - - 0 1"},
      {"seventeen white pieces", "4k3/8/8/8/8/N7/PPPPPPPP/QQQQKQQQ w - - 0 1"},
      {"placement too long", longPlacement + " w - - 0 1"},
      {"castling field too long", "4k3/8/8/8/8/8/8/4K3 w KQkqKQkqKQkqKQkq - 0 1"},
      {"en-passant field too long", "4k3/8/8/8/8/8/8/4K3 w - e3e3 0 1"},
      {"empty", ""},
      {"only blanks", "    \t   \r  "},
      {"binary garbage", "\x01\x02\x7f\xff\xfe\x80 \x1b[2J \x03\x04"},
      {"binary garbage after a NUL", "\0rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"s},
  };
  const std::vector<std::string> rootMoves = legalMoves(KIWIPETE);
  ASSERT_EQ(rootMoves.size(), 48u);
  for (const auto& c : cases) {
    const EngineRun run =
        runEngine("force\nsetboard " + std::string(KIWIPETE) + "\nsetboard " + c.fen + "\nsd 3\nperft\ngo\n");
    EXPECT_FALSE(run.timedOut) << c.kind;
    EXPECT_EQ(run.status, 0) << c.kind;
    EXPECT_EQ(run.err, "") << c.kind;
    const std::string seen = c.fen.substr(0, c.fen.find('\0'));
    EXPECT_EQ(run.out.rfind("Error (illegal position): " + seen + "\n" + KIWIPETE_PERFT_3, 0), 0u)
        << c.kind << "\n" << run.out;
    const std::vector<std::string> moves = enginesMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << c.kind << "\n" << run.out;
    EXPECT_TRUE(contains(rootMoves, moves[0])) << c.kind << ": " << moves[0];
  }
}

// Numbers outside what the clock can carry are clamped, not refused: the
// position is the same, and the clamped clock decides how the game goes on.
TEST(Robustness, OutOfRangeNumbersAreClamped) {
  // Blocked pawns: mating material stays, and no move resets the counter.
  const std::string placement = "4k3/8/8/p7/P7/8/8/4K1N1 w - - ";
  const std::string reference = perftOf(placement + "0 1", 3);
  const std::vector<std::string> rootMoves = legalMoves(placement + "0 1");
  const struct {
    const char* kind;
    const char* numbers;
    const char* afterMove;  // how the engine's move ends: a result line, or nothing
  } cases[] = {
      {"negative numbers", "-5 -7", ""},
      {"huge negative numbers", "-99999999999999999999 -99999999999999999999", ""},
      // Full move 512: ply index 1022, so the engine's move reaches the last ply.
      {"huge full-move number", "0 99999999999999999999", "1/2-1/2 {Game too long}\n"},
      // The clamped counter of 127 is past the fifty-move rule.
      {"huge half-move clock", "99999999999999999999 1", "1/2-1/2 {Draw by Fifty Move Rule}\n"},
  };
  for (const auto& c : cases) {
    const EngineRun run = runEngine("force\nsetboard " + placement + c.numbers + "\nsd 3\nperft\nnopost\ngo\n");
    EXPECT_EQ(run.status, 0) << c.kind;
    EXPECT_EQ(run.err, "") << c.kind;
    ASSERT_EQ(run.out.rfind(reference, 0), 0u) << c.kind << "\n" << run.out;
    const std::vector<std::string> moves = enginesMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << c.kind << "\n" << run.out;
    EXPECT_TRUE(contains(rootMoves, moves[0])) << c.kind << ": " << moves[0];
    EXPECT_EQ(run.out.substr(reference.size()), "move " + moves[0] + "\n" + c.afterMove) << c.kind;
  }
}

// En-passant squares that the reader accepts but no game can have: the pawn
// taken en passant shields the king from a bishop, or the king stands in
// check from another pawn than the one that stepped. The capture is never
// offered, counted or played. The first position's counts agree with
// Debian's stockfish; the second's are those of the brute-force generator.
TEST(Robustness, EnPassantSquaresNoGameCanHave) {
  const struct {
    const char* fen;
    const char* perft;
  } cases[] = {
      {"7k/5b2/8/3pP3/8/8/K7/8 w - d6 0 1", "Depth: 1 Nodes: 6\nDepth: 2 Nodes: 54\nDepth: 3 Nodes: 330\n"},
      {"8/8/8/3pP2p/6K1/8/8/k7 w - d6 0 1", "Depth: 1 Nodes: 8\nDepth: 2 Nodes: 38\nDepth: 3 Nodes: 247\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(perftOf(c.fen, 3), c.perft) << c.fen;
    EXPECT_FALSE(contains(legalMoves(c.fen), "e5d6")) << c.fen;
    const EngineRun run = runEngine("force\nsetboard " + std::string(c.fen) + "\ne5d6\nsd 3\ngo\n");
    EXPECT_EQ(run.status, 0) << c.fen;
    EXPECT_EQ(run.err, illegal("e5d6\n")) << c.fen;
    const std::vector<std::string> moves = enginesMoves(run.out);
    ASSERT_EQ(moves.size(), 1u) << c.fen << "\n" << run.out;
    EXPECT_NE(moves[0], "e5d6") << c.fen;
  }
}
