#!/bin/sh
# The debugger's watch inside a sub, in a real window on a private Xvfb
# server: locals and a global shown with their kind and the sub's name, a
# static array element chosen at the prompt, a dynamic one from prompts
# ended by an empty entry, and a wrong index count whose report opens a
# nested debugger over the open one; after both are left with F5 the
# program runs on.
# Needs the packages xvfb, xauth, xdotool and imagemagick.
# usage: xvfb_debugger_watch.sh <ombrun> <tests dir>
RT=$(readlink -f "$1")
TESTS=$(readlink -f "$2")
fail=0
. "$TESTS/cli/lib/xvfb.sh"
start_xvfb
. "$TESTS/cli/lib/strip.sh"

# Line numbers matter: the listing shows lines 10 to 12 around the stop.
cat >prog.ombsrc <<'EOF2'
setcaption("ombdebugwatch")
ink(rgb(0, 0, 255))
bar(0, 0, 639, 479)
a = 1
dim s[3]
s[2] = 42
dim d[]
d["k"] = "val"
d["k", "m"] = "two keys"
sub halt(n)
  twice = n * 2
  stop()
end sub
halt(3)
print "after stop"
EOF2

open_window prog.ombsrc ombdebugwatch out.txt err.txt

# Poll for a row, failing with what it shows.
poll_row() {
  wait_row "$1" "$2" "$3" || { echo "FAIL ($4): row $1 reads '$(row "$1" "$2")', expected '$3'"; fail=1; }
}

wait_row 3 $RED "  stop()" || { echo "FAIL: stop in a sub did not open the debugger ($(row 3 $RED))"; fail=1; }
expect_row 1 $WHITE "sub halt(n)" "listing two lines before the stop"
expect_row 2 $WHITE "  twice = n * 2" "listing one line before the stop"

# Inside a sub each watch names the kind and the sub.
press F4
answer n
poll_row 2 $WHITE "variable halt.n:3" "watch of a parameter"
press F4
answer twice
poll_row 2 $WHITE "variable halt.twice:6" "watch of a local"
press F4
answer a
poll_row 2 $WHITE "variable halt.a:1" "watch of a program-level variable"
press F4
answer nothere
poll_row 2 $WHITE "halt.nothere:not found" "watch of an unknown name in a sub"

# Without a bracket list: one prompt per index of a static array ...
press F4
answer s
answer 2
poll_row 4 $WHITE "array halt.s:42" "static element chosen at the prompt"
expect_row 2 $WHITE "static array:indexes 1, elements 4" "static array header"
expect_row 3 $WHITE ":select element of array >2" "index prompt"

# ... and prompts until an empty entry for a dynamic one.
press F4
answer d
answer k
answer m
answer ""
poll_row 5 $WHITE "array halt.d:two keys" "dynamic element chosen at the prompts"
expect_row 2 $WHITE "dinamic array::select element of array >k" "first key prompt"
expect_row 3 $WHITE ":select element of array >m" "second key prompt"
expect_row 4 $WHITE ":select element of array >" "empty entry ending the keys"

# A wrong index count is reported with the count entered, and the report
# opens a nested debugger, which can watch in turn.
press F4
answer 's[1,2,3,4,5]'
wait_row 3 $RED "  stop()" || { echo "FAIL: the report did not open a nested debugger ($(row 3 $RED))"; fail=1; }
grep -q 'getStaticIndex: array s expects 1 indexes, not 5' err.txt ||
  { echo "FAIL: the wrong index count is not reported as entered"; cat err.txt; fail=1; }
press F4
answer n
poll_row 2 $WHITE "variable halt.n:3" "watch in the nested debugger"
# F5 leaves the nested one; the outer watch ends its own line, still open.
press F5
wait_row 1 $WHITE "array halt.s:" || { echo "FAIL: the outer watch did not end its line ($(row 1 $WHITE))"; fail=1; }
expect_row 0 $BLACK "F5 Run|F6 Step|F4 Watch|Ctrl+c Exit" "key line of the outer debugger"
[ -s out.txt ] && { echo "FAIL: the program ran on while the outer debugger was open"; fail=1; }

press F5
program_ends 5
[ "$status" = "0" ] || { echo "FAIL: exit status $status after F5, expected 0"; cat err.txt; fail=1; }
[ "$(cat out.txt)" = "after stop" ] || { echo "FAIL: standard output:"; cat out.txt; fail=1; }

[ "$fail" = 0 ] && echo "xvfb debugger watch: all checks passed"
exit $fail
