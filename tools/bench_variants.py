#!/usr/bin/env python3
"""Builds the engine in several variants (instruction set, compiler, link-time
and profile-guided optimisation) and measures them side by side in one run:
the rounds interleave the variants, every run is a fresh process, and each
search run must give the bench signature and each perft run every count.
Speeds are reported as ratios to the portable build (median and best).

  tools/bench_variants.py [--rounds N] [--base REV] [--stockfish] [--only a,b]

--base REV also builds the sources of a git revision (as variant "base") so
that a change can be measured against an earlier state; --stockfish adds the
side-by-side perft comparison with /usr/games/stockfish. Run from the source
root. The machine's load matters: the figures are only comparable within
one run.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIGNATURE = 21397516
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "build", "variants")
TARGETS = ["quorvane", "search_bench", "perft_bench"]

# name, cmake options, profile-guided. "portable" is the reference;
# clang-native and clang-native-pgo are the Makefile's build and profile-build.
VARIANTS = [
    ("portable", ["-DQUORVANE_ARCH=x86-64"], False),
    ("x86-64-v2", ["-DQUORVANE_ARCH=x86-64-v2"], False),
    ("x86-64-v3", ["-DQUORVANE_ARCH=x86-64-v3"], False),
    ("native", ["-DQUORVANE_ARCH=native"], False),
    ("native-lto", ["-DQUORVANE_ARCH=native", "-DQUORVANE_LTO=ON"], False),
    ("clang-native", ["-DCMAKE_CXX_COMPILER=clang++", "-DQUORVANE_ARCH=native", "-DQUORVANE_NO_PIE=ON"], False),
    ("gcc-native-pgo", ["-DQUORVANE_ARCH=native"], True),
    ("clang-native-pgo", ["-DCMAKE_CXX_COMPILER=clang++", "-DQUORVANE_ARCH=native", "-DQUORVANE_NO_PIE=ON"], True),
    ("clang-v3-pgo", ["-DCMAKE_CXX_COMPILER=clang++", "-DQUORVANE_ARCH=x86-64-v3"], True),
]

STARTPOS = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
STOCKFISH_CASES = [("startpos", STARTPOS, 6, 119060324), ("kiwipete", KIWIPETE, 5, 193690690)]


def run(cmd, cwd=ROOT, **kw):
    return subprocess.run(cmd, cwd=cwd, check=True, **kw)


def build(name, options, pgo, source=ROOT):
    folder = os.path.join(OUT, name)
    jobs = os.environ.get("JOBS", "4")
    print(f"building {name}", flush=True)
    quiet = {"stdout": subprocess.DEVNULL}
    if pgo:
        run([os.path.join(ROOT, "tools", "profile-build.sh"), folder] + options, cwd=source,
            env=dict(os.environ, JOBS=jobs), **quiet)
    else:
        run(["cmake", "-S", source, "-B", folder, "-DCMAKE_BUILD_TYPE=Release"] + options, **quiet)
        run(["cmake", "--build", folder, "-j", jobs, "--target"] + TARGETS, **quiet)
    return folder


def export_revision(rev):
    source = os.path.join(OUT, "base-src")
    shutil.rmtree(source, ignore_errors=True)
    os.makedirs(source)
    archive = subprocess.run(["git", "archive", rev], cwd=ROOT, check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
    return source


def search_nps(folder):
    out = run([os.path.join(folder, "search_bench")], capture_output=True, text=True).stdout
    nodes = int(re.search(r"^nodes (\d+)", out, re.M).group(1))
    if nodes != SIGNATURE:
        sys.exit(f"{folder}: search bench signature {nodes}, expected {SIGNATURE}")
    return float(re.search(r"^nps (\d+)", out, re.M).group(1))


def perft_nps(folder):
    proc = subprocess.run([os.path.join(folder, "perft_bench")], cwd=ROOT, capture_output=True, text=True)
    if proc.returncode != 0 or "WRONG" in proc.stdout:
        sys.exit(f"{folder}: wrong perft count\n{proc.stdout}")
    return float(re.search(r"^total .* nps (\d+)", proc.stdout, re.M).group(1))


def timed(cmd, text):
    start = time.perf_counter()
    out = subprocess.run(cmd, cwd=ROOT, input=text, capture_output=True, text=True, check=True).stdout
    return time.perf_counter() - start, out


def engine_perft(binary, fen, depth):
    # "divide" counts one tree, as stockfish's "go perft" does, and prints per root move.
    text = f"xboard\nforce\nsetboard {fen}\nsd {depth}\ndivide\nquit\n"
    seconds, out = timed([binary], text)
    total = sum(int(m) for m in re.findall(r"^\S+ (\d+)$", out, re.M))
    return seconds, total


def stockfish_perft(fen, depth):
    seconds, out = timed(["/usr/games/stockfish"], f"position fen {fen}\ngo perft {depth}\nquit\n")
    total = int(re.search(r"Nodes searched: (\d+)", out).group(1))
    return seconds, total


def report(title, results, reference):
    print(f"\n{title} (ratio to {reference}: median, best; best nodes/s)")
    ref = results[reference]
    for name, values in results.items():
        med = statistics.median(values) / statistics.median(ref)
        best = max(values) / max(ref)
        print(f"  {name:18s} {med:5.2f} {best:5.2f}   {max(values) / 1e6:7.2f} M")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--base", help="git revision to build as variant 'base'")
    parser.add_argument("--only", help="comma-separated variant names (portable is always included)")
    parser.add_argument("--stockfish", action="store_true", help="perft side by side with /usr/games/stockfish")
    parser.add_argument("--no-build", action="store_true", help="measure the variants built before")
    args = parser.parse_args()

    chosen = [v for v in VARIANTS if not args.only or v[0] == "portable" or v[0] in args.only.split(",")]
    folders = {}
    if args.base:
        source = export_revision(args.base)
        folders["base"] = os.path.join(OUT, "base") if args.no_build else build("base", [], False, source)
    for name, options, pgo in chosen:
        folders[name] = os.path.join(OUT, name) if args.no_build else build(name, options, pgo)

    search = {n: [] for n in folders}
    perft = {n: [] for n in folders}
    names = list(folders)
    for r in range(args.rounds):
        order = names[r % len(names):] + names[:r % len(names)]  # rotate who goes first
        for n in order:
            search[n].append(search_nps(folders[n]))
            perft[n].append(perft_nps(folders[n]))
        print(f"round {r + 1}/{args.rounds} done", flush=True)
    report("search_bench nodes/s, signature checked", search, "portable")
    report("perft_bench nodes/s, counts checked", perft, "portable")
    if "base" in folders:
        report("search_bench against base", search, "base")
        report("perft_bench against base", perft, "base")

    if args.stockfish and os.path.exists("/usr/games/stockfish"):
        print("\nperft against stockfish (wall time, start-up subtracted; best of rounds)")
        ours = {n: os.path.join(folders[n], "quorvane") for n in folders}
        startup_sf = min(stockfish_perft(STARTPOS, 1)[0] for _ in range(3))
        startup_ours = {n: min(engine_perft(b, STARTPOS, 1)[0] for _ in range(3)) for n, b in ours.items()}
        for label, fen, depth, expected in STOCKFISH_CASES:
            sf_times, our_times = [], {n: [] for n in ours}
            for _ in range(args.rounds):
                t, total = stockfish_perft(fen, depth)
                if total != expected:
                    sys.exit(f"stockfish counted {total} on {label}")
                sf_times.append(t - startup_sf)
                for n, b in ours.items():
                    t, total = engine_perft(b, fen, depth)
                    if total != expected:
                        sys.exit(f"{n} counted {total} on {label}")
                    our_times[n].append(t - startup_ours[n])
            sf = min(sf_times)
            print(f"  {label} depth {depth}: stockfish {sf:.3f} s")
            for n, times in our_times.items():
                print(f"    {n:18s} {min(times):.3f} s  ours/theirs {min(times) / sf:.2f}")


if __name__ == "__main__":
    main()
