#!/usr/bin/env python3
"""Makes the pictures, sounds and music the delivered game loads.

usage: make_media.py <directory>
Writes gfx/wall.bmp (32 x 32, tiles edge to edge), gfx/bat.bmp (64 x 12),
gfx/ball.bmp (14 x 14), sfx/target.wav, sfx/slingsht.wav and
sfx/deutschm.mid under the directory.  Bat and ball stand on black, the
colour the engine leaves out of sprites (their top-left pixel).
"""
import math
import os
import struct
import sys
import wave

# Colours the window tests look for: keep them in step with the tests.
MORTAR = (150, 150, 150)
BRICK = (170, 60, 40)
BAT = (80, 220, 255)
BALL = (250, 250, 250)
BLACK = (0, 0, 0)


def write_bmp(path, width, height, pixel):
    """24-bit uncompressed BMP, rows bottom-up, each padded to 4 bytes."""
    pad = (4 - (width * 3) % 4) % 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes(pixel(x, y)[::-1]) for x in range(width))
        rows.append(row + b"\0" * pad)
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def wall(x, y):
    # Two courses of bricks per tile, offset by half a brick, with one
    # mortar line on the top and left edges so the tiles join seamlessly.
    if y % 16 == 0:
        return MORTAR
    shift = 0 if y < 16 else 16
    if (x + shift) % 32 == 0:
        return MORTAR
    return BRICK


def bat(x, y):
    # A bar with rounded ends: the corner pixels stay black.
    r = 6
    cx = min(max(x, r), 63 - r)
    if (x - cx) ** 2 + (y - 5.5) ** 2 <= r * r + 1:
        return BAT
    return BLACK


def ball(x, y):
    if (x - 6.5) ** 2 + (y - 6.5) ** 2 <= 6.6 ** 2:
        return BALL
    return BLACK


def write_wav(path, seconds, freq_at):
    """44.1 kHz, 16-bit stereo, with a short fade at both ends."""
    rate = 44100
    n = int(rate * seconds)
    frames = bytearray()
    phase = 0.0
    for i in range(n):
        phase += 2 * math.pi * freq_at(i / n) / rate
        env = min(1.0, i / 200, (n - i) / 400)
        s = int(10000 * env * math.sin(phase))
        frames += struct.pack("<hh", s, s)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def write_midi(path):
    """A format-0 tune: a melody over a walking bass, about 16 seconds."""
    tpq = 192
    melody = [67, 67, 69, 71, 72, 71, 69, 67, 64, 65, 67, 69, 67, 65, 64, 62,
              60, 64, 67, 72, 71, 67, 69, 71, 72, 74, 72, 71, 69, 67, 65, 67]
    bass = [48, 55, 52, 55, 45, 52, 48, 52, 41, 48, 45, 48, 43, 50, 47, 43]
    notes = []  # (tick, channel, note, length)
    for i, n in enumerate(melody):
        notes.append((i * tpq, 0, n, tpq - 8))
    for i, n in enumerate(bass):
        notes.append((i * tpq * 2, 1, n, 2 * tpq - 16))
    events = []  # (tick, order, bytes): note-offs before note-ons at a tick
    for tick, ch, n, length in notes:
        events.append((tick, 1, bytes([0x90 | ch, n, 96 if ch == 0 else 80])))
        events.append((tick + length, 0, bytes([0x80 | ch, n, 0])))
    events.sort()
    track = vlq(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big")
    track += vlq(0) + b"\xc0\x0b" + vlq(0) + b"\xc1\x21"  # vibraphone, bass
    now = 0
    for tick, _, ev in events:
        track += vlq(tick - now) + ev
        now = tick
    track += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, tpq))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_media.py <directory>")
    root = sys.argv[1]
    for sub in ("gfx", "sfx"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    write_bmp(os.path.join(root, "gfx", "wall.bmp"), 32, 32, wall)
    write_bmp(os.path.join(root, "gfx", "bat.bmp"), 64, 12, bat)
    write_bmp(os.path.join(root, "gfx", "ball.bmp"), 14, 14, ball)
    # Wall bounce: a short high blip; bat hit: a falling twang.
    write_wav(os.path.join(root, "sfx", "target.wav"), 0.08, lambda t: 880)
    write_wav(os.path.join(root, "sfx", "slingsht.wav"), 0.15, lambda t: 700 - 400 * t)
    write_midi(os.path.join(root, "sfx", "deutschm.mid"))


if __name__ == "__main__":
    main()
