#!/usr/bin/env python3
"""Runs an unattended xboard match between two engines under a virtual X
display and checks what xboard saw: every game finished with a result, no
illegal move, no false result claim, no time forfeit, no engine that died.

Usage: xboard_match.py --first CMD --second CMD [--games N] [--tc MIN] [--inc SEC]
                       [--ponder] [--out DIR] [--timeout SEC]
Exit status 0 when every check passes; the summary goes to standard output.
Only Python's standard library is used.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

GAMES_DIR_ENV = "QUORVANE_MATCH_DIR"

PROBLEM_PATTERNS = [
    (re.compile(r"illegal", re.I), "illegal move"),
    (re.compile(r"false (win|draw|loss)? ?claim|false claim", re.I), "false result claim"),
    (re.compile(r"on time|time forfeit|flag fell", re.I), "time forfeit"),
    (re.compile(r"exited|terminated|crashed|disconnect|error writing|error reading", re.I), "engine died"),
]


def write_wrapper(path, command, status_file):
    """A wrapper that runs the engine and records how it ended."""
    with open(path, "w") as f:
        f.write("#!/bin/sh\n")
        f.write("%s\n" % command)
        f.write('echo "$? $$" >> %s\n' % shlex.quote(status_file))
    os.chmod(path, 0o755)


def parse_pgn(text):
    games = []
    for block in re.split(r"\n(?=\[Event )", text):
        if "[Event " not in block:
            continue
        tags = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', block, re.M))
        body = "\n".join(l for l in block.splitlines() if not l.startswith("["))
        games.append({"tags": tags, "body": body})
    return games


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--first", required=True, help="command of the first engine")
    ap.add_argument("--second", required=True, help="command of the second engine")
    ap.add_argument("--first-dir", default=None)
    ap.add_argument("--second-dir", default=None)
    ap.add_argument("--games", type=int, default=2)
    ap.add_argument("--tc", default="0:15", help="time control in minutes or m:ss")
    ap.add_argument("--inc", default="0.1")
    ap.add_argument("--ponder", action="store_true")
    ap.add_argument("--second-uci", action="store_true", help="second engine speaks UCI (through polyglot)")
    ap.add_argument("--out", default=None, help="folder for the PGN, the log and the wrappers")
    ap.add_argument("--timeout", type=int, default=1800)
    ap.add_argument("--skip-if-missing", action="store_true",
                    help="exit with status 77 (skipped) when xboard, xvfb-run or an engine is not installed")
    args = ap.parse_args()

    search_path = "/usr/games:" + os.environ.get("PATH", "/usr/bin:/bin")
    needed = ["xboard", "xvfb-run", shlex.split(args.first)[0], shlex.split(args.second)[0]]
    missing = [n for n in needed if shutil.which(n, path=search_path) is None]
    if missing:
        print("missing: " + " ".join(missing))
        return 77 if args.skip_if_missing else 1

    out = args.out or tempfile.mkdtemp(prefix="quorvane-match-")
    os.makedirs(out, exist_ok=True)
    home = os.path.join(out, "home")
    os.makedirs(home, exist_ok=True)
    status_file = os.path.join(out, "engine-exits.txt")
    open(status_file, "w").close()
    first = os.path.join(out, "first.sh")
    second = os.path.join(out, "second.sh")
    write_wrapper(first, args.first, status_file)
    write_wrapper(second, args.second, status_file)
    pgn = os.path.join(out, "games.pgn")
    log = os.path.join(out, "xboard.log")
    for f in (pgn, log):
        if os.path.exists(f):
            os.remove(f)

    env = dict(os.environ)
    env["HOME"] = home
    env["PATH"] = "/usr/games:" + env.get("PATH", "/usr/bin:/bin")
    xboard = [
        "xvfb-run", "-a", "-s", "-screen 0 800x600x24",
        "xboard", "-noGUI",
        "-fcp", first, "-fd", args.first_dir or out,
        "-scp", second, "-sd", args.second_dir or out,
        "-mg", str(args.games), "-tc", args.tc, "-inc", args.inc,
        "-sgf", pgn, "-xexit", "-autoflag", "-matchPause", "1000",
        "-egtFormats", "", "-firstComputerString", "", "-secondComputerString", "",
        "-xreuse", "-saveSettingsOnExit", "false", "-debug", "-debugfile", log,
        "-ponder" if args.ponder else "-xponder",
    ]
    if args.second_uci:
        xboard += ["-sUCI"]
    try:
        proc = subprocess.run(xboard, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=args.timeout, text=True, errors="replace")
        xboard_out = proc.stdout
    except subprocess.TimeoutExpired as e:
        xboard_out = (e.stdout or b"").decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        print("FAIL: xboard did not finish within %d s" % args.timeout)
        print(xboard_out[-2000:])
        return 1

    problems = []
    games = parse_pgn(open(pgn).read()) if os.path.exists(pgn) else []
    if len(games) != args.games:
        problems.append("expected %d games in the PGN, found %d" % (args.games, len(games)))
    score = {"first": 0.0, "second": 0.0}
    for i, g in enumerate(games, 1):
        result = g["tags"].get("Result", "*")
        # The result comment is the last one; the others carry the engines' scores.
        comments = re.findall(r"\{([^}]*)\}", g["body"])
        comment = comments[-1] if comments else ""
        if result not in ("1-0", "0-1", "1/2-1/2"):
            problems.append("game %d has no result (%s) %s" % (i, result, comment))
        white_first = (i % 2) == 1
        # xboard forfeits the offender, so the loser is the one at fault.
        loser_is_first = (result == "1-0" and not white_first) or (result == "0-1" and white_first)
        for pattern, what in PROBLEM_PATTERNS:
            if pattern.search(comment) and (loser_is_first or what == "engine died"):
                problems.append("game %d: %s: {%s}" % (i, what, comment[-300:]))
        if result == "1-0":
            score["first" if white_first else "second"] += 1
        elif result == "0-1":
            score["second" if white_first else "first"] += 1
        elif result == "1/2-1/2":
            score["first"] += 0.5
            score["second"] += 0.5
        print("game %d: %s %s-%s {%s}" % (i, result, g["tags"].get("White"), g["tags"].get("Black"),
                                          comment[-120:]))
    log_text = open(log, errors="replace").read() if os.path.exists(log) else ""
    for line in log_text.splitlines():
        if re.search(r"Illegal move|illegal move|Error writing|False (win|draw|loss)", line) and "<" not in line[:3]:
            problems.append("xboard log: " + line.strip()[:200])
    exits = [l.split() for l in open(status_file).read().splitlines() if l.strip()]
    for code, pid in exits:
        # 0 is a clean quit; 143/137 are the signals xboard sends to engines it closes.
        if code not in ("0", "143", "137", "130"):
            problems.append("an engine process (pid %s) exited with status %s" % (pid, code))
    print("score: first %.1f second %.1f of %d" % (score["first"], score["second"], len(games)))
    print("folder: " + out)
    if problems:
        for p in sorted(set(problems)):
            print("FAIL: " + p)
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
