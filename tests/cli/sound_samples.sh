#!/bin/sh
# Sound as the mixer really plays it, captured with SDL's disk audio driver:
# pitch-shifted copies sample by sample, a bank over a sound's samples,
# copies that outlive their source, savesound read back.
# The cases are in sound_capture.py; needs python3 and sox.
# usage: sound_samples.sh <ombrun> <tests dir>
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
exec "$PY" "$2/cli/sound_capture.py" "$1" samples
