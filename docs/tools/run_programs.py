#!/usr/bin/env python3
"""Runs one of the example programs of examples/ headless and checks what it
did: its output, the picture it saved, the sound it mixed.

Each program runs in a fresh directory on the virtual display.  A program
that calls a built-in whose routine is still a placeholder is reported as
skipped (exit status 77).

  run_programs.py --runtime R --names N --examples DIR NAME
"""
import argparse
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_examples import SKIP, examples_of, read_names, words_of  # noqa: E402


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def env_for(work, audio="dummy"):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER=audio)
    env.pop("DISPLAY", None)
    if audio == "disk":
        env["SDL_DISKAUDIOFILE"] = os.path.join(work, "audio.raw")
        env["SDL_DISKAUDIODELAY"] = "10"
    return env


def start(opts, work, program, args, audio="dummy"):
    return subprocess.Popen([opts.runtime, program] + args, cwd=work, env=env_for(work, audio),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)


def finish(proc, timeout=30):
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise Failure(f"no exit within {timeout} s")
    return proc.returncode, out.decode("latin-1"), err.decode("latin-1")


def run(opts, work, program, args, audio="dummy", timeout=30):
    code, out, err = finish(start(opts, work, program, args, audio), timeout)
    if code != 0 or err.strip() and audio != "disk":
        raise Failure(f"exit status {code}\n--- stdout\n{out}--- stderr\n{err}")
    return out.splitlines()


def read_bmp(path):
    """Width, height and a pixel reader (x, y) -> (r, g, b) of an uncompressed BMP."""
    data = open(path, "rb").read()
    check(data[:2] == b"BM", "paint.bmp is not a BMP file")
    start_, = struct.unpack_from("<I", data, 10)
    w, h, _, bpp = struct.unpack_from("<iiHH", data, 18)
    step = bpp // 8
    pitch = (w * step + 3) & ~3
    flip = h > 0
    h = abs(h)

    def pixel(x, y):
        row = h - 1 - y if flip else y
        at = start_ + row * pitch + x * step
        b, g, r = data[at], data[at + 1], data[at + 2]
        return (r, g, b)
    return w, h, pixel


def bouncing(opts, work):
    first = run(opts, work, "bouncing.ombsrc", ["150"])
    check(len(first) == 7, f"expected a summary and six balls, got {first}")
    m = re.match(r"^after 150 frames, (\d+) hits$", first[0])
    check(m, f"summary line: {first[0]!r}")
    check(int(m.group(1)) > 0, "the balls never met in 150 frames")
    for i, line in enumerate(first[1:], 1):
        m = re.match(rf"^ball {i} at (-?\d+),(-?\d+)$", line)
        check(m, f"ball line: {line!r}")
        x, y = int(m.group(1)), int(m.group(2))
        check(0 <= x <= 320 - 16 and 0 <= y <= 240 - 16, f"ball {i} left the window: {x},{y}")
    again = run(opts, work, "bouncing.ombsrc", ["150"])
    check(again == first, f"a second run moved differently: {again}")


def letters(opts, work):
    out = run(opts, work, "letters.ombsrc", ["1", "7"])
    check(out == ["score 0 of 1"], f"with no key pressed: {out}")


def paint(opts, work):
    out = run(opts, work, "paint.ombsrc", ["demo"])
    check(out == ["saved: 0"], f"output: {out}")
    w, h, pixel = read_bmp(os.path.join(work, "paint.bmp"))
    check((w, h) == (320, 220), f"canvas is {w} x {h}")
    # The canvas starts 20 pixels below the colour bar.
    for (x, y), want, what in [((40, 40), (255, 0, 0), "zigzag start"),
                               ((200, 40), (255, 0, 0), "zigzag end"),
                               ((140, 150), (0, 0, 255), "filled square"),
                               ((100, 150), (0, 255, 0), "square outline"),
                               ((5, 5), (255, 255, 255), "white canvas")]:
        check(pixel(x, y) == want, f"{what} at {x},{y} is {pixel(x, y)}, expected {want}")


def soundboard(opts, work):
    out = run(opts, work, "soundboard.ombsrc", ["demo"], audio="disk")
    check(out == ["played 8 notes"], f"output: {out}")
    tone = open(os.path.join(work, "tone.wav"), "rb").read()
    check(tone[:4] == b"RIFF" and tone[8:16] == b"WAVEfmt ", "tone.wav has no WAVE header")
    check(len(tone) == 44 + 3307, f"tone.wav holds {len(tone)} bytes")
    raw = open(os.path.join(work, "audio.raw"), "rb").read()
    samples = struct.unpack(f"<{len(raw) // 2}h", raw[: len(raw) // 2 * 2])
    peak = max(abs(s) for s in samples) if samples else 0
    check(peak > 10000, f"the mixer played nothing loud (peak {peak})")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def chat(opts, work):
    port = str(free_port())
    server = start(opts, work, "chat.ombsrc", ["server", port, "hello", "from", "the", "server"])
    client = start(opts, work, "chat.ombsrc", ["client", port, "hi", "from", "the", "client"])
    c_code, c_out, c_err = finish(client)
    s_code, s_out, s_err = finish(server)
    check(s_code == 0 and c_code == 0, f"exit status {s_code} and {c_code}\n{s_err}{c_err}")
    check(s_out.splitlines() == ["received: hi from the client"], f"server printed {s_out!r}")
    check(c_out.splitlines() == ["received: hello from the server"], f"client printed {c_out!r}")


def wordcount(opts, work):
    with open(os.path.join(work, "tale.txt"), "w") as f:
        f.write("The cat sat on the mat.\nThe end -- of the CAT's tale!\n\nthe\n")
    out = run(opts, work, "wordcount.ombsrc", ["tale.txt"])
    want = ["cat 1", "cat's 1", "end 1", "mat 1", "of 1", "on 1", "sat 1", "tale 1", "the 5",
            "13 words, 9 different"]
    check(out == want, f"counts: {out}")
    out = run(opts, work, "wordcount.ombsrc", ["missing.txt"])
    check(out == ["cannot read missing.txt"], f"missing file: {out}")


def hello(opts, work):
    # The manual shows this program with its output: both must stay the same.
    page = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "getting-started.md")
    shown = [e for e in examples_of(page, "getting-started") if e[0] == "getting-started/a-first-program"]
    check(shown, "the manual lost its first program")
    _, code, _, expected = shown[0]
    source = open(os.path.join(work, "hello.ombsrc"), encoding="latin-1").read()
    check(source == code, "examples/hello.ombsrc differs from the program the manual shows")
    out = run(opts, work, "hello.ombsrc", [])
    check(out == expected, f"output {out}, the manual shows {expected}")


CASES = {"hello": hello, "bouncing": bouncing, "letters": letters, "paint": paint, "soundboard": soundboard,
         "chat": chat, "wordcount": wordcount}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runtime", required=True)
    ap.add_argument("--names", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("name", choices=sorted(CASES))
    opts = ap.parse_args()
    opts.runtime = os.path.abspath(opts.runtime)
    source = os.path.join(opts.examples, opts.name + ".ombsrc")
    code = open(source, encoding="latin-1").read()
    pending = sorted(w for w in words_of(code) if read_names(opts.names).get(w))
    if pending:
        print(f"SKIPPED {opts.name}: not run, it needs {', '.join(pending)}, "
              "whose family is still a placeholder in this build")
        return SKIP
    work = tempfile.mkdtemp(prefix="ombprog-")
    try:
        shutil.copy(source, work)
        CASES[opts.name](opts, work)
    except Failure as f:
        print(f"FAIL {opts.name}: {f}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"PASS {opts.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
