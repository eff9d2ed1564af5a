#!/usr/bin/env python3
"""Calibrates the strength levels (UCI_Elo) against a rated anchor, Debian's
stockfish with UCI_LimitStrength (its UCI_Elo runs from 1350 to 2850), and
below its range by a ladder of levels against each other. The games of all
the chosen matches are played through one pool, interleaved, so that a run
cut short still has about as many games in each; every finished game is
appended to <out>/games.jsonl as it ends, and --resume plays only what is
missing, so a run can be stopped at any time and picked up again. With
--cores each game gets two cores of the list, one per engine (taskset), and
as many games run at a time as there are pairs.

Matches (--matches, comma separated):
  level:E     Quorvane at UCI_Elo E against stockfish at UCI_Elo E (above
              2000 a level thinks with the modern search)
  full:E      Quorvane at full strength (the classic search, the default)
              against stockfish at UCI_Elo E
  modern:E    Quorvane at full strength with the modern search against
              stockfish at UCI_Elo E
  ladder:L:H  Quorvane at UCI_Elo L against Quorvane at UCI_Elo H
The measured Elo of a level against stockfish is E plus the Elo difference;
on the ladder it is H's measured Elo minus the difference (the margins add
up in quadrature), so each rung needs the one above it measured.

Usage: calibrate_strength.py [--engine PATH] [--matches LIST] [--games N]
                             [--tc SEC] [--inc SEC] [--parallel N]
                             [--cores LIST] [--openings FILE] [--out DIR]
                             [--resume]
Prints (and writes to <out>/table.md) the table of results.
"""
import argparse
import concurrent.futures
import json
import math
import os
import queue
import subprocess
import sys
import threading
import time

import match_pool
import uci_match

STOCKFISH = "/usr/games/stockfish"
DEFAULT_MATCHES = ("level:1400,level:1700,level:2000,level:2200,level:2400,level:2800,full:2300,full:2600,modern:2850,"
                   "ladder:1200:1400,ladder:1000:1200,level:1350@1200,level:1350@1000")
HELDOUT = os.path.join(match_pool.TOOLS, "heldout_openings.txt")
RESULTS = os.path.join(match_pool.TOOLS, "calibration")


def pinned(command, core):
    return command if core is None else "taskset -c %d %s" % (core, command)


def quorvane(engine, elo=None, core=None, search=None):
    options = ["OwnBook=false"] + (["Search=" + search] if search else [])
    if elo is not None:
        options += ["UCI_LimitStrength=true", "UCI_Elo=%d" % elo]
    return (pinned(engine + " --uci", core), options, None)


def stockfish(elo, core=None):
    return (pinned(STOCKFISH, core), ["UCI_LimitStrength=true", "UCI_Elo=%d" % elo], None)


def parse_match(name):
    """(kind, numbers, the level played) of a match name; "level:A@L" is the
    level L against stockfish A (a cross-check below stockfish's range)."""
    kind, *rest = name.split(":")
    anchor, _, own = rest[0].partition("@")
    numbers = [int(anchor)] + [int(n) for n in rest[1:]]
    return kind, numbers, int(own) if own else numbers[0]


def match_engines(name, engine, cores=(None, None)):
    """(first, second) of a match name, each on its core."""
    kind, numbers, own = parse_match(name)
    if kind == "level":
        return quorvane(engine, own, cores[0]), stockfish(numbers[0], cores[1])
    if kind == "full":
        return quorvane(engine, None, cores[0]), stockfish(numbers[0], cores[1])
    if kind == "modern":
        return quorvane(engine, None, cores[0], "modern"), stockfish(numbers[0], cores[1])
    if kind == "ladder":
        return quorvane(engine, numbers[0], cores[0]), quorvane(engine, numbers[1], cores[1])
    raise ValueError("unknown match " + name)


def measure(names, results):
    """Rows of the table: (name, setting, opponent, games, w, d, l, elo, margin)."""
    measured = {}
    rows = []
    # Anchored matches first, then the ladder from the top down.
    ordered = [n for n in names if not n.startswith("ladder")] + \
        sorted([n for n in names if n.startswith("ladder")], key=lambda n: -int(n.split(":")[2]))
    for name in ordered:
        records = results.get(name, [])
        w, d, l, _ = uci_match.first_record(records)
        diff, margin, _ = match_pool.elo_estimate(w, d, l)
        kind, numbers, own = parse_match(name)
        opponent = "Quorvane %d" % numbers[1] if kind == "ladder" else "stockfish %d" % numbers[0]
        elo = err = None
        if diff is not None:
            if kind in ("level", "full", "modern"):
                elo, err = numbers[0] + diff, margin
            else:
                above = measured.get(numbers[1])
                if above and above[0] is not None:
                    elo = above[0] + diff
                    err = math.hypot(above[1], margin) if above[1] is not None and margin is not None else None
        if kind == "ladder" or (kind == "level" and own == numbers[0]):
            measured[numbers[0]] = (elo, err)
        setting = {"full": "full strength", "modern": "full strength, modern search"}.get(kind, str(own))
        rows.append((name, setting, opponent, w + d + l, w, d, l, elo, err))
    return rows


def table(rows, tc, inc, openings):
    lines = ["| Setting | Opponent | Games | W-D-L | Score | Measured Elo (95 %) |", "|---|---|---|---|---|---|"]
    for name, setting, opponent, n, w, d, l, elo, err in rows:
        score = "%.1f / %d (%.0f %%)" % (w + 0.5 * d, n, 100.0 * (w + 0.5 * d) / n) if n else "-"
        if elo is None:
            _, _, text = match_pool.elo_estimate(w, d, l)
            measured = "difference " + text if n else "-"
        else:
            measured = "%.0f +- %s" % (elo, "%.0f" % err if err is not None else "?")
        lines.append("| %s | %s | %d | %d-%d-%d | %s | %s |" % (setting, opponent, n, w, d, l, score, measured))
    lines.append("")
    lines.append("%g s + %g s per game, openings from %s (each with both colours), pondering off." % (
        tc, inc, os.path.relpath(openings, match_pool.ROOT)))
    return lines


def games_per_match(text, names):
    """Games of each match from "N" or "N,NAME=M,..."."""
    default, special = None, {}
    for part in text.split(","):
        name, _, count = part.rpartition("=")
        if name:
            special[name] = int(count)
        else:
            default = int(count)
    return {n: special.get(n, default if default is not None else 100) for n in names}


def core_list(text):
    """[9, 10, 11, 12] from "9-12" or "9,10,11,12"."""
    cores = []
    for part in filter(None, text.split(",")):
        lo, _, hi = part.partition("-")
        cores += range(int(lo), int(hi or lo) + 1)
    return cores


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--engine", default=os.path.join(match_pool.ROOT, "build", "release", "quorvane"))
    ap.add_argument("--matches", default=DEFAULT_MATCHES)
    ap.add_argument("--games", default="100",
                    help="games per match: N, or NAME=N,... with a default N (e.g. 100,ladder:1000:1200=60)")
    ap.add_argument("--tc", type=float, default=60.0, help="base time in seconds")
    ap.add_argument("--inc", type=float, default=0.6, help="increment in seconds")
    ap.add_argument("--parallel", type=int, default=2, help="games at a time without --cores")
    ap.add_argument("--cores", default="", help="cores for the engines, two per game (e.g. 9-12)")
    ap.add_argument("--openings", default=HELDOUT)
    ap.add_argument("--out", default=RESULTS, help="folder of games.jsonl and table.md")
    ap.add_argument("--resume", action="store_true", help="keep the games already in <out>/games.jsonl")
    args = ap.parse_args()
    engine = os.path.abspath(args.engine)
    names = [n for n in args.matches.split(",") if n]
    openings = uci_match.read_openings(args.openings)
    os.makedirs(args.out, exist_ok=True)
    log_path = os.path.join(args.out, "games.jsonl")
    results = {n: [] for n in names}
    if args.resume and os.path.exists(log_path):
        for line in open(log_path):
            r = json.loads(line)
            if r["match"] in results and r["result"] in ("1-0", "0-1", "1/2-1/2"):
                results[r["match"]].append(r)
    elif os.path.exists(log_path):
        print("%s holds games already: --resume continues them (or remove the file)" % log_path, file=sys.stderr)
        return 2
    done = {(r["match"], r["index"]) for rs in results.values() for r in rs}
    games = games_per_match(args.games, names)
    tasks = [(n, i) for i in range(max(games.values())) for n in names if i < games[n] and (n, i) not in done]
    cores = core_list(args.cores)
    pairs = queue.Queue()
    for k in range(len(cores) // 2):
        pairs.put((cores[2 * k], cores[2 * k + 1]))
    parallel = len(cores) // 2 if cores else args.parallel
    if not cores:
        for _ in range(parallel):
            pairs.put((None, None))
    commit = subprocess.run(["git", "-C", match_pool.ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    lock = threading.Lock()
    start = time.time()
    tc_ms, inc_ms = int(args.tc * 1000), int(args.inc * 1000)

    def one(task):
        name, i = task
        pair = pairs.get()
        try:
            first, second = match_engines(name, engine, pair)
            first_white = i % 2 == 0
            white, black = (first, second) if first_white else (second, first)
            r = uci_match.play_game(i, openings[(i // 2) % len(openings)], white, black, tc_ms, inc_ms)
        finally:
            pairs.put(pair)
        r.update(match=name, first_white=first_white, commit=commit)
        with lock:
            with open(log_path, "a") as f:
                f.write(json.dumps(r) + "\n")
            if r["result"] in ("1-0", "0-1", "1/2-1/2"):
                results[name].append(r)
            print("[%5.0f s] %s game %d: %s {%s}" % (time.time() - start, name, i, r["result"], r["reason"]),
                  flush=True)

    print("%d games to play, %d at a time: %s" % (len(tasks), parallel, ", ".join(names)), flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        list(pool.map(one, tasks))
    lines = table(measure(names, results), args.tc, args.inc, args.openings)
    with open(os.path.join(args.out, "table.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
