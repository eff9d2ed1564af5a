// Implementation of the shared test helpers.
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "board/fen.h"

extern char** environ;

void setFen(const char* fen) { ASSERT_EQ(setBoardFromFen(fen), 1) << fen; }

bool boardEquals(const BoardState& a, const BoardState& b) {
  for (int i = 0; i < 2; i++)
    if (a.byColor[i] != b.byColor[i] || a.kingSquare[i] != b.kingSquare[i]) return false;
  for (int i = 0; i < 8; i++)
    if (a.byType[i] != b.byType[i]) return false;
  return a.sideToMove == b.sideToMove && a.materialBalance == b.materialBalance &&
         a.boardFlags == b.boardFlags && a.moveClock == b.moveClock && a.pieceKey == b.pieceKey;
}

int squareOf(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= 1ull << squareOf(n);
  return b;
}

std::string makeTempDir() {
  char pattern[] = "/tmp/quorvane-test-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

static std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

EngineRun runEngine(const std::string& input, const std::vector<std::string>& args,
                    const std::string& workDir, int timeoutSeconds) {
  EngineRun run;
  const std::string scratch = makeTempDir();
  const std::string dir = workDir.empty() ? scratch : workDir;
  const std::string inPath = scratch + "/stdin", outPath = scratch + "/stdout", errPath = scratch + "/stderr";
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string binary = QUORVANE_BINARY;
  std::vector<char*> argv;
  argv.push_back(binary.data());
  std::vector<std::string> argsCopy = args;
  for (auto& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid;
  const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;

  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      run.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!run.timedOut && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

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
    c.counts.push_back(0);
    std::stringstream fields(line.substr(semi));
    std::string field;
    while (std::getline(fields, field, ';')) {
      int depth = 0;
      unsigned long long n = 0;
      if (std::sscanf(field.c_str(), " D%d %llu", &depth, &n) == 2 && depth == static_cast<int>(c.counts.size()))
        c.counts.push_back(n);
    }
    cases.push_back(c);
  }
  return cases;
}
