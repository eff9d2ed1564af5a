"""Shared by long_match.py and soak.py: runs xboard_match.py jobs a few at a
time, each on a virtual display of its own, reads back the JSON report of
each job, and turns a score into an Elo difference with a 95 % margin.
Only Python's standard library is used.
"""
import concurrent.futures
import json
import math
import os
import queue
import subprocess
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
MATCH = os.path.join(TOOLS, "xboard_match.py")
XVFB_RETRIES = 3


def game_timeout(tc_minutes, inc_seconds, games):
    """Seconds within which a run of this many games must be over. Each side
    has its base time plus the increment of up to 250 moves (longer games are
    draws by the fifty-move rule long before), plus 30 s of start-up and
    pauses per game; beyond that the run counts as hung."""
    per_game = 2 * (tc_minutes * 60 + 250 * inc_seconds) + 30
    return int(games * per_game) + 30


def parse_tc(tc):
    """xboard's -tc text ("1", "0:30", "1:30") in minutes."""
    if ":" in tc:
        minutes, seconds = tc.split(":", 1)
        return int(minutes) + int(seconds) / 60.0
    return float(tc)


def run_jobs(jobs, parallel, on_done=None):
    """jobs: dicts with "name", "out" (a folder), "timeout" (seconds) and
    "args" (xboard_match.py options other than --out, --json, --timeout and
    --server-num), optional "env". Returns the reports in job order; a job
    whose runner failed gets a report with one "runner failed" problem."""
    slots = queue.Queue()
    # A display range per invocation and worker, so that parallel runs, and
    # other people's runs on the same machine, rarely race for one display.
    base = 200 + (os.getpid() % 60) * 10
    for w in range(parallel):
        slots.put(base + 3 * w)

    def run_one(job):
        slot = slots.get()
        try:
            report = None
            for attempt in range(XVFB_RETRIES):
                report = run_match(job, slot + 1000 * attempt)
                if "Xvfb failed to start" not in report.get("xboard_output", ""):
                    break
            if on_done:
                on_done(job, report)
            return report
        finally:
            slots.put(slot)

    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        return list(pool.map(run_one, jobs))


def run_match(job, server_num):
    os.makedirs(job["out"], exist_ok=True)
    json_path = os.path.join(job["out"], "report.json")
    if os.path.exists(json_path):
        os.remove(json_path)
    cmd = [sys.executable, MATCH] + job["args"] + [
        "--out", job["out"], "--json", json_path,
        "--timeout", str(job["timeout"]), "--server-num", str(server_num)]
    env = dict(os.environ)
    env.update(job.get("env", {}))
    with open(os.path.join(job["out"], "runner.txt"), "w") as log:
        try:
            # xboard_match.py ends a hung xboard itself; this is the backstop.
            subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, env=env,
                           timeout=job["timeout"] + 120)
        except subprocess.TimeoutExpired:
            pass
    try:
        with open(json_path) as f:
            return json.load(f)
    except (OSError, ValueError):
        text = open(os.path.join(job["out"], "runner.txt"), errors="replace").read()
        return {"folder": job["out"], "games": [], "games_expected": 0, "timed_out": False,
                "xboard_output": text[-2000:], "opponent_faults": [],
                "problems": [{"kind": "runner failed", "side": "",
                              "text": "xboard_match.py wrote no report: " + text.strip()[-300:]}]}


def elo_from_score(fraction):
    return -400.0 * math.log10(1.0 / fraction - 1.0)


def elo_estimate(wins, draws, losses):
    """Elo difference from a score by the logistic model, Elo = -400 log10(1/s - 1),
    where s is the score fraction (draws half). The 95 % margin comes from the
    standard error of the mean game score, sqrt(var / n) with var the
    variance of the individual game results (1, 1/2, 0): the interval
    s +- 1.96 standard errors is mapped through the same formula and half its
    width is the margin. A clean sweep has no finite estimate; its one-sided
    95 % bound is the score p with p^n = 0.05. Returns (elo, margin, text);
    elo or margin is None where undefined."""
    n = wins + draws + losses
    if n == 0:
        return None, None, "no games"
    s = (wins + 0.5 * draws) / n
    if s in (0.0, 1.0):
        bound = elo_from_score(0.05 ** (1.0 / n))
        return None, None, (">= %+.0f (95 %%)" % bound) if s == 1.0 else ("<= %+.0f (95 %%)" % -bound)
    var = (wins * (1 - s) ** 2 + draws * (0.5 - s) ** 2 + losses * s ** 2) / n
    se = math.sqrt(var / n)
    lo, hi = s - 1.96 * se, s + 1.96 * se
    elo = elo_from_score(s) + 0.0  # no "-0"
    if lo <= 0.0 or hi >= 1.0:
        # Too few games for a two-sided margin: the interval reaches a sweep.
        lo_text = "-inf" if lo <= 0.0 else "%+.0f" % elo_from_score(lo)
        hi_text = "+inf" if hi >= 1.0 else "%+.0f" % elo_from_score(hi)
        return elo, None, "%+.0f (95 %%: %s to %s)" % (round(elo) + 0.0, lo_text, hi_text)
    margin = (elo_from_score(hi) - elo_from_score(lo)) / 2
    return elo, margin, "%+.0f +- %.0f" % (round(elo) + 0.0, margin)


def quorvane_record(report, quorvane_is_first=True):
    """Wins, draws and losses of the first (or second) engine in one report."""
    w = d = l = 0
    for g in report["games"]:
        first_won = {"1-0": g["first_white"], "0-1": not g["first_white"]}.get(g["result"])
        if g["result"] == "1/2-1/2":
            d += 1
        elif first_won is not None:
            if first_won == quorvane_is_first:
                w += 1
            else:
                l += 1
    return w, d, l
