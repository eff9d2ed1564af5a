// The annotate command: its command line, the inputs one after another, the
// progress on standard error and the exit status.
#include "annotate/annotate_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "annotate/game_review.h"
#include "annotate/pgn_reader.h"
#include "annotate/pgn_writer.h"
#include "annotate/review_json.h"
#include "driver/number_text.h"
#include "driver/search_options.h"
#include "driver/startup.h"
#include "driver/usage.h"
#include "driver/version.h"
#include "modern/search_mode.h"
#include "platform/terminal.h"
#include "search/search_threads.h"

namespace {
// Parses the options, then takes each input game by game: read, search and judge, write as PGN or
// JSON. The steps hand the game on through globals such as pgnGame, so one game is written out
// before the next is read. Messages and progress go to standard error, which keeps standard output
// clear for the results. A game or file that fails turns the exit status to 1 but does not stop
// the run.
bool progressBar = false;
int progressGame = 0;
// Last move number printed in line mode; -1 matches no move, so the first call for a game prints.
int progressShown = -1;

void showProgress(int position, int positions) {
  // There is one position more than there are plies. Five plies give 6 positions and 3 moves; four
  // plies give 5 positions and 2 moves, and the final position would then count as move 3, hence
  // the clamp below.
  const int moves = (positions > 1 ? positions : 2) / 2;
  int move = position / 2 + 1;
  if (move > moves) move = moves;
  if (progressBar) {
    constexpr int WIDTH = 30;
    // Position 15 of 60 fills 15 * 30 / 60 = 7 cells.
    const int filled = positions > 0 ? position * WIDTH / positions : 0;
    char bar[WIDTH + 1];
    for (int i = 0; i < WIDTH; i++) bar[i] = i < filled ? '#' : '.';
    bar[WIDTH] = 0;
    std::fprintf(stderr, "\rgame %d, move %d/%d [%s]", progressGame, move, moves, bar);
    return;
  }
  // White's and Black's positions share a move number, so without this test a line would appear
  // twice.
  if (move == progressShown) return;
  progressShown = move;
  std::fprintf(stderr, "game %d, move %d/%d\n", progressGame, move, moves);
}

void endProgress() {
  // Overwrites the bar with 60 blanks and returns to the first column, so that a following message
  // starts on an empty line.
  if (progressBar) std::fprintf(stderr, "\r%60s\r", "");
}

int numberArgument(int argc, char** argv, int& i, int min, int max, const char* what) {
  int value = 0;
  // The number must run to the end of the argument. The index moves on only after success, so the
  // message can still name the option through argv[i]; -1 is free as the failure value because
  // both callers ask for at least 1.
  const char* end = i + 1 < argc ? readDecimal(argv[i + 1], &value) : nullptr;
  if (!end || *end || value < min || value > max) {
    std::fprintf(stderr, "quorvane: annotate: %s takes %s from %d to %d\n", argv[i], what, min, max);
    return -1;
  }
  i++;
  return value;
}

// Writes the game as it was read, with a line end and a blank line after it.
void writeAsRead() {
  // Written by length because the reader does not put a closing zero after the text.
  std::fwrite(pgnGame.text, 1, static_cast<size_t>(pgnGame.textLength), stdout);
  if (pgnGame.textLength > 0 && pgnGame.text[pgnGame.textLength - 1] != '\n') std::putchar('\n');
  std::putchar('\n');
}

// Every game of one input; false when one of them could not be read.
bool annotateInput(PgnInput& in, const char* file, const ReviewLimits& limits, const char* annotator, bool json) {
  bool allRead = true;
  while (readPgnGame(in)) {
    if (pgnGame.failed) {
      allRead = false;
      if (file) std::fprintf(stderr, "quorvane: %s: game %d, line %d: %s\n", file, pgnGame.number, pgnGame.errorLine,
                             pgnGame.error);
      else std::fprintf(stderr, "quorvane: game %d, line %d: %s\n", pgnGame.number, pgnGame.errorLine, pgnGame.error);
      if (json) printFailedGameJson(file);
      else writeAsRead();
      std::fflush(stdout);
      continue;
    }
    progressGame = pgnGame.number;
    progressShown = -1;
    reviewGame(limits, showProgress);
    endProgress();
    // Built for JSON output too, since printReviewJson is told whether the annotated text fitted.
    const bool written = writeAnnotatedGame(annotator);
    if (!written) {
      allRead = false;
      std::fprintf(stderr, "quorvane: %s%sgame %d: the annotated game is longer than %d bytes\n", file ? file : "",
                   file ? ": " : "", pgnGame.number, ANNOTATED_TEXT_MAX);
    }
    if (json) {
      printReviewJson(file, written);
    } else if (written) {
      std::fwrite(annotatedText, 1, static_cast<size_t>(annotatedLength), stdout);
      std::putchar('\n');
    } else {
      writeAsRead();
    }
    // Flushed per game, so a program reading through a pipe gets each result when it is ready.
    std::fflush(stdout);
  }
  return allRead;
}
}  // namespace

int annotateCommandLine(int argc, char** argv) {
  ReviewLimits limits;
  bool json = false;
  static char* files[256];
  int fileCount = 0;
  for (int i = 2; i < argc; i++) {
    const char* a = argv[i];
    if (std::strcmp(a, "--depth") == 0) {
      limits.depth = numberArgument(argc, argv, i, 1, 63, "a depth");
      if (limits.depth < 0) return 2;
    } else if (std::strcmp(a, "--movetime") == 0) {
      limits.moveTimeMs = numberArgument(argc, argv, i, 1, 3600000, "milliseconds");
      if (limits.moveTimeMs < 0) return 2;
    } else if (std::strcmp(a, "--json") == 0) {
      json = true;
    } else if (std::strcmp(a, "--help") == 0) {
      // A writable array is needed because the elements of usage are char*, which a string literal
      // does not convert to.
      char help[] = "--help";
      char* usage[] = {argv[0], help, nullptr};
      answerInfoSwitch(2, usage);
      return 0;
    } else if (std::strncmp(a, "--", 2) == 0) {
      std::fprintf(stderr, "quorvane: annotate: unknown option %s (see quorvane --help)\n", a);
      return 2;
    } else if (fileCount == 256) {
      std::fprintf(stderr, "quorvane: annotate: at most 256 files at a time\n");
      return 2;
    } else {
      // A lone "-" also lands here, as it lacks the second dash; it later selects standard input.
      files[fileCount++] = argv[i];
    }
  }
  // Zero means not given, which works because numberArgument refuses 0 for both options.
  if (limits.depth > 0 && limits.moveTimeMs > 0) {
    std::fprintf(stderr, "quorvane: annotate: give --depth or --movetime, not both\n");
    return 2;
  }
  if (limits.depth == 0 && limits.moveTimeMs == 0) limits.moveTimeMs = ANNOTATE_DEFAULT_MOVETIME_MS;
  char annotator[96];
  std::snprintf(annotator, sizeof(annotator), "%s %s (%s search, %s %d%s)", engineName, engineVersion,
                searchModeName(searchMode), limits.depth ? "depth" : "movetime",
                limits.depth ? limits.depth : limits.moveTimeMs, limits.depth ? "" : " ms");

  initCoreTables();
  initLateTables();
  startSearchThreads(false);
  progressBar = standardErrorIsTerminal();
  int status = 0;
  if (fileCount == 0) {
    PgnInput in;
    in.standardInput = true;
    if (!annotateInput(in, nullptr, limits, annotator, json)) status = 1;
  }
  for (int f = 0; f < fileCount; f++) {
    const bool standard = std::strcmp(files[f], "-") == 0;
    // Binary mode keeps line ends as they are in the file, so a game copied out unread stays byte
    // for byte the same.
    std::FILE* file = standard ? nullptr : std::fopen(files[f], "rb");
    if (!standard && !file) {
      std::fprintf(stderr, "quorvane: annotate: cannot read %s: %s\n", files[f], std::strerror(errno));
      status = 1;
      continue;
    }
    PgnInput in;
    in.file = file;
    in.standardInput = standard;
    if (!annotateInput(in, standard ? nullptr : files[f], limits, annotator, json)) status = 1;
    if (file) std::fclose(file);
  }
  setSearchThreadCount(1);
  return status;
}
