#!/usr/bin/env python3
"""Lists and runs the runnable examples of the manual.

An example is a fenced block whose info string starts with "basic"; the
fenced block that follows it, when its info string is "text", holds the
exact standard output.  Words after "basic" set options:

  fragment          shown only, never run (and not listed)
  fixture=NAME      a file made before the run (see FIXTURES)
  args=A,B          extra command-line words after the program
  status=N          expected exit status (default 0)
  errors            the example shows a report: standard error must not be empty
                    (without it, standard error must be empty)
  nosound           run with --nosound
  keys=K1,K2        run in a real window on a private Xvfb server and press these
                    keys (xdotool names) once the window is up

An example that calls a built-in whose routine is still a placeholder is
reported as skipped (exit status 77) instead of being run.

  run_examples.py --list DOCS              print one id per example
  run_examples.py --runtime R --names N --run ID DOCS
"""
import argparse
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zipfile
import zlib

SKIP = 77
FENCE = re.compile(r"^(```+)\s*(\S*)(.*)$")
WORD = re.compile(r"[a-z_$][a-z0-9_$]*")


def slug(text):
    text = text.strip().strip("#").strip().lower()
    text = re.sub(r"[^a-z0-9 _-]", "", text)
    return re.sub(r"\s+", "-", text) or "top"


def examples_of(path, rel):
    """Yields (id, code, options, expected lines or None) for one page."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    heading = "top"
    counts = {}
    pending = None
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#") and not line.startswith("#!"):
            heading = slug(line)
        m = FENCE.match(line)
        if not m:
            i += 1
            continue
        ticks, info, rest = m.group(1), m.group(2), m.group(3)
        body = []
        i += 1
        while i < len(lines) and not lines[i].startswith(ticks):
            body.append(lines[i])
            i += 1
        i += 1
        if info == "basic":
            if pending:
                yield pending + (None,)
            words = rest.split()
            if "fragment" in words:
                pending = None
                continue
            n = counts.get(heading, 0) + 1
            counts[heading] = n
            ident = f"{rel}/{heading}" + (f"-{n}" if n > 1 else "")
            pending = (ident, "\n".join(body) + "\n", words)
        elif info == "text" and pending:
            yield pending + (body,)
            pending = None
    if pending:
        yield pending + (None,)


def all_examples(docs):
    for root, dirs, files in os.walk(docs):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, docs)[:-3]
            yield from examples_of(path, rel)


# Media the examples load, made here so that nothing binary is committed.
def make_png(path, w=16, h=16):
    def pixel(x, y):
        return (255, 0, 0, 255) if (x - w // 2) ** 2 + (y - h // 2) ** 2 < (w // 2 - 1) ** 2 else (0, 0, 0, 255)
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def make_wav(path, seconds=0.2, freq=440):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        frames = int(44100 * seconds)
        w.writeframes(b"".join(struct.pack("<hh", s, s) for s in
                               (int(12000 * math.sin(2 * math.pi * freq * i / 44100)) for i in range(frames))))


def make_mid(path):
    def vlq(n):
        out = [n & 0x7f]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7f) | 0x80)
            n >>= 7
        return bytes(out)
    ev = vlq(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big") + vlq(0) + b"\xc0\x00"
    for n in (60, 64, 67, 72):
        ev += vlq(0) + bytes([0x90, n, 100]) + vlq(96) + bytes([0x80, n, 0])
    ev += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 192) + b"MTrk" + struct.pack(">I", len(ev)) + ev)


def make_text(path):
    with open(path, "w") as f:
        f.write("the cat sat on the mat\nthe end\n")


def make_zip(path):
    work = tempfile.mkdtemp(prefix="ombzip-")
    try:
        make_png(os.path.join(work, "ball.png"))
        make_wav(os.path.join(work, "beep.wav"))
        make_mid(os.path.join(work, "tune.mid"))
        with open(os.path.join(work, "lib.ombsrc"), "w") as f:
            f.write('print "from the archive"\n')
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for name in ("ball.png", "beep.wav", "tune.mid", "lib.ombsrc"):
                z.write(os.path.join(work, name), name)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def make_include(path):
    with open(path, "w") as f:
        f.write("function double(x)\n  return x * 2\nend function\n")


def make_mpeg(path):
    # A system stream needs the mux rate, or the player decodes no picture.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "1",
                    "-c:v", "mpeg1video", "-b:v", "300k", "-c:a", "mp2", "-ac", "2", "-ar", "44100",
                    "-b:a", "128k", "-muxrate", "10080000", "-f", "mpeg", path], check=True)


# Fixtures that need a tool which may be missing, with the tool.
TOOLS = {"clip.mpg": "ffmpeg"}

FIXTURES = {
    "ball.png": make_png,
    "beep.wav": make_wav,
    "tune.mid": make_mid,
    "words.txt": make_text,
    "media.zip": make_zip,
    "double.ombsrc": make_include,
    "clip.mpg": make_mpeg,
}


def read_names(tool):
    out = subprocess.run([tool], capture_output=True, check=True).stdout.decode()
    builtins = {}
    for line in out.splitlines():
        part = line.split()
        if part and part[0] == "builtin":
            builtins[part[1]] = part[5] == "1"
    return builtins


def words_of(code):
    """The words of a program outside its strings and comments."""
    found = set()
    for line in code.lower().split("\n"):
        line = re.sub(r'"(\\.|[^"\\])*"?', " ", line)
        line = re.split(r"'|//|--", line)[0]
        found.update(WORD.findall(line))
    return found


def run_in_window(argv, work, keys):
    """Runs the program in a window on its own Xvfb and types the keys."""
    import time
    from xvfb_examples import Display  # only these examples need a display
    display = Display(work)
    try:
        proc = subprocess.Popen(argv, cwd=work, env=display.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        win = display.window("Ombrel")
        display.xdo("mousemove", "--window", win, 10, 10)  # keys go to the window under the pointer
        # Each example draws its prompt or field as it starts to wait for
        # keys: type once the window shows more than its first black.
        deadline = time.time() + 15
        while time.time() < deadline and proc.poll() is None:
            shot = subprocess.run(["import", "-window", win, "png:-"], env=display.env,
                                  capture_output=True, timeout=10).stdout
            colours = subprocess.run(["/usr/bin/convert", "png:-", "-format", "%k", "info:"],
                                     input=shot, capture_output=True, timeout=10).stdout
            if colours.strip() not in (b"", b"1"):
                break
            time.sleep(0.1)
        time.sleep(0.2)
        for k in keys:
            display.press(k, hold=0.1)
            time.sleep(0.1)
        try:
            out, err = proc.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise
        return subprocess.CompletedProcess(argv, proc.returncode, out, err)
    finally:
        display.close()


def run(opts, ident, code, words, expected):
    placeholders = sorted(w for w in words_of(code) if opts.builtins.get(w))
    if placeholders:
        print(f"SKIPPED {ident}: not run, it needs {', '.join(placeholders)}, "
              "whose family is still a placeholder in this build")
        return SKIP
    for w in words:
        name = w.split("=", 1)[1] if w.startswith("fixture=") else None
        if name in TOOLS and shutil.which(TOOLS[name]) is None:
            print(f"SKIPPED {ident}: not run, making {name} needs {TOOLS[name]}, which is not installed")
            return SKIP
    option = dict(w.split("=", 1) if "=" in w else (w, "") for w in words if w)
    work = tempfile.mkdtemp(prefix="ombdoc-")
    try:
        with open(os.path.join(work, "example.ombsrc"), "w", encoding="latin-1") as f:
            f.write(code)
        for w in words:
            if w.startswith("fixture="):
                name = w.split("=", 1)[1]
                FIXTURES[name](os.path.join(work, name))
        # Reports must never wait at the step debugger on a display no one sees.
        argv = [opts.runtime, "--nodebug"]
        if "nosound" in option:
            argv.append("--nosound")
        argv.append("example.ombsrc")
        if option.get("args"):
            argv += option["args"].split(",")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        try:
            if option.get("keys"):
                proc = run_in_window(argv, work, option["keys"].split(","))
            else:
                proc = subprocess.run(argv, cwd=work, capture_output=True, env=env, timeout=20,
                                      stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            print(f"FAIL {ident}: no exit within 20 s")
            return 1
        out = proc.stdout.decode("latin-1").split("\n")
        if out and out[-1] == "":
            out.pop()
        if out and out[0] == "debugger disabled":
            out.pop(0)
        ok = True
        want = expected if expected is not None else []
        if out != want:
            print(f"FAIL {ident}: standard output differs")
            print("--- expected")
            for w in want:
                print("  |" + w)
            print("--- got")
            for g in out:
                print("  |" + g)
            ok = False
        status = int(option.get("status", "0"))
        if proc.returncode != status:
            print(f"FAIL {ident}: exit status {proc.returncode}, expected {status}")
            ok = False
        err = proc.stderr.decode("latin-1")
        if "errors" not in option and err.strip():
            print(f"FAIL {ident}: standard error is not empty")
            ok = False
        if "errors" in option and not err.strip():
            print(f"FAIL {ident}: the example shows an error, but standard error is empty")
            ok = False
        if not ok:
            print("--- program")
            sys.stdout.write(code)
            print("--- stderr")
            sys.stdout.write(err)
            return 1
        print(f"PASS {ident}")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--runtime")
    ap.add_argument("--names")
    ap.add_argument("--run")
    ap.add_argument("docs")
    opts = ap.parse_args()
    found = list(all_examples(opts.docs))
    ids = [e[0] for e in found]
    if len(set(ids)) != len(ids):
        dup = sorted({i for i in ids if ids.count(i) > 1})
        print("duplicate example ids: " + ", ".join(dup), file=sys.stderr)
        return 1
    if opts.list:
        for ident in ids:
            print(ident)
        return 0
    opts.builtins = read_names(opts.names)
    for ident, code, words, expected in found:
        if ident == opts.run:
            if expected is None:
                print(f"FAIL {ident}: the example has no output block")
                return 1
            return run(opts, ident, code, words, expected)
    print(f"no example {opts.run}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
