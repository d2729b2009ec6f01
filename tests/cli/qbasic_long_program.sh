#!/bin/sh
# A QBasic-mode program far longer than the C stack could walk statement by
# statement: it must run to its end with the same order, flags and line ids
# as a short one, and finish or end cleanly (also in the sanitizer tree).
# usage: qbasic_long_program.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# A small stack, so that a walk recursing once per statement shows at once;
# an unlimited one would hide it.
ulimit -s 1024 2>/dev/null

n=40000
# program <file> <last main-level statement>
program() {
  {
    echo 'option qbasic'
    echo 'x = 0'
    yes 'x = x + 1' | head -n "$n"
    echo 'for i = 1 to 10'
    echo '  if i = 3 then'
    echo '    exit for'
    echo '  end if'
    echo 'next'
    echo 'print x; " "; i'
    echo 'print y'
    echo 'later(x)'
    echo "$2"
    echo 'print "last"'
    echo 'sub later(v)'
    echo '  print "later "; v * 2'
    echo 'end sub'
  } > "$1"
}

# check <name> <program> <want stdout>
check() {
  "$RT" "$2" > out.txt 2> err.txt
  status=$?
  printf "$3" > want-out.txt
  printf 'File "%s" , line %s\nRuntime error: the value of y is undefined\nprint y\n' "$2" $((n + 9)) > want-err.txt
  if [ "$status" != 0 ]; then echo "FAIL $1: status $status"; head -c 2000 err.txt; fail=1; fi
  if ! cmp -s out.txt want-out.txt; then echo "FAIL $1: stdout"; diff want-out.txt out.txt | head; fail=1; fi
  if ! cmp -s Ombrel.err want-err.txt; then echo "FAIL $1: error file"; diff want-err.txt Ombrel.err | head; fail=1; fi
}

# Run to the end of the text: the whole chain is then freed as well.
program finish.ombsrc 'print "next"'
check finish finish.ombsrc "$n 3\n\nlater $((n * 2))\nnext\nlast\n"
# END in the middle: nothing after it runs, and the exit is clean.
program end.ombsrc 'end'
check end end.ombsrc "$n 3\n\nlater $((n * 2))\n"
exit $fail
