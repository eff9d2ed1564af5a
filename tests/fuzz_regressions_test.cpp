// Replays the stored fuzz inputs through the fuzzers' entry code in the unit
// test build: every input that once crashed a fuzzer (tests/fuzz_regressions/
// <target>/) and the seed corpus (fuzz/corpus/<target>/). An entry aborts on
// a broken check, and the sanitizer build catches what the checks do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "../fuzz/fuzz_entries.h"
#include "search/hash_tables.h"

namespace {
struct FuzzTarget {
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};

// Names the target in test output instead of dumping its bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

const FuzzTarget fuzzTargets[] = {
    {"fen", fuzzFenInput},
    {"move_text", fuzzMoveTextInput},
    {"commands", fuzzCommandsInput},
    {"book", fuzzBookInput},
    {"uci", fuzzUciInput},
    {"pgn", fuzzPgnInput},
};

std::vector<std::filesystem::path> storedInputs(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs every file of the directory through the entry; returns how many ran.
size_t replay(const FuzzTarget& target, const std::filesystem::path& dir) {
  const std::vector<std::filesystem::path> files = storedInputs(dir);
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.string());
    EXPECT_EQ(0, target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  return files.size();
}

// The entries run on small tables; the tests after them get the usual ones.
class FuzzReplay : public testing::TestWithParam<FuzzTarget> {
 protected:
  void TearDown() override { resizeHashTables(DEFAULT_HASH_MB); }
};

TEST_P(FuzzReplay, StoredInputsRunClean) {
  const std::filesystem::path source = QUORVANE_SOURCE_DIR;
  replay(GetParam(), source / "tests" / "fuzz_regressions" / GetParam().name);
  // The seeds are committed with the fuzzers; none of them may be missing.
  EXPECT_GT(replay(GetParam(), source / "fuzz" / "corpus" / GetParam().name), 0u);
}

// Inputs the fuzzer never saw as files: the empty input, and cut-off texts.
TEST_P(FuzzReplay, EmptyAndTinyInputsRunClean) {
  const uint8_t bytes[] = {'1', '.', 'e', '4', '\n'};
  for (size_t size = 0; size <= sizeof(bytes); size++) EXPECT_EQ(0, GetParam().entry(bytes, size));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(fuzzTargets),
                         [](const testing::TestParamInfo<FuzzTarget>& param) { return std::string(param.param.name); });
}  // namespace
