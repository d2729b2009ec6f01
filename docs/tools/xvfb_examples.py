#!/usr/bin/env python3
"""Plays two example programs as a user would, in a real window on a private
Xvfb server: the letter game gets the falling letter typed, and the paint
program gets strokes drawn with the mouse, a colour picked and Escape.

  xvfb_examples.py --runtime R --examples DIR (letters|paint)

Needs Xvfb and xdotool (both in the set-up's packages).
"""
import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_programs import Failure, check, finish, read_bmp  # noqa: E402


class Display:
    def __init__(self, work):
        self.work = work
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "800x600x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.time() + 10
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        check(number.strip(), "Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="dummy")

    def close(self):
        self.xvfb.kill()
        self.xvfb.wait()

    def xdo(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                              timeout=20).stdout.decode().split()

    def window(self, title):
        found = self.xdo("search", "--sync", "--name", f"^{title}$")
        check(found, f"no window called {title} appeared")
        return found[0]

    def press(self, keyname, hold=0.15):
        self.xdo("keydown", keyname)
        time.sleep(hold)
        self.xdo("keyup", keyname)


def start(display, opts, work, name, args):
    return subprocess.Popen([opts.runtime, name + ".ombsrc"] + args, cwd=work, env=display.env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)


def letters(display, opts, work):
    # The game draws its letters from the C library's generator: seeded alike,
    # the same generator here names the letter that falls first.
    libc = ctypes.CDLL(None)
    libc.srand(7)
    letter = chr(96 + libc.rand() % 26 + 1)
    proc = start(display, opts, work, "letters", ["1", "7"])
    win = display.window("Letter rain")
    display.xdo("mousemove", "--window", win, 10, 10)  # keys go to the window under the pointer
    time.sleep(0.6)
    display.press(letter)
    code, out, err = finish(proc)
    check(code == 0, f"exit status {code}\n{err}")
    check(out.splitlines() == ["score 1 of 1"], f"typing {letter!r} gave {out!r}\n{err}")


def drag(display, win, points):
    display.xdo("mousemove", "--window", win, *points[0])
    time.sleep(0.1)
    display.xdo("mousedown", 1)
    time.sleep(0.1)
    for p in points[1:]:
        display.xdo("mousemove", "--window", win, *p)
        time.sleep(0.05)
    time.sleep(0.1)
    display.xdo("mouseup", 1)
    time.sleep(0.1)


def paint(display, opts, work):
    proc = start(display, opts, work, "paint", [])
    win = display.window("Paint")
    time.sleep(0.5)
    # The first colour of the ink is blue; a horizontal stroke at y 100.
    drag(display, win, [(40, 100)] + [(x, 100) for x in range(60, 161, 20)])
    # Pick green (the third box of the bar), then a vertical stroke at x 250.
    # The program polls the buttons, so a click is held as long as a hand would.
    display.xdo("mousemove", "--window", win, 100, 10)
    display.xdo("mousedown", 1)
    time.sleep(0.15)
    display.xdo("mouseup", 1)
    time.sleep(0.2)
    drag(display, win, [(250, 60)] + [(250, y) for y in range(80, 181, 20)])
    display.press("Escape", hold=0.3)
    code, out, err = finish(proc)
    check(code == 0, f"exit status {code}\n{err}")
    check(out.splitlines() == ["saved: 0"], f"output {out!r}")
    w, h, pixel = read_bmp(os.path.join(work, "paint.bmp"))
    # The saved canvas starts 20 pixels below the top of the window.
    for (x, y), want, what in [((100, 80), (0, 0, 255), "blue stroke"),
                               ((40, 80), (0, 0, 255), "start of the blue stroke"),
                               ((250, 100), (0, 255, 0), "green stroke"),
                               ((100, 100), (255, 255, 255), "untouched canvas"),
                               ((200, 80), (255, 255, 255), "past the end of the blue stroke")]:
        check(pixel(x, y) == want, f"{what} at {x},{y} is {pixel(x, y)}, expected {want}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runtime", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("name", choices=["letters", "paint"])
    opts = ap.parse_args()
    opts.runtime = os.path.abspath(opts.runtime)
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed")
            return 1
    work = tempfile.mkdtemp(prefix="ombxvfb-")
    display = None
    try:
        shutil.copy(os.path.join(opts.examples, opts.name + ".ombsrc"), work)
        display = Display(work)
        {"letters": letters, "paint": paint}[opts.name](display, opts, work)
    except Failure as f:
        print(f"FAIL {opts.name}: {f}")
        return 1
    finally:
        if display:
            display.close()
        shutil.rmtree(work, ignore_errors=True)
    print(f"PASS {opts.name} in a window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
