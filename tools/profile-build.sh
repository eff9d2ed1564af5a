#!/bin/sh
# Profile-guided build: an instrumented build runs the search and perft
# benchmarks, then the same build folder is rebuilt with the profile they
# recorded. Usage: tools/profile-build.sh BUILD_DIR [cmake options...]
# (for example -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_ARCH=native).
# Runs from the source root, where the benchmarks find tests/data.
set -eu
dir=$1
shift
jobs=${JOBS:-4}
targets="quorvane search_bench perft_bench eval_bench"
case $dir in /*) ;; *) dir="$PWD/$dir" ;; esac
profile="$dir/pgo"

rm -rf "$profile"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" -DQUORVANE_PGO=generate -DQUORVANE_PGO_DIR="$profile" >/dev/null
# Stale objects of an earlier profile step would keep their old counters.
cmake --build "$dir" --target clean >/dev/null
cmake --build "$dir" -j "$jobs" --target $targets
echo "training on the benchmarks..."
"$dir/search_bench" >/dev/null
"$dir/perft_bench" 1 >/dev/null
if grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt"; then
  merge=$(command -v llvm-profdata || ls /usr/lib/llvm-*/bin/llvm-profdata | tail -n 1)
  "$merge" merge -o "$profile/merged.profdata" "$profile"/*.profraw
fi
cmake -S . -B "$dir" -DQUORVANE_PGO=use >/dev/null
cmake --build "$dir" -j "$jobs" --target $targets
echo "profile-guided build in $dir"
