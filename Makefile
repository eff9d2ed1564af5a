# Quick start: `make run` builds and starts the engine, `make test` builds and
# runs every test (optimised build, then AddressSanitizer + UBSan build, then
# about a minute of fuzzing).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize

.PHONY: all build run test test-release test-sanitize fuzz deps clean perft-full bench match-long soak windows bench-windows

all: build

build:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

# Runs from the repository root, where the opening book quorbook.pgn lives.
run: build
	./$(RELEASE)/quorvane

deps:
	./tools/install-test-deps.sh

test: deps test-release test-sanitize fuzz

test-release: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Statically linked Windows binaries with mingw-w64: build/windows/quorvane.exe
# (and the benchmarks). The release build's tests run them under wine.
WINDOWS := build/windows
windows:
	cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS)

# Speed of the Windows build under wine against the native build.
bench-windows: build windows
	python3 bench/windows_speed.py --native $(RELEASE) --windows $(WINDOWS)

# Every published perft count at every listed depth (a few minutes).
perft-full: build
	./$(RELEASE)/tests/quorvane_tests --gtest_also_run_disabled_tests --gtest_filter='Perft.DISABLED_AllPublishedCounts'

# Benchmarks: search signature and speed, perft speed, evaluation speed.
bench: build
	./$(RELEASE)/search_bench
	./$(RELEASE)/perft_bench
	./$(RELEASE)/eval_bench

# libFuzzer targets built with clang++ into build/fuzz, 15 s each.
fuzz:
	./tools/run-fuzzers.sh

# Not part of `make test`: Quorvane against fairymax, phalanx and gnuchess
# under xboard (about 40 minutes at the defaults), and fast games of the
# sanitizer build, self-play and against fairymax (about 10 minutes).
# Options go through MATCH_ARGS and SOAK_ARGS, e.g. MATCH_ARGS="--games 4".
match-long: build
	python3 tools/long_match.py --engine $(RELEASE)/quorvane $(MATCH_ARGS)

soak:
	python3 tools/soak.py --build-dir $(SANITIZE) $(SOAK_ARGS)

clean:
	rm -rf build
