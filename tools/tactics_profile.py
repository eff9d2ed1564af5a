#!/usr/bin/env python3
"""The tactics profile of strength levels: how sharp a level is and how it
errs, beside stockfish at the same UCI_Elo. Every player gets a fixed time
per move (0.3 s) on three sets of positions:

  WAC-60    the first 60 positions of wac.epd, solved when the move is one of
            the key moves;
  mates     the positions of wac.epd past the first 60 that have a mate in
            one or two (an unlimited stockfish at depth 12 says so), found
            when the move keeps the mate as short;
  blunders  every 15th position of sts.epd (100 quiet middle games): a
            blunder is a move that costs 200 cp or more against the best,
            both scored by stockfish at depth 12 (a piece left hanging,
            an exchange misjudged, a reply overlooked).

Players (--players, comma separated): q:ELO (Quorvane at UCI_Elo ELO),
q:full, sf:ELO (stockfish at UCI_Elo ELO), sf:full. Players run --parallel
at a time, each on a core of --cores with its own oracle. A level's move is
a seeded draw and stockfish's limited play random, so one run of WAC-60 is
good to about +-4: --runs N plays every set N times and shows the means.
The oracle's scores are cached in build/tactics_oracle.json. Prints a
Markdown table.

Usage: tactics_profile.py [--engine PATH] [--players LIST] [--movetime MS]
                          [--runs N] [--cores LIST] [--wac FILE] [--sts FILE]
"""
import argparse
import concurrent.futures
import json
import os
import re
import sys
import threading

import match_pool
import uci_match

DATA = "/work/shared/data"
STOCKFISH = "/usr/games/stockfish"
ORACLE_DEPTH = 12
BLUNDER_CP = 200
CLAMP_CP = 1000
CACHE = os.path.join(match_pool.ROOT, "build", "tactics_oracle.json")


def read_epd(path):
    """(fen, key moves in SAN) of each line."""
    out = []
    for line in open(path):
        words = line.split()
        if len(words) < 4:
            continue
        fen = " ".join(words[:4]) + " 0 1"
        m = re.search(r"\bbm ([^;]*);", line)
        out.append((fen, m.group(1).split() if m else []))
    return out


def san_matches(san, move, squares):
    """Whether the coordinate move is the move written san in the position."""
    san = san.rstrip("+#!?")
    piece = squares.get(move[:2], "").upper()
    if san in ("O-O", "0-0"):
        return piece == "K" and move[2:4] in ("g1", "g8") and move[:2] in ("e1", "e8")
    if san in ("O-O-O", "0-0-0"):
        return piece == "K" and move[2:4] in ("c1", "c8") and move[:2] in ("e1", "e8")
    promo = ""
    if "=" in san:
        san, promo = san.split("=")
    elif san[-1] in "QRBN" and san[0].islower():
        san, promo = san[:-1], san[-1]
    kind = san[0] if san[0] in "KQRBN" else "P"
    body = san[1:] if kind != "P" else san
    body = body.replace("x", "").replace("-", "")
    dest, hint = body[-2:], body[:-2]
    if piece != kind or move[2:4] != dest or promo.lower() != move[4:]:
        return False
    return all(c in move[:2] for c in hint)


class Oracle:
    """An unlimited stockfish at a fixed depth, its answers cached."""

    def __init__(self, core, cache, lock):
        self.engine = uci_match.Engine(pinned(STOCKFISH, core))
        self.cache, self.lock = cache, lock

    def analyse(self, fen, moves=()):
        """(score for the side to move in cp, mates as +-(MATE_CP - plies), best move)."""
        key = fen + "|" + " ".join(moves)
        with self.lock:
            if key in self.cache:
                return tuple(self.cache[key])
        self.engine.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
        self.engine.send("go depth %d" % ORACLE_DEPTH)
        score, best = None, None
        for line in self.engine.wait_for(lambda l: l.startswith("bestmove"), 120):
            words = line.split()
            if words[0] == "info" and "score" in words:
                i = words.index("score")
                kind, value = words[i + 1], int(words[i + 2])
                score = value if kind == "cp" else (uci_match.MATE_CP - 2 * value + 1 if value > 0
                                                    else -uci_match.MATE_CP - 2 * value)
            if words[0] == "bestmove":
                best = words[1]
        if best in (None, "(none)"):
            # No legal move: mated or stalemated.
            self.engine.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
            self.engine.send("d")
            lines = self.engine.wait_for(lambda l: l.startswith("Checkers:"), 10)
            score, best = (-uci_match.MATE_CP if lines[-1] != "Checkers:" else 0), None
        with self.lock:
            self.cache[key] = [score, best]
        return score, best

    def legal(self, fen):
        self.engine.send("position fen " + fen)
        self.engine.send("go perft 1")
        lines = self.engine.wait_for(lambda l: l.startswith("Nodes searched"), 10)
        return [l.split(":")[0] for l in lines if ": " in l and not l.startswith("Nodes")]


def pinned(command, core):
    return command if core is None else "taskset -c %d %s" % (core, command)


def player_engine(who, engine, core):
    kind, level = who.split(":")
    if kind == "q":
        options = ["OwnBook=false"]
        if level != "full":
            options += ["UCI_LimitStrength=true", "UCI_Elo=" + level]
        return uci_match.Engine(pinned(engine + " --uci", core), options)
    options = [] if level == "full" else ["UCI_LimitStrength=true", "UCI_Elo=" + level]
    return uci_match.Engine(pinned(STOCKFISH, core), options)


def play(player, fen, movetime):
    player.send("ucinewgame")
    player.send("position fen " + fen)
    player.send("go movetime %d" % movetime)
    line = player.wait_for(lambda l: l.startswith("bestmove"), 30 + movetime / 1000.0)[-1]
    return line.split()[1]


def mate_plies(score):
    """Plies to the mate for the side to move of an oracle score, else None."""
    return uci_match.MATE_CP - score if score is not None and score > uci_match.MATE_CP - 100 else None


def board_of(fen):
    """Square name -> piece letter of a FEN's placement."""
    squares = {}
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
            else:
                squares["abcdefgh"[f] + str(8 - r)] = c
                f += 1
    return squares


def profile(who, engine, core, sets, movetime, oracle):
    wac, mates, quiet = sets
    player = player_engine(who, engine, core)
    solved = 0
    for fen, keys in wac:
        move = play(player, fen, movetime)
        squares = board_of(fen)
        solved += any(san_matches(k, move, squares) for k in keys)
    found = 0
    for fen, plies in mates:
        move = play(player, fen, movetime)
        after, _ = oracle.analyse(fen, [move])
        # The opponent is mated at once, or within the plies that were left.
        found += after is not None and after <= -uci_match.MATE_CP + plies - 1
    blunders = 0
    for fen in quiet:
        best, _ = oracle.analyse(fen)
        move = play(player, fen, movetime)
        after, _ = oracle.analyse(fen, [move])
        clamp = lambda v: max(-CLAMP_CP, min(CLAMP_CP, v))
        blunders += clamp(best) - clamp(-after) >= BLUNDER_CP
    player.close()
    return solved, found, blunders


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--engine", default=os.path.join(match_pool.ROOT, "build", "release", "quorvane"))
    ap.add_argument("--players", default="q:1000,q:1200,q:1400,q:1700,q:2000,q:full,sf:1350,sf:1400,sf:1700,sf:2000")
    ap.add_argument("--movetime", type=int, default=300)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--cores", default="11,12")
    ap.add_argument("--wac", default=os.path.join(DATA, "wac.epd"))
    ap.add_argument("--sts", default=os.path.join(DATA, "sts.epd"))
    args = ap.parse_args()
    engine = os.path.abspath(args.engine)
    cores = [int(c) for c in args.cores.split(",") if c] or [None]
    cache = json.load(open(CACHE)) if os.path.exists(CACHE) else {}
    lock = threading.Lock()

    positions = read_epd(args.wac)
    wac = positions[:60]
    setup = Oracle(cores[0], cache, lock)
    mates = []
    for fen, _ in positions[60:]:
        plies = mate_plies(setup.analyse(fen)[0])
        if plies is not None and plies <= 3:
            mates.append((fen, plies))
    quiet = [fen for fen, _ in read_epd(args.sts)[::15]]
    setup.engine.close()

    slots = list(cores)
    slot_lock = threading.Lock()

    def run(who):
        with slot_lock:
            core = slots.pop()
        oracle = Oracle(core, cache, lock)
        try:
            return who, profile(who, engine, core, (wac, mates, quiet), args.movetime, oracle)
        finally:
            oracle.engine.close()
            with slot_lock:
                slots.append(core)

    wanted = [s for s in args.players.split(",") if s]
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(cores)) as pool:
        counts = list(pool.map(run, wanted * args.runs))
    rows = [(who, [sum(c[k] for s, c in counts if s == who) / args.runs for k in range(3)]) for who in wanted]
    os.makedirs(os.path.dirname(CACHE), exist_ok=True)
    with lock:
        json.dump(cache, open(CACHE, "w"))
    if args.runs > 1:
        print("Means of %d runs.\n" % args.runs)
    print("| Player | WAC-60 solved | mates in 1-2 found (of %d) | blunders of %d cp+ (of %d) |" % (
        len(mates), BLUNDER_CP, len(quiet)))
    print("|---|---|---|---|")
    for who, (solved, found, blunders) in rows:
        kind, level = who.split(":")
        name = ("Quorvane " if kind == "q" else "stockfish ") + ("full strength" if level == "full" else level)
        print("| %s | %.1f | %.1f | %.1f |" % (name, solved, found, blunders), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
