#!/bin/sh
# Sound with the mixer closed:
# with --nosound or no device every routine answers at once with its warning,
# never reaching the mixer.
# The cases are in sound_capture.py; needs python3 and sox.
# usage: sound_nosound.sh <ombrun> <tests dir>
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
exec "$PY" "$2/cli/sound_capture.py" "$1" nosound
