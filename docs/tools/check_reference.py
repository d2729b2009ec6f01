#!/usr/bin/env python3
"""Checks the reference's names tables against the run-time's built-in table.

Every page under reference/ begins with a table headed
  | Name | Arguments | Optional | Same as |
with one row per built-in name: its required and optional argument counts and,
for a name that shares another's routine, that main name.  Every built-in must
have exactly one row with the run-time's counts; an alias must name the main
name it shares its routine with, and a main name must name nothing.  Each main
name has its own entry (a "### name" heading) with at least one example, and
every link of the table points at an entry of its page.

  check_reference.py --names OMBNAMES DOCS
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--names", required=True)
    ap.add_argument("docs")
    opts = ap.parse_args()
    table = read_names(opts.names)
    refdir = os.path.join(opts.docs, "reference")
    faults = []
    seen = {}
    pages = sorted(p for p in os.listdir(refdir) if p.endswith(".md") and p != "index.md")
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
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) between the reference and the built-in table")
        return 1
    print(f"reference: {len(seen)} names agree with the built-in table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
