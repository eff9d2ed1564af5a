#!/usr/bin/env python3
"""Tests `cmake --install` with a book folder of its own.

  install_test.py --source-dir DIR --out DIR

Configures and builds the engine in OUT/build with the install prefix
OUT/prefix and QUORVANE_BOOK_DIR=OUT/books (a folder outside the prefix),
installs it, and checks that the book lies in OUT/books and that the
installed engine, started from an empty folder, plays from it: in xboard
mode after "new", and in UCI mode both before and after "ucinewgame" (which
front ends send before every game). Exit status 0 when every check passes,
1 on a failure. Only Python's standard library is used.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=900, **kw)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    build, prefix, books = (os.path.join(out, d) for d in ("build", "prefix", "books"))
    jobs = os.environ.get("JOBS") or "2"
    for cmd in (["cmake", "-S", args.source_dir, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DQUORVANE_TESTS=OFF",
                 "-DCMAKE_INSTALL_PREFIX=" + prefix, "-DQUORVANE_BOOK_DIR=" + books],
                ["cmake", "--build", build, "-j", jobs, "--target", "quorvane"],
                ["cmake", "--install", build]):
        res = run(cmd)
        if res.returncode != 0:
            print(res.stdout[-3000:] + res.stderr[-3000:])
            print("FAIL: " + " ".join(cmd))
            return 1
    failures = []
    if not os.path.isfile(os.path.join(books, "quorbook.pgn")):
        failures.append("the book is not in " + books)
    engine = os.path.join(prefix, "games", "quorvane")
    empty = tempfile.mkdtemp(dir=out)
    # A book move comes at once: no thinking line before it.
    res = run([engine], input="new\ngo\nquit\n", cwd=empty)
    first = res.stdout.splitlines()[0] if res.stdout else ""
    if not first.startswith("move "):
        failures.append("xboard mode after new: %r" % res.stdout[:300])
    for script in ("position startpos\ngo depth 1\n", "ucinewgame\nposition startpos\ngo depth 1\n",
                   "ucinewgame\nisready\nucinewgame\nposition startpos\ngo depth 1\n"):
        res = run([engine, "--uci"], input="uci\n" + script + "quit\n", cwd=empty)
        if "info string book move\nbestmove " not in res.stdout:
            failures.append("UCI mode, %r: %r" % (script, res.stdout[-300:]))
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("OK: book in %s, played in both modes" % books)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
