#!/usr/bin/env python3
"""The search-thread benchmark (make bench-threads): search_bench over the
bench positions at 1, 2, 4 and 8 threads, each run pinned with taskset to as
many cores as it has threads, giving from the same runs the nodes per second
(summed over the threads) and the time to depth, each as a ratio to one
thread; then, only when --games is given, thread_match.py plays 4 threads
against 1 at equal time. --compare DIR measures a second build (another
version's build folder) in the same interleaved rounds, line by line beside
the first.

Usage: bench_threads.py [--build-dir DIR] [--compare DIR] [--depth D]
                        [--rounds N] [--threads 1,2,4,8] [--first-core N]
                        [--games N] [--parallel N] [--search classic|modern]
The machine's load (uptime) is printed before and after: other work on the
cores skews every figure. Only Python's standard library is used.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def run_bench(bench, depth, threads, first_core, search):
    cores = "%d-%d" % (first_core, first_core + threads - 1)
    out = subprocess.run(["taskset", "-c", cores, bench, str(depth), "tests/data/perft.epd", str(threads), search],
                         capture_output=True, text=True, cwd=ROOT, check=True).stdout
    nodes = int(re.search(r"^nodes (\d+)", out, re.M).group(1))
    seconds = float(re.search(r"^search time (\S+) s", out, re.M).group(1))
    return nodes, seconds


def report(name, runs, counts):
    """runs[t]: (nodes, seconds) of each round. Best and median time, the
    nps ratio of the best runs and the time-to-depth speed-up of the median
    ones (a helper's timing varies more than its speed)."""
    base_nodes, base_best = min(runs[counts[0]], key=lambda r: r[1])
    base_median = statistics.median(r[1] for r in runs[counts[0]])
    base_nps = base_nodes / base_best
    print(name)
    print("threads      nodes   best s median s        nps  nps ratio  time-to-depth speed-up (median, best)")
    for t in counts:
        nodes, best = min(runs[t], key=lambda r: r[1])
        median = statistics.median(r[1] for r in runs[t])
        print("%7d %10d %8.2f %8.2f %10.0f %10.2f %10.2f %6.2f" % (t, nodes, best, median, nodes / best,
                                                                  nodes / best / base_nps, base_median / median,
                                                                  base_best / best))


def main():
    ap = argparse.ArgumentParser(description="search threads: speed, time to depth, 4 threads against 1")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--compare", default=None, metavar="DIR", help="a second build, measured in the same rounds")
    ap.add_argument("--depth", type=int, default=12)
    ap.add_argument("--rounds", type=int, default=3, help="runs of each thread count, interleaved")
    ap.add_argument("--threads", default="1,2,4,8")
    ap.add_argument("--first-core", type=int, default=0)
    ap.add_argument("--games", type=int, default=0, help="games of 4 threads against 1 afterwards (about 200 for"
                                                          " an error of +-40 Elo, an hour)")
    ap.add_argument("--parallel", type=int, default=2, help="games at a time, 4 cores each")
    ap.add_argument("--search", choices=("classic", "modern"), default="classic")
    args = ap.parse_args()

    counts = [int(t) for t in args.threads.split(",")]
    if max(counts) + args.first_core > (os.cpu_count() or 1):
        print("note: %d cores, fewer than the largest thread count needs" % (os.cpu_count() or 1))
    builds = [args.build_dir] + ([args.compare] if args.compare else [])
    runs = {b: {t: [] for t in counts} for b in builds}
    print("load before: %s" % uptime())
    for r in range(args.rounds):
        for t in counts:
            for b in (builds if r % 2 == 0 else builds[::-1]):
                runs[b][t].append(run_bench(os.path.join(b, "search_bench"), args.depth, t, args.first_core,
                                             args.search))
    print("the %s search at depth %d over the bench positions, %d interleaved rounds; search time (each position's"
          " set-up left out)" % (args.search, args.depth, args.rounds))
    for b in builds:
        report(b, runs[b], counts)
    print("load after: %s" % uptime())
    sys.stdout.flush()
    if args.games > 0:
        search = ["--first-args", "--threads 4 --search modern", "--second-args", "--threads 1 --search modern"] \
            if args.search == "modern" else []
        return subprocess.call([sys.executable, os.path.join(HERE, "thread_match.py"),
                                "--engine", os.path.join(args.build_dir, "quorvane"), "--games", str(args.games)] + search + [
                                "--parallel", str(args.parallel), "--first-core", str(args.first_core)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
