#!/bin/sh
# The main job without a display: one line says so, then the text example
# runs and the job ends; it never starts the game where nobody can see it.
# usage: run_main.sh <ombrun> <tests dir>
BUILD=$(dirname "$(readlink -f "$1")")
SRC=$(readlink -f "$2/..")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$SRC" || exit 1
unset SDL_VIDEODRIVER
# A display that is set but does not answer counts as none; so does a
# driver other than X11 (the game would run unseen on it).
for case_ in "unset" "dead :9876" "driver :9876"; do
  name=${case_%% *}
  (
    case $name in
      unset) unset DISPLAY ;;
      dead) DISPLAY=${case_#* } && export DISPLAY ;;
      driver) DISPLAY=${case_#* } SDL_VIDEODRIVER=dummy && export DISPLAY SDL_VIDEODRIVER ;;
    esac
    timeout -k 2 20 sh scripts/run-main.sh "$BUILD"
  ) >"$work/out" 2>"$work/err"
  status=$?
  [ $status = 0 ] || { echo "FAIL $name: status $status"; cat "$work/err"; fail=1; }
  head -1 "$work/out" | grep -q '^No display answers (DISPLAY is .*): running the text example examples/hello.ombsrc instead of the game\.$' ||
    { echo "FAIL $name: first line:"; head -1 "$work/out"; fail=1; }
  sed 1d "$work/out" >"$work/rest"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BUILD/ombrun" examples/hello.ombsrc >"$work/want" 2>/dev/null
  cmp -s "$work/want" "$work/rest" || { echo "FAIL $name: the example's output differs:"; diff "$work/want" "$work/rest"; fail=1; }
  [ -s "$work/want" ] || { echo "FAIL: the example printed nothing"; fail=1; }
done
[ $fail = 0 ] && echo "run-main: all checks passed"
exit $fail
