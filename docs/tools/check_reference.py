#!/usr/bin/env python3
"""Checks the reference's names tables against the run-time's built-in table.

Every page under reference/ begins with a table headed
  | Name | Arguments | Optional | Same as |
with one row per built-in name: its required and optional argument counts and,
for a name that shares another's routine, that main name.  Every built-in must
have exactly one row with the run-time's counts (and the language chapter's
list of reserved words must be the keyword table); an alias must name the main
name it shares its routine with, and a main name must name nothing.  Each main
name has its own entry (a "### name" heading) with at least one example, and
every link of the table points at an entry of its page.

It also keeps reference/names.md, the alphabetical index of every name,
made from the same tables: the check fails when the committed index differs
from a fresh one, and --write-index writes it.

  check_reference.py --names OMBNAMES DOCS
  check_reference.py --write-index DOCS
"""
import argparse
import os
import re
import subprocess
import sys

HEADER = re.compile(r"^\|\s*Name\s*\|\s*Arguments\s*\|\s*Optional\s*\|\s*Same as\s*\|\s*$")
CODE = re.compile(r"`([^`]+)`")
LINK = re.compile(r"\]\(#([^)]+)\)")


def anchor(text):
    """The anchor a Markdown renderer gives a heading."""
    text = text.strip().lower().replace("`", "")
    text = re.sub(r"[^a-z0-9 _-]", "", text)
    return re.sub(r"\s", "-", text)


def read_names(tool):
    out = subprocess.run([tool], capture_output=True, check=True).stdout.decode()
    rows = {}
    for line in out.splitlines():
        part = line.split()
        if part and part[0] == "builtin":
            rows[part[1]] = (int(part[2]), int(part[3]), part[4])
    return rows


def read_keywords(tool):
    out = subprocess.run([tool], capture_output=True, check=True).stdout.decode()
    return {line.split()[1] for line in out.splitlines() if line.startswith("keyword ")}


def reserved_words_listed(docs):
    """The words of the language chapter's list of reserved words."""
    text = open(os.path.join(docs, "language.md"), encoding="utf-8").read()
    start = text.index("## Reserved words")
    section = text[start:text.index("\n\n", text.index("`", start))]
    return set(re.findall(r"`([a-z]+)`", section))


def parse_page(path):
    """Rows of the names table, entry headings and which entries hold an example."""
    rows = []
    entries = {}
    current = None
    in_table = False
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        if HEADER.match(line):
            in_table = True
            continue
        if in_table:
            if not line.startswith("|"):
                in_table = False
            elif not re.match(r"^\|[\s:|-]+\|$", line):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if len(cells) != 4:
                    rows.append((number, None, cells, []))
                    continue
                name = CODE.findall(cells[0])
                rows.append((number, name[0] if name else None, cells, LINK.findall(line)))
                continue
        if line.startswith("### "):
            current = line[4:].strip().replace("`", "")
            entries[current] = False
        elif line.startswith("## "):
            current = None
        elif current and re.match(r"^```+\s*basic\b", line):
            entries[current] = True
    return rows, entries


INDEX = "names.md"


def index_text(refdir, pages):
    """The alphabetical index: each name with the entry it leads to."""
    entries = []
    for page in pages:
        title = open(os.path.join(refdir, page), encoding="utf-8").readline().lstrip("# ").strip()
        for _, name, cells, links in parse_page(os.path.join(refdir, page))[0]:
            if name and links:
                same = CODE.findall(cells[3])
                note = f" (same as `{same[0]}`)" if same else ""
                entries.append((name, f"| [`{name}`]({page}#{links[-1]}) | {title}{note} |"))
    entries.sort(key=lambda e: (e[0].rstrip("$"), e[0]))
    lines = ["# Index of the built-in names", "",
             "Every built-in name in alphabetical order, with the page of its family.",
             "This page is made from the names tables of the family pages",
             "(`docs/tools/check_reference.py --write-index docs`).", "",
             "| Name | Family |", "|---|---|"] + [e[1] for e in entries]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--names")
    ap.add_argument("--write-index", action="store_true")
    ap.add_argument("docs")
    opts = ap.parse_args()
    refdir = os.path.join(opts.docs, "reference")
    pages = sorted(p for p in os.listdir(refdir) if p.endswith(".md") and p not in ("index.md", INDEX))
    if opts.write_index:
        with open(os.path.join(refdir, INDEX), "w", encoding="utf-8") as f:
            f.write(index_text(refdir, pages))
        return 0
    if not opts.names:
        ap.error("--names is needed for the check")
    table = read_names(opts.names)
    faults = []
    seen = {}
    for page in pages:
        path = os.path.join(refdir, page)
        rows, entries = parse_page(path)
        anchors = {anchor(e) for e in entries}
        if not rows:
            faults.append(f"{page}: no names table")
        for number, name, cells, links in rows:
            where = f"{page}:{number}"
            if name is None:
                faults.append(f"{where}: malformed row {cells}")
                continue
            if name in seen:
                faults.append(f"{where}: {name} is listed again (first at {seen[name]})")
                continue
            seen[name] = where
            if name not in table:
                faults.append(f"{where}: {name} is not a built-in")
                continue
            args, optargs, main = table[name]
            if cells[1] != str(args) or cells[2] != str(optargs):
                faults.append(f"{where}: {name} takes {args} and {optargs} optional, "
                              f"the table says {cells[1]} and {cells[2]}")
            same = CODE.findall(cells[3])
            if main == name and same:
                faults.append(f"{where}: {name} is a main name but is listed as the same as {same[0]}")
            if main != name and (not same or same[0] != main):
                faults.append(f"{where}: {name} shares the routine of {main}, "
                              f"the table says {same[0] if same else 'nothing'}")
            if main == name:
                if name not in entries:
                    faults.append(f"{where}: {name} has no entry (### {name})")
                elif not entries[name]:
                    faults.append(f"{where}: the entry of {name} has no example")
            for target in links:
                if target not in anchors:
                    faults.append(f"{where}: link #{target} has no entry on the page")
    for name in table:
        if name not in seen:
            faults.append(f"{name}: built-in missing from the reference")
    listed, known = reserved_words_listed(opts.docs), read_keywords(opts.names)
    for word in sorted(known - listed):
        faults.append(f"language.md: the reserved word {word} is not in its list")
    for word in sorted(listed - known):
        faults.append(f"language.md: {word} is listed as reserved but is not")
    index = os.path.join(refdir, INDEX)
    old = open(index, encoding="utf-8").read() if os.path.exists(index) else None
    if old != index_text(refdir, pages):
        faults.append(f"reference/{INDEX} is out of date: run check_reference.py --write-index docs")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) between the reference and the built-in table")
        return 1
    print(f"reference: {len(seen)} names agree with the built-in table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
