#!/usr/bin/env python3
"""MPEG playback seen from programs: clips made here with ffmpeg are played
on the default (8-bit) display with the picture read back, smpeg's own
warnings stay out of the program's output, files that are no video end the
program with their message, and a video's sound track is heard at the music
volume (captured with SDL's disk audio driver).

usage: mpeg_video.py <ombrun>
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

RUNTIME = os.path.abspath(sys.argv[1])
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, expected {want!r}")


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *args], check=True)


def run(workdir, text, *args, env=None, options=(), timeout=20):
    with open(os.path.join(workdir, "prog.ombsrc"), "w") as f:
        f.write(text)
    e = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    e.update(env or {})
    try:
        p = subprocess.run([RUNTIME, *options, "prog.ombsrc", *args], cwd=workdir, env=e,
                           capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        failures.append(f"{text.splitlines()[0]}: the program did not end")
        return None
    return (p.returncode, p.stdout.decode("latin-1").splitlines(),
            p.stderr.decode("latin-1"))


SPLIT = ("color=c=red:s=64x48:r=25:d=0.5,drawbox=x=iw/2:y=0:w=iw/2:h=ih:color=blue:t=fill[a];"
         "color=c=lime:s=64x48:r=25:d=0.5[b];[a][b]concat=n=2:v=1:a=0")

# The colour class of a point: r, g, b, k (dark) or ?.
CLASSIFY = r"""
function cls$(p)
  r = int(p / 65536)
  g = int(p / 256) - r * 256
  b = p - int(p / 256) * 256
  if r > 150 and g < 100 and b < 100 then
    return "r"
  elseif g > 150 and r < 100 and b < 100 then
    return "g"
  elseif b > 150 and r < 100 and g < 100 then
    return "b"
  elseif r < 100 and g < 100 and b < 100 then
    return "k"
  end if
  return "?"
end function
"""

PLAY = CLASSIFY + r"""
print "bpp "; displaybpp()
print loadmpeg(argv(2), 0); statusmpeg()
print plaympeg(); statusmpeg()
t0 = timer()
seen$ = ""
while statusmpeg() = 1 and timer() - t0 < 8000
  pair$ = cls$(point(160, 240)) + cls$(point(480, 240))
  if right$(seen$, 2) <> pair$ then
    seen$ = seen$ + pair$
  end if
  print "playing"
  wait(20)
wend
pair$ = cls$(point(160, 240)) + cls$(point(480, 240))
print "end "; pair$; " "; instr(seen$, "rb") > 0; " "; timer() - t0 < 4000
print deletempeg(); statusmpeg()
"""

WARNINGS = r"""
print "before"
print loadmpeg(argv(2), 0)
print plaympeg()
t0 = timer()
while statusmpeg() = 1 and timer() - t0 < 8000
  wait(20)
wend
print "after"; deletempeg()
"""

LOAD = r"""
print "before"
print loadmpeg(argv(2), val(argv(3)))
print "loaded"
"""

HEAR = r"""
print loadmpeg(argv(2), 1)
print plaympeg()
t0 = timer()
while statusmpeg() = 1 and timer() - t0 < 8000
  wait(20)
wend
print "played"
"""


# A sound effect refused while the video holds the audio device and played
# once the video is deleted; the music volume comes back with the mixer.
EFFECT = r"""
s = loadsound("beep.wav")
print s; " "; volumemusic(32)
print loadmpeg(argv(2), 1)
print isenabledsound(); " "; playsound(s, -1)
print plaympeg()
t0 = timer()
while statusmpeg() = 1 and timer() - t0 < 8000
  wait(20)
wend
print deletempeg()
print isenabledsound(); " "; volumemusic(-1)
print playsound(s, -1)
wait(700)
"""

DISK = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIODELAY": "20"}


def playing(lines):
    """The program's lines with the run of "playing" lines folded."""
    out = []
    for line in lines:
        if line == "playing" and out and out[-1] == "playing":
            continue
        out.append(line)
    return out


def peak_and_hz(path):
    d = array.array("h")
    with open(path, "rb") as f:
        d.frombytes(f.read())
    left = d[0::2]
    if not left:
        return 0, 0
    peak = max(abs(x) for x in left)
    loud = [i for i, x in enumerate(left) if abs(x) > peak // 2]
    if not loud:
        return peak, 0
    part = left[loud[0]:loud[-1]]
    crossings = sum((a < 0) != (b < 0) for a, b in zip(part, part[1:]))
    return peak, round(crossings * 44100 / 2 / max(len(part), 1))


with tempfile.TemporaryDirectory() as w:
    os.chdir(w)
    ffmpeg("-f", "lavfi", "-i", SPLIT, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
           "-t", "1", "-c:a", "mp2", "-ac", "2", "-b:a", "128k", "-c:v", "mpeg1video", "-g", "1",
           "-b:v", "300k", "-muxrate", "10080000", "-f", "mpeg", "split.mpg")
    # Without the mux rate smpeg finds no picture and complains on every one.
    ffmpeg("-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "1", "-c:v", "mpeg1video",
           "-f", "mpeg", "nomux.mpg")
    with open("text.mpg", "w") as f:
        f.write("this is no video\n")
    open("empty.mpg", "w").close()

    r = run(w, PLAY, "split.mpg")
    if r:
        check("play: status", r[0], 0)
        check("play: output", playing(r[1]),
              ["bpp 8", "00", "01", "playing", "end gg 1 1", "00"])
        check("play: standard error", r[2], "")

    r = run(w, WARNINGS, "nomux.mpg")
    if r:
        check("warnings: output", r[1], ["before", "0", "0", "after0"])
        check("warnings: standard error", r[2], "")

    r = run(w, LOAD, "missing.mpg", "0")
    if r:
        check("missing: status", r[0], 2)
        check("missing: output", r[1], ["before"])
        check("missing: standard error", r[2], "missing.mpg: Couldn't open missing.mpg\n")
    # A file without MPEG data: smpeg's text, one line, in every build.
    for name in ("text.mpg", "empty.mpg"):
        r = run(w, LOAD, name, "1")
        if r:
            check(f"{name}: status", r[0], 2)
            check(f"{name}: output", r[1], ["before"])
            check(f"{name}: standard error", r[2],
                  f"{name}: Could not find the beginning of MPEG data\n")
    # Cut streams: smpeg spins for ever on one that ends in its first packet
    # headers, and reads past its buffers on one cut inside the first packet.
    with open("split.mpg", "rb") as f:
        head = f.read(100)
    for size in (30, 100):
        name = f"cut{size}.mpg"
        with open(name, "wb") as f:
            f.write(head[:size])
        r = run(w, LOAD, name, "0")
        if r:
            check(f"{name}: status", r[0], 2)
            check(f"{name}: output", r[1], ["before"])
            if not (r[2].startswith(name + ": ") and r[2].count("\n") == 1
                    and r[2].endswith("\n")):
                failures.append(f"{name}: standard error {r[2]!r}")
    # Without sound the volume query warns only once the file has opened:
    # a file that does not open leaves its message alone.
    r = run(w, LOAD, "missing.mpg", "1", options=["--nosound"])
    if r:
        check("missing, nosound: status", r[0], 2)
        check("missing, nosound: standard error", r[2],
              "missing.mpg: Couldn't open missing.mpg\n")

    with wave.open("beep.wav", "wb") as f:  # 0.5 s of 440 Hz at 12000
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(44100)
        f.writeframes(b"".join(
            array.array("h", [int(12000 * math.sin(2 * math.pi * 440 * i / 44100))] * 2).tobytes()
            for i in range(22050)))

    # The video's own sound at the music volume, full and a quarter.  The
    # program ends with the video loaded, so the capture holds what smpeg
    # played (each opening of the device starts the file anew).
    for volume, low, high in [(128, 2000, 4000), (32, 400, 1200)]:
        raw = os.path.join(w, f"audio{volume}.raw")
        r = run(w, f"print volumemusic({volume})\n" + HEAR, "split.mpg",
                env=dict(DISK, SDL_DISKAUDIOFILE=raw))
        if r:
            check(f"sound {volume}: output", r[1], ["128", "0", "0", "played"])
            peak, hz = peak_and_hz(raw)
            if not low <= peak <= high:
                failures.append(f"sound {volume}: peak {peak}, expected {low} to {high}")
            if abs(hz - 440) > 30:
                failures.append(f"sound {volume}: {hz} Hz, expected the clip's 440 Hz")

    raw = os.path.join(w, "effect.raw")
    r = run(w, EFFECT, "split.mpg", env=dict(DISK, SDL_DISKAUDIOFILE=raw))
    if r:
        check("effect: output", r[1], ["1 128", "0", "0 0", "0", "0", "1 32", "0"])
        if r[2].count("Warning: sounds are not enabled") != 1:
            failures.append(f"effect: standard error {r[2]!r}")
        # What was captured after deletempeg: the effect, at its own level.
        peak, hz = peak_and_hz(raw)
        if not 10000 <= peak <= 13000 or abs(hz - 440) > 30:
            failures.append(f"effect: peak {peak} at {hz} Hz, expected 12000 at 440 Hz")

    # Sound off: the video plays silent, and the warning of the volume query
    # is the only text.
    r = run(w, HEAR + "print deletempeg()\n", "split.mpg", options=["--nosound"])
    if r:
        check("nosound: output", r[1], ["0", "0", "played", "0"])
        check("nosound: standard error", r[2], "Warning: sounds are not enbled")

for f in failures:
    print("FAIL:", f)
if not failures:
    print("mpeg video: all checks passed")
sys.exit(1 if failures else 0)
