#!/usr/bin/env python3
"""A match between two UCI engines, a few games at a time, with the clock
kept by the referee: each game starts from an opening of a file (one line of
coordinate moves per opening, each played once with each colour), pondering
off. Each game is played by tools/match/play_game.mjs (node), whose referee
is chess.js: it judges every move, mate, stalemate, repetition, the
fifty-move rule and bare material, and forfeits an engine that loses on
time, plays an illegal move or crashes. A game is adjudicated when both
engines have agreed for 8 plies that one side is won (900 cp or a mate
score) or, after ply 200, that it is dead level (|score| <= 10); it is a
draw at ply 500. Prints the first engine's score and its Elo difference
with a 95 % margin (match_pool.elo_estimate). Needs node and chess.js
(npm ci in tools/match); otherwise only Python's standard library.

Usage: uci_match.py --first CMD --second CMD [--first-opt NAME=VALUE ...]
                    [--second-opt NAME=VALUE ...] [--games N] [--tc SEC]
                    [--inc SEC] [--parallel N] [--openings FILE] [--out DIR]
"""
import argparse
import concurrent.futures
import json
import os
import selectors
import shlex
import subprocess
import sys
import threading
import time

import match_pool

TOOLS = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OPENINGS = os.path.join(TOOLS, "openings.txt")
ARBITER = "/usr/games/stockfish"
PLAY_GAME = os.path.join(TOOLS, "match", "play_game.mjs")
# Milliseconds an engine may overrun its clock before it loses on time: the
# pipes and a loaded machine, not the engine, account for a few.
FLAG_GRACE_MS = 100
WON_CP, LEVEL_CP, AGREE_PLIES, LEVEL_FROM_PLY, MAX_PLIES = 900, 10, 8, 200, 500
MATE_CP = 100000  # a mate score, as score_of reads it


class Engine:
    """One UCI engine process, read line by line with deadlines."""

    def __init__(self, command, options=(), cwd=None):
        self.proc = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=cwd, text=True, bufsize=1)
        self.sel = selectors.DefaultSelector()
        self.sel.register(self.proc.stdout, selectors.EVENT_READ)
        self.buffer = ""
        self.send("uci")
        self.wait_for(lambda l: l == "uciok", 10)
        for opt in options:
            name, value = opt.split("=", 1)
            self.send("setoption name %s value %s" % (name, value))
        self.ready()

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def read_line(self, deadline):
        """The next line, or None when the deadline (time.monotonic) passes or
        the engine closed its output."""
        while "\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not self.sel.select(left):
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536).decode(errors="replace")
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split("\n", 1)
        return line.strip()

    def wait_for(self, accept, seconds):
        """Lines up to the first one accepted; raises when none comes in time."""
        deadline = time.monotonic() + seconds
        lines = []
        while True:
            line = self.read_line(deadline)
            if line is None:
                raise RuntimeError("no answer within %.1f s" % seconds)
            lines.append(line)
            if accept(line):
                return lines

    def ready(self):
        self.send("isready")
        self.wait_for(lambda l: l == "readyok", 10)

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=2)
        except (OSError, subprocess.TimeoutExpired, ValueError):
            self.proc.kill()
            self.proc.wait()


def score_of(line):
    """Centipawns of an info line from the mover's side (mates as +-MATE_CP), or None."""
    words = line.split()
    if "score" not in words:
        return None
    i = words.index("score")
    if i + 2 >= len(words):
        return None
    kind, value = words[i + 1], int(words[i + 2])
    return value if kind == "cp" else (MATE_CP if value > 0 else -MATE_CP)


def play_game(index, opening, white_cmd, black_cmd, tc_ms, inc_ms, adjudicate=True):
    """Plays one game (white_cmd, black_cmd: (command, options, folder));
    returns a record with the result from white's side, the reason, the
    moves, the number of opening plies and the forfeit ("fault": None, or
    the colour, kind and text). Without adjudicate only the rules end it."""
    rules = {"wonCp": WON_CP, "levelCp": LEVEL_CP, "agreePlies": AGREE_PLIES, "levelFromPly": LEVEL_FROM_PLY}
    job = {"opening": list(opening), "tcMs": tc_ms, "incMs": inc_ms, "marginMs": FLAG_GRACE_MS,
           "maxPlies": MAX_PLIES if adjudicate else 0, "adjudication": rules if adjudicate else None}
    for colour, (command, options, cwd) in (("white", white_cmd), ("black", black_cmd)):
        job[colour] = {"command": command, "options": [o.split("=", 1) for o in options], "cwd": cwd}
    record = {"index": index, "result": "*", "reason": "", "moves": list(opening), "opening_plies": len(opening),
              "fault": None}
    # Beyond both clocks and every increment of the longest game it hangs.
    limit = 2 * (tc_ms + MAX_PLIES * inc_ms) / 1000.0 + 60
    try:
        out = subprocess.run(["node", PLAY_GAME, json.dumps(job)], capture_output=True, text=True, timeout=limit)
    except (OSError, subprocess.TimeoutExpired) as e:
        record["reason"] = "runner error: %s" % e
        return record
    try:
        game = json.loads(out.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        record["reason"] = "runner error: " + (out.stderr.strip()[-300:] or "no record")
        return record
    record.update(result=game["result"], reason=game["reason"], moves=game["moves"] or record["moves"],
                  fault=game["fault"])
    return record


def read_openings(path):
    lines = [l.split("#")[0].split() for l in open(path)]
    return [l for l in lines if l]


def run_match(first, second, games, tc_ms, inc_ms, parallel, openings, on_game=None):
    """first and second: (command, options, folder). Game 2k and 2k+1 play
    opening k, the first engine white in even games. Returns the game records
    with "first_white" set."""
    def one(i):
        opening = openings[(i // 2) % len(openings)]
        first_white = i % 2 == 0
        white, black = (first, second) if first_white else (second, first)
        record = play_game(i, opening, white, black, tc_ms, inc_ms)
        record["first_white"] = first_white
        if on_game:
            on_game(record)
        return record

    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        return list(pool.map(one, range(games)))


def first_record(records):
    """Wins, draws and losses of the first engine, and the games that did not finish."""
    w = d = l = broken = 0
    for r in records:
        if r["result"] == "1/2-1/2":
            d += 1
        elif r["result"] in ("1-0", "0-1"):
            if (r["result"] == "1-0") == r["first_white"]:
                w += 1
            else:
                l += 1
        else:
            broken += 1
    return w, d, l, broken


def write_games(path, records, names):
    with open(path, "w") as f:
        for r in sorted(records, key=lambda r: r["index"]):
            white, black = names if r["first_white"] else names[::-1]
            f.write("%d %s-%s %s {%s} opening %d plies: %s\n" % (
                r["index"], white, black, r["result"], r["reason"], r["opening_plies"], " ".join(r["moves"])))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--first", required=True, help="command line of the first engine")
    ap.add_argument("--second", required=True, help="command line of the second engine")
    ap.add_argument("--first-opt", action="append", default=[], help="UCI option NAME=VALUE")
    ap.add_argument("--second-opt", action="append", default=[], help="UCI option NAME=VALUE")
    ap.add_argument("--first-dir", default=None, help="folder the first engine starts in")
    ap.add_argument("--second-dir", default=None)
    ap.add_argument("--games", type=int, default=20)
    ap.add_argument("--tc", type=float, default=30.0, help="base time in seconds")
    ap.add_argument("--inc", type=float, default=0.3, help="increment in seconds")
    ap.add_argument("--parallel", type=int, default=5)
    ap.add_argument("--openings", default=DEFAULT_OPENINGS)
    ap.add_argument("--out", default=None, help="folder for games.txt and report.json")
    args = ap.parse_args()

    openings = read_openings(args.openings)
    first = (args.first, args.first_opt, args.first_dir)
    second = (args.second, args.second_opt, args.second_dir)
    lock = threading.Lock()
    start = time.time()

    def on_game(r):
        with lock:
            print("[%4.0f s] game %d: %s {%s}" % (time.time() - start, r["index"], r["result"], r["reason"]), flush=True)

    records = run_match(first, second, args.games, int(args.tc * 1000), int(args.inc * 1000), args.parallel,
                        openings, on_game)
    w, d, l, broken = first_record(records)
    _, _, elo_text = match_pool.elo_estimate(w, d, l)
    print("first engine: +%d =%d -%d (%.1f / %d), %d unfinished; Elo difference %s" % (
        w, d, l, w + 0.5 * d, w + d + l, broken, elo_text))
    if args.out:
        os.makedirs(args.out, exist_ok=True)
        write_games(os.path.join(args.out, "games.txt"), records, ("first", "second"))
        with open(os.path.join(args.out, "report.json"), "w") as f:
            json.dump({"first": first, "second": second, "records": records}, f)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
