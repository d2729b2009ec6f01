#!/bin/sh
# The bind command as a user runs it: a program bound to a copy of the
# run-time runs under the copy's name and sees its arguments; a missing or
# empty program, an existing output (unless -f) and an output named like the
# run-time are refused, leaving nothing behind; a program whose last line has
# no line feed and a run-time that is itself a bound copy bind correctly.
# usage: bind_command.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
BIND=$(dirname "$RT")/ombbind
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
size=$(wc -c <"$RT" | tr -d ' ')

check() { # check <name> <condition...>
  name=$1
  shift
  "$@" || { echo "FAIL $name"; fail=1; }
}
same() { # same <name> <expected file> <actual file>
  cmp -s "$2" "$3" || { echo "FAIL $1:"; diff "$2" "$3"; fail=1; }
}

cat >show.ombsrc <<'P'
print "argc "; argc()
for i = 0 to argc() - 1
  print i; "="; argv(i)
next
P
mkdir out
sh "$BIND" -r "$RT" show.ombsrc out/shower >bind.out 2>bind.err
check "bind status" [ $? = 0 ]
check "bind prints what it made" grep -q "made out/shower ([0-9]* bytes): show.ombsrc bound to $RT at offset $size" bind.out
check "bind is silent on stderr" [ ! -s bind.err ]
check "output is executable" [ -x out/shower ]
printf '//%08d   bind\n' "$size" >want.tag
tail -c 18 out/shower >got.tag
same "tag" want.tag got.tag
head -c "$size" out/shower | cmp -s - "$RT" || { echo "FAIL image differs from the run-time"; fail=1; }

# Run under another name, from another directory, with options mixed in.
cp out/shower "$work/renamed"
(cd out && "$work/renamed" one --nosound two) >run.out 2>run.err
check "bound program status" [ $? = 0 ]
printf 'tagoffset:%s\nargc 4\n0=ombrun\n1=%s\n2=one\n3=two\n' "$size" "$work/renamed" >want.out
same "bound program output" want.out run.out

# refuse <name> <message part> -- bind arguments...
refuse() {
  name=$1 msg=$2
  shift 3
  sh "$BIND" -r "$RT" "$@" >r.out 2>r.err
  st=$?
  check "$name: status $st" [ $st = 1 ]
  check "$name: message" grep -q "$msg" r.err
  check "$name: nothing on stdout" [ ! -s r.out ]
}
: >empty.ombsrc
echo 'print "old"' >keep
cp keep keep.orig
refuse missing "program 'nosuch.ombsrc' not found" -- nosuch.ombsrc out/x
refuse empty "program 'empty.ombsrc' is empty" -- empty.ombsrc out/x
refuse directory "program 'out' is not a regular file" -- out out/x
refuse existing "output 'keep' exists already (use -f to replace it)" -- show.ombsrc keep
refuse own-name "ends in \"ombrun\"" -- show.ombsrc out/myOMBRUN
refuse no-directory "directory 'nodir' for the output does not exist" -- show.ombsrc nodir/x
check "refusals leave no output" [ ! -e out/x ] && [ ! -e out/myOMBRUN ]
same "existing output untouched" keep.orig keep
check "no temporary files left" [ "$(ls -A out)" = "shower" ]

# -f replaces; the last line needs no line feed; binding to a bound copy
# uses only its image, so the old program is not run.
printf 'print "second"' >noeol.ombsrc
sh "$BIND" -f -r out/shower noeol.ombsrc keep >/dev/null 2>bind.err
check "-f status" [ $? = 0 ]
./keep >run.out 2>run.err
printf 'tagoffset:%s\nsecond\n' "$size" >want.out
same "rebound program output" want.out run.out
check "rebound size" [ "$(wc -c <keep | tr -d ' ')" = $((size + 15 + 18)) ]

# Without -r the run-time beside the command is used.
cp "$BIND" "$RT" .
sh ./ombbind noeol.ombsrc beside >bind.out 2>&1
check "default run-time: $(cat bind.out)" grep -q "bound to ./ombrun at offset $size" bind.out

[ $fail = 0 ] && echo "bind command: all checks passed"
exit $fail
