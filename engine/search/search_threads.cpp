// The helper-thread pool. Helpers are created when the thread count is set
// and sleep on a condition between searches; each search hands them a
// snapshot of the root, and each helper deepens on its own from it, odd
// helpers one depth ahead, until the main search stops, filling the shared
// tables with entries the main search is about to ask for. The first
// iteration a helper finishes at each depth is kept: the main search takes
// those of its own depth and the next ones as its own, and a helper starts
// its next iteration past the deepest.
#include "search/search_threads.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include "board/board_state.h"
#include "driver/settings.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "platform/thread_start.h"
#include "search/alpha_beta.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/think.h"

SEARCH_THREAD_LOCAL int searchThreadIndex = 0;
uint64_t helperIterationsTaken = 0;

namespace {
// A helper looks at the stop flag every 1,024 nodes: it stops well within a
// millisecond of the main search.
constexpr int HELPER_POLL_MASK = 0x3FF;

// The main search's looks at its clock and input while helpers run: every
// 1,024 of its own nodes, about a millisecond's worth on a core of its own.
// Helpers on the same cores slow it down by their number, so 65,536 nodes
// could take it hundreds of milliseconds, too late for a fast clock or the
// lines of a ponder hit.
constexpr int MAIN_POLL_MASK_WITH_HELPERS = 0x3FF;

// One cache line each: a helper's published counts are written by it alone.
struct alignas(64) Helper {
  ThreadHandle thread;
  int index = 0;
  unsigned seen = 0;  // the searches started before this helper was created
  std::atomic<uint64_t> nodes{0};
  std::atomic<uint64_t> qnodes{0};
  std::atomic<uint64_t> evals{0};
};

// What a helper copies at the start of a search; written by the main thread
// only while every helper is idle.
struct RootSnapshot {
  BoardState position;
  UndoEntry undo[HISTORY_SIZE];
  uint64_t keys[HISTORY_SIZE];
  int killers[KILLER_SLOTS];
  int history[HISTORY_COUNTERS];
  Bitboard checkers;
  int side;
  int lines;
  RootMoveSet moves;
};

// Never destroyed: a program that exits with helpers asleep must not run
// their destructors.
Helper** helpers = new Helper*[MAX_SEARCH_THREADS]();
int helperCount = 0;
RootSnapshot* snapshot = new RootSnapshot();

std::mutex poolMutex;
std::condition_variable wakeHelpers;
std::condition_variable helpersIdle;
unsigned searchGeneration = 0;  // one more for each search started
int helpersRunning = 0;
bool helpersQuit = false;
std::atomic<int> stopRequested{0};

// The iterations the helpers have finished in this search (one line only),
// the first finisher's of each depth; finishedDepth, the deepest of them (0:
// none), is read without the lock.
std::mutex finishedMutex;
RootLine finishedLines[MAX_PLY];
bool finishedAt[MAX_PLY];
std::atomic<int> finishedDepth{0};
// Set by the main thread's poll when it ended the iteration for a helper's.
int abortedForHelper = 0;
// The main thread's own: whether helpers run, and its poll interval before.
bool searchingWithHelpers = false;
int maskBeforeHelpers = 0;

void publishIteration(int depth) {
  std::lock_guard<std::mutex> lock(finishedMutex);
  if (finishedAt[depth]) return;
  finishedLines[depth] = rootLines[0];
  finishedAt[depth] = true;
  if (depth > finishedDepth.load(std::memory_order_relaxed)) finishedDepth.store(depth, std::memory_order_relaxed);
}

void forgetFinishedIterations() {
  std::lock_guard<std::mutex> lock(finishedMutex);
  std::memset(finishedAt, 0, sizeof(finishedAt));
  finishedDepth.store(0, std::memory_order_relaxed);
}

void publishCounts(Helper& h) {
  h.nodes.store(nodeCount, std::memory_order_relaxed);
  h.qnodes.store(qnodeCount, std::memory_order_relaxed);
  h.evals.store(static_cast<unsigned>(evalCount), std::memory_order_relaxed);
}

void helperSearch(Helper& h) {
  board = snapshot->position;
  std::memcpy(undoStack, snapshot->undo, sizeof(undoStack));
  std::memcpy(keyHistory, snapshot->keys, sizeof(keyHistory));
  std::memcpy(killerMove, snapshot->killers, sizeof(killerMove));
  std::memcpy(historyTable, snapshot->history, sizeof(historyTable));
  const Bitboard checkers = snapshot->checkers;
  const int side = snapshot->side;
  nodeCount = qnodeCount = 0;
  evalCount = 0;
  searchAborted = 0;
  iterationValue[0] = 0;
  rootLineCount = 0;
  // Past the main search's depth limit too: a helper that stopped there would
  // leave its core idle while the main thread finishes its last iteration.
  const int stagger = searchThreadIndex & 1;
  for (iterationDepth = 1 + stagger; iterationDepth < MAX_PLY; iterationDepth++) {
    if (stopRequested.load(std::memory_order_relaxed)) break;
    // A depth another thread has finished would only repeat its work.
    const int ahead = finishedDepth.load(std::memory_order_relaxed) + 1 + stagger;
    if (ahead > iterationDepth && ahead < MAX_PLY) {
      for (int d = iterationDepth; d < ahead; d++) iterationValue[d] = iterationValue[iterationDepth - 1];
      iterationDepth = ahead;
    }
    scoreDropped = 0;
    iterationValue[iterationDepth] = searchRootLines(checkers, side, iterationDepth, snapshot->lines, snapshot->moves);
    if (searchAborted) break;
    if (snapshot->lines == 1 && rootLineCount > 0) publishIteration(iterationDepth);
  }
  publishCounts(h);
}

void helperMain(void* helper) {
  Helper& h = *static_cast<Helper*>(helper);
  searchThreadIndex = h.index;
  pollIntervalMask = HELPER_POLL_MASK;
  unsigned seen = h.seen;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(poolMutex);
      wakeHelpers.wait(lock, [&] { return helpersQuit || searchGeneration != seen; });
      if (helpersQuit) return;
      seen = searchGeneration;
    }
    helperSearch(h);
    std::lock_guard<std::mutex> lock(poolMutex);
    if (--helpersRunning == 0) helpersIdle.notify_all();
  }
}

void endHelpers() {
  {
    std::lock_guard<std::mutex> lock(poolMutex);
    helpersQuit = true;
  }
  wakeHelpers.notify_all();
  for (int i = 0; i < helperCount; i++) {
    joinThread(&helpers[i]->thread);
    delete helpers[i];
    helpers[i] = nullptr;
  }
  helperCount = 0;
  helpersQuit = false;
}
}  // namespace

int searchThreadCount() { return helperCount + 1; }

int setSearchThreadCount(int count) {
  if (count < 1) count = 1;
  if (count > MAX_SEARCH_THREADS) count = MAX_SEARCH_THREADS;
  if (count == helperCount + 1) return count;
  endHelpers();
  // A thread the system refuses (too many threads, no memory for a stack)
  // ends the creating; the helpers made so far search.
  for (int i = 0; i < count - 1; i++) {
    Helper* h = new (std::nothrow) Helper();
    if (!h) break;
    h->index = i + 1;
    h->seen = searchGeneration;
    helpers[i] = h;
    if (!startThread(&h->thread, helperMain, h)) {
      delete h;
      helpers[i] = nullptr;
      break;
    }
    helperCount++;
  }
  return helperCount + 1;
}

void clearHelperCounts() {
  for (int i = 0; i < helperCount; i++) {
    helpers[i]->nodes.store(0, std::memory_order_relaxed);
    helpers[i]->qnodes.store(0, std::memory_order_relaxed);
    helpers[i]->evals.store(0, std::memory_order_relaxed);
  }
}

void startHelpers(Bitboard checkers, int side, int lines, const RootMoveSet& moves) {
  if (helperCount == 0) return;
  snapshot->position = board;
  std::memcpy(snapshot->undo, undoStack, sizeof(undoStack));
  std::memcpy(snapshot->keys, keyHistory, sizeof(keyHistory));
  std::memcpy(snapshot->killers, killerMove, sizeof(killerMove));
  std::memcpy(snapshot->history, historyTable, sizeof(historyTable));
  snapshot->checkers = checkers;
  snapshot->side = side;
  snapshot->lines = lines;
  snapshot->moves.allowedCount = moves.allowedCount;
  std::memcpy(snapshot->moves.allowed, moves.allowed, sizeof(Move) * static_cast<size_t>(moves.allowedCount));
  snapshot->moves.excludedCount = 0;
  clearHelperCounts();
  stopRequested.store(0, std::memory_order_relaxed);
  forgetFinishedIterations();
  abortedForHelper = 0;
  searchingWithHelpers = true;
  maskBeforeHelpers = pollIntervalMask;
  pollIntervalMask &= MAIN_POLL_MASK_WITH_HELPERS;  // masks of low bits: the finer one
  {
    std::lock_guard<std::mutex> lock(poolMutex);
    helpersRunning = helperCount;
    searchGeneration++;
  }
  wakeHelpers.notify_all();
}

void stopHelpers() {
  if (helperCount == 0) return;
  stopRequested.store(1, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(poolMutex);
  helpersIdle.wait(lock, [] { return helpersRunning == 0; });
  // A later search of the main thread alone (a level's) must not see them.
  forgetFinishedIterations();
  searchingWithHelpers = false;
  pollIntervalMask = maskBeforeHelpers;
}

bool helpersSearching() { return searchingWithHelpers; }

int helperShouldStop() {
  publishCounts(*helpers[searchThreadIndex - 1]);
  return stopRequested.load(std::memory_order_relaxed);
}

bool helperIterationAhead() {
  if (helperCount == 0 || finishedDepth.load(std::memory_order_relaxed) < iterationDepth) return false;
  std::lock_guard<std::mutex> lock(finishedMutex);
  if (!finishedAt[iterationDepth]) return false;
  abortedForHelper = 1;
  return true;
}

bool takeHelperIterations(int elapsedMs, int depthLimit) {
  if (helperCount == 0) return false;
  const int wasAborted = abortedForHelper;
  abortedForHelper = 0;
  const bool ownFinished = !searchAborted;
  const int from = ownFinished ? iterationDepth + 1 : iterationDepth;
  if (from > depthLimit || finishedDepth.load(std::memory_order_relaxed) < from) return false;
  std::lock_guard<std::mutex> lock(finishedMutex);
  // Only an unbroken run of depths: each depth's line is shown once, in order.
  // (An abort for a helper has its depth there: entries stay until the end.)
  if (!finishedAt[from]) return false;
  if (ownFinished && postThinking && pvLength[0] > 0) printThinkingLine(elapsedMs);
  for (int depth = from; depth <= depthLimit && depth < MAX_PLY && finishedAt[depth]; depth++) {
    const RootLine& line = finishedLines[depth];
    iterationDepth = depth;
    iterationValue[depth] = line.value;
    rootLines[0] = line;
    rootLineCount = 1;
    std::memcpy(pvTable[0], line.pv, sizeof(Move) * static_cast<size_t>(line.length));
    pvLength[0] = line.length;
    helperIterationsTaken++;
    if (postThinking) printThinkingLine(elapsedMs);
  }
  if (wasAborted) searchAborted = 0;
  return true;
}

namespace {
uint64_t helperSum(std::atomic<uint64_t> Helper::*counter) {
  uint64_t sum = 0;
  for (int i = 0; i < helperCount; i++) sum += ((*helpers[i]).*counter).load(std::memory_order_relaxed);
  return sum;
}
}  // namespace

uint64_t totalNodeCount() { return nodeCount + helperSum(&Helper::nodes); }
uint64_t totalQnodeCount() { return qnodeCount + helperSum(&Helper::qnodes); }
uint64_t totalEvalCount() { return static_cast<unsigned>(evalCount) + helperSum(&Helper::evals); }
