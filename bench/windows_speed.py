#!/usr/bin/env python3
"""Speed of the Windows build under wine against the native build, in the
same run: perft_bench and search_bench of both, alternately, best of a few
rounds each. Prints the nodes per second of each and the ratio Windows /
native, and checks that both searches give the same node count (the search
signature).

Usage: windows_speed.py --native build/release --windows build/windows [--rounds 3]
Run from the repository root (search_bench reads tests/data/perft.epd).
Uses WINEPREFIX when set, else a scratch prefix in the Windows build folder.
"""
import argparse
import os
import re
import subprocess
import sys


def run(command, env):
    out = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, check=True).stdout
    return out.replace("\r", "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--native", required=True)
    ap.add_argument("--windows", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.abspath(os.path.join(args.windows, "wineprefix")))
    env["WINEDEBUG"] = "-all"
    run(["wine", "cmd", "/c", "exit"], env)  # creates the prefix on the first run
    builds = {"native": lambda name: [os.path.join(args.native, name)],
              "windows": lambda name: ["wine", os.path.join(args.windows, name + ".exe")]}
    benches = {"perft_bench": r"^total nodes (\d+) time \S+ s nps (\d+)",
               "search_bench": r"^nodes (\d+)\ntime \S+ s\nnps (\d+)"}
    best = {}
    nodes = {}
    for _ in range(args.rounds):
        for bench, pattern in benches.items():
            for build, command in builds.items():
                m = re.search(pattern, run(command(bench), env), re.M)
                nodes[(bench, build)] = int(m.group(1))
                best[(bench, build)] = max(best.get((bench, build), 0), int(m.group(2)))
    ok = True
    for bench in benches:
        native, windows = best[(bench, "native")], best[(bench, "windows")]
        print("%-12s native %11d nps  windows under wine %11d nps  ratio %.2f" % (bench, native, windows, windows / native))
        if nodes[(bench, "native")] != nodes[(bench, "windows")]:
            print("FAIL: %s node counts differ: native %d, windows %d"
                  % (bench, nodes[(bench, "native")], nodes[(bench, "windows")]))
            ok = False
    print("search signature %d" % nodes[("search_bench", "native")])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
