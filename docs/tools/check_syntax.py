#!/usr/bin/env python3
"""Checks that the editor syntax files highlight Ombrel as the run-time reads
it: Vim, run headless on a sample program, and the TextMate grammar, applied
here with its own first-match rule, must give each listed token its class.

  check_syntax.py EDITOR_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# (line of program text, the token to look at, the class it must get)
# Classes: statement, control, operator, builtin, constant, string, escape,
# number, comment, none (plain text: a variable or punctuation), shebang.
CASES = [
    ("#!/usr/bin/env ombrun", "#!", "shebang"),
    ("PRINT score", "PRINT", "statement"),
    ("print score", "score", "none"),
    ("x = chr$(65)", "chr$", "builtin"),
    ("x = Mid$(s, 2)", "Mid$", "builtin"),
    ("x = midx + 1", "midx", "none"),
    ("if k_space then", "if", "control"),
    ("if k_space then", "k_space", "constant"),
    ("if a and not b then", "and", "operator"),
    ("for each w in counts", "each", "control"),
    ("x = 0x1F", "0x1F", "number"),
    ("x = .5", ".5", "number"),
    ("x = 5 ' five", "' five", "comment"),
    ("x = 5 // five", "// five", "comment"),
    ("x = 5 -- five", "-- five", "comment"),
    ("x = 5 - -3", "3", "number"),
    ('s = "it\'s" & t', "it", "string"),
    ('s = "it\'s" & t', "t", "none"),
    ('s = "a\\"b" ', "\\\"", "escape"),
    ('s = "a -- b"', "-- b", "string"),
    ("x = tolvane_version", "tolvane_version", "constant"),
]

VIM_GROUPS = {"ombrelStatement": "statement", "ombrelConditional": "control",
              "ombrelOperator": "operator", "ombrelBuiltin": "builtin",
              "ombrelConstant": "constant", "ombrelString": "string", "ombrelEscape": "escape",
              "ombrelNumber": "number", "ombrelComment": "comment", "ombrelPreProc": "shebang", "": "none"}

TM_SCOPES = [("constant.character.escape", "escape"), ("string", "string"),
             ("comment.line.shebang", "shebang"), ("comment", "comment"),
             ("constant.numeric", "number"), ("keyword.control", "control"),
             ("keyword.operator", "operator"), ("keyword.other", "statement"),
             ("support.function", "builtin"), ("constant.language", "constant")]


def column_of(line, token, after=0):
    # The token is searched right to left so that "t" finds the last one.
    i = line.rfind(token) if after == 0 else line.find(token, after)
    if i < 0:
        raise ValueError(f"{token!r} not in {line!r}")
    return i


def vim_classes(vim, syntax):
    """The class Vim gives each case, or None when Vim cannot be run."""
    work = tempfile.mkdtemp(prefix="ombvim-")
    try:
        sample = os.path.join(work, "sample.ombsrc")
        # The interpreter line only counts as the first line of a file.
        with open(sample, "w") as f:
            f.write("\n".join(c[0] for c in CASES) + "\n")
        points = ", ".join(f"[{n + 1}, {column_of(c[0], c[1]) + 1}]" for n, c in enumerate(CASES))
        script = os.path.join(work, "check.vim")
        result = os.path.join(work, "result.txt")
        with open(script, "w") as f:
            f.write(f"let out = []\nfor [l, c] in [{points}]\n"
                    "  call add(out, synIDattr(synID(l, c, 1), 'name'))\nendfor\n"
                    f"call writefile(out, '{result}')\nqa!\n")
        subprocess.run([vim, "-N", "-u", "NONE", "-i", "NONE", "-n", "-es", sample,
                        "-c", f"source {syntax}", "-c", f"source {script}"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        if not os.path.exists(result):
            return None
        return [VIM_GROUPS.get(g, "unknown:" + g) for g in open(result).read().split("\n")[: len(CASES)]]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def tm_scan(grammar, text, first_line):
    """Scopes by column for one line, by the TextMate rule: at each point the
    pattern matching earliest wins, the first listed one on a tie."""
    scopes = [""] * len(text)
    rules = []
    for p in grammar["patterns"]:
        pattern = p.get("match") or p.get("begin")
        rules.append((re.compile(pattern.replace(r"\A", "^")), p))
    pos = 0
    while pos < len(text):
        best = None
        for rx, p in rules:
            if r"\A" in (p.get("match") or "") and not first_line:
                continue
            m = rx.search(text, pos)
            if m and m.end() > m.start() and (best is None or m.start() < best[0].start()):
                best = (m, p)
        if best is None:
            break
        m, p = best
        end = m.end()
        for i in range(m.start(), end):
            scopes[i] = p["name"]
        if "begin" in p:
            close = re.compile(p["end"])
            inner = [(re.compile(q["match"]), q) for q in p.get("patterns", [])]
            i = end
            while i < len(text):
                hit = [(rx.match(text, i), q) for rx, q in inner]
                hit = [(h, q) for h, q in hit if h]
                if hit:
                    h, q = hit[0]
                    for j in range(h.start(), h.end()):
                        scopes[j] = q["name"]
                    i = h.end()
                    continue
                c = close.match(text, i)
                scopes[i] = p["name"]
                i += 1
                if c and c.end() > c.start():
                    break
            end = i
        pos = end
    return scopes


def tm_classes(grammar):
    found = []
    for n, (text, token, _) in enumerate(CASES):
        scope = tm_scan(grammar, text, n == 0)[column_of(text, token)]
        cls = "none"
        for prefix, name in TM_SCOPES:
            if scope.startswith(prefix):
                cls = name
                break
        found.append(cls)
    return found


def main():
    editor = sys.argv[1]
    faults = []
    grammar = json.load(open(os.path.join(editor, "ombrel.tmLanguage.json")))
    for (text, token, want), got in zip(CASES, tm_classes(grammar)):
        if got != want:
            faults.append(f"TextMate: {token!r} in {text!r} is {got}, expected {want}")
    vim = shutil.which("vim")
    got_vim = vim_classes(vim, os.path.join(editor, "ombrel.vim")) if vim else None
    if got_vim is None:
        print("SKIPPED the Vim half: vim with syntax support is not installed")
    else:
        for (text, token, want), got in zip(CASES, got_vim):
            if got != want:
                faults.append(f"Vim: {token!r} in {text!r} is {got}, expected {want}")
    for f in faults:
        print(f)
    if faults:
        return 1
    print(f"editor syntax: {len(CASES)} tokens classed alike by " + ("Vim and " if got_vim else "") + "TextMate")
    return 0


if __name__ == "__main__":
    sys.exit(main())
