#!/usr/bin/env python3
"""Checks the manual's links: every relative link names a file that exists
(the build's screenshots aside) and every #anchor a heading of its page.

  check_links.py DOCS
"""
import os
import re
import sys

LINK = re.compile(r"\]\(([^)\s]*)\)")
BUILT = {"shots/paint.png"}  # made by the build, installed beside the pages


def anchor(text):
    text = text.strip().lower().replace("`", "")
    text = re.sub(r"[^a-z0-9 _-]", "", text)
    return re.sub(r"\s", "-", text)


def anchors_of(path):
    found, fenced = set(), False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and line.startswith("#"):
            found.add(anchor(line.lstrip("#")))
    return found


def main():
    docs = sys.argv[1]
    faults, count = [], 0
    for root, _, files in os.walk(docs):
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            page = os.path.join(root, name)
            for target in LINK.findall(open(page, encoding="utf-8").read()):
                if target.startswith(("http:", "https:", "mailto:")):
                    continue
                count += 1
                file, _, frag = target.partition("#")
                dest = os.path.normpath(os.path.join(root, file)) if file else page
                if file in BUILT:
                    continue
                if not os.path.exists(dest):
                    faults.append(f"{page}: {target}: no such file")
                elif frag and dest.endswith(".md") and frag not in anchors_of(dest):
                    faults.append(f"{page}: {target}: no such heading")
    for f in faults:
        print(f)
    if faults:
        return 1
    print(f"manual: {count} links resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main())
