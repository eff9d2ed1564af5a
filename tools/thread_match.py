#!/usr/bin/env python3
"""Self-play at equal time between two UCI command lines of Quorvane (by
default 4 search threads against 1), for the thread benchmark. The engines
run under UCI with pondering off; each game is played and refereed by
tools/match/play_game.mjs (chess.js judges the moves and the end, the
runner keeps the clocks), through uci_match.play_game, without
adjudication. Every opening of the openings file (one line of coordinate
moves each) is played twice, once with each colour. Each game's engines are
pinned with taskset to a core set of their own (both engines of a game
share it: they never think at once). --write-openings draws new openings
with a Quorvane in xboard force mode for the legal moves.

Usage: thread_match.py [--engine PATH] [--first-args "--threads 4"]
                       [--second-args "--threads 1"] [--games N] [--tc SEC]
                       [--inc SEC] [--parallel N] [--cores-per-game N]
                       [--openings FILE] [--pgn FILE] [--write-openings N]
Prints the score and the Elo difference of the first against the second.
Needs node and chess.js (npm ci in tools/match).
"""
import argparse
import os
import select
import shlex
import subprocess
import sys
import threading
import time

import match_pool
import uci_match

RESULT_WORDS = ("1-0", "0-1", "1/2-1/2")


class Process:
    def __init__(self, command, cores):
        prefix = ["taskset", "-c", cores] if cores else []
        self.p = subprocess.Popen(prefix + command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, cwd="/tmp", text=True, bufsize=1)
        self.buffer = ""

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def read_until(self, prefix, timeout):
        """Lines up to and including the first that starts with prefix."""
        lines, deadline = [], time.time() + timeout
        while True:
            while "\n" in self.buffer:
                line, self.buffer = self.buffer.split("\n", 1)
                lines.append(line)
                if line.startswith(prefix):
                    return lines
            left = deadline - time.time()
            if left <= 0 or not select.select([self.p.stdout], [], [], left)[0]:
                raise TimeoutError("no %r within %.0f s" % (prefix, timeout))
            chunk = os.read(self.p.stdout.fileno(), 65536).decode()
            if not chunk:
                raise EOFError("engine ended")
            self.buffer += chunk

    def close(self):
        try:
            self.send("quit")
            self.p.wait(timeout=5)
        except Exception:
            self.p.kill()
            self.p.wait()


class Referee(Process):
    """Quorvane in force mode: plays the game's moves and reports results."""

    def __init__(self, engine):
        super().__init__([engine], None)
        self.send("new")
        self.send("force")

    def play(self, move, depth_for_sync=1):
        self.send("sd %d" % depth_for_sync)
        self.send(move)
        self.send("perft")
        lines = self.read_until("Depth: 1 Nodes:", 30)
        for line in lines:
            if line.startswith("Illegal move"):
                return "illegal", line
            if line.split(" ")[0] in RESULT_WORDS:
                return line.split(" ")[0], line
        return None, ""

    def legal_moves(self):
        self.send("sd 2")
        self.send("divide")
        self.send("sd 1")
        self.send("perft")
        return [line.split()[0] for line in self.read_until("Depth: 1 Nodes:", 30)[:-1] if line.strip()]


def play_game(args, index, opening, first_white, cores):
    """Returns (result from white's view, moves, note, the forfeit or None)."""
    first, second = [("taskset -c %s %s --uci %s" % (cores, shlex.quote(args.engine), a), ["OwnBook=false"], "/tmp")
                     for a in (args.first_args, args.second_args)]
    white, black = (first, second) if first_white else (second, first)
    r = uci_match.play_game(index, opening, white, black, int(args.tc * 1000), int(args.inc * 1000), adjudicate=False)
    return r["result"], r["moves"], r["reason"], r["fault"]


def write_openings(args, count, plies=8, seed=18):
    """Random openings of plies legal moves that a depth-8 search finds
    within 60 centipawns of equal, one per line."""
    import random
    rng = random.Random(seed)
    referee = Referee(args.engine)
    judge = Process([args.engine, "--uci"], None)
    judge.send("uci")
    judge.read_until("uciok", 30)
    judge.send("setoption name OwnBook value false")
    found = []
    while len(found) < count:
        referee.send("new")
        referee.send("force")
        moves, over = [], False
        for _ in range(plies):
            move = rng.choice(referee.legal_moves())
            moves.append(move)
            if referee.play(move)[0]:
                over = True
                break
        if over:
            continue
        judge.send("position startpos moves " + " ".join(moves))
        judge.send("go depth 8")
        lines = judge.read_until("bestmove", 60)
        info = [line.split() for line in lines if " score cp " in line]
        if info and abs(int(info[-1][info[-1].index("cp") + 1])) <= 60:
            found.append(" ".join(moves))
    referee.close()
    judge.close()
    with open(args.openings, "w") as f:
        f.write("# %d random openings of %d plies, within 60 cp at depth 8 (thread_match.py --write-openings)\n"
                % (count, plies))
        f.write("\n".join(found) + "\n")


def load_openings(path):
    return uci_match.read_openings(path)  # comments after "#", whole lines or ends of lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Quorvane against Quorvane at equal time")
    ap.add_argument("--engine", default=os.path.join(match_pool.ROOT, "build", "release", "quorvane"))
    ap.add_argument("--first-args", default="--threads 4")
    ap.add_argument("--second-args", default="--threads 1")
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--tc", type=float, default=10.0, help="seconds per game and side")
    ap.add_argument("--inc", type=float, default=0.1, help="increment in seconds")
    ap.add_argument("--parallel", type=int, default=2)
    ap.add_argument("--cores-per-game", type=int, default=4)
    ap.add_argument("--first-core", type=int, default=0)
    ap.add_argument("--openings", default=os.path.join(here, "..", "bench", "openings.txt"))
    ap.add_argument("--pgn", default=None, help="append each game's moves and result here")
    ap.add_argument("--write-openings", type=int, default=0, metavar="N",
                    help="write N new random openings to the openings file and stop")
    args = ap.parse_args()
    if args.write_openings:
        write_openings(args, args.write_openings)
        return 0

    openings = load_openings(args.openings)
    jobs = [(openings[(i // 2) % len(openings)], i % 2 == 0) for i in range(args.games)]
    score = {"w": 0, "d": 0, "l": 0}
    notes = []
    lock = threading.Lock()
    next_job = [0]

    def worker(slot):
        first = args.first_core + slot * args.cores_per_game
        cores = "%d-%d" % (first, first + args.cores_per_game - 1)
        while True:
            with lock:
                if next_job[0] >= len(jobs):
                    return
                index = next_job[0]
                next_job[0] += 1
            opening, first_white = jobs[index]
            result, moves, note, fault = play_game(args, index, opening, first_white, cores)
            with lock:
                first_won = {"1-0": first_white, "0-1": not first_white}.get(result)
                if result == "1/2-1/2":
                    score["d"] += 1
                elif first_won is True:
                    score["w"] += 1
                elif first_won is False:
                    score["l"] += 1
                if fault or result == "*":
                    notes.append("game %d: %s" % (index + 1, note))
                n = score["w"] + score["d"] + score["l"]
                print("game %d/%d %s (first %s) %s  score +%d =%d -%d" % (
                    n, args.games, result, "white" if first_white else "black", note, score["w"], score["d"],
                    score["l"]), flush=True)
                if args.pgn:
                    with open(args.pgn, "a") as f:
                        f.write("[White \"%s\"]\n[Black \"%s\"]\n[Result \"%s\"]\n%s %s\n\n" % (
                            args.first_args if first_white else args.second_args,
                            args.second_args if first_white else args.first_args, result, " ".join(moves), result))

    threads = [threading.Thread(target=worker, args=(slot,)) for slot in range(args.parallel)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    _, _, text = match_pool.elo_estimate(score["w"], score["d"], score["l"])
    print("%s against %s: +%d =%d -%d, Elo %s" % (args.first_args, args.second_args, score["w"], score["d"],
                                                  score["l"], text))
    for note in notes:
        print(note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
