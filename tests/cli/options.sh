#!/bin/sh
# The command line as the user sees it: information options, the usage line,
# a missing program and their exit statuses, on the real executable.
# usage: options.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# check <name> <want status> <want stdout file> <want stderr file> -- command...
check() {
  name=$1; want_status=$2; want_out=$3; want_err=$4; shift 5
  "$@" >out.txt 2>err.txt
  status=$?
  if [ "$status" != "$want_status" ]; then
    echo "FAIL $name: status $status, expected $want_status"; fail=1
  fi
  if ! cmp -s out.txt "$want_out"; then
    echo "FAIL $name: stdout differs"; diff "$want_out" out.txt | head -20; fail=1
  fi
  if [ "$want_err" != "-" ] && ! cmp -s err.txt "$want_err"; then
    echo "FAIL $name: stderr differs"; diff "$want_err" err.txt | head -20; fail=1
  fi
}

printf 'Ombrel runtime(ombrun) release  20070714\n' > version.txt
printf 'Ombrel runtime(ombrun) release  20070714\n syntax: ombrun [option] foo.ombsrc \n Options:\n --nosound  : disable sound\n --nosocket : disable socket commands\n --nodefaults : disable creation of default display\n --debug    : start the program step by step\n --version  : software version\n --license  : license of software\n --copyright: credits of software\n --help     : this help\n' > help.txt
printf 'Ombrel runtime (ombrun) syntax: ombrun program.ombsrc\n' > usage.txt
printf 'debugger disabled\nOmbrel runtime(ombrun) release  20070714\n' > nodebug-version.txt
printf 'Ombrel runtime(ombrun) is free software under the MIT License\n' > license.txt
printf 'Ombrel runtime(ombrun) (c) the Ombrel authors\n' > copyright.txt
printf '\nInitialization error\nnothere.ombsrc: file not found ....\n' > notfound-err.txt
printf 'Initialization error\nnothere.ombsrc: file not found ....\n' > notfound-file.txt
: > empty.txt

check version 0 version.txt empty.txt -- "$RT" --version
check version-any-case 0 version.txt empty.txt -- "$RT" --VERSION
check version-before-help 0 version.txt empty.txt -- "$RT" --version --help
check help 0 help.txt empty.txt -- "$RT" --help
check license 0 license.txt empty.txt -- "$RT" --license
check copyright 0 copyright.txt empty.txt -- "$RT" --CopyRight
check nodebug-then-version 0 nodebug-version.txt empty.txt -- "$RT" --nodebug --version
check usage 0 usage.txt empty.txt -- "$RT"
check usage-after-options 0 usage.txt empty.txt -- "$RT" --nosound -x --whatever
check not-found 2 empty.txt notfound-err.txt -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$RT" nothere.ombsrc
if ! cmp -s Ombrel.err notfound-file.txt; then echo "FAIL not-found: error file differs"; fail=1; fi

# The error file of an earlier run is removed at start.
echo stale > Ombrel.err
"$RT" --version >/dev/null
if [ -e Ombrel.err ]; then echo "FAIL stale error file kept"; fail=1; fi

# Under another name without a bound program or a program beside it.
cp "$RT" game
printf '\nInitialization error\nUnable to open file ./game.ombsrc\n\nInitialization error\nFile not found\n' > nofile-err.txt
printf 'Initialization error\nFile not found\n' > nofile-file.txt
check copy-without-program 255 empty.txt nofile-err.txt -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./game
if ! cmp -s Ombrel.err nofile-file.txt; then echo "FAIL copy-without-program: error file differs"; fail=1; fi

# Names shorter than six characters never count as the run-time's own name.
cp "$RT" run
check short-name 255 empty.txt - -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./run
if ! grep -q "File not found" err.txt; then echo "FAIL short-name: no message"; fail=1; fi

# A name that only ends in the run-time's name is its own name.
cp "$RT" MYOMBRUN
check own-name-suffix 0 usage.txt empty.txt -- ./MYOMBRUN

# The table holds 32 words under the run-time's own name; later words are
# not seen.  Under another name two slots stay free for the rewrite.
printf 'print argc()\nprint argv(30)\nprint argv(31)\n' > many.ombsrc
printf '32\nw29\nw30\n' > many-own.txt
words=""
for i in $(seq 1 40); do words="$words w$i"; done
check table-capacity 0 many-own.txt - -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$RT" many.ombsrc $words
cp "$RT" many
printf '31\nw29\n\n' > many-other.txt
check table-capacity-bound 0 many-other.txt - -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./many $words

# With no sound device or server anywhere, the start-up says so in the two
# warning lines alone (no library noise) and the program runs.
if [ ! -e /dev/snd ] && [ ! -e /dev/dsp ] && [ -z "${PULSE_SERVER:-}" ] && \
   [ ! -e "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
  printf 'print "ran"\n' > quiet.ombsrc
  printf 'ran\n' > quiet-out.txt
  printf "Warning: Can't set 44100 Hz 16-bit stereo audio\n- Reason: No available audio device\n" > quiet-err.txt
  check no-audio-device 0 quiet-out.txt quiet-err.txt -- env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=dummy "$RT" quiet.ombsrc
  check no-audio-nosound 0 quiet-out.txt empty.txt -- env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=dummy "$RT" --nosound quiet.ombsrc
else
  echo "skipped: this machine has a sound device"
fi

[ $fail = 0 ] && echo "all command-line checks passed"
exit $fail
