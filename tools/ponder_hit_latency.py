#!/usr/bin/env python3
"""How fast xboard mode answers a ponder hit whose time is already spent.

  ponder_hit_latency.py --engine PATH [--threads N] [--cores LIST]
                        [--rounds N] [--ponder-ms MS]

Each round sets up a middle-game position with "st 1" (a second a move) and
pondering on, lets the engine move, waits --ponder-ms (1,500 by default, past
the second) while it ponders on the reply it expects, then writes the lines
a front end sends at a ponder hit, "time", "otim" and the move, in one
write. The search has used its time by then, so the engine should answer at
once: the time from that write to the "move" line read is what the engine
takes to notice the three lines and its clock. Prints the median, the
largest and every round's figure in milliseconds.

--cores pins the engine with taskset (e.g. 0 or 0,1), so that its threads
share those cores as under a load. Only Python's standard library is used.
"""
import argparse
import os
import re
import select
import statistics
import subprocess
import sys
import tempfile
import time

POSITIONS = [
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/2PBPN2/P1Q2PPP/R1B2RK1 w - - 3 13",
]
PONDER_LINE = re.compile(r"\(([a-h][1-8][a-h][1-8][qrbn]?)\) ")


class Engine:
    def __init__(self, path, threads, cores, cwd):
        cmd = (["taskset", "-c", cores] if cores else []) + [path, "--threads", str(threads)]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=cwd)
        self.buffer = b""

    def send(self, text):
        self.p.stdin.write(text.encode())
        self.p.stdin.flush()

    def line(self, timeout):
        """The next output line, or None after timeout seconds."""
        end = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.p.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.p.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("the engine ended")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\n", 1)
        return text.decode(errors="replace")

    def wait_for(self, test, timeout=60):
        while True:
            text = self.line(timeout)
            if text is None:
                raise RuntimeError("no answer within %d s" % timeout)
            found = test(text)
            if found:
                return found

    def close(self):
        try:
            self.send("quit\n")
            self.p.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.p.kill()


def one_round(engine, fen, ponder_ms):
    engine.send("force\nsetboard %s\nhard\npost\nst 1\ngo\n" % fen)
    engine.wait_for(lambda t: t.startswith("move "))
    moved = time.monotonic()
    reply = engine.wait_for(lambda t: (m := PONDER_LINE.search(t)) and m.group(1))
    rest = ponder_ms / 1000 - (time.monotonic() - moved)
    if rest > 0:
        time.sleep(rest)
    # Thinking lines printed meanwhile are still in the pipe: drop them first,
    # so that the clock starts at the write.
    while engine.line(0) is not None:
        pass
    start = time.monotonic()
    engine.send("time 6000\notim 6000\n%s\n" % reply)
    engine.wait_for(lambda t: t.startswith("move "))
    return (time.monotonic() - start) * 1000


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", required=True)
    ap.add_argument("--threads", type=int, default=4)
    ap.add_argument("--cores", default="")
    ap.add_argument("--rounds", type=int, default=12)
    ap.add_argument("--ponder-ms", type=int, default=1500)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as folder:  # no book: every move is searched
        engine = Engine(os.path.abspath(args.engine), args.threads, args.cores, folder)
        try:
            figures = [one_round(engine, POSITIONS[i % len(POSITIONS)], args.ponder_ms) for i in range(args.rounds)]
        finally:
            engine.close()
    print("threads %d, cores %s: median %.0f ms, largest %.0f ms over %d ponder hits" %
          (args.threads, args.cores or "all", statistics.median(figures), max(figures), len(figures)))
    print("each: " + " ".join("%.0f" % f for f in figures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
