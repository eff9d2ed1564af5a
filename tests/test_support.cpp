// Implementation of the shared test helpers.
#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/make_move.h"
#include "movegen/movegen.h"

// Sets up and compares positions, walks legal move trees, and runs the engine as a child process
// so that tests can read what it printed. A one-shot run feeds the engine from a file and collects
// files afterwards. A session keeps two pipes open, goes from startSession through sendLine and
// waitForOutput to endSession, and gathers output in one growing buffer. Both ways build the
// command and environment with the same helpers and pass output through appendOutput and wait
// results through exitStatusOf, so native and wine runs look alike to a test. The text helpers
// then cut that output into lines and fields that can be compared.
extern char** environ;

// ASSERT_EQ leaves this helper on a refused FEN, not the calling test, which runs on unless it
// checks for the fatal failure itself.
void setFen(const char* fen) { ASSERT_EQ(setBoardFromFen(fen), 1) << fen; }

// Equality covers just the fields named here, so a field added to BoardState counts only once it
// is compared here too.
bool boardEquals(const BoardState& a, const BoardState& b) {
  for (int i = 0; i < 2; i++)
    if (a.byColor[i] != b.byColor[i] || a.kingSquare[i] != b.kingSquare[i]) return false;
  for (int i = 0; i < 8; i++)
    if (a.byType[i] != b.byType[i]) return false;
  return a.sideToMove == b.sideToMove && a.materialBalance == b.materialBalance &&
         a.boardFlags == b.boardFlags && a.moveClock == b.moveClock && a.pieceKey == b.pieceKey;
}

// Splits the FEN into up to six fields, reverses the ranks, swaps the case of the pieces and
// castling rights, and exchanges the side to move. Missing move counters are left out and a
// missing en passant field becomes "-".
std::string mirroredFen(const std::string& fen) {
  std::string fields[6];
  size_t n = 0, pos = 0;
  while (n < 6 && pos < fen.size()) {
    const size_t space = fen.find(' ', pos);
    const size_t end = space == std::string::npos ? fen.size() : space;
    // Two spaces in a row give end == pos, which is skipped, so repeated spaces do not produce
    // empty fields.
    if (end > pos) fields[n++] = fen.substr(pos, end - pos);
    pos = end + 1;
  }
  auto swapCase = [](std::string s) {
    for (char& ch : s) ch = std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch) : std::toupper(ch);
    return s;
  };
  std::vector<std::string> ranks;
  for (size_t start = 0;;) {
    const size_t slash = fields[0].find('/', start);
    ranks.push_back(swapCase(fields[0].substr(start, slash == std::string::npos ? slash : slash - start)));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string placement;
  // The last rank is written first. ranks[0] comes out last and is the one that gets no slash
  // after it.
  for (size_t i = ranks.size(); i-- > 0;) placement += ranks[i] + (i ? "/" : "");
  std::string ep = fields[3];
  // Mirrors the rank digit around the middle of the board: e3 becomes e6, since '1' + '8' - '3' is
  // '6'.
  if (ep.size() == 2) ep[1] = static_cast<char>('1' + '8' - ep[1]);
  std::string out = placement + (fields[1] == "b" ? " w " : " b ") + (fields[2] == "-" ? "-" : swapCase(fields[2])) +
                    " " + (ep.empty() ? "-" : ep);
  for (int i = 4; i < 6; i++)
    if (!fields[i].empty()) out += " " + fields[i];
  return out;
}

// Squares count from a1 = 0 along the ranks, so the low three bits are the file and the rest the
// rank: 12 gives 12 & 7 = 4, 'e', and 12 >> 3 = 1, '2', hence e2.
std::string coordinateText(Move m) {
  std::string s;
  s += static_cast<char>('a' + (moveFrom(m) & 7));
  s += static_cast<char>('1' + (moveFrom(m) >> 3));
  s += static_cast<char>('a' + (moveTo(m) & 7));
  s += static_cast<char>('1' + (moveTo(m) >> 3));
  // Adding 32 turns an upper-case ASCII letter into its lower-case one, 'Q' into 'q'.
  if (movePromotion(m)) s += static_cast<char>(pieceLetters[movePromotion(m)] + 32);
  return s;
}

// Recurses one ply at a time with the colour flipped. The path to the current move is built in a
// local string, and line is written only on a refusal, so branches that passed leave no trace in
// it.
long checkEveryMove(int colour, int depth, std::string& line, const std::function<bool(Move, int)>& check) {
  // Each remaining depth has its own move list: depth 3 uses MAX_PLY - 4 and its child MAX_PLY -
  // 3. With a shared slot the recursion would overwrite the list this loop is still walking.
  const int slot = MAX_PLY - 1 - depth;
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, slot, true, true);
  long checked = 0;
  for (int i = 0; i < moveListCount[slot]; i++) {
    const Move m = moveLists[slot][i];
    std::string here = line + ' ' + coordinateText(m);
    if (!check(m, colour)) {
      line = here;
      return -1;
    }
    checked++;
    if (depth > 1) {
      makeMove(m, colour);
      const long n = checkEveryMove(colour ^ 1, depth - 1, here, check);
      // The move is taken back before the result is looked at, so the board is restored on a
      // refusal as well.
      unmakeMove(m, colour);
      if (n < 0) {
        // The deeper call has already extended here with its own moves, so this hands the whole
        // path up.
        line = here;
        return -1;
      }
      checked += n;
    }
  }
  return checked;
}

// Rank times eight plus file: "e4" gives 3 * 8 + 4 = 28. The name must be a lower-case file and a
// rank digit; nothing is checked.
int squareOf(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= 1ull << squareOf(n);
  return b;
}

std::string makeTempDir() {
  // mkdtemp replaces the X's in place, so this has to be a writable array, not a pointer to a
  // literal.
  char pattern[] = "/tmp/quorvane-test-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

// A file that cannot be opened reads as an empty string, which exitStatusOf relies on when the
// relay left no status.
static std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The engine's command: the native binary, or the fields of
// QUORVANE_ENGINE_COMMAND separated by '|' (an absolute program path first),
// such as wine, the relay and the Windows binary; then the arguments.
static std::vector<std::string> engineCommand(const std::vector<std::string>& args, bool native = false) {
  std::vector<std::string> command;
  const char* custom = std::getenv("QUORVANE_ENGINE_COMMAND");
  if (!native && custom && *custom) {
    std::stringstream fields(custom);
    std::string field;
    while (std::getline(fields, field, '|')) command.push_back(field);
  } else {
    command.push_back(QUORVANE_BINARY);
  }
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The pointers refer into the given strings, so the vector must outlive the result and stay
// unchanged until the spawn. The closing null is what posix_spawn needs to find the end, for
// arguments and environment alike.
static std::vector<char*> argvOf(std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (auto& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Under wine the relay writes its exit status (the engine's) into a file
// named by RELAY_STATUS_FILE before it exits: the wine server may SIGKILL a
// process that has already ended on the Windows side but not yet on the Unix
// one, and then the status the relay exited with is lost (tests/wine/relay.cpp).
// The engine's environment: the test's own, and for the relay the file's name.
static std::vector<std::string> engineEnvironment(bool native, const std::string& statusFile) {
  std::vector<std::string> env;
  // An inherited RELAY_STATUS_FILE is dropped (18 is the length of the name with its '='), so the
  // engine cannot be handed a stale file or two entries of one name.
  for (char** e = environ; *e; e++)
    if (std::strncmp(*e, "RELAY_STATUS_FILE=", 18) != 0) env.push_back(*e);
  if (!native && windowsEngineUnderTest()) {
    // Wine shows the Unix root as drive Z:, so /tmp/x/exit-status is passed as
    // Z:\tmp\x\exit-status.
    std::string windowsPath = "Z:" + statusFile;
    for (char& c : windowsPath)
      if (c == '/') c = '\\';
    env.push_back("RELAY_STATUS_FILE=" + windowsPath);
  }
  return env;
}

// The exit status of an ended engine process, -1 when it had none. A SIGKILL
// that the test did not send is the wine server's (see above): the relay's
// file then tells the status, and without the file it stays a failure.
static int exitStatusOf(int wstatus, const std::string& statusFile) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL && windowsEngineUnderTest()) {
    const std::string text = readFile(statusFile);
    // At most nine digits and nothing else, so std::stoi can neither throw nor overflow an int.
    if (!text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos) {
      std::fprintf(stderr, "note: the wine server killed the relay after it had exited with status %s\n", text.c_str());
      return std::stoi(text);
    }
  }
  if (WIFSIGNALED(wstatus)) std::fprintf(stderr, "the engine ended by signal %d\n", WTERMSIG(wstatus));
  return -1;
}

// A Windows engine writes its line ends as CR LF; the tests compare LF lines.
// Its input is read in text mode, where CR LF becomes LF, so a CR it echoes
// is never followed by LF: every CR LF in its output is a line end.
static void appendOutput(std::string& to, const char* bytes, size_t n) {
  static const bool windowsLineEnds = std::getenv("QUORVANE_ENGINE_COMMAND") != nullptr;
  for (size_t i = 0; i < n; i++) {
    // The CR is looked for in the text gathered so far, not in this chunk, so a CR LF split over
    // two reads is still joined: "ab\r" followed by "\n" gives "ab\n".
    if (windowsLineEnds && bytes[i] == '\n' && !to.empty() && to.back() == '\r') to.pop_back();
    to += bytes[i];
  }
}

// Standard input and both outputs are files, so the engine cannot block on a full pipe and nothing
// has to be read while it runs.
EngineRun runEngine(const std::string& input, const std::vector<std::string>& args,
                    const std::string& workDir, int timeoutSeconds) {
  EngineRun run;
  const std::string scratch = makeTempDir();
  const std::string dir = workDir.empty() ? scratch : workDir;
  const std::string inPath = scratch + "/stdin", outPath = scratch + "/stdout", errPath = scratch + "/stderr";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine opens it.
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> command = engineCommand(args);
  std::vector<char*> argv = argvOf(command);
  const std::string statusFile = scratch + "/exit-status";
  std::vector<std::string> env = engineEnvironment(false, statusFile);
  std::vector<char*> envp = argvOf(env);

  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // An engine that could not be started gives the default result: status -1, no output and
  // timedOut false.
  if (rc != 0) return run;

  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    // WNOHANG returns at once while the engine runs, which leaves the loop free to watch the
    // deadline.
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed process, so no zombie is left.
      waitpid(pid, &wstatus, 0);
      run.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // After a time-out the status stays -1. exitStatusOf is not asked, because it would take the
  // SIGKILL sent above for the wine server's.
  if (!run.timedOut) run.status = exitStatusOf(wstatus, statusFile);
  const std::string out = readFile(outPath), err = readFile(errPath);
  appendOutput(run.out, out.data(), out.size());
  appendOutput(run.err, err.data(), err.size());
  return run;
}

// Changes this process's own environment, which engineEnvironment copies for each engine started
// later. The option is appended to existing ones: "a=1" becomes "a=1:verify_asan_link_order=0".
PreloadedLibrary::PreloadedLibrary(const char* library) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Kept apart from the saved text, since an unset variable and an empty one both save as "" but
  // are restored differently.
  hadAsan = asan != nullptr;
  savedAsan = asan ? asan : "";
  setenv("ASAN_OPTIONS", (savedAsan + (savedAsan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
  setenv("LD_PRELOAD", library, 1);
}

PreloadedLibrary::~PreloadedLibrary() {
  unsetenv("LD_PRELOAD");
  if (hadAsan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
}

// Blank lines inside the text are kept, while a final line end adds none: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

// Applies three patterns in turn, and a line that matches none comes back unchanged. For example
// "info depth 7 nodes 900 nps 5000 time 18 pv e2e4" becomes "info depth 7 nodes 900 pv e2e4". The
// patterns are static so that they are compiled once.
std::string withoutTimes(const std::string& line) {
  // Fixed columns: two for depth, five for score, six for time. The time is replaced by "cs";
  // depth, score and the rest of the line stay.
  static const std::regex thinkingTime(R"(^([ \d]\d [ \-\d]{4}\d) [ \d]{5}\d (.*)$)");
  static const std::regex summaryTime(R"( cs: \d+ knps: \d+$)");
  static const std::regex uciTime(R"(^(info depth .* )nps \d+ (hashfull \d+ )?time \d+ )");
  std::string s = std::regex_replace(line, thinkingTime, "$1 cs $2");
  s = std::regex_replace(s, summaryTime, "");
  return std::regex_replace(s, uciTime, "$1");
}

// The spaces around the name make it match a whole word, so "time" is not found inside "movetime".
// In "info depth 7 score cp 20" the name depth matches at 4, and its value starts at 4 + 5 + 2 =
// 11.
std::string infoField(const std::string& line, const std::string& name) {
  const size_t at = (line + " ").find(" " + name + " ");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

std::string infoScore(const std::string& line) {
  const std::string kind = infoField(line, "score");
  // The kind of score is itself a field name: "score cp 296" first yields "cp", and looking up
  // "cp" yields "296".
  return kind + " " + infoField(line, kind);
}

std::vector<std::string> untimedLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& line : splitLines(out)) {
    // rfind with position 0 tests only the start of the line, so it is a prefix check.
    if (line.rfind("info currmove ", 0) != 0) lines.push_back(withoutTimes(line));
  }
  return lines;
}

// Reads lines such as "FEN ;D1 20 ;D2 400". Lines without a semicolon are skipped, and a file that
// cannot be opened gives an empty list.
std::vector<PerftCase> loadPerftFile(const std::string& path) {
  std::vector<PerftCase> cases;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    PerftCase c;
    c.fen = line.substr(0, semi);
    while (!c.fen.empty() && c.fen.back() == ' ') c.fen.pop_back();
    // A placeholder for depth 0, so that the index into counts is the depth.
    c.counts.push_back(0);
    std::stringstream fields(line.substr(semi));
    std::string field;
    while (std::getline(fields, field, ';')) {
      int depth = 0;
      unsigned long long n = 0;
      // A count is taken only if its depth is the next index. After D1 a D3 is dropped, so counts
      // has no gaps. The empty field before the first semicolon fails the scan and is passed over.
      if (std::sscanf(field.c_str(), " D%d %llu", &depth, &n) == 2 && depth == static_cast<int>(c.counts.size()))
        c.counts.push_back(n);
    }
    cases.push_back(c);
  }
  return cases;
}

bool windowsEngineUnderTest() {
  const char* custom = std::getenv("QUORVANE_ENGINE_COMMAND");
  return custom && *custom;
}

bool startSession(EngineSession& s, const std::vector<std::string>& args, const std::string& workDir, bool native) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return false;
  const std::string dir = workDir.empty() ? makeTempDir() : workDir;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child must not keep the writing end of its own input, or it would not see the end of input
  // when the test closes its copy.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> command = engineCommand(args, native);
  std::vector<char*> argv = argvOf(command);
  s.statusFile = !native && windowsEngineUnderTest() ? makeTempDir() + "/exit-status" : "";
  std::vector<std::string> env = engineEnvironment(native, s.statusFile);
  std::vector<char*> envp = argvOf(env);
  pid_t pid;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // With this copy open the test itself would count as a writer, and reading would not report the
  // end after the engine exits.
  close(out[1]);
  if (rc != 0) return false;
  s.pid = pid;
  s.toEngine = in[1];
  s.fromEngine = out[0];
  s.out.clear();
  return true;
}

void sendLine(EngineSession& s, const std::string& line) {
  const std::string text = line + "\n";
  // The test program ignores SIGPIPE, so writing to an engine that has gone returns an error here
  // and becomes a test failure.
  if (write(s.toEngine, text.data(), text.size()) < 0) ADD_FAILURE() << "engine input closed";
}

// A last line without a line end is sent too, and a final line end does not cause an extra empty
// line.
void sendLines(EngineSession& s, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    sendLine(s, lines.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// Reads what the engine has written within timeoutMs; false at its end.
static bool readSome(EngineSession& s, int timeoutMs) {
  pollfd fd = {s.fromEngine, POLLIN, 0};
  // A time-out or a failed poll counts as "nothing yet", and the caller's deadline decides when to
  // give up.
  if (poll(&fd, 1, timeoutMs) <= 0) return true;
  char buf[4096];
  const ssize_t n = read(s.fromEngine, buf, sizeof(buf));
  if (n <= 0) return false;
  appendOutput(s.out, buf, static_cast<size_t>(n));
  return true;
}

// Passing the returned position as from in the next call waits for a later occurrence, since
// earlier output stays in the buffer.
size_t waitForOutput(EngineSession& s, const std::string& text, int timeoutMs, size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The buffer is searched before anything is read, so text already received matches at once.
    // Searching all of it from the offset also finds a match that arrived in two reads.
    const size_t at = s.out.find(text, from);
    if (at != std::string::npos) {
      // The rest of the line too, so that the output read so far ends at a
      // line end: the Windows C runtime writes a line to a pipe in pieces.
      const auto lineDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!s.out.empty() && s.out.back() != '\n' && std::chrono::steady_clock::now() < lineDeadline)
        if (!readSome(s, 100)) break;
      return at + text.size();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::string::npos;
    if (!readSome(s, static_cast<int>(left.count()))) return std::string::npos;
  }
}

int endSession(EngineSession& s, int timeoutMs) {
  // Closing the pipe is the engine's end of input. The descriptor is set to -1 so that it is not
  // closed twice.
  if (s.toEngine >= 0) close(s.toEngine);
  s.toEngine = -1;
  int wstatus = 0, status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    char buf[4096];
    pollfd fd = {s.fromEngine, POLLIN, 0};
    // Output is read while waiting, because an engine blocked on a full pipe could not exit. The 5
    // ms limit also paces the loop while the engine is silent.
    if (poll(&fd, 1, 5) > 0) {
      const ssize_t n = read(s.fromEngine, buf, sizeof(buf));
      if (n > 0) appendOutput(s.out, buf, static_cast<size_t>(n));
    }
    if (waitpid(s.pid, &wstatus, WNOHANG) == s.pid) {
      status = exitStatusOf(wstatus, s.statusFile);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "the engine did not exit within %d ms of the end of its input: killed\n", timeoutMs);
      // After this kill the status stays -1, without asking exitStatusOf.
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &wstatus, 0);
      break;
    }
  }
  // What the engine wrote between the last look and its exit (its last
  // lines, when it wrote them and exited at once) is still in the pipe. Only
  // what is there is taken, for a second at most: the end of the pipe may be
  // held up by a process the engine left behind (the wine server).
  const auto drainDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < drainDeadline) {
    char buf[4096];
    pollfd fd = {s.fromEngine, POLLIN, 0};
    // A zero time-out takes what is already in the pipe and does not wait for more.
    if (poll(&fd, 1, 0) <= 0) break;
    const ssize_t n = read(s.fromEngine, buf, sizeof(buf));
    if (n <= 0) break;
    appendOutput(s.out, buf, static_cast<size_t>(n));
  }
  close(s.fromEngine);
  s.fromEngine = -1;
  return status;
}

