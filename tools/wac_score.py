#!/usr/bin/env python3
"""WAC at a fixed time a move: how many of the positions of wac.epd an engine
solves (its move is one of the key moves), with the positions it misses.
Each position is searched afresh (ucinewgame, no book) by one of --parallel
engine processes. Only Python's standard library is used.

Usage: wac_score.py [--engine CMD] [--opt NAME=VALUE ...] [--movetime MS]
                    [--parallel N] [--wac FILE]
e.g.   wac_score.py --engine "build/release/quorvane --uci" --opt Search=modern
"""
import argparse
import concurrent.futures
import os

import tactics_profile
import uci_match


def solve(command, options, positions, movetime):
    """(index, solved) of each position, searched by one engine process."""
    engine = uci_match.Engine(command, ["OwnBook=false"] + options)
    results = []
    for index, fen, keys in positions:
        move = tactics_profile.play(engine, fen, movetime)
        squares = tactics_profile.board_of(fen)
        results.append((index, any(tactics_profile.san_matches(k, move, squares) for k in keys)))
    engine.close()
    return results


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default=os.path.join(uci_match.match_pool.ROOT, "build", "release", "quorvane") + " --uci")
    ap.add_argument("--opt", action="append", default=[], help="UCI option NAME=VALUE")
    ap.add_argument("--movetime", type=int, default=1000, help="milliseconds a position")
    ap.add_argument("--parallel", type=int, default=3)
    ap.add_argument("--wac", default=os.path.join(tactics_profile.DATA, "wac.epd"))
    args = ap.parse_args()
    positions = [(i + 1, fen, keys) for i, (fen, keys) in enumerate(tactics_profile.read_epd(args.wac))]
    shares = [positions[i::args.parallel] for i in range(args.parallel)]
    with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
        done = [r for part in pool.map(lambda s: solve(args.engine, args.opt, s, args.movetime), shares) for r in part]
    missed = sorted(i for i, ok in done if not ok)
    print("WAC at %d ms a move: %d of %d solved" % (args.movetime, len(done) - len(missed), len(done)))
    print("missed: " + (" ".join("%03d" % i for i in missed) if missed else "none"))


if __name__ == "__main__":
    main()
