#!/usr/bin/env python3
"""How well UCI mode keeps its time: short searches and fast games.

  uci_time_check.py searches --engine PATH [--runs N] [--option NAME=VALUE]
      N searches each of "go movetime 50" and of a 100 ms clock ("go wtime
      100 btime 100"), from a handful of middle-game positions, each from the
      moment "go" is written to the moment "bestmove" is read; prints the
      median and the largest time of each kind and how many went past 50 ms
      and 100 ms.
  uci_time_check.py games --engine PATH --tc SEC --inc SEC [--games N]
      self-play games with a referee's clock: each move's time is measured
      from "go" to "bestmove" and taken off the mover's clock, then the
      increment is added; a clock below zero loses the game on time. Games
      start from the opening book (the engine runs in the source folder) and
      end at a bestmove 0000 (no move) or are adjudicated after 160 plies.
      Prints games, time losses and the least time left on any clock.

Both accept --option NAME=VALUE (setoption) and --cores LIST (the engine
pinned with taskset, e.g. 0,1, to share two cores with a load). Exit status
1 when a search overstepped its time or a game was lost on time. Only
Python's standard library is used.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POSITIONS = [
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/2PBPN2/P1Q2PPP/R1B2RK1 b - - 3 12",
    "8/5pk1/6p1/3R4/6P1/5P2/r4K2/8 b - - 0 40",
]


class Engine:
    def __init__(self, path, options, cores, cwd):
        cmd = ([ "taskset", "-c", cores] if cores else []) + [path, "--uci"]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1, cwd=cwd)
        self.send("uci")
        self.wait("uciok")
        for opt in options:
            name, value = opt.split("=", 1)
            self.send("setoption name %s value %s" % (name, value))
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, word):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the engine ended")
            if line.startswith(word):
                return line.strip()

    def go(self, position, go):
        self.send(position)
        start = time.monotonic()
        self.send(go)
        line = self.wait("bestmove")
        return line.split()[1], (time.monotonic() - start) * 1000

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=30)


def searches(args):
    e = Engine(args.engine, args.option, args.cores, ROOT)
    failed = False
    for go, limit in (("go movetime 50", 50), ("go wtime 100 btime 100", 100)):
        times = []
        for i in range(args.runs):
            e.send("ucinewgame")
            e.send("isready")  # as front ends do: the book is read again before the clock runs
            e.wait("readyok")
            times.append(e.go("position fen " + POSITIONS[i % len(POSITIONS)], go)[1])
        over = sum(t > limit for t in times)
        failed = failed or over > 0
        print("%-24s %d searches: median %.1f ms, largest %.1f ms, %d past %d ms"
              % (go, len(times), statistics.median(times), max(times), over, limit))
    e.quit()
    return 1 if failed else 0


def games(args):
    tc, inc = args.tc * 1000, args.inc * 1000
    losses, least, played = 0, tc, 0
    for g in range(args.games):
        engines = [Engine(args.engine, args.option, args.cores, ROOT) for _ in range(2)]
        for e in engines:
            e.send("ucinewgame")
            e.send("isready")
            e.wait("readyok")
        clocks, moves = [tc, tc], []
        result = "adjudicated"
        while len(moves) < 160:
            side = len(moves) % 2
            position = "position startpos" + (" moves " + " ".join(moves) if moves else "")
            go = "go wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], inc, inc)
            move, used = engines[side].go(position, go)
            clocks[side] -= used
            least = min(least, clocks[side])
            if clocks[side] < 0:
                losses += 1
                result = "lost on time (%s, %.0f ms over)" % ("white" if side == 0 else "black", -clocks[side])
                break
            clocks[side] += inc
            if move == "0000":
                result = "ended"
                break
            moves.append(move)
        for e in engines:
            e.quit()
        played += 1
        print("game %d: %d plies, %s" % (g + 1, len(moves), result))
    print("%d games at %g s + %g s: %d lost on time, least time left %.0f ms"
          % (played, args.tc, args.inc, losses, least))
    return 1 if losses else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["searches", "games"])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--tc", type=float, default=10)
    parser.add_argument("--inc", type=float, default=0.1)
    parser.add_argument("--option", action="append", default=[])
    parser.add_argument("--cores", default="")
    args = parser.parse_args()
    return searches(args) if args.mode == "searches" else games(args)


if __name__ == "__main__":
    sys.exit(main())
