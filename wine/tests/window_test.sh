#!/usr/bin/env bash
# The windowed 16-bit program under Wine on the tests' X server: while its JANEIN box is open the
# box must stand over the program's window and the window must go on repainting, as during DELAY
# and WAITEXEC after it; the box is answered with the key J. Leaves a screenshot of the two in BUILD_DIR/wine-program-with-box.png.
#   window_test.sh BUILD_DIR WORK_DIR   (from wine_run.sh, in WORK_DIR)
set -euo pipefail
build="$1"
work="$2"
export DISPLAY="$MERVANT_TEST_DISPLAY"
# A plain window manager draws the title bars; it places each window where the program asks.
printf '%s\n' NoGrabServer 'UsePPosition "on"' RandomPlacement 'BorderWidth 1' \
  'TitleFont "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1"' 'MenuFont "fixed"' 'IconFont "fixed"' \
  'ResizeFont "fixed"' 'IconManagerFont "fixed"' >"$work/twmrc"
HOME="$work" twm -f "$work/twmrc" >/dev/null 2>&1 &
window_manager=$!
sleep 0.3
trap 'kill "$window_manager" 2>/dev/null || true' EXIT
cp "$build/window_program.exe" "$work/"
timeout 120 "$wine_program" window_program.exe 2>stderr.txt </dev/null &
program=$!

# wait_for_window NAME: the id of the first window whose name starts so, polled every 20 ms.
wait_for_window() {
  local id="" tries=0
  while [ -z "$id" ] && [ $tries -lt 1500 ]; do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] || sleep 0.02
    tries=$((tries + 1))
  done
  [ -n "$id" ] || { echo "no window $1 appeared" >&2; cat stderr.txt >&2; return 1; }
  echo "$id"
}
wait_for_window "^Auftragsverwaltung" >/dev/null
box="$(wait_for_window "^Best")"
# The program's own box from its timer, inside the question: answered first, with Return.
inner="$(wait_for_window "^Information")"
xdotool windowfocus --sync "$inner" key Return
while xdotool search --onlyvisible --name "^Information" >/dev/null 2>&1; do sleep 0.02; done
# A second of repaints under the question, then the picture of both.
sleep 1
import -window root -crop 900x580+190+210 "$build/wine-program-with-box.png"
xdotool windowfocus --sync "$box" key j
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; cat stderr.txt >&2; exit 1; }
cat window.out
line="$(cat window.out)"
value() { printf '%d' "0x$(sed -n "s/.*\(^\| \)$1=\([0-9a-f]*\).*/\2/p" <<<"$line")"; }
# J is yes; the window was disabled under the box, still disabled once the box inside it was
# closed, and enabled after the question; its paint handler ran
# while the box was open (a second and more), during the 1.5 s of DELAY and while WAITEXEC waited
# the second of `sleep 1`, which ended (0).
[ "$(value answer)" -eq 1 ] && [ "$(value disabled)" -eq 1 ] && [ "$(value enabled_under_question)" -eq 0 ] &&
  [ "$(value enabled_after)" -ne 0 ] &&
  [ "$(value paints_box)" -ge 5 ] && [ "$(value paints_delay)" -ge 5 ] && [ "$(value waitexec)" -eq 0 ] &&
  [ "$(value paints_waitexec)" -ge 4 ]
