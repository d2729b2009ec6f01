#!/bin/sh
# Sound as the mixer really plays it, captured with SDL's disk audio driver:
# OGG and MIDI music play and halt, a fade reaches silence in the time
# asked, sounds and music from a zip archive.
# The cases are in sound_capture.py; needs python3 and sox.
# usage: sound_music.sh <ombrun> <tests dir>
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
exec "$PY" "$2/cli/sound_capture.py" "$1" music
