#!/bin/sh
# The main job: the delivered game in a window when a display answers;
# without one, a line saying so and the text example instead, so that the
# game never runs unseen.
# usage: run-main.sh [build dir]
BUILD=${1:-build}
game=$(readlink -f "$BUILD/game/kardux")
example=examples/hello.ombsrc

display_answers() {
  [ -n "$DISPLAY" ] || return 1
  case ${SDL_VIDEODRIVER:-x11} in x11) ;; *) return 1 ;; esac
  command -v xdpyinfo >/dev/null 2>&1 || return 0
  timeout 5 xdpyinfo >/dev/null 2>&1
}

if [ -x "$game" ] && display_answers; then
  # Started by its absolute path, the game runs in its own directory,
  # where its pictures, sounds and font lie.
  SDL_VIDEODRIVER=x11 exec "$game"
fi
if [ ! -x "$game" ]; then
  echo "The game has not been built ($BUILD/game/kardux is missing): running the text example $example instead."
else
  echo "No display answers (DISPLAY is ${DISPLAY:-not set}): running the text example $example instead of the game."
fi
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$BUILD/ombrun" "$example"
