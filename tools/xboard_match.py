#!/usr/bin/env python3
"""Runs an unattended xboard match between two engines under a virtual X
display and checks what xboard saw: every game finished with a result, no
illegal move, no false result claim, no time forfeit, no engine that died.

Usage: xboard_match.py --first CMD --second CMD [--games N] [--tc MIN] [--inc SEC]
                       [--ponder] [--first-uci] [--second-uci] [--out DIR] [--timeout SEC] [--stderr-log]
                       [--server-num N] [--json FILE] [--first-plain]
Exit status 0 when every check passes; the summary goes to standard output.
--json also writes the games and every problem seen, with the side at fault,
for the longer match and soak drivers. Only Python's standard library is used.
"""
import argparse
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

GAMES_DIR_ENV = "QUORVANE_MATCH_DIR"
# Seconds an engine has to exit after xboard closes it: xboard itself kills
# the process it started (here the wrapper) one second after its SIGTERM.
QUIT_GRACE = 0.8

PROBLEM_PATTERNS = [
    (re.compile(r"illegal|invalid move", re.I), "illegal move"),
    (re.compile(r"false (win|draw|loss)? ?claim|false claim", re.I), "false result claim"),
    (re.compile(r"on time|time forfeit|flag fell", re.I), "time forfeit"),
    (re.compile(r"exited|terminated|crashed|disconnect|error writing|error reading", re.I), "engine died"),
]


WRAPPER = r"""#!%(python)s
# Runs one engine for xboard_match.py and records how it ended.
import os, signal, subprocess, sys, threading, time
status_file, role, stderr_file, grace, pass_sigint = %(status)r, %(role)r, %(stderr)r, %(grace)r, %(pass_sigint)r
pid = os.getpid()

def note(text):
    with open(status_file, "a") as f:
        f.write("%%s %%d %%s\n" %% (text, pid, role))

child, closed_at = None, []
signal.signal(signal.SIGINT, lambda *_: pass_sigint and child and child.send_signal(signal.SIGINT))
signal.signal(signal.SIGTERM, lambda *_: closed_at.append(time.time()))
note("start")
child = subprocess.Popen(%(command)r, stderr=subprocess.PIPE if stderr_file else None)

def copy_stderr():
    with open(stderr_file, "ab") as log:
        log.write(b"== pid %%d\n" %% pid)
        log.flush()
        for chunk in iter(lambda: os.read(child.stderr.fileno(), 4096), b""):
            log.write(chunk)
            log.flush()
            try:
                os.write(2, chunk)
            except OSError:
                pass

copier = threading.Thread(target=copy_stderr, daemon=True) if stderr_file else None
if copier:
    copier.start()
while child.poll() is None:
    if closed_at and time.time() - closed_at[0] > grace:
        note("quit-timeout")
        child.kill()
    time.sleep(0.05)
if copier:
    copier.join(0.5)
code = child.returncode
note(str(128 - code if code < 0 else code))
"""


def write_wrapper(path, command, status_file, role, stderr_file=None, pass_sigint=True):
    """A wrapper that runs the engine (a command line without shell syntax)
    and records how it ended. xboard signals the process it started: SIGINT
    to interrupt a thinking engine, and "quit" followed at once by SIGTERM to
    close it, then SIGKILL a second later. The wrapper passes SIGINT on;
    after SIGTERM it waits for the engine to quit and kills it after
    QUIT_GRACE seconds, noting "quit-timeout", so that it can still record
    the engine's exit status. With a stderr_file the engine's standard error
    is also copied there; xboard still reads it, as without the wrapper.
    Without pass_sigint the interrupts are dropped."""
    argv = shlex.split(command)
    if "/" in argv[0]:
        argv[0] = os.path.abspath(argv[0])  # the engine starts in another folder
    with open(path, "w") as f:
        f.write(WRAPPER % {"python": sys.executable, "status": status_file, "role": role,
                           "stderr": stderr_file, "grace": QUIT_GRACE, "command": argv,
                           "pass_sigint": pass_sigint})
    os.chmod(path, 0o755)


def problem(kind, side, text):
    """side is the engine at fault: "first", "second" or "" when unknown."""
    return {"kind": kind, "side": side, "text": text}


def write_json(path, report):
    if path:
        with open(path, "w") as f:
            json.dump(report, f, indent=1)


def parse_pgn(text):
    games = []
    for block in re.split(r"\n(?=\[Event )", text):
        if "[Event " not in block:
            continue
        tags = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', block, re.M))
        body = "\n".join(l for l in block.splitlines() if not l.startswith("["))
        games.append({"tags": tags, "body": body})
    return games


def game_ends_from_log(log_text):
    """(result, comment) of each game in order, from the "result" lines xboard
    sends the engines at every game end (to both at once: counted once)."""
    ends, last = [], None
    for m in re.finditer(r"^(\d+) >(first|second)\s*: result (\S+) \{(.*)\}\s*$", log_text, re.M):
        ms, target, result, comment = int(m.group(1)), m.group(2), m.group(3), m.group(4)
        if last and last[1] != target and last[2:] == (result, comment) and ms - last[0] <= 100:
            last = None
            continue
        ends.append((result, comment))
        last = (ms, target, result, comment)
    return ends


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
    ap.add_argument("--first-uci", action="store_true", help="first engine speaks UCI (through polyglot)")
    ap.add_argument("--second-uci", action="store_true", help="second engine speaks UCI (through polyglot)")
    ap.add_argument("--out", default=None, help="folder for the PGN, the log and the wrappers")
    ap.add_argument("--timeout", type=int, default=1800)
    ap.add_argument("--skip-if-missing", action="store_true",
                    help="exit with status 77 (skipped) when xboard, xvfb-run or an engine is not installed")
    ap.add_argument("--stderr-log", action="store_true",
                    help="copy each engine's standard error to first-stderr.txt / second-stderr.txt in --out")
    ap.add_argument("--server-num", type=int, default=None,
                    help="first X display number to try (parallel runs each start at their own)")
    ap.add_argument("--json", default=None, help="also write the games and problems to this JSON file")
    ap.add_argument("--second-no-sigint", action="store_true",
                    help="do not pass xboard's interrupts on to the second engine (polyglot quits on one that "
                         "comes before it has sent its features, which xboard sends while a slow UCI engine starts)")
    ap.add_argument("--first-plain", action="store_true",
                    help="give xboard the first engine's command as it is, without the wrapper, so that "
                         "xboard itself finds it on the search path (its exit status is then not checked)")
    args = ap.parse_args()

    search_path = "/usr/games:" + os.environ.get("PATH", "/usr/bin:/bin")
    needed = ["xboard", "xvfb-run", shlex.split(args.first)[0], shlex.split(args.second)[0]]
    if args.first_uci or args.second_uci:
        needed.append("polyglot")  # xboard's adapter for UCI engines
    missing = [n for n in needed if shutil.which(n, path=search_path) is None]
    if missing:
        print("missing: " + " ".join(missing))
        return 77 if args.skip_if_missing else 1

    # xboard starts each engine in its own folder: every path it gets must be absolute.
    out = os.path.abspath(args.out or tempfile.mkdtemp(prefix="quorvane-match-"))
    os.makedirs(out, exist_ok=True)
    home = os.path.join(out, "home")
    os.makedirs(home, exist_ok=True)
    status_file = os.path.join(out, "engine-exits.txt")
    open(status_file, "w").close()
    first = os.path.join(out, "first.sh")
    second = os.path.join(out, "second.sh")
    stderr_files = {}
    for role in ("first", "second"):
        stderr_files[role] = os.path.join(out, role + "-stderr.txt") if args.stderr_log else None
        if stderr_files[role]:
            open(stderr_files[role], "w").close()
    if args.first_plain:
        first = args.first
    else:
        write_wrapper(first, args.first, status_file, "first", stderr_files["first"])
    write_wrapper(second, args.second, status_file, "second", stderr_files["second"], not args.second_no_sigint)
    pgn = os.path.join(out, "games.pgn")
    log = os.path.join(out, "xboard.log")
    for f in (pgn, log):
        if os.path.exists(f):
            os.remove(f)

    env = dict(os.environ)
    env["HOME"] = home
    env["PATH"] = "/usr/games:" + env.get("PATH", "/usr/bin:/bin")
    xvfb = ["xvfb-run", "-a"]
    if args.server_num is not None:
        xvfb += ["-n", str(args.server_num)]
    xboard = xvfb + [
        "-s", "-screen 0 800x600x24",
        "xboard", "-noGUI",
        "-fcp", first, "-fd", os.path.abspath(args.first_dir or out),
        "-scp", second, "-sd", os.path.abspath(args.second_dir or out),
        "-mg", str(args.games), "-tc", args.tc, "-inc", args.inc,
        "-sgf", pgn, "-xexit", "-autoflag", "-matchPause", "1000",
        "-egtFormats", "", "-firstComputerString", "", "-secondComputerString", "",
        "-xreuse", "-saveSettingsOnExit", "false", "-debug", "-debugfile", log,
        "-ponder" if args.ponder else "-xponder",
    ]
    if args.first_uci:
        xboard += ["-fUCI"]
    if args.second_uci:
        xboard += ["-sUCI"]
    report = {"folder": out, "games_expected": args.games, "games": [], "problems": [],
              "timed_out": False, "stderr_files": stderr_files}
    # A session of its own, so that a hung run is ended with Xvfb, xboard and
    # both engines rather than leaving them behind.
    proc = subprocess.Popen(xboard, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, errors="replace", start_new_session=True)
    timed_out = False
    try:
        xboard_out, _ = proc.communicate(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        # The games played before the hang are still checked below.
        timed_out = True
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                xboard_out, _ = proc.communicate(timeout=5)
                break
            except subprocess.TimeoutExpired:
                xboard_out = ""
        print("FAIL: xboard did not finish within %d s" % args.timeout)
        print(xboard_out[-2000:])
    report["timed_out"] = timed_out
    report["xboard_output"] = xboard_out[-2000:]
    problems = []  # (kind, side, text): only these fail the run
    notes = []     # the opponent's faults, which do not fail it
    log_text = open(log, errors="replace").read() if os.path.exists(log) else ""
    games = {}
    for pos, g in enumerate(parse_pgn(open(pgn).read()) if os.path.exists(pgn) else [], 1):
        rnd = g["tags"].get("Round", "")
        games[int(rnd) if rnd.isdigit() else pos] = g
    # A game without a move is left out of the PGN; xboard's log still has its end.
    ends = game_ends_from_log(log_text)
    for i, (result, comment) in enumerate(ends, 1):
        if i not in games:
            games[i] = {"tags": {"Result": result}, "body": "{%s}" % comment, "no_moves": True}
    if len(games) != args.games:
        problems.append(("missing game", "", "expected %d games, found %d" % (args.games, len(games))))
    score = {"first": 0.0, "second": 0.0}
    for i, g in sorted(games.items()):
        result = g["tags"].get("Result", "*")
        # The result comment is the last one; the others carry the engines' scores.
        comments = re.findall(r"\{([^}]*)\}", g["body"])
        comment = comments[-1] if comments else ""
        if result not in ("1-0", "0-1", "1/2-1/2"):
            problems.append(("unfinished game", "", "game %d has no result (%s) %s" % (i, result, comment)))
        # xboard alternates colours, the first engine taking white in odd rounds.
        white_first = (i % 2) == 1
        # xboard forfeits the offender, so the loser is the one at fault.
        loser_is_first = (result == "1-0" and not white_first) or (result == "0-1" and white_first)
        loser = "first" if loser_is_first else ("second" if result in ("1-0", "0-1") else "")
        for pattern, what in PROBLEM_PATTERNS:
            if pattern.search(comment):
                named = re.search(r"\b(first|second)\b", comment)
                side = loser if what != "engine died" else (named.group(1) if named else "")
                found = (what, side, "game %d: %s: {%s}" % (i, what, comment[-300:]))
                (problems if (loser_is_first or what == "engine died") else notes).append(found)
        report["games"].append({"index": i, "result": result, "first_white": white_first,
                                "white": g["tags"].get("White"), "black": g["tags"].get("Black"),
                                "comment": comment, "in_pgn": not g.get("no_moves")})
        if result == "1-0":
            score["first" if white_first else "second"] += 1
        elif result == "0-1":
            score["second" if white_first else "first"] += 1
        elif result == "1/2-1/2":
            score["first"] += 0.5
            score["second"] += 0.5
        print("game %d: %s %s-%s {%s}%s" % (i, result, g["tags"].get("White"), g["tags"].get("Black"),
                                            comment[-120:], " (no moves, not in the PGN)" if g.get("no_moves") else ""))
    # xboard waits only a moment for engines it closes: give each wrapper the
    # time to see its engine quit, or to kill it, before reading how they ended.
    deadline = time.time() + QUIT_GRACE + 3
    while True:
        records = [l.split() for l in open(status_file).read().splitlines() if l.strip()]
        started = {pid: role for code, pid, role in records if code == "start"}
        ended = {pid for code, pid, role in records if code != "start" and code != "quit-timeout"}
        if set(started) <= ended or time.time() > deadline:
            break
        time.sleep(0.2)
    for pid in sorted(set(started) - ended):
        if not timed_out:  # else the run was ended from outside
            problems.append(("hang", started[pid], "the %s engine (wrapper pid %s) never ended" % (started[pid], pid)))
    for line in log_text.splitlines():
        # Game-end lines repeat the result comments, which are checked above.
        if re.match(r"(GE|GameEnds)\(|\d+ >(first|second)\s*: result ", line):
            continue
        # An adapter (polyglot) tells of the engine behind it dying.
        m = re.match(r"\d+ <(first|second)\s*: tellusererror (.*(exited|signal|crash|died).*)", line)
        if m:
            problems.append(("engine died", m.group(1), "xboard log: " + line.strip()[:200]))
            continue
        if re.search(r"Illegal move|illegal move|Error writing|False (win|draw|loss)", line) and "<" not in line[:3]:
            m = re.match(r"\d+ <(first|second)", line) or re.search(r"from (first|second) machine", line)
            kind = "engine died" if "Error writing" in line else (
                "false result claim" if "False" in line else "illegal move")
            problems.append((kind, m.group(1) if m else "", "xboard log: " + line.strip()[:200]))
    exits = [r for r in records if r[0] != "start"]
    quit_timeouts = {pid for code, pid, role in exits if code == "quit-timeout"}
    # An opponent that lost on time may still be deep in the search its flag
    # fell in, and some engines read no input while they search: its slow quit
    # is part of that loss, the opponent's fault and no problem of the engine
    # under test.
    flagged_opponents = {side for what, side, _ in notes if what == "time forfeit"}
    for code, pid, role in exits:
        if code == "quit-timeout":
            found = ("hang", role, "the %s engine (pid %s) had not quit %.1f s after xboard closed it"
                     % (role, pid, QUIT_GRACE))
            (notes if role in flagged_opponents else problems).append(found)
        # Only 0 is a clean quit: the wrapper keeps xboard's SIGTERM from the
        # engine, and an engine that dies of the SIGINT xboard sends while it
        # thinks (130) has crashed. 137 follows a quit-timeout, reported above.
        elif code != "0" and not (code == "137" and pid in quit_timeouts) and not (timed_out and code == "143"):
            problems.append(("engine died", role, "the %s engine (pid %s) exited with status %s" % (role, pid, code)))
    # xboard can hang, or end early, when an engine dies: the engine that died
    # is then the one at fault for the hang and the games not played.
    died = {side for kind, side, _ in problems if kind == "engine died" and side}
    culprit = died.pop() if len(died) == 1 else ""
    if timed_out:
        problems.append(("hang", culprit, "xboard did not finish within %d s" % args.timeout))
    problems = [(k, culprit if k == "missing game" else side, t) for k, side, t in problems]
    print("score: first %.1f second %.1f of %d" % (score["first"], score["second"], len(games)))
    print("folder: " + out)
    report["score"] = score
    report["problems"] = [problem(*p) for p in sorted(set(problems))]
    report["opponent_faults"] = [problem(*p) for p in sorted(set(notes))]
    write_json(args.json, report)
    for p in sorted(set(notes)):
        print("note: " + p[2])
    if problems:
        for p in sorted(set(problems)):
            print("FAIL: " + p[2])
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
