# Quick start: `make run` builds and starts the engine, `make test` builds and
# runs every test (optimised build, then AddressSanitizer + UBSan build, then
# the multi-threaded tests under ThreadSanitizer, then about a minute and a
# quarter of fuzzing).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize
TSAN := build/tsan
PROFILE := build/profile

# The compiler and instruction set of the optimised build (`make build`, `run`,
# `test`, `bench`, `profile-build`): the fastest pair measured (README,
# Measurements). QUORVANE_ARCH=native is whatever the machine running make
# has, so a build made on one machine is for that machine; x86-64 runs
# everywhere (e.g. make build QUORVANE_ARCH=x86-64). On any other processor
# (a build on an ARM board, say) it stays empty, the compiler's default, the
# baseline of its Debian architecture: the compilers for POWER and RISC-V
# know no -march=native at all. Position-dependent executables reach the
# tables a little faster.
FAST_CXX ?= $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
QUORVANE_ARCH ?= $(if $(filter x86_64,$(shell uname -m)),native,)
FAST_FLAGS := -DCMAKE_CXX_COMPILER=$(FAST_CXX) -DQUORVANE_ARCH=$(QUORVANE_ARCH) -DQUORVANE_NO_PIE=ON

# The test builds read no installed book: an installed engine's book would
# otherwise turn up in the empty folders the tests start the binary in.
DEV_FLAGS := -DQUORVANE_BOOK_DIR=
PREFIX ?= /usr/local

.PHONY: all build run test test-release test-sanitize test-tsan fuzz deps clean perft-full bench bench-threads \
	match-long soak \
	profile-build bench-variants install deb windows bench-windows calibrate cross

all: build

build:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(FAST_FLAGS) $(DEV_FLAGS) >/dev/null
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

test: deps test-release test-sanitize test-tsan fuzz

test-release: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON $(DEV_FLAGS) >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The engine under ThreadSanitizer, running only the tests that start search
# threads (the Threads suite); the rest is single-threaded and covered above.
test-tsan:
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_TSAN=ON -DQUORVANE_WERROR=ON -DQUORVANE_WINE_TESTS=OFF $(DEV_FLAGS) >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target quorvane quorvane_tests
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS) -R '^Threads\.'

# Statically linked Windows binaries with mingw-w64: build/windows/quorvane.exe
# (and the benchmarks). The release build's tests run them under wine.
WINDOWS := build/windows
windows:
	cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS)

# Statically linked Linux binaries for other processors, with Debian's cross
# compilers (g++-<triplet>), one folder per Debian architecture:
# build/cross/<arch>/quorvane and the benchmarks, e.g.
# make cross CROSS_ARCHS="arm64 s390x". qemu-user runs them as they are
# (qemu-aarch64 build/cross/arm64/quorvane); the release build's tests run
# them so (tests/cross). As make install's engine, they read the book
# installed below /usr/local when the working directory has none.
CROSS_ARCHS ?= arm64 armhf i386 ppc64el s390x riscv64
cross:
	@for arch in $(CROSS_ARCHS); do \
	  echo "== $$arch: build/cross/$$arch"; \
	  cmake -S . -B build/cross/$$arch -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
	    -DQUORVANE_CROSS_ARCH=$$arch >/dev/null && \
	  cmake --build build/cross/$$arch -j $(JOBS) || exit 1; \
	done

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

# Search threads: nodes per second at 1, 2, 4 and 8 threads and the time to
# depth over the bench positions, then 4 threads against 1 at 10 s + 0.1 s
# (200 games, about an hour; fewer with BENCH_THREADS_ARGS="--games 40").
bench-threads: build
	python3 tools/bench_threads.py --build-dir $(RELEASE) $(BENCH_THREADS_ARGS)

# Builds the portable, instruction-set, compiler, link-time and profile-guided
# variants into build/variants and measures them side by side (a few minutes).
bench-variants:
	python3 tools/bench_variants.py --stockfish $(VARIANT_ARGS)

# libFuzzer targets built with clang++ into build/fuzz, 15 s each.
fuzz:
	JOBS=$(JOBS) ./tools/run-fuzzers.sh

# Not part of `make test`: Quorvane against fairymax, phalanx and gnuchess
# under xboard (about 40 minutes at the defaults), and fast games of the
# sanitizer build, self-play and against fairymax (about 10 minutes).
# Options go through MATCH_ARGS and SOAK_ARGS, e.g. MATCH_ARGS="--games 4".
match-long: build
	python3 tools/long_match.py --engine $(RELEASE)/quorvane $(MATCH_ARGS)

# Not part of `make test`: the strength levels against stockfish's rated
# levels and a ladder of levels below them at 60 s + 0.6 s (about 15 hours of
# one pair of cores; README, Strength levels). It resumes the games already in
# tools/calibration/games.jsonl, each appended as it ends, so it may be stopped
# at any time. Options go through CALIBRATE_ARGS, e.g.
# CALIBRATE_ARGS="--cores 9-12 --matches level:1400".
calibrate: build
	python3 tools/calibrate_strength.py --engine $(RELEASE)/quorvane --resume $(CALIBRATE_ARGS)

soak:
	python3 tools/soak.py --build-dir $(SANITIZE) $(SOAK_ARGS)

# Installs the binary in $(PREFIX)/games, the book, the manual page and the
# front ends' engine-list entry, below $(DESTDIR) when that is set.
install:
	cmake -S . -B build/install -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DQUORVANE_TESTS=OFF >/dev/null
	cmake --build build/install -j $(JOBS) --target quorvane
	DESTDIR="$(DESTDIR)" cmake --install build/install

# The Debian package, built with debhelper into build/deb; for another
# architecture with DEB_HOST_ARCH, e.g. make deb DEB_HOST_ARCH=arm64
# (dpkg-buildpackage -a and Debian's cross compiler).
deb:
	./tools/build-deb.sh build/deb

clean:
	rm -rf build
