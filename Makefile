# Quick start: `make run` builds and starts the engine (the engine alone: a
# compiler and CMake are all it needs), `make test` builds and runs every
# test (optimised build, then AddressSanitizer + UBSan build, then the
# multi-threaded tests under ThreadSanitizer, then about a minute and a
# quarter of fuzzing).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/sanitize
TSAN := build/tsan
PROFILE := build/profile

# The compiler and instruction set of the optimised build (`make build`, `run`,
# `test`, `bench`, `profile-build`): the fastest pair measured
# (docs/measurements.md). QUORVANE_ARCH=native is whatever the machine
# running make has, so a build made on one machine is for that machine; x86-64 runs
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

.PHONY: all build build-bench build-tests run test test-release test-sanitize test-tsan fuzz deps clean perft-full bench bench-threads \
	match-long soak \
	profile-build bench-variants install deb windows bench-windows calibrate cross \
	web serve-web npm bench-web sprt

all: build

# `make build` builds the engine alone, build-bench adds the benchmarks and
# build-tests everything, the tests with GoogleTest included. The folder's
# configuration builds the tests where GoogleTest is installed and otherwise
# says how to get it; the test targets insist on them.
CONFIGURE_RELEASE := cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(FAST_FLAGS) $(DEV_FLAGS)
build:
	$(CONFIGURE_RELEASE) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target quorvane

build-bench: build
	cmake --build $(RELEASE) -j $(JOBS) --target search_bench perft_bench eval_bench

build-tests:
	$(CONFIGURE_RELEASE) -DQUORVANE_TESTS=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

# The same build, optimised with a profile of the search and perft benchmarks,
# in build/profile (the engine build/profile/quorvane and the benchmarks).
profile-build:
	JOBS=$(JOBS) ./tools/profile-build.sh $(PROFILE) $(FAST_FLAGS)

# Runs from the repository root, where the opening book quorbook.pgn lives.
run: build
	./$(RELEASE)/quorvane

# The Debian packages the tests need (tools/install-test-deps.sh), then the
# page's libraries and puppeteer-core for the browser tests, as pinned in
# web/package-lock.json.
deps:
	./tools/install-test-deps.sh
	@if command -v npm >/dev/null 2>&1; then $(MAKE) --no-print-directory $(WEB_MODULES) $(MATCH_MODULES); \
	  else echo "deps: no npm, so web/node_modules and tools/match/node_modules stay as they are (npm ci in each fills it)" >&2; fi

# npm ci in web/ (the page's libraries: make deps, web, serve-web and npm)
# and in tools/match/ (chess.js for the match tools: make deps, sprt,
# calibrate, bench-threads) whenever the folder's package-lock.json is newer
# than what npm ci last installed there.
WEB_MODULES := web/node_modules/.package-lock.json
MATCH_MODULES := tools/match/node_modules/.package-lock.json
%/node_modules/.package-lock.json: %/package-lock.json
	@command -v npm >/dev/null 2>&1 || { echo "the libraries in $*/node_modules need npm (apt-get install npm)" >&2; exit 1; }
	cd $* && npm ci --no-audit --no-fund --loglevel=error

test: deps test-release test-sanitize test-tsan fuzz

# ctest in the current folder, then each skipped test with the reason it
# printed (ctest's own summary only names them).
CTEST_RUN = python3 $(CURDIR)/tools/run_ctest.py --output-on-failure -j $(JOBS)

# The web tests (tests/web) test build/web. What to build is decided as this
# runs, after the deps step of make test has installed what it could, not
# when make reads this file: with emscripten build/web is built, and with
# Chromium as well every web test must run (QUORVANE_WEB_REQUIRED turns a
# web test's skip into a failure).
CHROMIUM ?= /usr/bin/chromium
HAVE_EMSCRIPTEN := command -v em++ >/dev/null 2>&1
test-release: build-tests
	@if $(HAVE_EMSCRIPTEN); then $(MAKE) --no-print-directory web; \
	  else echo "test-release: no em++ (Debian's emscripten), so build/web is not built and the web tests skip"; fi
	cd $(RELEASE) && if $(HAVE_EMSCRIPTEN) && [ -x "$(CHROMIUM)" ]; then export QUORVANE_WEB_REQUIRED=1; \
	  else echo "test-release: the web tests may skip: no emscripten or no Chromium at $(CHROMIUM)"; fi && \
	  $(CTEST_RUN)

test-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON -DQUORVANE_TESTS=ON $(DEV_FLAGS) >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 $(CTEST_RUN)

# The engine under ThreadSanitizer, running only the tests that start search
# threads (the Threads suite); the rest is single-threaded and covered above.
test-tsan:
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_TSAN=ON -DQUORVANE_WERROR=ON -DQUORVANE_TESTS=ON -DQUORVANE_WINE_TESTS=OFF $(DEV_FLAGS) >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target quorvane quorvane_tests
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(CTEST_RUN) -R '^Threads\.'

# Statically linked Windows binaries, by clang with the runtime of mingw-w64:
# build/windows/quorvane.exe (and the benchmarks). The release build's tests
# run them under wine.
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

# The engine as WebAssembly (Debian's emscripten) for the browser and node,
# and the page that plays and analyses with it, in build/web: engine/ holds
# the single-threaded build (quorvane.js, .wasm), the threaded one
# (quorvane-threads.*, for cross-origin isolated pages) and worker.js, the web
# worker that runs either (web/engine/README.md). em++ runs its tools under
# node, which needs Debian's node modules.
WEB := build/web
WEB_ENV := NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}
WEB_CMAKE := -DCMAKE_BUILD_TYPE=Release $(DEV_FLAGS)
web: $(WEB_MODULES)
	$(WEB_ENV) emcmake cmake -S . -B build/web-single $(WEB_CMAKE) >/dev/null
	$(WEB_ENV) cmake --build build/web-single -j $(JOBS)
	$(WEB_ENV) emcmake cmake -S . -B build/web-threads $(WEB_CMAKE) -DQUORVANE_WEB_THREADS=ON >/dev/null
	$(WEB_ENV) cmake --build build/web-threads -j $(JOBS)
	mkdir -p $(WEB)/engine
	cp build/web-single/quorvane.js build/web-single/quorvane.wasm build/web-threads/quorvane-threads.js \
	  build/web-threads/quorvane-threads.wasm build/web-threads/quorvane-threads.worker.js \
	  web/engine/worker.js web/engine/host.js $(WEB)/engine/
	cp quorbook.pgn $(WEB)/
	if [ -f tools/build-web-page.sh ]; then sh tools/build-web-page.sh $(WEB); \
	elif [ -f tools/build-web-page.mjs ]; then node tools/build-web-page.mjs $(WEB); fi

# Serves build/web at http://127.0.0.1:8080 with the headers that make the
# page cross-origin isolated, so that it runs the threaded build
# (SERVE_WEB_ARGS="--no-isolation" serves without them).
serve-web: web
	python3 tools/serve_web.py $(WEB) $(SERVE_WEB_ARGS)

# A match of two UCI engines under a sequential probability ratio test
# (tools/match/README.md), from the repository root, e.g.
# make sprt ARGS='--first "build/release/quorvane --uci" --first-opt Search=modern
#   --second "build/release/quorvane --uci" --tc 10+0.1 --concurrency 4'
sprt: build $(MATCH_MODULES)
	node tools/match/sprt.mjs $(ARGS)

# The npm package build/npm/quorvane-<version>.tgz (npm pack): a quorvane
# command for node that speaks UCI, the web worker for browsers and a small
# JavaScript API (npm/README.md).
npm: web
	node tools/build_npm.mjs

# The web builds' speed in node and in headless Chromium beside the native
# build's (and the single-threaded one's beside the same build unable to
# suspend, in build/web-unsuspendable: the cost of its input), the page's
# first engine line and its gzipped size (docs/measurements.md; a few
# minutes). Options through BENCH_WEB_ARGS, e.g.
# BENCH_WEB_ARGS="--rounds 5 --cores 6,7 --wide-cores 4-8".
bench-web: build web
	$(WEB_ENV) emcmake cmake -S . -B build/web-unsuspendable $(WEB_CMAKE) -DQUORVANE_WEB_SUSPEND=OFF >/dev/null
	$(WEB_ENV) cmake --build build/web-unsuspendable -j $(JOBS)
	node bench/web_bench.mjs $(BENCH_WEB_ARGS)

# Speed of the Windows build under wine against the native build, and against
# another Windows build with WINDOWS_BASELINE=<its folder>.
bench-windows: build-bench windows
	python3 bench/windows_speed.py --native $(RELEASE) --windows $(WINDOWS) $(if $(WINDOWS_BASELINE),--baseline $(WINDOWS_BASELINE))

# Every published perft count at every listed depth (a few minutes).
perft-full: build-tests
	./$(RELEASE)/tests/quorvane_tests --gtest_also_run_disabled_tests --gtest_filter='Perft.DISABLED_AllPublishedCounts'

# Benchmarks: search signature and speed, perft speed, evaluation speed.
bench: build-bench
	./$(RELEASE)/search_bench
	./$(RELEASE)/perft_bench
	./$(RELEASE)/eval_bench

# Search threads: the nps ratio and the time-to-depth ratio at 1, 2, 4 and 8
# threads against one, from the same runs over the bench positions (a few
# minutes). The match of 4 threads against 1 at 10 s + 0.1 s only when asked:
# BENCH_THREADS_ARGS="--games 200" (about an hour); "--compare DIR" measures
# another build beside this one.
bench-threads: build-bench $(MATCH_MODULES)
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
# levels and a ladder of levels below them at 60 s + 0.6 s (about 25 hours of
# one pair of cores; docs/strength.md). It resumes the games already in
# tools/calibration/games.jsonl, each appended as it ends, so it may be stopped
# at any time. Options go through CALIBRATE_ARGS, e.g.
# CALIBRATE_ARGS="--cores 9-12 --matches level:1400".
calibrate: build $(MATCH_MODULES)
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
