#!/bin/sh
# The main job: the delivered game when it has been built, else the example.
BUILD=${1:-build}
if [ -x "$BUILD/ombgame" ]; then
  exec "$BUILD/ombgame"
fi
exec "$BUILD/ombrun" examples/hello.ombsrc
