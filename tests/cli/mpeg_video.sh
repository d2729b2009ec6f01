#!/bin/sh
# MPEG playback from programs, with clips made by ffmpeg (see mpeg_video.py).
# usage: mpeg_video.sh <ombrun> <tests dir>
command -v ffmpeg >/dev/null 2>&1 || { echo "FAIL: ffmpeg is not installed"; exit 1; }
exec timeout -k 5 100 /usr/bin/python3 "$2/cli/mpeg_video.py" "$1"
