#!/usr/bin/env python3
"""Keeps README.md and docs/ true where a machine can check them.

  docs_check.py --source-dir DIR --engine PATH [--self-test]

Checks, against the Makefile and the built engine:
- every make target (the Makefile's .PHONY list and rules) is named as
  `make <target>` in the pages, and every target named there exists;
- every switch of `quorvane --help` is a row of the switch table of
  docs/protocols.md and is in the manual page, and every switch used on a
  `quorvane ...` command line in the pages exists;
- every option of the engine's `uci` answer is a row of the option table of
  docs/protocols.md with its type, default and range, and is in the manual
  page; every `setoption name X` in the pages names an option;
- every relative link of the pages, and its #heading, resolves.

A target that is described before it exists is listed in a comment of a
page that ends `docs-check planned targets: a b -->`; once it exists the
check asks for it to be taken out of that list.

--self-test runs the check on altered copies of the pages (a new make
target, a missing option row, a wrong default, a broken link, ...) and
fails unless each alteration is reported.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

PROTOCOLS = os.path.join("docs", "protocols.md")
MANUAL = os.path.join("dist", "quorvane.6.in")
# A fenced code block, also one indented inside a list item.
FENCE = r"^ *```[^\n]*\n(.*?)^ *```"


def pages(root):
    found = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    found += sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    return found


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def code_texts(text):
    """The code of a Markdown page: fenced blocks line by line, and inline spans."""
    fenced = re.findall(FENCE, text, re.S | re.M)
    rest = re.sub(FENCE, "", text, flags=re.S | re.M)
    return [line for block in fenced for line in block.splitlines()] + re.findall(r"`([^`\n]+)`", rest)


def prose(text):
    """The page without its code, for links and headings."""
    text = re.sub(FENCE, "", text, flags=re.S | re.M)
    return re.sub(r"`[^`\n]+`", "", text)


def section(text, heading):
    """The lines below a heading, up to the next heading of its level or higher."""
    level = heading.split(" ")[0]
    lines = text.splitlines()
    try:
        start = lines.index(heading) + 1
    except ValueError:
        return None
    end = start
    while end < len(lines):
        m = re.match(r"(#+) ", lines[end])
        if m and len(m.group(1)) <= len(level):
            break
        end += 1
    return lines[start:end]


def table_rows(lines):
    rows = []
    for line in lines or []:
        if line.startswith("|") and not re.match(r"\|\s*-", line):
            rows.append([c.strip() for c in line.strip().strip("|").split("|")])
    return rows[1:]  # the header row


def makefile_targets(makefile):
    text = read(makefile).replace("\\\n", " ")
    targets = set()
    for m in re.finditer(r"^\.PHONY:(.*)$", text, re.M):
        targets.update(m.group(1).split())
    targets.update(re.findall(r"^([a-z][a-z0-9-]*):(?!=)", text, re.M))
    return targets


def check_targets(root, texts, problems):
    existing = makefile_targets(os.path.join(root, "Makefile"))
    named, planned = set(), set()
    for path, text in texts.items():
        for m in re.finditer(r"docs-check planned targets:([^>]*)-->", text):
            planned.update(m.group(1).split())
        for code in code_texts(text):
            for m in re.finditer(r"(?:^|[\s;&(])make((?: [A-Z_]+=\S+)*) ([a-z][a-z0-9-]*)", code):
                named.add(m.group(2))
    for t in sorted(existing - named):
        problems.append(f"make target {t} is documented nowhere (name it as `make {t}`, e.g. in docs/building.md)")
    for t in sorted(named - existing - planned):
        problems.append(f"the docs name `make {t}`, which the Makefile does not have")
    for t in sorted(planned & existing):
        problems.append(f"make target {t} exists now: document it and take it out of the planned targets comment")


def help_switches(help_text):
    return set(re.findall(r"^  (-{1,2}[a-z][a-z0-9-]*|bench|annotate)\b", help_text, re.M))


def man_has(man, word):
    return word.replace("-", "\\-") in man


def check_switches(root, texts, help_text, problems):
    existing = help_switches(help_text)
    if not existing:
        problems.append("no switches found in the engine's --help output")
    rows = table_rows(section(texts[os.path.join(root, PROTOCOLS)], "## Command-line switches"))
    table = set()
    for row in rows:
        m = re.match(r"`([^`\s]+)", row[0])
        if m:
            table.add(m.group(1))
    for s in sorted(existing - table):
        problems.append(f"switch {s} of --help has no row in the switch table of {PROTOCOLS}")
    for s in sorted(table - existing):
        problems.append(f"the switch table of {PROTOCOLS} lists {s}, which --help does not")
    man = read(os.path.join(root, MANUAL))
    for s in sorted(existing):
        if not man_has(man, s):
            problems.append(f"switch {s} is not in the manual page {MANUAL}")
    for path, text in texts.items():
        for code in code_texts(text):
            for m in re.finditer(r"(?:^|[\s/\"'])quorvane ([^\"'|;&#)\n]*)", code):
                for word in m.group(1).split():
                    if word.startswith("-") and word not in existing:
                        problems.append(f"{os.path.relpath(path, root)}: `quorvane ... {word}` uses a switch that --help does not list")


def uci_options(uci_text):
    options = {}
    for line in uci_text.splitlines():
        m = re.match(r"option name (.+?) type (\S+)(.*)$", line.strip())
        if not m:
            continue
        fields = dict(re.findall(r"(default|min|max) (\S*)", m.group(3)))
        values = re.findall(r" var (\S+)", m.group(3))
        options[m.group(1)] = (m.group(2), fields.get("default", ""), fields.get("min"), fields.get("max"), values)
    return options


def check_options(root, texts, uci_text, problems):
    existing = uci_options(uci_text)
    if not existing:
        problems.append("no options found in the engine's uci answer")
    rows = table_rows(section(texts[os.path.join(root, PROTOCOLS)], "### Options"))
    table = {}
    for row in rows:
        m = re.match(r"`([^`]+)`$", row[0])
        if m and len(row) >= 4:
            table[m.group(1)] = row
    for name in sorted(set(existing) - set(table)):
        problems.append(f"UCI option {name} has no row in the option table of {PROTOCOLS}")
    for name in sorted(set(table) - set(existing)):
        problems.append(f"the option table of {PROTOCOLS} lists {name}, which the engine does not offer")
    for name in sorted(set(existing) & set(table)):
        kind, default, low, high, values = existing[name]
        row = table[name]
        if row[1] != kind:
            problems.append(f"UCI option {name}: the table says type {row[1]}, the engine {kind}")
        if row[2] != default:
            problems.append(f"UCI option {name}: the table says default {row[2] or '(none)'}, the engine {default or '(none)'}")
        rng = re.match(r"(-?\d+) to (-?\d+)", row[3])
        # A spin's range is "min to max", a combo's its values in order.
        want = f"{low} to {high}" if low is not None else ", ".join(f"`{v}`" for v in values)
        got = f"{rng.group(1)} to {rng.group(2)}" if rng else row[3]
        if got != want:
            problems.append(f"UCI option {name}: the table says range {got or '(none)'}, the engine {want or '(none)'}")
    man = read(os.path.join(root, MANUAL))
    for name in sorted(existing):
        if not re.search(r'^\.B "?' + re.escape(name) + r'"?$', man, re.M):
            problems.append(f"UCI option {name} is not in the manual page {MANUAL} (as a .B line)")
    for path, text in texts.items():
        for code in code_texts(text):
            for m in re.finditer(r"setoption name (.+?) value", code):
                if m.group(1) not in existing:
                    problems.append(f"{os.path.relpath(path, root)}: `setoption name {m.group(1)}` names no option of the engine")


def slug(heading):
    s = heading.strip().lower()
    s = re.sub(r"[^\w\- ]", "", s)
    return s.replace(" ", "-")


def anchors(text):
    seen = {}
    result = set()
    for m in re.finditer(r"^#+ (.+)$", re.sub(FENCE, "", text, flags=re.S | re.M), re.M):
        base = slug(m.group(1))
        n = seen.get(base, 0)
        seen[base] = n + 1
        result.add(base if n == 0 else f"{base}-{n}")
    return result


def check_links(root, texts, problems):
    for path, text in texts.items():
        for m in re.finditer(r"\[[^\]]*\]\(([^)\s]+)\)", prose(text)):
            target = m.group(1)
            if re.match(r"[a-z]+:", target):
                continue
            file_part, _, anchor = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            where = os.path.relpath(path, root)
            if not os.path.exists(dest):
                problems.append(f"{where}: link {target}: no such file")
                continue
            if anchor and dest.endswith(".md") and anchor not in anchors(read(dest)):
                problems.append(f"{where}: link {target}: no heading #{anchor} there")


def engine_texts(engine):
    help_text = subprocess.run([engine, "--help"], capture_output=True, text=True, timeout=60).stdout
    uci_text = subprocess.run([engine, "--uci"], input="uci\nquit\n", capture_output=True, text=True,
                              timeout=60).stdout
    return help_text, uci_text


def check(root, help_text, uci_text):
    texts = {p: read(p) for p in pages(root)}
    problems = []
    if os.path.join(root, PROTOCOLS) not in texts:
        return [f"{PROTOCOLS} is missing"]
    check_targets(root, texts, problems)
    check_switches(root, texts, help_text, problems)
    check_options(root, texts, uci_text, problems)
    check_links(root, texts, problems)
    return problems


def edit(path, old, new, count=1):
    text = read(path)
    if old not in text:
        raise SystemExit(f"self-test: {old!r} not found in {path}; the self-test needs updating")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, count))


def drop_line(path, start):
    text = read(path)
    lines = [line for line in text.splitlines(True) if not line.startswith(start)]
    if len(lines) == len(text.splitlines(True)):
        raise SystemExit(f"self-test: no line starting {start!r} in {path}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(lines))


# Each alteration of a copy of the pages, and a word its report must contain.
ALTERATIONS = [
    ("a new make target", lambda r: edit(os.path.join(r, "Makefile"), "\nclean:", "\nbrand-new:\n\ttrue\n\nclean:"),
     "brand-new"),
    ("a planned target that exists", lambda r: edit(os.path.join(r, "README.md"), "# Quorvane\n",
                                                     "# Quorvane\n<!-- docs-check planned targets: npm -->\n"),
     "exists now"),
    ("a target named that does not exist", lambda r: edit(os.path.join(r, "README.md"), "`make run`", "`make runn`"),
     "make runn"),
    ("an option row taken out", lambda r: drop_line(os.path.join(r, PROTOCOLS), "| `MultiPV` |"), "MultiPV"),
    ("a wrong default", lambda r: edit(os.path.join(r, PROTOCOLS), "| `Hash` | spin | 48 |", "| `Hash` | spin | 64 |"),
     "default 64"),
    ("a wrong range", lambda r: edit(os.path.join(r, PROTOCOLS), "| 0 to 5000 |", "| 0 to 500 |"), "Move Overhead"),
    ("a switch row taken out", lambda r: drop_line(os.path.join(r, PROTOCOLS), "| `--elo N` |"), "--elo"),
    ("a switch the engine lacks", lambda r: edit(os.path.join(r, "README.md"), "`xboard -fcp quorvane`",
                                                  "`xboard -fcp quorvane --nosuch`"), "--nosuch"),
    ("a setoption of no option", lambda r: edit(os.path.join(r, "docs", "front-ends.md"), "setoption name MultiPV",
                                                 "setoption name MultiLines"), "MultiLines"),
    ("a switch missing from the manual page", lambda r: edit(os.path.join(r, MANUAL), "\\-\\-version", "\\-\\-vers", -1),
     "--version"),
    ("a link to no file", lambda r: edit(os.path.join(r, "README.md"), "(docs/strength.md)", "(docs/strenght.md)"),
     "strenght.md"),
    ("a link to no heading", lambda r: edit(os.path.join(r, "README.md"), "#the-test-command", "#the-tests-command"),
     "the-tests-command"),
]


def copy_tree(root, dest):
    for rel in ("README.md", "Makefile", MANUAL):
        os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
        shutil.copy(os.path.join(root, rel), os.path.join(dest, rel))
    shutil.copytree(os.path.join(root, "docs"), os.path.join(dest, "docs"))
    for rel in ("LICENSE", "CHANGES"):
        if os.path.exists(os.path.join(root, rel)):
            shutil.copy(os.path.join(root, rel), os.path.join(dest, rel))
    # Links may point at other files of the tree; empty stand-ins keep them resolving.
    for path in pages(root):
        for m in re.finditer(r"\[[^\]]*\]\(([^)#\s]+)", prose(read(path))):
            rel = os.path.relpath(os.path.normpath(os.path.join(os.path.dirname(path), m.group(1))), root)
            stand_in = os.path.join(dest, rel)
            if not rel.startswith("..") and not os.path.exists(stand_in) and os.path.isfile(os.path.join(root, rel)):
                os.makedirs(os.path.dirname(stand_in), exist_ok=True)
                open(stand_in, "w").close()


def self_test(root, help_text, uci_text):
    failures = 0
    for name, alter, word in [("unaltered", None, None)] + ALTERATIONS:
        with tempfile.TemporaryDirectory() as tmp:
            copy_tree(root, tmp)
            if alter:
                alter(tmp)
            problems = check(tmp, help_text, uci_text)
        if alter is None and problems:
            print(f"FAIL {name}: the unaltered copy is reported:\n  " + "\n  ".join(problems))
            failures += 1
        elif alter and not any(word in p for p in problems):
            print(f"FAIL {name}: not reported (reports: {problems})")
            failures += 1
        else:
            print(f"ok   {name}" + (f": {problems[0]}" if problems else ""))
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--engine", required=True)
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    root = os.path.abspath(args.source_dir)
    help_text, uci_text = engine_texts(args.engine)
    if args.self_test:
        return 1 if self_test(root, help_text, uci_text) else 0
    problems = check(root, help_text, uci_text)
    for p in problems:
        print(p)
    if not problems:
        print(f"docs check: {len(pages(root))} pages agree with the Makefile, --help, the uci answer and the manual page")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
