#!/usr/bin/env python3
"""A longer match: Quorvane against Debian's fairymax, phalanx and gnuchess
(and on request glaurung and toga2) under xboard, a few games at a time on separate virtual displays, with the
checks of xboard_match.py on every game. Prints per opponent the score, the
Elo difference with its 95 % margin (see match_pool.elo_estimate) and every
problem seen, Quorvane's and the opponent's.

Usage: long_match.py [--engine PATH] [--games N] [--tc MIN] [--inc SEC]
                     [--parallel N] [--opponents a,b] [--ponder] [--out DIR]
                     [--resume] [--engine-args ARGS]
Exit status 0 when Quorvane made no illegal move, crashed, hung, lost on
time or claimed a false result, and no game was lost to a fault that cannot
be put on the opponent (an opponent's faults are listed but pass).
Only Python's standard library is used.
"""
import argparse
import json
import os
import shlex
import shutil
import sys
import time

import match_pool

# gnuchess's own xboard mode is unreliable under xboard; its UCI mode through
# polyglot is not. Phalanx's learning is off so that it plays every game
# with the same knowledge.
OPPONENTS = {
    "fairymax": "fairymax",
    "phalanx": "phalanx -l-",
    "gnuchess": "polyglot -noini -ec gnuchessu",
    "glaurung": "polyglot -noini -ec glaurung",
    "toga2": "polyglot -noini -ec toga2",
}
# xboard interrupts an engine whose features come after its first "go", and
# polyglot quits on an interrupt before it has sent them, which it does only
# once the UCI engine has listed its options: glaurung is slow enough.
NO_SIGINT = ("glaurung", "toga2")
DEFAULT_OPPONENTS = ("fairymax", "phalanx", "gnuchess")
GAMES_PER_JOB = 2  # one game with each colour per xboard run


def make_jobs(args, opponents):
    """Runs of two games, taken in turn from each opponent so that a match cut
    short still has about as many games against each."""
    per_opponent = {name: [] for name in opponents}
    for name in opponents:
        left, k = args.games, 0
        while left > 0:
            games = min(GAMES_PER_JOB, left)
            k += 1
            per_opponent[name].append({
                "name": "%s-%02d" % (name, k), "opponent": name, "games": games,
                "out": os.path.join(args.out, "%s-%02d" % (name, k)),
                "timeout": match_pool.game_timeout(match_pool.parse_tc(args.tc), float(args.inc), games),
                "args": ["--first", " ".join([shlex.quote(args.engine)] + shlex.split(args.engine_args)),
                         "--first-dir", args.engine_dir,
                         "--second", OPPONENTS[name], "--games", str(games),
                         "--tc", args.tc, "--inc", args.inc] + (["--ponder"] if args.ponder else []) +
                        (["--second-no-sigint"] if name in NO_SIGINT else []),
            })
            left -= games
    jobs = []
    while any(per_opponent.values()):
        for name in opponents:
            if per_opponent[name]:
                jobs.append(per_opponent[name].pop(0))
    return jobs


def side_name(side, opponent):
    return {"first": "Quorvane", "second": opponent}.get(side, "unknown side")


def summarize(jobs, reports, opponents):
    """Returns (table lines, problem lines, Quorvane at fault or games lost)."""
    rows = []
    problem_lines = []
    failed = False
    for name in opponents:
        w = d = l = played = 0
        count = {}
        for job, rep in zip(jobs, reports):
            if job["opponent"] != name:
                continue
            jw, jd, jl = match_pool.quorvane_record(rep)
            w, d, l = w + jw, d + jd, l + jl
            played += len(rep["games"])
            faults = [(p, False) for p in rep["problems"]] + [(p, True) for p in rep.get("opponent_faults", [])]
            for p, _ in faults:
                who = side_name(p["side"], name)
                key = "%s (%s)" % (p["kind"], who)
                count[key] = count.get(key, 0) + 1
                problem_lines.append("%s: %s by %s: %s [%s]" % (job["name"], p["kind"], who, p["text"],
                                                                rep.get("folder", job["out"])))
                if p["side"] != "second":
                    failed = True
        _, _, elo_text = match_pool.elo_estimate(w, d, l)
        score = w + 0.5 * d
        problems = ", ".join("%d %s" % (n, k) for k, n in sorted(count.items())) or "none"
        rows.append("| %s | %d | %d-%d-%d | %.1f / %d (%.0f %%) | %s | %s |" % (
            name, played, w, d, l, score, played, 100.0 * score / played if played else 0.0,
            elo_text, problems))
    table = ["| Opponent | Games | Quorvane W-D-L | Score | Elo difference (95 %) | Problems |",
             "|---|---|---|---|---|---|"] + rows
    return table, problem_lines, failed


def main():
    ap = argparse.ArgumentParser(description="Quorvane against fairymax, phalanx and gnuchess under xboard")
    ap.add_argument("--engine", default=os.path.join(match_pool.ROOT, "build", "release", "quorvane"))
    ap.add_argument("--engine-dir", default=match_pool.ROOT,
                    help="folder the engine starts in (the repository root has its book)")
    ap.add_argument("--games", type=int, default=10, help="games per opponent")
    ap.add_argument("--tc", default="1", help="base time in minutes or m:ss")
    ap.add_argument("--inc", default="0.5", help="increment in seconds")
    ap.add_argument("--parallel", type=int, default=2, help="games at a time")
    ap.add_argument("--opponents", default=",".join(DEFAULT_OPPONENTS),
                    help="chosen from " + ", ".join(OPPONENTS))
    ap.add_argument("--engine-args", default="",
                    help="switches for Quorvane's command line, e.g. \"--search modern\"")
    ap.add_argument("--ponder", action="store_true", help="pondering on (off by default)")
    ap.add_argument("--out", default=os.path.join(match_pool.ROOT, "build", "match-long"))
    ap.add_argument("--resume", action="store_true",
                    help="keep the runs in --out that have a report (played with the same settings) and play only the others")
    args = ap.parse_args()
    args.out = os.path.abspath(args.out)

    opponents = [o for o in args.opponents.split(",") if o]
    unknown = [o for o in opponents if o not in OPPONENTS]
    if unknown or not opponents:
        ap.error("opponents are chosen from " + ", ".join(OPPONENTS))
    search_path = "/usr/games:" + os.environ.get("PATH", "/usr/bin:/bin")
    needed = ["xboard", "xvfb-run", "polyglot"] + [o for o in opponents if o != "fairymax"] + \
        (["gnuchessu"] if "gnuchess" in opponents else [])
    missing = sorted({n for n in needed if shutil.which(n, path=search_path) is None})
    if not os.access(args.engine, os.X_OK):
        missing.append(args.engine)
    if missing:
        print("missing: " + " ".join(missing) + " (Debian packages xboard xvfb polyglot fairymax phalanx gnuchess glaurung toga2)")
        return 1
    args.engine = os.path.abspath(args.engine)
    os.makedirs(args.out, exist_ok=True)
    jobs = make_jobs(args, opponents)
    kept = {}
    for job in jobs:
        report = os.path.join(job["out"], "report.json")
        if args.resume and os.path.exists(report):
            with open(report) as f:
                kept[job["name"]] = json.load(f)
        else:
            shutil.rmtree(job["out"], ignore_errors=True)

    print("%d games against %s at %s min + %s s, %d at a time, pondering %s; folder %s" % (
        args.games * len(opponents), ", ".join(opponents), args.tc, args.inc, args.parallel,
        "on" if args.ponder else "off", args.out), flush=True)
    start = time.time()

    def on_done(job, rep):
        w, d, l = match_pool.quorvane_record(rep)
        print("[%4.0f s] %s: Quorvane +%d =%d -%d%s" % (
            time.time() - start, job["name"], w, d, l,
            "" if not rep["problems"] else " (%d problems)" % len(rep["problems"])), flush=True)

    fresh = match_pool.run_jobs([j for j in jobs if j["name"] not in kept], args.parallel, on_done)
    reports = [kept[j["name"]] if j["name"] in kept else fresh.pop(0) for j in jobs]
    table, problem_lines, failed = summarize(jobs, reports, opponents)

    with open(os.path.join(args.out, "games.pgn"), "w") as pgn:
        for job in jobs:
            path = os.path.join(job["out"], "games.pgn")
            if os.path.exists(path):
                pgn.write(open(path, errors="replace").read().rstrip("\n") + "\n\n")
    lines = ["Quorvane (%s) at %s min + %s s, pondering %s, %d games at a time, %.0f minutes" % (
        args.engine, args.tc, args.inc, "on" if args.ponder else "off", args.parallel,
        (time.time() - start) / 60), ""] + table + [""]
    lines += ["Problems:"] + (["- " + p for p in problem_lines] or ["- none"])
    with open(os.path.join(args.out, "summary.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    print("PGN of all games: " + os.path.join(args.out, "games.pgn"))
    print("FAIL" if failed else "OK")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
