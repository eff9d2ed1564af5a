#!/usr/bin/env python3
"""The Makefile's test command and web targets, run for real on a copy of the
Makefile whose heavy steps (the builds, the other test suites) are replaced
by lines in a log, on a PATH of a few chosen commands:

  web-after-deps: make test decides whether to build build/web after its
  deps step, so a machine on which deps installs emscripten builds the page
  and runs its tests as required ones; where it stays missing, the run says
  so and names each skipped test with its reason.

  npm-ci: make web, serve-web, npm and deps run npm ci in web/ when
  web/package-lock.json is newer than what npm ci installed, and only then.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# The steps that build or test something heavy, each replaced by its name in
# the log (make warns that it overrides their recipes).
STUBBED = ["build-tests", "web", "test-sanitize", "test-tsan", "fuzz"]


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def make_tree(source_dir, work):
    """A source folder with the real Makefile, the stubbed steps appended,
    the real tools/run_ctest.py, and web/ and tools/match/ with node_modules
    up to date with their locks; returns web/'s lock and installed copy."""
    src = os.path.join(work, "src")
    with open(os.path.join(source_dir, "Makefile")) as f:
        makefile = f.read()
    makefile += "\n" + "".join("%s:\n\t@echo %s >> $(LOG)\n" % (t, t) for t in STUBBED)
    write(os.path.join(src, "Makefile"), makefile)
    os.makedirs(os.path.join(src, "tools"))
    shutil.copy(os.path.join(source_dir, "tools", "run_ctest.py"), os.path.join(src, "tools"))
    # The match tools' libraries (tools/match), installed and up to date:
    # deps looks at them too.
    for folder in ["tools/match", "web"]:
        lock = os.path.join(src, folder, "package-lock.json")
        installed = os.path.join(src, folder, "node_modules", ".package-lock.json")
        write(lock, "{}\n")
        write(installed, "{}\n")
        os.utime(lock, (1000000000, 1000000000))
    return src, lock, installed


def web_after_deps(source_dir, work):
    failures = []
    # (case, deps installs em++, Chromium present, steps expected in the log,
    #  words expected in make's output)
    cases = [
        ("deps installs emscripten", True, True,
         ["deps", "build-tests", "web", "ctest required=1", "test-sanitize", "test-tsan", "fuzz"], []),
        ("no emscripten after deps", False, True,
         ["deps", "build-tests", "ctest required=", "test-sanitize", "test-tsan", "fuzz"],
         ["no em++", "1 test skipped, and why:",
          "Web.Page.Load.single: build/web/index.html is missing (make web builds it)"]),
        ("emscripten but no Chromium", True, False,
         ["deps", "build-tests", "web", "ctest required=", "test-sanitize", "test-tsan", "fuzz"],
         ["no Chromium at", "Web.Page.Load.single: build/web/index.html is missing"]),
    ]
    for name, installs, chromium, steps, words in cases:
        case_dir = os.path.join(work, name.replace(" ", "-"))
        src, _, _ = make_tree(source_dir, case_dir)
        log = os.path.join(case_dir, "log")
        bin_dir = os.path.join(case_dir, "bin")
        os.makedirs(bin_dir)
        for tool in ["python3", "ctest"]:
            os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
        # em++ is not on the PATH when make reads the Makefile; deps puts it there.
        stub = os.path.join(case_dir, "stash", "em++")
        write(stub, "#!/bin/sh\n", 0o755)
        install = "/bin/cp %s %s/em++\n" % (stub, bin_dir) if installs else ""
        write(os.path.join(src, "tools", "install-test-deps.sh"),
              "#!/bin/sh\necho deps >> %s\n%s" % (log, install), 0o755)
        chromium_path = os.path.join(case_dir, "chromium")
        if chromium:
            write(chromium_path, "#!/bin/sh\n", 0o755)
        # A web test that records whether it must run, and skips.
        release = os.path.join(case_dir, "release")
        write(os.path.join(release, "CTestTestfile.cmake"),
              'add_test(Web.Page.Load.single "/bin/sh" "-c" "echo ctest required=$QUORVANE_WEB_REQUIRED >> %s;'
              " echo 'skipped: build/web/index.html is missing (make web builds it)'; exit 77\")\n"
              "set_tests_properties(Web.Page.Load.single PROPERTIES SKIP_RETURN_CODE 77)\n" % log)
        run = subprocess.run(
            [shutil.which("make"), "-C", src, "--no-print-directory", "test", "LOG=" + log, "RELEASE=" + release,
             "CHROMIUM=" + chromium_path, "JOBS=1", "FAST_CXX=g++", "QUORVANE_ARCH="],
            env={"PATH": bin_dir, "HOME": case_dir}, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, timeout=120)
        logged = open(log).read().splitlines() if os.path.exists(log) else []
        missing = [w for w in words if w not in run.stdout]
        if run.returncode != 0 or logged != steps or missing:
            failures.append("%s: make test exited %d, ran %s (expected %s), output lacks %s\n%s"
                            % (name, run.returncode, logged, steps, missing, run.stdout))
    return failures


def npm_ci(source_dir, work):
    failures = []
    src, lock, installed = make_tree(source_dir, work)
    # deps runs the shared rule through a make of its own, which make -n
    # also runs: the line whose npm ci it prints.
    npm_bin = os.path.join(work, "bin")
    write(os.path.join(npm_bin, "npm"), "#!/bin/sh\n", 0o755)
    env = dict(os.environ, PATH=npm_bin + os.pathsep + os.environ["PATH"])

    def dry_run(target):
        run = subprocess.run(["make", "-C", src, "-n", "--no-print-directory", target], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
        return run.returncode, "cd web && npm ci" in run.stdout, run.stdout

    for lock_newer in [False, True]:
        if lock_newer:
            os.utime(lock, (2000000000, 2000000000))
        for target in ["web", "serve-web", "npm", "deps"]:
            status, runs_npm_ci, output = dry_run(target)
            if status != 0 or runs_npm_ci != lock_newer:
                failures.append("make %s with the lock file %s node_modules: %s npm ci (exit %d)\n%s" % (
                    target, "newer than" if lock_newer else "older than",
                    "runs" if runs_npm_ci else "does not run", status, output))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["web-after-deps", "npm-ci"])
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorvane-make-")
    try:
        check = web_after_deps if args.check == "web-after-deps" else npm_ci
        failures = check(os.path.abspath(args.source_dir), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
