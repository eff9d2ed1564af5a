#!/bin/sh
# Builds the libFuzzer targets with clang++ into build/fuzz and runs each one
# for a bounded time (FUZZ_SECONDS each, 15 by default: about a minute and a
# half for the six). Seeds come from fuzz/corpus/<target>/ and tests/fuzz_regressions/
# <target>/; what the fuzzer learns goes to build/fuzz/corpus/<target>/,
# emptied first unless FUZZ_KEEP_CORPUS=1. JOBS caps the parallel compile jobs.
# Any crash, sanitizer report, time-out or memory blow-up fails the run; the
# input is kept under build/fuzz/artifacts/<target>/ and belongs in
# tests/fuzz_regressions/<target>/ once the fault is understood.
set -eu
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-15}
build=build/fuzz
targets="fen move_text commands book uci pgn"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzzers: clang++ is missing (tools/install-test-deps.sh installs it)" >&2
  exit 1
fi
# Symbolized stacks in the reports; Debian keeps the symbolizer off PATH.
if ! command -v llvm-symbolizer >/dev/null 2>&1 && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_FUZZ=ON >/dev/null
build_targets=""
for t in $targets; do build_targets="$build_targets fuzz_$t"; done
# shellcheck disable=SC2086  # the lists are split on purpose
cmake --build "$build" -j "$jobs" --target $build_targets

passed=0
failed=0
for t in $targets; do
  # A fresh working corpus keeps the run near its time budget: libFuzzer
  # first replays all of it. FUZZ_KEEP_CORPUS=1 keeps it for longer sessions.
  if [ "${FUZZ_KEEP_CORPUS:-0}" != 1 ]; then rm -rf "$build/corpus/$t"; fi
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  seeds="fuzz/corpus/$t"
  if [ -d "tests/fuzz_regressions/$t" ]; then seeds="$seeds tests/fuzz_regressions/$t"; fi
  log="$build/$t.log"
  # One input normally takes milliseconds; the time-out only catches hangs,
  # since a depth-1 search can still spend seconds in the quiescence search
  # of a position full of queens under the sanitizers.
  # -close_fd_mask=3 silences the engine's own output; libFuzzer and the
  # sanitizers still report on a copy of standard error. Standard input is
  # closed so that nothing can wait on it.
  if ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "./$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 -max_len=4096 \
      -close_fd_mask=3 -print_final_stats=1 -dict="fuzz/$t.dict" -artifact_prefix="$build/artifacts/$t/" \
      "$build/corpus/$t" $seeds </dev/null >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$t: ok, ${runs:-?} inputs in ${seconds} s"
    passed=$((passed + 1))
  else
    echo "fuzz_$t: FAILED; log $log, the input is in $build/artifacts/$t/ (it runs alone with ./$build/fuzz/fuzz_$t INPUT):" >&2
    grep -E 'Seed: |fuzz check failed|ERROR:|runtime error|SUMMARY|#[0-9]+ ' "$log" | head -40 >&2 || true
    failed=$((failed + 1))
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
