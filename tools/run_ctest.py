#!/usr/bin/env python3
"""Runs ctest in the current folder with the given arguments, then lists each
test that skipped with the reason it printed: ctest's own summary names a
skipped test but not why, so a run with skips would otherwise read as a plain
success. The exit status is ctest's."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

RESULTS = "ctest-results.xml"


def skip_reason(output):
    # The tests say why on a line of their own beginning "skipped" (a
    # GoogleTest test on the line after its "Skipped"); else the last thing
    # they printed is the best guess.
    lines = [line.strip() for line in (output or "").splitlines() if line.strip()]
    # GoogleTest prints "file:line: Skipped" and the reason on the next line.
    for at, line in enumerate(lines[:-1]):
        if line.endswith(": Skipped"):
            return lines[at + 1]
    for line in lines:
        if line.lower().startswith("skipped"):
            return line.split(":", 1)[1].strip() if ":" in line else line
    return lines[-1] if lines else "(it printed no reason)"


def skipped_tests(results_file):
    skipped = []
    for case in ET.parse(results_file).getroot().iter("testcase"):
        if case.find("skipped") is not None:
            skipped.append((case.get("name"), skip_reason(case.findtext("system-out"))))
    return skipped


def main():
    if os.path.exists(RESULTS):
        os.remove(RESULTS)
    status = subprocess.call(["ctest", "--output-junit", RESULTS] + sys.argv[1:])
    if not os.path.exists(RESULTS):
        print("run_ctest: ctest wrote no results, so the skipped tests are not known", file=sys.stderr)
        return status or 1
    skipped = skipped_tests(RESULTS)
    if skipped:
        print("\n%d test%s skipped, and why:" % (len(skipped), "" if len(skipped) == 1 else "s"))
        for name, reason in skipped:
            print("  %s: %s" % (name, reason))
    return status


if __name__ == "__main__":
    sys.exit(main())
