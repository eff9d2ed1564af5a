#!/usr/bin/env python3
"""Calibrates the strength levels (UCI_Elo) against a rated anchor, Debian's
stockfish with UCI_LimitStrength (its UCI_Elo runs from 1350 to 2850), and
below its range by a ladder of levels against each other. The games of all
the chosen matches are played through one pool, interleaved, so that a run
cut short still has about as many games in each; every finished game is
appended to <out>/games.jsonl, and --resume plays only what is missing.

Matches (--matches, comma separated):
  level:E     Quorvane at UCI_Elo E against stockfish at UCI_Elo E
  full:E      Quorvane at full strength against stockfish at UCI_Elo E
  ladder:L:H  Quorvane at UCI_Elo L against Quorvane at UCI_Elo H
The measured Elo of a level against stockfish is E plus the Elo difference;
on the ladder it is H's measured Elo minus the difference (the margins add
up in quadrature), so each rung needs the one above it measured.

Usage: calibrate_strength.py [--engine PATH] [--matches LIST] [--games N]
                             [--tc SEC] [--inc SEC] [--parallel N]
                             [--out DIR] [--resume]
Prints (and writes to <out>/table.md) the table of results.
"""
import argparse
import concurrent.futures
import json
import math
import os
import sys
import threading
import time

import match_pool
import uci_match

STOCKFISH = "/usr/games/stockfish"
DEFAULT_MATCHES = "level:1400,level:1700,level:2000,level:2300,ladder:1200:1400,ladder:1000:1200,ladder:800:1000"


def quorvane(engine, elo=None):
    options = ["OwnBook=false"]
    if elo is not None:
        options += ["UCI_LimitStrength=true", "UCI_Elo=%d" % elo]
    return (engine + " --uci", options, None)


def stockfish(elo):
    return (STOCKFISH, ["UCI_LimitStrength=true", "UCI_Elo=%d" % elo], None)


def match_engines(name, engine):
    """(first, second, anchor Elo or None, the level measured) of a match name."""
    kind, *numbers = name.split(":")
    numbers = [int(n) for n in numbers]
    if kind == "level":
        return quorvane(engine, numbers[0]), stockfish(numbers[0]), numbers[0], str(numbers[0])
    if kind == "full":
        return quorvane(engine), stockfish(numbers[0]), numbers[0], "full strength"
    if kind == "ladder":
        return quorvane(engine, numbers[0]), quorvane(engine, numbers[1]), None, str(numbers[0])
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
        kind, *numbers = name.split(":")
        numbers = [int(n) for n in numbers]
        opponent = "Quorvane %d" % numbers[1] if kind == "ladder" else "stockfish %d" % numbers[0]
        elo = err = None
        if diff is not None:
            if kind in ("level", "full"):
                elo, err = numbers[0] + diff, margin
            else:
                above = measured.get(numbers[1])
                if above and above[0] is not None:
                    elo = above[0] + diff
                    err = math.hypot(above[1], margin) if above[1] is not None and margin is not None else None
        if kind != "full":
            measured[numbers[0]] = (elo, err)
        setting = "full strength" if kind == "full" else str(numbers[0])
        rows.append((name, setting, opponent, w + d + l, w, d, l, elo, err))
    return rows


def table(rows, tc, inc):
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
    lines.append("%g s + %g s per game, openings from tools/openings.txt (each with both colours), pondering off." % (tc, inc))
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--engine", default=os.path.join(match_pool.ROOT, "build", "release", "quorvane"))
    ap.add_argument("--matches", default=DEFAULT_MATCHES)
    ap.add_argument("--games", type=int, default=60, help="games per match")
    ap.add_argument("--tc", type=float, default=30.0, help="base time in seconds")
    ap.add_argument("--inc", type=float, default=0.3, help="increment in seconds")
    ap.add_argument("--parallel", type=int, default=5)
    ap.add_argument("--openings", default=uci_match.DEFAULT_OPENINGS)
    ap.add_argument("--out", default=os.path.join(match_pool.ROOT, "build", "calibration"))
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
        os.remove(log_path)
    done = {(r["match"], r["index"]) for rs in results.values() for r in rs}
    tasks = [(n, i) for i in range(args.games) for n in names if (n, i) not in done]
    lock = threading.Lock()
    start = time.time()
    tc_ms, inc_ms = int(args.tc * 1000), int(args.inc * 1000)

    def one(task):
        name, i = task
        first, second, _, _ = match_engines(name, engine)
        first_white = i % 2 == 0
        white, black = (first, second) if first_white else (second, first)
        r = uci_match.play_game(i, openings[(i // 2) % len(openings)], white, black, tc_ms, inc_ms)
        r.update(match=name, first_white=first_white)
        with lock:
            with open(log_path, "a") as f:
                f.write(json.dumps(r) + "\n")
            if r["result"] in ("1-0", "0-1", "1/2-1/2"):
                results[name].append(r)
            print("[%5.0f s] %s game %d: %s {%s}" % (time.time() - start, name, i, r["result"], r["reason"]),
                  flush=True)

    print("%d games to play, %d at a time: %s" % (len(tasks), args.parallel, ", ".join(names)), flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        list(pool.map(one, tasks))
    lines = table(measure(names, results), args.tc, args.inc)
    with open(os.path.join(args.out, "table.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
