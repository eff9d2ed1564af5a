#!/usr/bin/env python3
"""Soak run: many fast games under xboard with the AddressSanitizer + UBSan
build of the engine, half of them self-play (pondering on in part of them)
and half against fairymax, started from three kinds of folder: the
repository root with the opening book, an empty folder (no book) and a
folder whose book is cut short in the middle of a game. Every engine's
standard error is kept; any sanitizer report in it counts as a crash.

Usage: soak.py [--games N] [--tc MIN] [--inc SEC] [--parallel N]
               [--build-dir DIR] [--no-build] [--out DIR]
Prints games played, crashes, illegal moves, hangs, time forfeits and false
result claims of Quorvane; exit status 0 only when all of them are zero and
every game was played. Only Python's standard library is used.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

import match_pool

SANITIZER_REPORT = re.compile(
    r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|"
    r"runtime error:|SUMMARY: \w+Sanitizer|Sanitizer:DEADLYSIGNAL")
SANITIZER_ENV = {
    "ASAN_OPTIONS": "abort_on_error=1:detect_leaks=1",
    "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1",
}
COUNTED = ["crash", "illegal move", "hang", "time forfeit", "false result claim"]
KIND_OF = {
    "engine died": "crash", "illegal move": "illegal move", "hang": "hang",
    "unfinished game": "hang", "runner failed": "hang", "time forfeit": "time forfeit",
    "false result claim": "false result claim", "missing game": "missing game",
}


def build(build_dir, jobs):
    """The sanitizer build of the engine binary, configured as the Makefile's
    test-sanitize target configures it."""
    for cmd in (["cmake", "-S", match_pool.ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Debug",
                 "-DQUORVANE_SANITIZE=ON", "-DQUORVANE_WERROR=ON"],
                ["cmake", "--build", build_dir, "-j", str(jobs), "--target", "quorvane"]):
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        if done.returncode != 0:
            print(done.stdout[-4000:])
            print("FAIL: the sanitizer build failed: " + " ".join(cmd))
            return None
    return os.path.join(build_dir, "quorvane")


def make_folders(out):
    """The three folders the engine starts in."""
    book = os.path.join(match_pool.ROOT, "quorbook.pgn")
    empty = os.path.join(out, "start-no-book")
    cut = os.path.join(out, "start-cut-book")
    for d in (empty, cut):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    text = open(book).read()
    # Cut after a whole move word about two thirds in: the last game's move
    # line then lacks its end mark and the file its last line end.
    at = text.rfind(" ", 0, len(text) * 2 // 3)
    with open(os.path.join(cut, "quorbook.pgn"), "w") as f:
        f.write(text[:at])
    return [("book", match_pool.ROOT), ("no book", empty), ("cut book", cut)]


def make_jobs(args, engine, folders):
    """Runs of two games (one per colour): self-play and fairymax in turn,
    pondering on in every other pair of runs, the start folders in rotation."""
    jobs = []
    left, i = args.games, 0
    while left > 0:
        games = min(2, left)
        selfplay = i % 2 == 0
        ponder = (i // 2) % 2 == 1
        first_folder = folders[i % 3]
        second_folder = folders[(i + 1) % 3] if selfplay else None
        name = "%02d-%s-%s" % (i + 1, "self" if selfplay else "fairymax", "ponder" if ponder else "noponder")
        a = ["--first", engine, "--first-dir", first_folder[1],
             "--second", engine if selfplay else "fairymax",
             "--games", str(games), "--tc", args.tc, "--inc", args.inc, "--stderr-log"]
        if selfplay:
            a += ["--second-dir", second_folder[1]]
        if ponder:
            a += ["--ponder"]
        jobs.append({
            "name": name, "out": os.path.join(args.out, name), "games": games, "args": a,
            "selfplay": selfplay, "ponder": ponder,
            "folders": first_folder[0] + (" / " + second_folder[0] if selfplay else ""),
            "timeout": match_pool.game_timeout(match_pool.parse_tc(args.tc), float(args.inc), games),
            "env": SANITIZER_ENV,
        })
        left -= games
        i += 1
    return jobs


def quorvane_faults(job, rep):
    """(counted kind, text) for each fault of Quorvane in one run, and the
    opponent's faults as texts."""
    faults, others = [], []
    quorvane_sides = ("first", "second") if job["selfplay"] else ("first",)
    for p in rep["problems"] + rep.get("opponent_faults", []):
        kind = KIND_OF.get(p["kind"], p["kind"])
        if p["side"] in quorvane_sides or p["side"] == "":
            faults.append((kind, p["text"]))
        else:
            others.append("fairymax: %s: %s" % (p["kind"], p["text"]))
    for side in quorvane_sides:
        path = (rep.get("stderr_files") or {}).get(side)
        text = open(path, errors="replace").read() if path and os.path.exists(path) else ""
        reports = [l for l in text.splitlines() if SANITIZER_REPORT.search(l)]
        if reports:
            faults.append(("crash", "sanitizer report in %s: %s" % (path, reports[0].strip()[:200])))
        for line in text.splitlines():
            if line.startswith("Illegal move: "):
                faults.append(("illegal move", "Quorvane rejected a move from xboard (%s): %s" % (path, line)))
    return faults, others


def main():
    ap = argparse.ArgumentParser(description="fast games of the sanitizer build under xboard")
    ap.add_argument("--games", type=int, default=20)
    # The engine budgets the whole increment plus 1/32 of its clock for a
    # move and looks at the clock every 65,536 nodes, about every 0.1 s in
    # this build: an increment much below 0.5 s loses on time here.
    ap.add_argument("--tc", default="0:05", help="base time in minutes or m:ss")
    ap.add_argument("--inc", default="0.5", help="increment in seconds")
    ap.add_argument("--parallel", type=int, default=2, help="games at a time")
    ap.add_argument("--build-dir", default=os.path.join(match_pool.ROOT, "build", "sanitize"))
    ap.add_argument("--no-build", action="store_true", help="use the binary already in --build-dir")
    ap.add_argument("--out", default=os.path.join(match_pool.ROOT, "build", "soak"))
    args = ap.parse_args()
    args.out = os.path.abspath(args.out)

    search_path = "/usr/games:" + os.environ.get("PATH", "/usr/bin:/bin")
    missing = [n for n in ("xboard", "xvfb-run", "fairymax") if shutil.which(n, path=search_path) is None]
    if missing:
        print("missing: " + " ".join(missing) + " (Debian packages xboard xvfb fairymax)")
        return 1
    if args.no_build:
        engine = os.path.join(args.build_dir, "quorvane")
    else:
        print("building the engine in " + args.build_dir, flush=True)
        engine = build(args.build_dir, os.cpu_count() or 2)
        if engine is None:
            return 1
    engine = os.path.abspath(engine)
    os.makedirs(args.out, exist_ok=True)
    jobs = make_jobs(args, engine, make_folders(args.out))
    for job in jobs:
        shutil.rmtree(job["out"], ignore_errors=True)
    print("soak: %d games of %s at %s min + %s s, %d at a time; folder %s" % (
        args.games, engine, args.tc, args.inc, args.parallel, args.out), flush=True)
    start = time.time()

    def on_done(job, rep):
        faults, _ = quorvane_faults(job, rep)
        print("[%4.0f s] %s (%s): %s%s" % (
            time.time() - start, job["name"], job["folders"],
            " ".join(g["result"] for g in rep["games"]) or "no games",
            "" if not faults else " - %d faults" % len(faults)), flush=True)

    reports = match_pool.run_jobs(jobs, args.parallel, on_done)
    counts = {k: 0 for k in COUNTED}
    lines, others = [], []
    played = ponder_games = self_games = 0
    for job, rep in zip(jobs, reports):
        played += len(rep["games"])
        ponder_games += len(rep["games"]) if job["ponder"] else 0
        self_games += len(rep["games"]) if job["selfplay"] else 0
        faults, opp = quorvane_faults(job, rep)
        for kind, text in faults:
            counts[kind] = counts.get(kind, 0) + 1
            lines.append("%s: %s: %s [%s]" % (job["name"], kind, text, rep.get("folder", job["out"])))
        others += ["%s: %s" % (job["name"], t) for t in opp]
    expected = sum(j["games"] for j in jobs)
    print()
    print("games played: %d of %d (%d self-play, %d against fairymax, %d with pondering), %.0f minutes" % (
        played, expected, self_games, played - self_games, ponder_games, (time.time() - start) / 60))
    for k in COUNTED:
        print("%-20s %d" % ((k + "es:" if k.endswith("sh") else k + "s:"), counts[k]))
    for line in lines:
        print("FAULT " + line)
    for line in others:
        print("opponent " + line)
    failed = played != expected or any(counts.values())
    print("FAIL" if failed else "OK")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
