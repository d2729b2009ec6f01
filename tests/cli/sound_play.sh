#!/bin/sh
# Sound as the mixer really plays it, captured with SDL's disk audio driver:
# a tone starts and stops, channel and master volumes, two channels mixed,
# pause and resume, the 3D position.
# The cases are in sound_capture.py; needs python3 and sox.
# usage: sound_play.sh <ombrun> <tests dir>
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
exec "$PY" "$2/cli/sound_capture.py" "$1" play
