#!/bin/sh
# The step debugger in loops the walker runs on its quick roads when nothing
# watches: a FOR over whole numbers whose body is one element store, and a
# WHILE of number assignments.  Under the debugger F6 stops before every
# pass's statement (a watch shows the control variable of each pass); after
# F5 the same loops run on unwatched and give the same results.
# Needs the packages xvfb, xauth, xdotool and imagemagick.
# usage: xvfb_debugger_loops.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
TESTS=$(readlink -f "$2")
fail=0
. "$TESTS/cli/lib/xvfb.sh"
start_xvfb
. "$TESTS/cli/lib/strip.sh"

cat >prog.ombsrc <<'EOF'
setcaption("ombdebugloops")
ink(rgb(0, 0, 255))
bar(0, 0, 639, 479)
dim a[5]
stop()
for i = 1 to 2
a[i] = 7
next
w = 0
while w < 2
w = w + 1
wend
print a[1] + a[2]; " "; i; " "; w
for i = 1 to 5
a[i] = 3
next
w = 0
while w < 9
w = w + 2
wend
print a[1] + a[5]; " "; i; " "; w
EOF

open_window prog.ombsrc ombdebugloops out.txt err.txt

wait_row 3 $RED "stop()" || { echo "FAIL: stop did not open the debugger ($(row 3 $RED))"; fail=1; }
# step <line> <what>: F6, then the debugger stops before that line.
step() {
  press F6
  wait_row 3 $RED "$1" || { echo "FAIL ($2): F6 stopped at '$(row 3 $RED)', expected '$1'"; fail=1; }
}
step "next" "the FOR (its line is its NEXT's)"
step "a[i] = 7" "the store, first pass"
watch i
expect_row 2 $WHITE "i:1" "the control variable, first pass"
step "a[i] = 7" "the store, second pass"
watch i
expect_row 2 $WHITE "i:2" "the control variable, second pass"
step "w = 0" "after the FOR"
step "wend" "the WHILE (its line is its WEND's)"
step "w = w + 1" "the WHILE's body, first pass"
step "w = w + 1" "the WHILE's body, second pass"
watch w
expect_row 2 $WHITE "w:1" "before the second pass's assignment"
step 'print a[1] + a[2]; " "; i; " "; w' "after the WHILE"
[ -s out.txt ] && { echo "FAIL: the program printed before F5"; fail=1; }
press F5

program_ends 10
[ "$status" = "0" ] || { echo "FAIL: exit status $status"; cat err.txt; fail=1; }
printf '14 2 2\n6 5 10\n' >expected.txt
cmp -s out.txt expected.txt || { echo "FAIL: standard output:"; cat out.txt; fail=1; }
[ "$fail" = 0 ] && echo "xvfb debugger loops: all checks passed"
exit $fail
