#!/usr/bin/env python3
"""Sound checks on what the mixer really played.

Each case runs one Ombrel program with SDL's disk audio driver, which writes
every mixed buffer (signed 16-bit stereo at 44100 Hz) to a file of its own,
and then looks at those samples.  The tones are made here with the wave
module (or sox for compressed music).  The disk driver runs faster than real
time (about 9x with a 20 ms delay), so the cases look at the order and the
values of what was played, not at wall-clock positions.

usage: sound_capture.py <ombrun> <group>
"""
import array
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave
import zipfile

RUNTIME = os.path.abspath(sys.argv[1])
GROUP = sys.argv[2]
FAILURES = []


def check(name, ok, detail=""):
    if not ok:
        FAILURES.append(f"{name}: {detail}")
        print(f"FAIL {name}: {detail}")


def write_wav(path, frames):
    """frames: a list of (left, right) signed 16-bit pairs at 44100 Hz."""
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<hh", l, r) for l, r in frames))


def dc(level, count):
    return [(level, level)] * count


def ramp(count):
    """Left 1, 2, 3, ... and right the negatives: never silent, each frame known."""
    return [(1 + k % 30000, -(1 + k % 30000)) for k in range(count)]


def sine(freq, count, amp=12000):
    out = []
    for k in range(count):
        s = int(amp * math.sin(2 * math.pi * freq * k / 44100))
        out.append((s, s))
    return out


def make_midi(path):
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out)
    ev = vlq(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big") + vlq(0) + b"\xc0\x00"
    for n in (60, 64, 67, 72):
        ev += vlq(0) + bytes([0x90, n, 100]) + vlq(96) + bytes([0x80, n, 0])
    ev += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 192) + b"MTrk" + struct.pack(">I", len(ev)) + ev)


class Run:
    def __init__(self, work, out, err, status, left, right, seconds):
        self.work, self.out, self.err, self.status = work, out, err, status
        self.left, self.right, self.seconds = left, right, seconds


def run(work, program, args=(), delay=20, audio=True, timeout=30, device=True):
    path = os.path.join(work, "prog.ombsrc")
    with open(path, "w") as f:
        f.write(program)
    raw = os.path.join(work, "audio.raw")
    if os.path.exists(raw):
        os.remove(raw)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", TMPDIR=os.path.join(work, "tmp"))
    env.pop("DISPLAY", None)
    os.makedirs(env["TMPDIR"], exist_ok=True)
    if audio:
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, SDL_DISKAUDIODELAY=str(delay))
    if not device:  # nothing to play on: no driver named, no server to reach
        for name in ("SDL_AUDIODRIVER", "PULSE_SERVER", "AUDIODEV", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
    start = time.monotonic()
    proc = subprocess.run([RUNTIME, "--nodebug", *args, "prog.ombsrc"], cwd=work,
                          capture_output=True, env=env, timeout=timeout)
    seconds = time.monotonic() - start
    data = array.array("h")
    if os.path.exists(raw):
        with open(raw, "rb") as f:
            blob = f.read()
        data.frombytes(blob[: len(blob) // 4 * 4])
    out = proc.stdout.decode("latin-1").splitlines()
    if out and out[0] == "debugger disabled":
        out = out[1:]
    return Run(work, out, proc.stderr.decode("latin-1"), proc.returncode, data[0::2], data[1::2],
               seconds)


def expect_out(name, r, lines):
    check(name, r.out == lines, f"stdout {r.out!r}, expected {lines!r}; stderr {r.err[-600:]!r}")
    check(name, r.status == 0, f"exit status {r.status}; stderr {r.err[-600:]!r}")


def segments(samples):
    """Runs of equal values: [(value, length), ...]."""
    runs = []
    for v in samples:
        if runs and runs[-1][0] == v:
            runs[-1][1] += 1
        else:
            runs.append([v, 1])
    return [(v, n) for v, n in runs]


def nonzero_runs(samples, min_gap=1):
    """Start and end (exclusive) of each stretch of sound; a stretch ends at
    min_gap silent samples in a row (a tone passes through zero)."""
    runs, start, zeros = [], None, 0
    for i, v in enumerate(samples):
        if v != 0:
            if start is None:
                start = i
            zeros = 0
        elif start is not None:
            zeros += 1
            if zeros >= min_gap:
                runs.append((start, i - zeros + 1))
                start, zeros = None, 0
    if start is not None:
        runs.append((start, len(samples) - zeros))
    return runs


def crossings_hz(samples):
    zc = sum((a < 0) != (b < 0) for a, b in zip(samples, samples[1:]))
    return zc * 44100 / 2 / max(len(samples), 1)


# ---------------------------------------------------------------- effects

def case_tone_stops(work):
    write_wav(os.path.join(work, "tone.wav"), sine(440, 44100))
    r = run(work, """n = loadsound("tone.wav")
print n; " "; playsound(n, 0, -1)
wait(60)
print vumetersound(0); " "; vumetersound()
print stopsound(0); " "; vumetersound(0)
wait(80)
""")
    expect_out("tone_stops", r, ["1 0", "1 1", "0 0"])
    runs = nonzero_runs(r.left, 100)
    check("tone_stops", len(runs) >= 1, "nothing was played")
    if runs:
        start, end = runs[0][0], runs[-1][1]
        hz = crossings_hz(r.left[start:end])
        check("tone_stops", 420 < hz < 460, f"played {hz:.0f} Hz, expected 440")
        check("tone_stops", max(map(abs, r.left[start:end])) in range(11990, 12001),
              "peak is not the tone's")
        check("tone_stops", len(r.left) - end >= 8192, "no silence after stopsound")


def case_volume_and_mix(work):
    write_wav(os.path.join(work, "a.wav"), dc(4000, 4410))
    write_wav(os.path.join(work, "b.wav"), dc(3000, 4410))
    r = run(work, """a = loadsound("a.wav")
b = loadsound("b.wav")
playsound(a, 0, -1)
wait(80)
playsound(b, 1, -1)
wait(80)
print volumesound(0, 64)
wait(80)
print volumesound(-1, 0)
wait(80)
stopsound()
volumesound(-1, 128)
wait(40)
""")
    expect_out("volume_and_mix", r, ["128", "124"])
    levels = [v for v, n in segments(r.left) if n >= 4096]
    want = [4000, 7000, 5000, 0]
    got = [v for i, v in enumerate(levels) if i == 0 or levels[i - 1] != v]
    got = got[1:] if got[:1] == [0] else got  # silence before the first sound
    check("volume_and_mix", got == want, f"plateaus {got}, expected {want}")
    check("volume_and_mix", list(r.left) == list(r.right), "channels differ")


def case_pause_resume(work):
    frames = ramp(44100 * 4)
    write_wav(os.path.join(work, "ramp.wav"), frames)
    r = run(work, """n = loadsound("ramp.wav")
playsound(n, 3)
wait(40)
pausesound(3)
print vumetersound(3)
wait(100)
resumesound(3)
wait(40)
pausesound()
wait(40)
stopsound()
wait(30)
""")
    expect_out("pause_resume", r, ["1"])
    runs = nonzero_runs(r.left)
    check("pause_resume", len(runs) == 2, f"{len(runs)} stretches of sound, expected 2")
    if len(runs) == 2:
        gap = runs[1][0] - runs[0][1]
        check("pause_resume", gap >= 8192, f"pause lasted only {gap} frames")
        played = list(r.left[runs[0][0]:runs[0][1]]) + list(r.left[runs[1][0]:runs[1][1]])
        want = [l for l, _ in frames[: len(played)]]
        check("pause_resume", played == want, "resume did not continue where the pause stopped")
        check("pause_resume", len(played) < len(frames), "the sound ran to its end")


def case_pitch(work):
    frames = ramp(8000)
    write_wav(os.path.join(work, "ramp.wav"), frames)
    r = run(work, """sub quiet()
  while vumetersound() > 0
    wait(5)
  wend
  wait(60)
end sub
n = loadsound("ramp.wav")
print playfreqsound(n, 0, 12)
quiet()
print playfreqsound(n, 0, -12)
quiet()
print playfreqsound(n, -1, 0); " "; playfreqsound(n, 99, 5)
quiet()
print playfreqsound(n, 0, -1000)
""")
    expect_out("pitch", r, ["0", "0", "0 0", "-1"])
    check("pitch", "playFreqSound: pitch" in r.err, "huge pitch not refused")
    runs = nonzero_runs(r.left)
    check("pitch", len(runs) == 3, f"{len(runs)} sounds played, expected 3")
    if len(runs) == 3:
        up = list(r.left[runs[0][0]:runs[0][1]])
        # an octave up: half the frames, each the average of three neighbours
        want_up = [2 + 2 * i for i in range(3999)] + [7999]
        check("pitch", up == want_up, f"octave up: {len(up)} frames, starts {up[:4]}")
        down = list(r.left[runs[1][0]:runs[1][1]])
        want = [1 + i // 2 for i in range(16000)]
        check("pitch", down == want, f"octave down: {len(down)} frames, starts {down[:4]}")
        same = list(r.left[runs[2][0]:runs[2][1]])
        check("pitch", same == [l for l, _ in frames], "pitch 0 changed the sound")
        right = list(r.right[runs[0][0]:runs[0][1]])
        check("pitch", right == [-v for v in want_up], "right channel of the octave up")


def case_position(work):
    write_wav(os.path.join(work, "a.wav"), dc(8000, 4410))
    r = run(work, """n = loadsound("a.wav")
playsound(n, 2, -1)
print positionsound(2, 90, 0) <> 0
wait(60)
stopsound()
""")
    expect_out("position", r, ["1"])
    loud = [(l, rr) for l, rr in zip(r.left, r.right) if rr != 0]
    check("position", loud != [], "nothing played")
    if loud:
        l, rr = loud[len(loud) // 2]
        check("position", abs(l) * 4 < abs(rr), f"a sound to the right plays left {l}, right {rr}")


def case_bank_over_sound(work):
    write_wav(os.path.join(work, "a.wav"), dc(4000, 2000))
    r = run(work, """n = loadsound("a.wav")
print basesound(1, n); " "; sizebank(1)
for f = 0 to 999
  doke(1, f * 4, 1000)
next
print deek(1, 0); " "; deek(1, 2); " "; deek(1, 4000)
playsound(n, 0)
while vumetersound() > 0
  wait(5)
wend
wait(60)
print copysound(n, 7); " "; sizebank(1)
print basesound(2, 7); " "; deletesound(n); " "; sizebank(2); " "; loadsound("a.wav", 7); " "; sizebank(2)
print peek(2, 0)
print freebank(1); " "; basesound(1, 7); " "; freebank(1); " "; soundexists(7)
playsound(7, 1)
wait(60)
""")
    expect_out("bank_over_sound", r, ["0 8000", "1000 4000 4000", "0 8000", "0 0 8000 7 0", "-1",
                                      "0 0 0 1"])
    runs = nonzero_runs(r.right)
    check("bank_over_sound", len(runs) == 2, f"{len(runs)} sounds played, expected 2")
    if len(runs) == 2:
        s, e = runs[0]
        left = segments(r.left[s:e])
        check("bank_over_sound", left == [(1000, 1000), (4000, 1000)],
              f"poked sound played as {left}")
        check("bank_over_sound", segments(r.right[s:e]) == [(4000, 2000)], "right channel changed")
        s, e = runs[1]
        check("bank_over_sound", segments(r.left[s:e]) == [(4000, 2000)],
              "the reloaded slot plays the old samples")


def case_copy_and_save(work):
    frames = ramp(7)
    write_wav(os.path.join(work, "seven.wav"), frames)
    write_wav(os.path.join(work, "long.wav"), ramp(3000))
    r = run(work, """print loadsound("seven.wav", 0); " "; copysound(0, 2); " "; deletesound(0); " "; soundexists(0)
print savesound("small.wav", 2); " "; savesound("big.wav", loadsound("long.wav"))
print copysound(2, 2); " "; soundexists(2)
playsound(2, 0)
wait(50)
print savesound("nodir/x.wav", 2)
""")
    expect_out("copy_and_save", r, ["0 0 0 0", "0 0", "0 1", "-1"])
    runs = nonzero_runs(r.left)
    check("copy_and_save", len(runs) == 1 and list(r.left[runs[0][0]:runs[0][1]]) ==
          [l for l, _ in frames], "the copy does not play the source's samples")
    small = open(os.path.join(work, "small.wav"), "rb").read()
    pcm = b"".join(struct.pack("<hh", l, rr) for l, rr in frames)
    check("copy_and_save", len(small) == 49, f"28-byte sound saved as {len(small)} bytes")
    check("copy_and_save", small[44:] == b"\0\0\0" + bytes([pcm[1], pcm[15]]), "small body")
    with wave.open(os.path.join(work, "big.wav")) as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        body = w.readframes(w.getnframes())
    pcm = b"".join(struct.pack("<hh", l, rr) for l, rr in ramp(3000))
    check("copy_and_save", params == (1, 1, 11025), f"format {params}")
    check("copy_and_save", body == b"\0\0\0" + pcm[1::14], "saved samples differ")


def case_copy_at_exit(work):
    # The program ends while pitched copies still play: the leak checker of
    # the sanitizer build must find them all still held.
    write_wav(os.path.join(work, "ramp.wav"), ramp(44100))
    r = run(work, """n = loadsound("ramp.wav")
print playfreqsound(n, 0, -12, -1); " "; playfreqsound(n, -1, 7); " "; vumetersound()
""")
    expect_out("copy_at_exit", r, ["0 0 2"])


def case_full_table(work):
    write_wav(os.path.join(work, "a.wav"), dc(100, 4))
    r = run(work, """print loadsound("a.wav", 0); " "; soundexists(0)
last = 0
for i = 1 to 1023
  last = loadsound("a.wav")
next
print last; " "; soundexists(1023)
print loadsound("a.wav")
print deletesound(500); " "; loadsound("a.wav"); " "; loadsound("a.wav", 1023)
print loadsound("a.wav", 1024); " "; loadsound("a.wav", -2)
""")
    expect_out("full_table", r, ["0 1", "1023 1", "-1", "0 500 1023", "-1 -1"])
    check("full_table", "loadSound: slot 1024 exceed maximum sound slots number " in r.err,
          "no message for slot 1024")


def case_bad_files(work):
    write_wav(os.path.join(work, "whole.wav"), sine(440, 4410))
    whole = open(os.path.join(work, "whole.wav"), "rb").read()
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", os.path.join(work, "whole.ogg"),
                    "synth", "1", "sine", "660"], check=True)
    ogg = open(os.path.join(work, "whole.ogg"), "rb").read()
    for name, data in (("cut.wav", whole[:100]), ("head.wav", whole[:30]), ("cut.ogg", ogg[:200]),
                       ("noise.wav", b"RIFF\xff\xff\xff\x7fWAVEfmt " + bytes(range(256)) * 4),
                       ("empty.ogg", b"")):
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    # The decoder refuses them all: each load gives slot 1 and leaves it
    # empty (a slot it did fill would be played and read through a bank),
    # and no music is loaded; the program goes on.
    r = run(work, """sub tryLoad(path)
  n = loadsound(path)
  if soundexists(n) then
    playsound(n, -1)
    basesound(1, n)
    x = peek(1, sizebank(1) - 1)
  end if
  print n;
end sub
tryLoad("cut.wav")
tryLoad("head.wav")
tryLoad("noise.wav")
tryLoad("cut.ogg")
tryLoad("empty.ogg")
print
print loadmusic("cut.ogg"); loadmusic("empty.ogg"); loadmusic("cut.wav"); loadmusic("noise.wav")
print musicexists(); " "; playmusic(0)
wait(30)
""")
    expect_out("bad_files", r, ["11111", "0000", "0 -1"])


# ---------------------------------------------------------------- music

def case_music(work):
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", os.path.join(work, "tone.ogg"),
                    "synth", "3", "sine", "660", "vol", "0.5"], check=True)
    make_midi(os.path.join(work, "tune.mid"))
    r = run(work, """print loadmusic("tone.ogg"); " "; musicexists()
print playmusic(-1)
wait(60)
print stopmusic()
wait(60)
print loadmusic("tune.mid"); " "; musicexists(); " "; playmusic(0)
wait(60)
print pausemusic(); " "; resumemusic(); " "; rewindmusic()
wait(30)
print stopmusic()
wait(60)
""")
    expect_out("music", r, ["0 1", "0", "0", "0 1 0", "0 0 0", "0"])
    runs = nonzero_runs(r.left, 2000)
    check("music", len(runs) >= 2, f"{len(runs)} stretches of music")
    if len(runs) >= 2:
        # the first stretch is the OGG, then silence, then the MIDI tune
        first = r.left[runs[0][0]:runs[0][1]]
        hz = crossings_hz(first)
        check("music", 630 < hz < 690, f"OGG played at {hz:.0f} Hz")
        check("music", runs[1][0] - runs[0][1] >= 8192, "stopmusic left the OGG playing")
        check("music", len(r.left) - runs[-1][1] >= 8192, "stopmusic left the MIDI playing")


def case_fade(work):
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", os.path.join(work, "tone.ogg"),
                    "synth", "2", "sine", "660", "vol", "0.5"], check=True)
    r = run(work, """loadmusic("tone.ogg")
playmusic(-1)
wait(20)
print fademusic(1)
t0 = timer()
while volumemusic() > 0 and timer() - t0 < 4000
  wait(5)
wend
t = timer() - t0
if t > 800 and t < 2500 then
  print "faded"
else
  print t
end if
print fademusic(); " "; musicexists()
wait(300)
""", delay=150)
    expect_out("fade", r, ["128", "faded", "0 1"])
    peaks = [max(map(abs, r.left[i:i + 8192]), default=0) for i in range(0, len(r.left), 8192)]
    top = max(peaks, default=0)
    check("fade", top > 10000, f"music peak {top}")
    if top:
        loud = peaks.index(top)
        later = peaks[loud:]
        check("fade", any(0 < p < top // 2 for p in later), "the volume never went down")
        check("fade", later[-1] == 0, "the music still plays after the fade")


def case_zip(work):
    write_wav(os.path.join(work, "a.wav"), dc(2500, 2205))
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", os.path.join(work, "m.ogg"),
                    "synth", "1", "sine", "660", "vol", "0.5"], check=True)
    with zipfile.ZipFile(os.path.join(work, "media.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.write(os.path.join(work, "a.wav"), "snd/a.wav")
        z.write(os.path.join(work, "m.ogg"), "m.ogg")
    r = run(work, """print loadzipsound("media.zip", "snd/a.wav"); " "; loadzipsound("media.zip", "a.wav", 9)
print loadzipmusic("media.zip", "m.ogg"); " "; musicexists()
print loadzipsound("media.zip", "none.wav", 4); " "; soundexists(4)
print loadzipmusic("media.zip", "none.ogg")
print loadzipsound("media.zip", "a.wav", 1024)
playsound(9, 0)
wait(40)
print playmusic(0)
wait(40)
stopmusic()
wait(40)
""")
    # the archive reader tells on standard output what it could not find
    out = [line for line in r.out if "ould not find" not in line and "file not found" not in line]
    check("zip", out == ["1 9", "0 1", "-1 0", "-1", "-1", "0"], f"stdout {r.out!r}")
    check("zip", r.status == 0, f"status {r.status}")
    for text in ("loadZipSound: sound 'none.wav' not found in file 'media.zip' \n",
                 "loadZipMusic: music 'none.ogg' not found in file 'media.zip' \n",
                 "loadZipSound: slot 1024 exceed maximum sound slots number "):
        check("zip", text in r.err, f"stderr lacks {text!r}")
    check("zip", os.listdir(os.path.join(work, "tmp")) == [], "extracted music left behind")
    check("zip", segments(r.left)[1:2] == [(2500, 2205)], "the zipped sound did not play")
    # the music was read from its extracted copy, deleted right after loading
    runs = nonzero_runs(r.left, 2000)
    hz = crossings_hz(r.left[runs[-1][0]:runs[-1][1]]) if len(runs) >= 2 else 0
    check("zip", 630 < hz < 690, f"zipped music: {len(runs)} stretches, {hz:.0f} Hz")


# ---------------------------------------------------------------- no sound

NOSOUND_PROGRAM = """n = loadsound("a.wav")
print n; " "; soundexists(n); " "; isenabledsound(); " "; soundenabled()
print playsound(n, 0); " "; playsound(5, 0); " "; playfreqsound(5, 0, 12)
print volumesound(0, 64); stopsound(); pausesound(); resumesound(); vumetersound()
print sound3d(0, 90, 10); soundchannels(4); playmusic(0); positionmusic(1)
print stopmusic(); pausemusic(); resumemusic(); rewindmusic(); fademusic(2); volumemusic(); speedmusic(1)
print loadmusic("a.wav"); " "; musicexists(); " "; playsound(4000, 0)
"""


def case_nosound(work):
    write_wav(os.path.join(work, "a.wav"), dc(4000, 441))
    r = run(work, NOSOUND_PROGRAM, args=["--nosound"], audio=False, timeout=10)
    expect_out("nosound", r, ["1 0 0 0", "0 0 0", "00000", "0000", "0000000", "0 0 -1"])
    warn, enbled = "Warning: sounds are not enabled", "Warning: sounds are not enbled"
    want = (warn + warn + enbled + "\n" + enbled * 16 +
            "VODizadad error - playSound: 4000 is an invalid sound slot number\n"
            'File "prog.ombsrc" , line 7\nRuntime error: VODizadad Error \n\n'
            'print loadmusic("a.wav"); " "; musicexists(); " "; playsound(4000, 0)\n')
    check("nosound", r.err == want, f"stderr {r.err!r}")
    check("nosound", r.seconds < 5, f"took {r.seconds:.1f} s")


def case_no_device(work):
    if os.path.exists("/dev/snd") or os.path.exists("/dev/dsp"):
        print("no_device: skipped, this machine has a sound device")
        return
    write_wav(os.path.join(work, "a.wav"), dc(4000, 441))
    r = run(work, NOSOUND_PROGRAM, audio=False, device=False, timeout=10)
    expect_out("no_device", r, ["1 0 0 0", "0 0 0", "00000", "0000", "0000000", "0 0 -1"])
    check("no_device", r.err.startswith("Warning: Can't set 44100 Hz 16-bit stereo audio\n"
                                        "- Reason: No available audio device\n"), repr(r.err[:200]))
    check("no_device", r.seconds < 5, f"took {r.seconds:.1f} s")


GROUPS = {
    "play": [case_tone_stops, case_volume_and_mix, case_pause_resume, case_position],
    "samples": [case_pitch, case_bank_over_sound, case_copy_and_save, case_copy_at_exit,
                case_full_table,
                case_bad_files],
    "music": [case_music, case_fade, case_zip],
    "nosound": [case_nosound, case_no_device],
}


def main():
    for case in GROUPS[GROUP]:
        work = tempfile.mkdtemp(prefix="ombsound-")
        try:
            case(work)
        except Exception as e:  # a crash of the harness is a failure too
            check(case.__name__, False, repr(e))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print(f"{GROUP}: {len(FAILURES)} failure(s)")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
