#!/usr/bin/env python3
"""Writes the held-out openings of the strength calibration: random but
sensible lines from a seeded generator, kept only when a fixed-depth search
of an unlimited stockfish scores the position within +-MAX_CP for the side
to move, and each line distinct. No tuning of the levels uses them, so a
match on them measures a level rather than what it was tuned on.

Each ply is drawn among the legal moves, favouring those a shallow
stockfish search ranks well (the first moves of a game of two players who
know the openings roughly), so the lines stay playable.

Usage: make_heldout_openings.py [--count 60] [--plies 8] [--seed 2026]
                                [--depth 12] [--out tools/heldout_openings.txt]
"""
import argparse
import os
import random
import sys

import uci_match

MAX_CP = 60


def ranked_moves(engine, moves, lines):
    """The best few moves of the position after moves, best first (MultiPV at depth 6)."""
    engine.send("setoption name MultiPV value %d" % lines)
    engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
    engine.send("go depth 6")
    found = {}
    for line in engine.wait_for(lambda l: l.startswith("bestmove"), 60):
        words = line.split()
        if words[:1] == ["info"] and "multipv" in words and " pv " in line:
            found[int(words[words.index("multipv") + 1])] = words[words.index("pv") + 1]
    return [found[k] for k in sorted(found)]


def score(engine, moves, depth):
    """Centipawns for the side to move after moves, from a depth-limited search."""
    engine.send("setoption name MultiPV value 1")
    engine.send("position startpos moves " + " ".join(moves))
    engine.send("go depth %d" % depth)
    value = None
    for line in engine.wait_for(lambda l: l.startswith("bestmove"), 120):
        s = uci_match.score_of(line) if line.startswith("info") else None
        value = s if s is not None else value
    return value


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--plies", type=int, default=8)
    ap.add_argument("--seed", type=int, default=2026)
    ap.add_argument("--depth", type=int, default=12)
    ap.add_argument("--out", default=os.path.join(uci_match.TOOLS, "heldout_openings.txt"))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    engine = uci_match.Engine(uci_match.ARBITER)
    chosen, seen, tried = [], set(), 0
    while len(chosen) < args.count:
        tried += 1
        moves = []
        for _ in range(args.plies):
            ranked = ranked_moves(engine, moves, 6)
            if not ranked:
                break
            # Weights 6, 5, ... 1: the best move most often, the sixth now and then.
            moves.append(rng.choices(ranked, weights=range(len(ranked), 0, -1))[0])
        line = " ".join(moves)
        if len(moves) < args.plies or line in seen:
            continue
        seen.add(line)
        value = score(engine, moves, args.depth)
        if value is None or abs(value) > MAX_CP:
            continue
        chosen.append((line, value))
        print("%2d %+4d %s" % (len(chosen), value, line), flush=True)
    engine.close()
    with open(args.out, "w") as f:
        f.write("# Held-out openings of the strength calibration, one per line in coordinate\n"
                "# moves: made by tools/make_heldout_openings.py (seed %d, %d plies, kept\n"
                "# when stockfish at depth %d scores them within +-%d cp; %d lines drawn).\n"
                "# No tuning of the levels uses them.\n" % (args.seed, args.plies, args.depth, MAX_CP, tried))
        for line, value in chosen:
            f.write("%s  # %+d\n" % (line, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
