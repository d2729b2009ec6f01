#!/usr/bin/env python3
"""Runs one Ombrel script test in a fresh process and a fresh working directory.

The program carries its expectations in comment lines:
  ' expect: <text>      a line of standard output (stdout must be exactly these lines)
  ' stderr: <text>      a line of standard error (when present, stderr must be exactly these)
  ' stderr-has: <text>  standard error contains the text
  ' status: <n>         exit status (default 0)
  ' args: <words>       extra command-line words after the program path
  ' fixture: <name>     file or directory copied from the fixtures folder
  ' errfile: <text>     a line of the error file (when present, it must be exactly these)
  ' stdin: <text>       a line fed to standard input
  ' timeout: <s>        time limit in seconds (default 10)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

DIRECTIVE = re.compile(r"^\s*'\s*(expect|stderr|stderr-has|status|args|fixture|errfile|stdin|timeout):(.*)$")


def value(text):
    # One blank after the colon separates the directive from its text.
    text = text.rstrip("\r\n")
    return text[1:] if text.startswith(" ") else text


def parse(path):
    want = {"expect": [], "stderr": [], "stderr-has": [], "status": 0, "args": [],
            "fixture": [], "errfile": [], "stdin": [], "timeout": 10.0, "has_stderr": False,
            "has_errfile": False}
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = DIRECTIVE.match(line)
            if not m:
                continue
            key, text = m.group(1), value(m.group(2))
            if key == "status":
                want["status"] = int(text)
            elif key == "timeout":
                want["timeout"] = float(text)
            elif key == "args":
                want["args"] += text.split()
            elif key == "stderr":
                want["has_stderr"] = True
                want["stderr"].append(text)
            elif key == "errfile":
                want["has_errfile"] = True
                want["errfile"].append(text)
            else:
                want[key].append(text)
    return want


def lines(data):
    text = data.decode("latin-1")
    if text.endswith("\n"):
        text = text[:-1]
    return text.split("\n") if text else []


def show(title, want, got):
    print(f"--- {title}: expected")
    for w in want:
        print(f"  |{w}")
    print(f"--- {title}: got")
    for g in got:
        print(f"  |{g}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runtime", required=True)
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("script")
    opts = ap.parse_args()
    want = parse(opts.script)

    work = tempfile.mkdtemp(prefix="ombtest-")
    try:
        program = os.path.join(work, os.path.basename(opts.script))
        shutil.copy(opts.script, program)
        for name in want["fixture"]:
            src = os.path.join(opts.fixtures, name)
            dst = os.path.join(work, os.path.basename(name))
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            else:
                shutil.copy(src, dst)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        stdin = ("\n".join(want["stdin"]) + "\n").encode() if want["stdin"] else b""
        try:
            proc = subprocess.run([opts.runtime, os.path.basename(program)] + want["args"],
                                  cwd=work, input=stdin, capture_output=True, env=env,
                                  timeout=want["timeout"])
        except subprocess.TimeoutExpired:
            print(f"FAIL: no exit within {want['timeout']} s")
            return 1
        ok = True
        out, err = lines(proc.stdout), lines(proc.stderr)
        if out != want["expect"]:
            show("stdout", want["expect"], out)
            ok = False
        if want["has_stderr"] and err != want["stderr"]:
            show("stderr", want["stderr"], err)
            ok = False
        text = proc.stderr.decode("latin-1")
        for piece in want["stderr-has"]:
            if piece not in text:
                print(f"--- stderr lacks: {piece!r}")
                ok = False
        if proc.returncode != want["status"]:
            print(f"--- status: expected {want['status']}, got {proc.returncode}")
            ok = False
        if want["has_errfile"]:
            path = os.path.join(work, "Ombrel.err")
            got = lines(open(path, "rb").read()) if os.path.exists(path) else ["<no error file>"]
            if got != want["errfile"]:
                show("Ombrel.err", want["errfile"], got)
                ok = False
        if not ok:
            print("--- stderr was:")
            sys.stdout.write(text)
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
