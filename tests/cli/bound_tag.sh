#!/bin/sh
# Bound programs on the real executable: a copy with program text and tag
# appended runs that text; an untagged copy looks for <name>.ombsrc; a tag
# without an offset stops the start with status 2.
# usage: bound_tag.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

expect() {
  name=$1; want_status=$2; want_out=$3; status=$4
  if [ "$status" != "$want_status" ]; then
    echo "FAIL $name: status $status, expected $want_status"; fail=1
  fi
  if [ "$(cat out.txt)" != "$want_out" ]; then
    echo "FAIL $name: stdout was:"; cat out.txt; fail=1
  fi
}

cp "$RT" game
size=$(wc -c < game)
printf 'print "bound " + "ok"\nprint 6 * 7\n' >> game
printf '//%08d   bind\n' "$size" >> game
./game > out.txt 2> err.txt
expect bound 0 "$(printf 'tagoffset:%d\nbound ok\n42' "$size")" $?

cp "$RT" plain
printf 'print "from the ombsrc file"\n' > plain.ombsrc
./plain > out.txt 2> err.txt
expect untagged 0 "from the ombsrc file" $?

cp "$RT" broken
printf '//xxxxxxxx   bind\n' >> broken
./broken > out.txt 2> err.txt
expect corrupt 2 "tagoffset:0" $?
grep -q "Tag in ./broken is corrupt 0" err.txt || { echo "FAIL corrupt: stderr"; cat err.txt; fail=1; }

exit $fail
