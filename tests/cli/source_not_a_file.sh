#!/bin/sh
# Program text that cannot be read as a file: a program path or an include
# naming a directory, and a zipped include whose member cannot be written
# out (its name is too long for the file system).  Each gets its report; the
# program path ends the run, the includes let the program carry on.
# usage: source_not_a_file.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

long=$(printf '%0300d' 0 | tr 0 a).ombsrc
mkdir adir
python3 - "$long" <<'PY' || exit 1
import sys, zipfile
with zipfile.ZipFile("long.zip", "w") as z:
    z.writestr(sys.argv[1], 'print "never"\n')
    z.writestr("ok.ombsrc", 'print "ok"\n')
PY
{
  echo 'print 1'
  echo "zipinclude \"long.zip\", \"$long\""
  echo 'print 2'
  echo 'zipinclude "long.zip", "ok.ombsrc"'
  echo 'include "adir"'
  echo 'print 3'
} > prog.ombsrc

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
  if ! cmp -s err.txt "$want_err"; then
    echo "FAIL $name: stderr differs"; diff "$want_err" err.txt | head -20; fail=1
  fi
}

: > empty.txt
printf '\nInitialization error\nUnable to open file adir\n\nInitialization error\nFile not found\n' > dir-err.txt
check program-is-directory 255 empty.txt dir-err.txt -- "$RT" adir
printf 'Initialization error\nFile not found\n' > dir-file.txt
if ! cmp -s Ombrel.err dir-file.txt; then echo "FAIL program-is-directory: error file differs"; fail=1; fi

printf '1\nError in zipfile: could not write %s: File name too long\n2\nok\n3\n' "$long" > inc-out.txt
printf '\nInitialization error\nUnable to open file adir\n' > inc-err.txt
check includes 0 inc-out.txt inc-err.txt -- "$RT" prog.ombsrc
exit $fail
