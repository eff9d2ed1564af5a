// "quorvane annotate" through the real binary: games from several writers'
// files, one broken; the marks of planted blunders; the annotated games read
// back with the moves unchanged; its command line and its errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "annotate/pgn_reader.h"
#include "test_support.h"

namespace {
const std::string gamesFile = std::string(QUORVANE_DATA_DIR) + "/annotate_games.pgn";

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The main-line moves (coordinates) of each game of the text, "failed" for
// one that cannot be read.
std::vector<std::string> mainLines(const std::string& text) {
  PgnInput in;
  in.text = text.data();
  in.length = text.size();
  std::vector<std::string> games;
  while (readPgnGame(in)) {
    std::string moves = pgnGame.failed ? "failed" : "";
    for (int i = 0; !pgnGame.failed && i < pgnGame.moveCount; i++)
      moves += (i ? " " : "") + coordinateText(pgnGame.moves[i].move);
    games.push_back(moves);
  }
  return games;
}

// The annotated text of the game whose Event tag is event.
std::string gameWithEvent(const std::string& out, const std::string& event) {
  const size_t at = out.find("[Event \"" + event + "\"]");
  if (at == std::string::npos) return "";
  const size_t end = out.find("\n[Event ", at + 1);
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The text with its line ends as blanks: where a line breaks is no matter.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

TEST(Annotate, GamesOfSeveralWritersOneBroken) {
  const EngineRun run = runEngine("", {"annotate", "--depth", "5", gamesFile}, "", 300);
  EXPECT_EQ(run.status, 1);
  // Only progress and the one unreadable game on standard error.
  int errors = 0;
  for (const std::string& line : splitLines(run.err)) {
    if (line.rfind("game ", 0) == 0) continue;
    EXPECT_EQ(line, "quorvane: " + gamesFile + ": game 4, line 55: illegal move Bxe8");
    errors++;
  }
  EXPECT_EQ(errors, 1) << run.err;
  EXPECT_NE(run.err.find("game 1, move 15/15"), std::string::npos) << run.err;

  // The broken game as it was read, the others annotated with the moves
  // they had, and the annotated games read again with those moves.
  const std::string input = fileText(gamesFile);
  EXPECT_NE(run.out.find("1.e4 e5 2.Nf3 d6 3.Bc4 Bg4 4.Nc3 g6 5.Nxe5 Bxd1\n6.Bxe8 Ke7 7.Nd5# 1-0\n"), std::string::npos);
  std::vector<std::string> expected = mainLines(input);
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(expected[3], "failed");
  EXPECT_EQ(mainLines(run.out), expected);
  for (const char* event : {"Club championship", "Casual game", "Rated Blitz game", "Endgame practice", "Odd notation"}) {
    const std::string game = gameWithEvent(run.out, event);
    EXPECT_NE(game.find("[Annotator \"Quorvane 5.3.3 (classic search, depth 5)\"]"), std::string::npos) << game;
    EXPECT_NE(oneLine(game).find("Review: White "), std::string::npos) << game;
  }

  // The planted blunders: the bishop left to a pawn, the mate in one
  // missed, the move that allows it; each with the better line after it.
  const std::string club = oneLine(gameWithEvent(run.out, "Club championship"));
  EXPECT_NE(club.find("12... Bg4 $4 {[%eval"), std::string::npos) << club;
  EXPECT_NE(club.find("leaves the bishop en prise} (12... "), std::string::npos) << club;
  const std::string casual = oneLine(gameWithEvent(run.out, "Casual game"));
  EXPECT_NE(casual.find("{A quick one in the cafe. Review: White "), std::string::npos) << casual;
  EXPECT_NE(casual.find("3... Nf6 $4 {[%eval #1] Black forgets the threat.}"), std::string::npos) << casual;
  EXPECT_NE(casual.find("4. Qf3 $4 {[%eval"), std::string::npos) << casual;
  EXPECT_NE(casual.find("(4. Qxf7# {[%eval #1]})"), std::string::npos) << casual;
  // The game's own mark gave way; its comments stayed, [%clk] kept, its
  // [%eval] replaced, its variations dropped.
  EXPECT_EQ(casual.find("$2 (4. Qxf7# {would"), std::string::npos) << casual;
  EXPECT_EQ(casual.find("would have ended it"), std::string::npos) << casual;
  EXPECT_NE(casual.find("the queen is harassed again}"), std::string::npos) << casual;
  const std::string blitz = oneLine(gameWithEvent(run.out, "Rated Blitz game"));
  EXPECT_NE(blitz.find("1. d4 {[%eval"), std::string::npos) << blitz;
  EXPECT_NE(blitz.find("[%clk 0:03:00]}"), std::string::npos) << blitz;
  EXPECT_EQ(blitz.find("[%eval 0.2]"), std::string::npos) << blitz;  // the file's own, not two decimals
  EXPECT_NE(blitz.find("} 1/2-1/2 "), std::string::npos) << blitz;
  // A FEN start with black to move, and a game without a result.
  const std::string endgame = oneLine(gameWithEvent(run.out, "Endgame practice"));
  EXPECT_NE(endgame.find("1... Kd4 "), std::string::npos) << endgame;
  EXPECT_NE(endgame.find("} * "), std::string::npos) << endgame;
  for (const std::string& line : splitLines(run.out)) EXPECT_LE(line.size(), 79u) << line;
}

TEST(Annotate, StandardInputAndTheErrorLine) {
  const std::string games =
      "[Event \"one\"]\n\n1.e4 e5 2.Nf3 *\n\n[Event \"two\"]\n\n1.e4 e5 2.Nf3 d6 3.Bc4 Bg4\n4.Bxe8 1-0\n\n"
      "[Event \"three\"]\n\n1.d4 d5 *\n";
  const EngineRun run = runEngine(games, {"annotate", "--depth", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("quorvane: game 2, line 8: illegal move Bxe8\n"), std::string::npos) << run.err;
  EXPECT_EQ(mainLines(run.out), (std::vector<std::string>{"e2e4 e7e5 g1f3", "failed", "d2d4 d7d5"}));
  // Each game read is annotated on its own, with the same result at the
  // same depth whatever came before it.
  const EngineRun alone = runEngine("[Event \"three\"]\n\n1.d4 d5 *\n", {"annotate", "--depth", "2"});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(gameWithEvent(run.out, "three"), alone.out);

  const EngineRun modern = runEngine("1.e4 e5 *", {"annotate", "--search", "modern", "--depth", "3"});
  EXPECT_EQ(modern.status, 0) << modern.err;
  EXPECT_NE(modern.out.find("[Annotator \"Quorvane 5.3.3 (modern search, depth 3)\"]"), std::string::npos)
      << modern.out;

  const EngineRun clean = runEngine("1.e4 e5 *", {"annotate", "--depth", "1", "--json"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out.rfind("{\"game\":1,\"file\":null,\"ok\":true,\"moves\":[{\"ply\":0,\"san\":\"e4\",\"uci\":\"e2e4\"", 0), 0u)
      << clean.out;
}

TEST(Annotate, CommandLineErrors) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"annotate", "--depth", "0"}, 2, "quorvane: annotate: --depth takes a depth from 1 to 63\n"},
      {{"annotate", "--movetime", "x"}, 2, "quorvane: annotate: --movetime takes milliseconds from 1 to 3600000\n"},
      {{"annotate", "--depth", "3", "--movetime", "50"}, 2, "quorvane: annotate: give --depth or --movetime, not both\n"},
      {{"annotate", "--bogus"}, 2, "quorvane: annotate: unknown option --bogus (see quorvane --help)\n"},
      {{"annotate", "--threads", "0"}, 2, "quorvane: --threads takes a number from 1 to"},
      {{"annotate", "--depth", "1", "no-such-file.pgn"}, 1, "quorvane: annotate: cannot read no-such-file.pgn: "},
  };
  for (const auto& c : cases) {
    const EngineRun run = runEngine("", c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const EngineRun help = runEngine("", {"annotate", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("quorvane annotate [--movetime MS | --depth N]"), std::string::npos) << help.out;
}
}  // namespace
