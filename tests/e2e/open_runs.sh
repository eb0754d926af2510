#!/usr/bin/env bash
# Several runs from the command line: the first is shown; the switcher above the chamber
# shows another and back, each at the step it was left at; a shown run rewritten on disk
# is read again. The runs share a file name, as a simulator writes them: each is named by
# its folder too.
source "$(dirname "$0")/lib.sh"
mkdir "$WORK/r1" "$WORK/r2"
"$BUILD/varnok-generate" "$WORK/r1/out.xlsx" 40 || fail "generator failed"
"$BUILD/varnok-generate" "$WORK/r2/out.xlsx" 25 || fail "generator failed"
start_viewer r1/out.xlsx r2/out.xlsx
wait_title "r1/out.xlsx, step 1/40$"
press End
wait_title "r1/out.xlsx, step 40/40$"
# The switcher's list: the second line is r2/out.xlsx.
click 500 56
click 420 110
wait_title "r2/out.xlsx, step 1/25$"
press Right
wait_title "r2/out.xlsx, step 2/25$"
click 500 56
click 420 86
wait_title "r1/out.xlsx, step 40/40$"
# Rewritten with fewer steps (as the simulator writes: a new file put in its place).
"$BUILD/varnok-generate" "$WORK/r1/new.xlsx" 30 && mv "$WORK/r1/new.xlsx" "$WORK/r1/out.xlsx" || fail "generator failed"
wait_title "r1/out.xlsx, step 30/30$" 10
grep -q "reloaded: 30 steps" "$WORK/stdout.txt" || fail "no reload in the log: $(tail -5 "$WORK/stdout.txt")"
# A name of the user's own, from the Open runs list: the title takes it, the settings keep it.
click 30 21                        # the Load tab
click 519 279                      # "Name" on r1's line
press ctrl+a
type_text "granite AFC"
press Return
wait_title "granite AFC, step 30/30$"
press Escape
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
grep -q '"name": "granite AFC"' "$HOME/.config/varnok-visualizer/settings.json" || fail "the name is not kept"
echo "ok"
