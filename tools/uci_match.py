#!/usr/bin/env python3
"""A match between two UCI engines, a few games at a time, with the clock
kept here: each game starts from an opening of a file (one line of
coordinate moves per opening, each played once with each colour), pondering
off. A stockfish process with no strength limit serves as the arbiter: its
"go perft 1" lists the legal moves and "d" gives the position's FEN and the
checking pieces, from which mate, stalemate, repetition, the fifty-move
rule and bare material are judged. A game is adjudicated when both engines
have agreed for 8 plies that one side is won (900 cp or a mate score) or,
after ply 200, that it is dead level (|score| <= 10); it is a draw at ply 500.
Prints the first engine's score and its Elo difference with a 95 % margin
(match_pool.elo_estimate). Only Python's standard library is used.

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
# Milliseconds an engine may overrun its clock before it loses on time: the
# pipes and a loaded machine, not the engine, account for a few.
FLAG_GRACE_MS = 100
WON_CP, LEVEL_CP, AGREE_PLIES, LEVEL_FROM_PLY, MAX_PLIES = 900, 10, 8, 200, 500
MATE_CP = 100000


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


class Arbiter:
    """Legal moves and the FEN of a position, from an unlimited stockfish."""

    def __init__(self):
        self.engine = Engine(ARBITER)

    def position(self, moves):
        self.engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        self.engine.send("d")
        lines = self.engine.wait_for(lambda l: l.startswith("Checkers:"), 10)
        fen = next(l[5:] for l in lines if l.startswith("Fen: "))
        in_check = lines[-1] != "Checkers:"
        self.engine.send("go perft 1")
        lines = self.engine.wait_for(lambda l: l.startswith("Nodes searched"), 10)
        legal = {l.split(":")[0] for l in lines if ": " in l and not l.startswith("Nodes")}
        return fen, in_check, legal


def bare_material(fen):
    """Neither side can mate: kings alone, or one minor piece beside them."""
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    return not pieces or (len(pieces) == 1 and pieces[0] in "nNbB")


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


def think(engine, moves, clocks, inc_ms, side):
    """One move of engine: (move text or None on a forfeit, its last score,
    milliseconds used, why it forfeited)."""
    engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
    engine.send("go wtime %d btime %d winc %d binc %d" % (max(clocks[0], 1), max(clocks[1], 1), inc_ms, inc_ms))
    start = time.monotonic()
    deadline = start + (clocks[side] + FLAG_GRACE_MS) / 1000.0
    score = None
    while True:
        line = engine.read_line(deadline)
        if line is None:
            used = (time.monotonic() - start) * 1000
            return None, score, used, "no move in time" if engine.proc.poll() is None else "engine died"
        if line.startswith("info ") and " score " in line:
            s = score_of(line)
            score = s if s is not None else score
        if line.startswith("bestmove"):
            used = (time.monotonic() - start) * 1000
            words = line.split()
            return (words[1] if len(words) > 1 else "0000"), score, used, ""


def play_game(index, opening, white_cmd, black_cmd, tc_ms, inc_ms):
    """Plays one game; returns a record with the result from white's side,
    the reason, the moves and the number of opening plies."""
    engines = [Engine(*white_cmd), Engine(*black_cmd)]
    arbiter = Arbiter()
    moves = list(opening)
    clocks = [tc_ms, tc_ms]
    history = {}
    scores = []  # per ply, from white's side
    result, reason = None, None
    try:
        for e in engines:
            e.send("ucinewgame")
            e.ready()
        while result is None:
            fen, in_check, legal = arbiter.position(moves)
            side = 0 if fen.split()[1] == "w" else 1
            key = " ".join(fen.split()[:4])
            history[key] = history.get(key, 0) + 1
            if not legal:
                result, reason = ("0-1" if side == 0 else "1-0", "checkmate") if in_check else ("1/2-1/2", "stalemate")
            elif history[key] >= 3:
                result, reason = "1/2-1/2", "threefold repetition"
            elif int(fen.split()[4]) >= 100:
                result, reason = "1/2-1/2", "fifty-move rule"
            elif bare_material(fen):
                result, reason = "1/2-1/2", "insufficient material"
            elif len(moves) >= MAX_PLIES:
                result, reason = "1/2-1/2", "adjudicated: game too long"
            if result:
                break
            move, score, used, fault = think(engines[side], moves, clocks, inc_ms, side)
            loss = "0-1" if side == 0 else "1-0"
            if move is None:
                result, reason = loss, ("time forfeit" if fault == "no move in time" else fault)
                break
            if move not in legal:
                result, reason = loss, "illegal move " + move
                break
            clocks[side] -= used
            if clocks[side] < -FLAG_GRACE_MS:
                result, reason = loss, "time forfeit"
                break
            clocks[side] += inc_ms
            moves.append(move)
            scores.append(None if score is None else (score if side == 0 else -score))
            result, reason = adjudicate(scores, len(moves))
    except (RuntimeError, OSError) as e:
        result, reason = "*", "runner error: %s" % e
    finally:
        for e in engines + [arbiter.engine]:
            e.close()
    return {"index": index, "result": result, "reason": reason, "moves": moves, "opening_plies": len(opening)}


def adjudicate(scores, plies):
    """(result, reason) when both engines' last scores agree, else (None, None)."""
    recent = scores[-AGREE_PLIES:]
    if len(recent) < AGREE_PLIES or None in recent:
        return None, None
    if all(s >= WON_CP for s in recent):
        return "1-0", "adjudicated: won"
    if all(s <= -WON_CP for s in recent):
        return "0-1", "adjudicated: won"
    if plies >= LEVEL_FROM_PLY and all(abs(s) <= LEVEL_CP for s in recent):
        return "1/2-1/2", "adjudicated: level"
    return None, None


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
