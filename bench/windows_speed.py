#!/usr/bin/env python3
"""Speed of the Windows build under wine, against the native build or against
another Windows build (e.g. one made by another compiler), in the same run:
perft_bench and search_bench of each build, one after the other in every
round, so that a change in the machine's load falls on all of them alike.
Prints the best and the median nodes per second of each and the ratios of
the Windows build to the others, and checks that every search gives the same
node count (the search signature).

Usage: windows_speed.py --windows build/windows [--native build/release]
                        [--baseline build/windows-gcc] [--rounds 5] [--cpus 13-14]
                        [--bench search_bench]
Run from the repository root (search_bench reads tests/data/perft.epd).
--cpus pins every run (and the wine server it starts) to those processors.
Uses WINEPREFIX when set, else a scratch prefix in the Windows build folder.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys


def run(command, env):
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (exit status %d):\n%s%s" % (" ".join(command), done.returncode, done.stdout, done.stderr))
    return done.stdout.replace("\r", "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--windows", required=True, help="the Windows build measured")
    ap.add_argument("--native", help="a native build to compare with")
    ap.add_argument("--baseline", help="another Windows build to compare with")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--cpus", help="processors to pin the runs to, as taskset -c takes them")
    ap.add_argument("--bench", choices=["perft_bench", "search_bench"], action="append",
                    help="only this benchmark (may be repeated; default both)")
    args = ap.parse_args()
    if not args.native and not args.baseline:
        ap.error("nothing to compare with: give --native or --baseline (or both)")
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.abspath(os.path.join(args.windows, "wineprefix")))
    env["WINEDEBUG"] = "-all"
    pin = ["taskset", "-c", args.cpus] if args.cpus else []
    # Creates the prefix on the first run; a wine server started here is
    # pinned too, and serves every run.
    run(pin + ["wine", "cmd", "/c", "exit"], env)

    def windows_build(folder):
        return lambda name: pin + ["wine", os.path.join(folder, name + ".exe")]

    builds = {"windows": windows_build(args.windows)}
    if args.baseline:
        builds["baseline"] = windows_build(args.baseline)
    if args.native:
        builds["native"] = lambda name: pin + [os.path.join(args.native, name)]
    benches = {"perft_bench": r"^total nodes (\d+) time \S+ s nps (\d+)",
               "search_bench": r"^nodes (\d+)\ntime \S+ s\nnps (\d+)"}
    if args.bench:
        benches = {name: pattern for name, pattern in benches.items() if name in args.bench}
    speeds = {}
    nodes = {}
    for r in range(args.rounds):
        for bench, pattern in benches.items():
            # Every other round in the reverse order, so that no build always
            # runs first after the other benchmark.
            order = list(builds.items())
            for build, command in order if r % 2 == 0 else reversed(order):
                m = re.search(pattern, run(command(bench), env), re.M)
                nodes.setdefault((bench, int(m.group(1))), set()).add(build)
                speeds.setdefault((bench, build), []).append(int(m.group(2)))
    ok = True
    for bench in benches:
        for build in builds:
            nps = speeds[(bench, build)]
            line = "%-12s %-8s best %11d nps  median %11d nps" % (bench, build, max(nps), statistics.median(nps))
            if build != "windows":
                # The median of the rounds' own ratios: each pair of runs
                # lies minutes closer together than the whole run.
                pairs = [w / o for w, o in zip(speeds[(bench, "windows")], nps)]
                line += "  windows / %s: best %.3f median of rounds %.3f" % (
                    build, max(speeds[(bench, "windows")]) / max(nps), statistics.median(pairs))
            print(line)
        counts = sorted(n for (b, n) in nodes if b == bench)
        if len(counts) != 1:
            print("FAIL: %s node counts differ: %s" % (bench, ", ".join(
                "%d (%s)" % (n, " ".join(sorted(nodes[(bench, n)]))) for n in counts)))
            ok = False
        elif bench == "search_bench":
            print("search signature %d" % counts[0])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
