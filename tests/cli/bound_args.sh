#!/bin/sh
# The command line a program sees when the run-time is started under another
# name: "ombrun" in front, the executable's path next, then the user's words
# (options removed), all within reach of argc/argv/command; and the working
# directory, which follows slot 1 only when it holds an absolute path.
# usage: bound_args.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cat > show.txt <<'EOF'
print argc(); " "; command()
for i = 0 to 4
  print i; "="; argv(i); "|"; command(i + 1)
next
print dir()
EOF

mkdir -p bin/sub
cp "$RT" bin/game
size=$(wc -c < bin/game)
cat show.txt >> bin/game
printf '//%08d   bind\n' "$size" >> bin/game
# The same copy without a tag, its program in a file beside it.
cp "$RT" bin/plain
cp show.txt bin/plain.ombsrc

# case <name> <expected stdout, \n-separated> -- command...
case_() {
  name=$1; want=$2; shift 3
  (cd "$here" && "$@") > out.txt 2> err.txt
  status=$?
  printf "$want\n" > want.txt
  if [ $status != 0 ]; then echo "FAIL $name: status $status"; cat err.txt; fail=1; fi
  if ! cmp -s out.txt want.txt; then
    echo "FAIL $name: stdout differs"; diff want.txt out.txt; fail=1
  fi
}

here=$work
tag="tagoffset:$size\n"
case_ bound-args "${tag}4 4\n0=ombrun|ombrun\n1=bin/game|bin/game\n2=a|a\n3=b|b\n4=|\n$work" \
  -- bin/game a -q b
case_ bound-no-args "${tag}2 2\n0=ombrun|ombrun\n1=$work/bin/game|$work/bin/game\n2=|\n3=|\n4=|\n$work/bin" \
  -- "$work/bin/game"
case_ bound-absolute-args "${tag}3 3\n0=ombrun|ombrun\n1=$work/bin/game|$work/bin/game\n2=x|x\n3=|\n4=|\n$work" \
  -- "$work/bin/game" --nosound x
# The derived program name goes after the last word, out of the program's view.
case_ plain-args "3 3\n0=ombrun|ombrun\n1=bin/plain|bin/plain\n2=z|z\n3=|\n4=|\n$work" \
  -- bin/plain z
here=$work/bin
case_ plain-no-args "2 2\n0=ombrun|ombrun\n1=./plain|./plain\n2=|\n3=|\n4=|\n$work/bin" \
  -- ./plain

# Under its own name: a program named by an absolute path runs in its own
# directory (its relative include is found there); a relative name leaves
# the working directory alone.
printf 'print "part"\n' > bin/sub/part.inc
printf 'include "part.inc"\nprint argc(); " "; argv(1); " "; argv(2)\nprint dir()\n' > bin/sub/abs.ombsrc
printf 'print argv(1)\nprint dir()\n' > bin/sub/rel.ombsrc
here=$work
case_ own-absolute "part\n3 $work/bin/sub/abs.ombsrc w\n$work/bin/sub" -- "$RT" "$work/bin/sub/abs.ombsrc" w
case_ own-relative "bin/sub/rel.ombsrc\n$work" -- "$RT" --nosocket bin/sub/rel.ombsrc

[ $fail = 0 ] && echo "all argument-table checks passed"
exit $fail
