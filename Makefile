# Quick start: `make run` builds and starts the engine, `make test` builds and
# runs every test (optimised build, then AddressSanitizer + UBSan build, then
# about a minute of fuzzing).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize
PROFILE := build/profile

# The compiler and instruction set of the optimised build (`make build`, `run`,
# `test`, `bench`, `profile-build`): the fastest pair measured (README,
# Measurements). QUORVANE_ARCH=native is whatever the machine running make
# has, so a build made on one machine is for that machine; x86-64 runs
# everywhere (e.g. make build QUORVANE_ARCH=x86-64). Position-dependent
# executables reach the tables a little faster.
FAST_CXX ?= $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
QUORVANE_ARCH ?= native
FAST_FLAGS := -DCMAKE_CXX_COMPILER=$(FAST_CXX) -DQUORVANE_ARCH=$(QUORVANE_ARCH) -DQUORVANE_NO_PIE=ON

.PHONY: all build run test test-release test-sanitize fuzz deps clean perft-full bench match-long soak \
	profile-build bench-variants

all: build

build:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(FAST_FLAGS) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

# The same build, optimised with a profile of the search and perft benchmarks,
# in build/profile (the engine build/profile/quorvane and the benchmarks).
profile-build:
	JOBS=$(JOBS) ./tools/profile-build.sh $(PROFILE) $(FAST_FLAGS)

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

# Every published perft count at every listed depth (a few minutes).
perft-full: build
	./$(RELEASE)/tests/quorvane_tests --gtest_also_run_disabled_tests --gtest_filter='Perft.DISABLED_AllPublishedCounts'

# Benchmarks: search signature and speed, perft speed, evaluation speed.
bench: build
	./$(RELEASE)/search_bench
	./$(RELEASE)/perft_bench
	./$(RELEASE)/eval_bench

# Builds the portable, instruction-set, compiler, link-time and profile-guided
# variants into build/variants and measures them side by side (a few minutes).
bench-variants:
	python3 tools/bench_variants.py --stockfish $(VARIANT_ARGS)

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
