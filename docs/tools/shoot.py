#!/usr/bin/env python3
"""Makes the manual's screenshot: runs the paint example's demo on the
virtual display and turns the picture it saves into a PNG.

  shoot.py RUNTIME EXAMPLES OUTPUT.png
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_programs import read_bmp  # noqa: E402


def write_png(path, w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    runtime, examples, output = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    work = tempfile.mkdtemp(prefix="ombshot-")
    try:
        shutil.copy(os.path.join(examples, "paint.ombsrc"), work)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        subprocess.run([runtime, "--nosound", "paint.ombsrc", "demo"], cwd=work, env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=60)
        w, h, pixel = read_bmp(os.path.join(work, "paint.bmp"))
        os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
        write_png(output, w, h, pixel)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
