#!/usr/bin/env python3
"""Tests the Debian package the way a user meets it.

  package_test.py build   --source-dir DIR --out DIR
      builds quorvane_<version>_<arch>.deb with tools/build-deb.sh into
      OUT/deb, checks that neither the compiler nor CMake warned while
      building it, and has lintian check it (no errors, no warnings); checks its
      Depends line and that the committed logo is what draw_logo.py draws.
  package_test.py cross --arch ARCH --qemu PROGRAM --source-dir DIR --out DIR
      builds quorvane_<version>_ARCH.deb with Debian's cross-building support
      (DEB_HOST_ARCH=ARCH tools/build-deb.sh) into OUT/deb, has lintian check
      it (no errors, no warnings), unpacks it and runs its statically linked
      engine under qemu-user (PROGRAM, such as qemu-aarch64 for arm64), which
      finds files below the unpacked tree first: from an empty folder the
      engine plays from the package's book, read at the installed book path.
  package_test.py install --source-dir DIR --out DIR
      (root only) installs that package with dpkg, checks that the engine
      started by name from an empty folder plays from the installed book
      (in UCI mode too, after "ucinewgame"),
      that its manual page renders without warnings, that xboard starts it by
      the name "quorvane" alone and finishes a 2-game match against fairymax,
      then purges the package and checks that none of its files is left.

Exit status 0 when every check passes, 77 when the test cannot run here (not
root, a tool missing, a quorvane package or its files already present), 1 on
a failure. The install step changes the real /usr: it runs under a lock, only
when nothing of the package is on the system, and always purges what it
installed. Only Python's standard library is used.
"""
import argparse
import fcntl
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SEARCH_PATH = "/usr/games:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
LOCK_FILE = "/run/lock/quorvane-package-test.lock"
BOOK = "/usr/share/games/quorvane/quorbook.pgn"
MANUAL = "/usr/share/man/man6/quorvane.6.gz"
ENGINE_LIST_ENTRY = "/usr/share/games/plugins/xboard/quorvane.eng"

# White's first moves in algebraic and coordinate notation, for reading the book.
FIRST_MOVES = {f + r: f + "2" + f + r for f in "abcdefgh" for r in "34"}
FIRST_MOVES.update({"Na3": "b1a3", "Nc3": "b1c3", "Nf3": "g1f3", "Nh3": "g1h3"})


class Failure(Exception):
    pass


def run(cmd, timeout=120, **kw):
    env = dict(os.environ, PATH=SEARCH_PATH, LC_ALL="C.UTF-8")
    env.update(kw.pop("env", {}))
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=timeout, env=env, **kw)


def missing_tools(names):
    return [n for n in names if shutil.which(n, path=SEARCH_PATH) is None]


def package_file(out):
    found = sorted(glob.glob(os.path.join(out, "deb", "quorvane_*_*.deb")))
    return found[-1] if found else None


def build(args):
    missing = missing_tools(["dpkg-buildpackage", "dh", "dpkg-architecture", "lintian", "cmake", "g++"])
    if missing:
        print("skipped: missing " + " ".join(missing) + " (packages dpkg-dev, debhelper, lintian)")
        return SKIP
    started = time.time()
    jobs = os.environ.get("JOBS") or "2"
    res = run([os.path.join(args.source_dir, "tools", "build-deb.sh"), os.path.join(args.out, "deb")],
              timeout=900, env={"JOBS": jobs})
    print(res.stdout + res.stderr)
    deb = package_file(args.out)
    if res.returncode != 0 or not deb:
        print("FAIL: the package was not built")
        return 1
    name = os.path.basename(deb)
    if not re.fullmatch(r"quorvane_\d+(\.\d+)*_[a-z0-9]+\.deb", name):
        print("FAIL: unexpected package name " + name)
        return 1
    print("built %s in %.0f s" % (name, time.time() - started))
    # The build is warning-free: neither the compiler nor CMake warns.
    with open(os.path.join(args.out, "deb", "build.log"), errors="replace") as f:
        warnings = [l.rstrip() for l in f if re.search(r"warning:|CMake Warning", l)]
    if warnings:
        print("FAIL: the package build warns:\n" + "\n".join(warnings[:20]))
        return 1
    lint = run(["lintian", "--fail-on", "error,warning", "--display-info", deb], timeout=300)
    print(lint.stdout + lint.stderr)
    if lint.returncode != 0:
        print("FAIL: lintian reports errors or warnings")
        return 1
    # The committed logo is the one the drawing script makes.
    drawn = os.path.join(args.out, "logo.png")
    run([sys.executable, os.path.join(args.source_dir, "tools", "draw_logo.py"), drawn])
    with open(drawn, "rb") as a, open(os.path.join(args.source_dir, "dist", "quorvane.png"), "rb") as b:
        if a.read() != b.read():
            print("FAIL: dist/quorvane.png differs from what tools/draw_logo.py draws")
            return 1
    info = run(["dpkg-deb", "--field", deb, "Depends"]).stdout.strip()
    if "libc6" not in info:
        print("FAIL: Depends line without the C library: " + info)
        return 1
    print("Depends: " + info)
    print("OK")
    return 0


def first_move(command, cwd):
    res = run(command, input="new\ngo\n", cwd=cwd, timeout=120)
    return res.stdout.splitlines()[0] if res.stdout else ""


def cross(args):
    qemu = args.qemu
    triplet = run(["dpkg-architecture", "-a" + args.arch, "-qDEB_HOST_GNU_TYPE"]).stdout.strip()
    missing = missing_tools(["dpkg-buildpackage", "dh", "lintian", "cmake", triplet + "-g++", qemu])
    if missing:
        print("skipped: missing " + " ".join(missing) + " (tools/install-test-deps.sh installs them)")
        return SKIP
    started = time.time()
    res = run([os.path.join(args.source_dir, "tools", "build-deb.sh"), os.path.join(args.out, "deb")],
              timeout=900, env={"JOBS": os.environ.get("JOBS") or "2", "DEB_HOST_ARCH": args.arch})
    print(res.stdout + res.stderr)
    deb = package_file(args.out)
    if res.returncode != 0 or not deb or not deb.endswith("_%s.deb" % args.arch):
        print("FAIL: no %s package was built" % args.arch)
        return 1
    print("built %s in %.0f s" % (os.path.basename(deb), time.time() - started))
    lint = run(["lintian", "--fail-on", "error,warning", "--display-info", deb], timeout=300)
    print(lint.stdout + lint.stderr)
    if lint.returncode != 0:
        print("FAIL: lintian reports errors or warnings")
        return 1
    root = tempfile.mkdtemp(dir=args.out, prefix="root-")
    try:
        return check_cross_engine(deb, root, qemu)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def check_cross_engine(deb, root, qemu):
    res = run(["dpkg-deb", "-x", deb, root])
    if res.returncode != 0:
        print("FAIL: dpkg-deb -x: " + res.stderr)
        return 1
    engine = os.path.join(root, "usr", "games", "quorvane")
    # -L: the engine's files (its book at the installed path) are looked up
    # below the unpacked tree before the real root.
    command = [qemu, "-L", root, engine]
    version = os.path.basename(deb).split("_")[1]
    res = run(command + ["--version"])
    if res.stdout != "Quorvane %s\n" % version:
        print("FAIL: %s --version: %r %r" % (engine, res.stdout, res.stderr))
        return 1
    book = root + BOOK
    book_moves = book_first_moves(book)
    empty = tempfile.mkdtemp(dir=root)
    move = first_move(command, empty)
    if not move.startswith("move ") or move[5:] not in book_moves:
        print("FAIL: from an empty folder the first move %r is not from the book (%s)" % (move, " ".join(sorted(book_moves))))
        return 1
    print("from an empty folder under %s: %s (book moves: %s)" % (qemu, move, " ".join(sorted(book_moves))))
    # The system may have a book of its own at that path: a book that only
    # this tree holds shows where the move came from.
    with open(book, "w") as f:
        f.write('[White "Quorvane"]\n1.a3 e5 2.b3 *\n')
    move = first_move(command, empty)
    if move != "move a2a3":
        print("FAIL: the book at the installed path of the unpacked package is not read: %r" % move)
        return 1
    print("with the unpacked package's book replaced: " + move)
    print("OK")
    return 0


def package_paths(deb):
    """(files, folders) the package holds, as absolute paths."""
    res = run(["dpkg-deb", "-c", deb])
    if res.returncode != 0:
        raise Failure("dpkg-deb -c failed: " + res.stderr)
    files, folders = [], []
    for line in res.stdout.splitlines():
        path = line.split(None, 5)[5].split(" -> ")[0]
        path = "/" + path.removeprefix("./")
        if path == "/":
            continue
        (folders if line.startswith("d") else files).append(path.rstrip("/"))
    return files, folders


def dpkg(*cmd):
    """dpkg, waiting while another package manager holds its lock."""
    deadline = time.time() + 300
    while True:
        res = run(["dpkg"] + list(cmd), timeout=600, env={"DEBIAN_FRONTEND": "noninteractive"})
        locked = re.search(r"locked by another process|frontend lock", res.stderr + res.stdout)
        if res.returncode == 0 or not locked or time.time() > deadline:
            return res
        time.sleep(5)


def package_known():
    """dpkg's status letters for quorvane when any of it is on the system
    (installed, half installed, configuration files left), else ""."""
    res = run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}", "quorvane"])
    status = res.stdout.strip() if res.returncode == 0 else ""
    return status if len(status) >= 2 and status[1] != "n" else ""


def acquire_lock():
    """One install test at a time on this machine. The lock file is removed
    again when the test ends, so a holder checks after locking that the file
    it locked is still the one at the path. None after 15 minutes."""
    os.makedirs(os.path.dirname(LOCK_FILE), exist_ok=True)
    deadline = time.time() + 900
    while time.time() < deadline:
        fd = os.open(LOCK_FILE, os.O_RDWR | os.O_CREAT, 0o600)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            if os.path.exists(LOCK_FILE) and os.stat(LOCK_FILE).st_ino == os.fstat(fd).st_ino:
                return fd
        except BlockingIOError:
            pass
        os.close(fd)
        time.sleep(2)
    return None


def release_lock(fd):
    os.unlink(LOCK_FILE)
    os.close(fd)


def stop(*_):
    raise Failure("stopped by SIGTERM")


def book_first_moves(path):
    """Coordinate texts of white's first moves in the book's games with the
    engine as white."""
    moves, white = set(), False
    for line in open(path):
        if line.startswith("["):
            m = re.match(r'\[(\w+) "Quorvane', line)
            if m:
                white = m.group(1) != "Black"
        elif line.startswith("1"):
            first = line.split()[0].split(".")[1]
            if white:
                moves.add(FIRST_MOVES[first])
            white = False
    return moves


def check_engine(version, scratch):
    print("== the engine, started by name")
    path = shutil.which("quorvane", path=SEARCH_PATH)
    if path != "/usr/games/quorvane":
        raise Failure("quorvane is found at %s, not /usr/games/quorvane" % path)
    res = run(["quorvane", "--version"])
    if res.returncode != 0 or res.stdout != "Quorvane %s\n" % version:
        raise Failure("quorvane --version: %r (status %d)" % (res.stdout, res.returncode))
    book_moves = book_first_moves(BOOK)
    if not book_moves:
        raise Failure("no game with the engine as white in " + BOOK)
    empty = tempfile.mkdtemp(dir=scratch)
    # From an empty folder the installed book answers at once: a move and
    # no thinking line before it.
    for attempt in range(3):
        res = run(["quorvane"], input="new\ngo\n", cwd=empty, timeout=60)
        first = res.stdout.splitlines()[0] if res.stdout else ""
        if not first.startswith("move ") or first[5:] not in book_moves:
            raise Failure("from an empty folder the first move is not from the installed book (%s): %r"
                          % (" ".join(sorted(book_moves)), res.stdout[:300]))
        print("from an empty folder: %s (book moves: %s)" % (first, " ".join(sorted(book_moves))))
    # The UCI mode too, also after "ucinewgame", which reads the book again.
    res = run(["quorvane", "--uci"], input="uci\nucinewgame\nisready\nposition startpos\ngo depth 1\nquit\n",
              cwd=empty, timeout=60)
    best = [l for l in res.stdout.splitlines() if l.startswith("bestmove ")]
    if "info string book move\nbestmove " not in res.stdout or not best or best[0].split()[1] not in book_moves:
        raise Failure("UCI mode after ucinewgame plays no move of the installed book: %r" % res.stdout[-300:])
    print("UCI mode from an empty folder after ucinewgame: %s" % best[0])
    # A book in the working directory comes first.
    own = tempfile.mkdtemp(dir=scratch)
    with open(os.path.join(own, "quorbook.pgn"), "w") as f:
        f.write('[White "Quorvane"]\n1.a3 e5 2.b3 *\n')
    res = run(["quorvane"], input="new\ngo\n", cwd=own, timeout=60)
    if not res.stdout.startswith("move a2a3\n"):
        raise Failure("the working directory's book is not read first: %r" % res.stdout[:300])
    print("with a book in the working directory: move a2a3")


def check_manual():
    print("== the manual page")
    res = run(["man", "--warnings", "-l", MANUAL], env={"MANWIDTH": "80"})
    if res.returncode != 0 or res.stderr.strip() or "QUORVANE(6)" not in res.stdout:
        raise Failure("man --warnings -l %s: status %d, warnings:\n%s" % (MANUAL, res.returncode, res.stderr))
    found = run(["man", "-w", "6", "quorvane"]).stdout.strip()
    if found != MANUAL:
        raise Failure("man -w 6 quorvane finds %r" % found)
    print("renders without warnings (%d lines); man -w: %s" % (len(res.stdout.splitlines()), found))
    entry = open(ENGINE_LIST_ENTRY).read()
    if entry != "plugin spec 0.0\nquorvane\nchess\n":
        raise Failure("engine-list entry: %r" % entry)


def check_xboard(source_dir, out, scratch):
    print("== xboard starts the engine by name: 2 games against fairymax")
    empty = tempfile.mkdtemp(dir=scratch)
    res = run([sys.executable, os.path.join(source_dir, "tools", "xboard_match.py"),
               "--first", "quorvane", "--first-plain", "--first-dir", empty,
               "--second", "fairymax", "--games", "2", "--tc", "0:10", "--inc", "0.1",
               "--out", os.path.join(out, "match"), "--timeout", "600"], timeout=700)
    print(res.stdout + res.stderr)
    if res.returncode != 0:
        raise Failure("the xboard match failed")
    if os.listdir(empty):
        raise Failure("the engine wrote into its working directory: %s" % os.listdir(empty))


def install(args):
    if os.geteuid() != 0:
        print("skipped: the install test puts a package into /usr and runs only as root (as CI does)")
        return SKIP
    missing = missing_tools(["dpkg", "dpkg-deb", "man", "xboard", "xvfb-run", "fairymax"])
    if missing:
        print("skipped: missing " + " ".join(missing))
        return SKIP
    deb = package_file(args.out)
    if not deb:
        print("skipped: no package in %s/deb (the build test makes it)" % args.out)
        return SKIP
    version = os.path.basename(deb).split("_")[1]
    files, folders = package_paths(deb)

    lock = acquire_lock()
    if lock is None:
        print("FAIL: another install test held %s for 15 minutes" % LOCK_FILE)
        return 1
    try:
        return install_locked(args, deb, version, files, folders)
    finally:
        release_lock(lock)


def install_locked(args, deb, version, files, folders):
    status = package_known()
    if status:
        print("skipped: a quorvane package is already on this system (dpkg status %r); not touching it" % status)
        return SKIP
    present = [f for f in files if os.path.lexists(f)]
    if present:
        print("skipped: files of the package are already on this system: " + " ".join(present))
        return SKIP
    folders_before = {d for d in folders if os.path.isdir(d)}

    # A stop from outside still purges the package.
    signal.signal(signal.SIGTERM, stop)
    scratch = tempfile.mkdtemp(prefix="quorvane-package-")
    failures = []
    started = time.time()
    try:
        res = dpkg("-i", deb)
        print("== dpkg -i %s: status %d" % (os.path.basename(deb), res.returncode))
        if res.returncode != 0:
            raise Failure("dpkg -i failed:\n" + res.stdout + res.stderr)
        check_engine(version, scratch)
        check_manual()
        check_xboard(args.source_dir, args.out, scratch)
    except (Failure, subprocess.TimeoutExpired, OSError) as e:
        failures.append(str(e))
    finally:
        res = dpkg("--purge", "quorvane")
        print("== dpkg --purge quorvane: status %d" % res.returncode)
        if res.returncode != 0:
            failures.append("dpkg --purge failed:\n" + res.stdout + res.stderr)
        shutil.rmtree(scratch, ignore_errors=True)
    left = [f for f in files if os.path.lexists(f)]
    left += [d for d in folders if d not in folders_before and os.path.isdir(d)]
    if left:
        failures.append("left after the purge: " + " ".join(left))
    if package_known():
        failures.append("dpkg still knows the package: " + package_known())
    print("install, checks and purge took %.0f s" % (time.time() - started))
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print("OK: nothing of the package is left")
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("step", choices=["build", "cross", "install"])
    ap.add_argument("--arch", default="arm64", help="Debian architecture of the cross step")
    ap.add_argument("--qemu", default="qemu-aarch64", help="qemu-user program of the cross step")
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    args.source_dir = os.path.abspath(args.source_dir)
    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)
    return {"build": build, "cross": cross, "install": install}[args.step](args)


if __name__ == "__main__":
    sys.exit(main())
