// What UCI front ends need for analysis beyond the plain search: the root
// moves of "go searchmoves", and the reports of the root move being searched
// ("info currmove") during a long search.
#include <cstdio>
#include <cstring>

#include "driver/move_text.h"
#include "platform/clock.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "uci/uci.h"

namespace {
// At most four reports a second.
constexpr int64_t CURRENT_MOVE_GAP_MS = 250;
Move currentRootMove = 0;
int currentRootNumber = 0;
int currentRootSerial = 0;   // counts the root moves started in this search
int reportedRootSerial = 0;  // the last one reported
int64_t lastReportMs = 0;

// A root move just started: reported now if the rate allows, else by a later
// poll while it is still being searched.
void rootMoveBegins(Move move, int number) {
  currentRootMove = move;
  currentRootNumber = number;
  currentRootSerial++;
  reportCurrentMove();
}

bool looksLikeMove(const char* w) {
  const size_t n = std::strlen(w);
  return (n == 4 || (n == 5 && std::strchr("qrbn", w[4]))) && w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' &&
         w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' && w[3] >= '1' && w[3] <= '8';
}
}  // namespace

void startCurrentMoveReports() {
  currentRootSerial = reportedRootSerial = 0;
  lastReportMs = 0;
  rootMoveStarted = rootMoveBegins;
}

void stopCurrentMoveReports() {
  rootMoveStarted = nullptr;
  // A move started but not yet reported belongs to a search that is over.
  reportedRootSerial = currentRootSerial;
}

void reportCurrentMove() {
  if (currentRootSerial == reportedRootSerial) return;
  const int64_t now = wallClockMs();
  if (now - searchStartMs < REPORT_AFTER_MS || now - lastReportMs < CURRENT_MOVE_GAP_MS) return;
  char text[MOVE_TEXT_SIZE];
  moveToText(currentRootMove, text);
  std::printf("info currmove %s currmovenumber %d\n", text, currentRootNumber);
  reportedRootSerial = currentRootSerial;
  lastReportMs = now;
}

void readSearchMoves(GoLimits& g, int side, RootMoveSet& set) {
  set.allowedCount = 0;
  set.excludedCount = 0;
  for (int i = 0; i < g.searchMoveCount; i++) {
    char* w = g.searchMoves[i];
    const Move m = looksLikeMove(w) ? moveFromText(w, side, 0) : 0;
    if (m <= 0) {
      char shown[sizeof(g.searchMoves[0])];
      shownText(w, static_cast<int>(sizeof(shown)) - 1, shown);
      std::printf("info string searchmoves: %s is no legal move, ignored\n", shown);
      continue;
    }
    bool known = false;
    for (int j = 0; j < set.allowedCount; j++) known = known || set.allowed[j] == m;
    if (!known) set.allowed[set.allowedCount++] = m;
  }
  if (g.searchMovesCut) std::printf("info string searchmoves: more moves than a position has, the rest ignored\n");
  if (g.searchMoveCount > 0 && set.allowedCount == 0)
    std::printf("info string searchmoves: no legal move given, every move searched\n");
}
