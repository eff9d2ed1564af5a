#!/usr/bin/env python3
"""The search-thread benchmark (make bench-threads): search_bench over the
bench positions at 1, 2, 4 and 8 threads, each run pinned with taskset to as
many cores as it has threads, giving nodes per second (summed over the
threads) and the time to depth against one thread; then, unless --games is
0, thread_match.py plays 4 threads against 1 at equal time.

Usage: bench_threads.py [--build-dir DIR] [--depth D] [--rounds N]
                        [--threads 1,2,4,8] [--first-core N] [--games N]
                        [--parallel N]
The machine's load (uptime) is printed before and after: other work on the
cores skews every figure. Only Python's standard library is used.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def run_bench(bench, depth, threads, first_core):
    cores = "%d-%d" % (first_core, first_core + threads - 1)
    out = subprocess.run(["taskset", "-c", cores, bench, str(depth), "tests/data/perft.epd", str(threads)],
                         capture_output=True, text=True, cwd=ROOT, check=True).stdout
    nodes = int(re.search(r"^nodes (\d+)", out, re.M).group(1))
    seconds = float(re.search(r"^search time (\S+) s", out, re.M).group(1))
    return nodes, seconds


def main():
    ap = argparse.ArgumentParser(description="search threads: speed, time to depth, 4 threads against 1")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--depth", type=int, default=12)
    ap.add_argument("--rounds", type=int, default=3, help="runs of each thread count, interleaved; the best counts")
    ap.add_argument("--threads", default="1,2,4,8")
    ap.add_argument("--first-core", type=int, default=0)
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--parallel", type=int, default=2, help="games at a time, 4 cores each")
    args = ap.parse_args()

    counts = [int(t) for t in args.threads.split(",")]
    if max(counts) + args.first_core > (os.cpu_count() or 1):
        print("note: %d cores, fewer than the largest thread count needs" % (os.cpu_count() or 1))
    bench = os.path.join(args.build_dir, "search_bench")
    print("load before: %s" % uptime())
    best = {}
    for _ in range(args.rounds):
        for t in counts:
            nodes, seconds = run_bench(bench, args.depth, t, args.first_core)
            if t not in best or seconds < best[t][1]:
                best[t] = (nodes, seconds)
    base_nodes, base_seconds = best[counts[0]]
    base_nps = base_nodes / base_seconds
    print("depth %d over the bench positions, best of %d interleaved rounds; search time (each position's"
          " set-up left out)" % (args.depth, args.rounds))
    print("threads      nodes   time s        nps  nps ratio  time-to-depth speed-up")
    for t in counts:
        nodes, seconds = best[t]
        print("%7d %10d %8.2f %10.0f %10.2f %10.2f" % (t, nodes, seconds, nodes / seconds,
                                                        nodes / seconds / base_nps, base_seconds / seconds))
    print("load after: %s" % uptime())
    sys.stdout.flush()
    if args.games > 0:
        return subprocess.call([sys.executable, os.path.join(HERE, "thread_match.py"),
                                "--engine", os.path.join(args.build_dir, "quorvane"), "--games", str(args.games),
                                "--parallel", str(args.parallel), "--first-core", str(args.first_core)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
