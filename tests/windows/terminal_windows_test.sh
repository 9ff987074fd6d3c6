#!/usr/bin/env bash
# The terminal forms under a terminal of tmux's own: the wait and gauge lines drawn in place and
# cleared on close, the password read with echo off ("*" for each character, Backspace, Escape),
# and the terminal's settings back afterwards.
# terminal_windows_test.sh MERVANT: the command line program.
set -euo pipefail
mervant="$1"
command -v tmux >/dev/null || { echo "skipped: no tmux"; exit 77; }
work="$(mktemp -d)"
server="mervant-test-$$"
tmux_() { tmux -L "$server" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
check() {  # check NAME CONDITION...
  local name="$1"
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
screen() { tmux_ capture-pane -t t -p; }
shows() { screen | grep -q -- "$1"; }
showsLine() { screen | grep -qx -- "$1"; }
# Waits until the screen shows the pattern (up to 3 s).
await() {
  for _ in $(seq 150); do
    screen | grep -q -- "$1" && return 0
    sleep 0.02
  done
  return 1
}
# Waits until the screen no longer shows the pattern (up to 3 s).
await_gone() {
  for _ in $(seq 150); do
    screen | grep -q -- "$1" || return 0
    sleep 0.02
  done
  return 1
}
# A screen that never comes ends the test with what the screen showed.
await_or_fail() {
  await "$1" && return 0
  echo "FAILED: the screen never showed $1:"
  screen
  exit 1
}

tmux_ new-session -d -s t -x 100 -y 30 "env -i PATH=$PATH TERM=xterm bash --norc --noprofile"
tmux_ send-keys -t t "PS1='$ '; clear" Enter
await_or_fail '^\$'

# The wait text and the gauge while a script runs: one area, redrawn in place.
printf '%s\n' 'WAITWINDOW "Daten werden gelesen" "Datei 3 von 7"' 'GAUGEWINDOW "&Kopieren" 10' \
  'GAUGEWINDOW "&Kopieren" 55' 'WWAITWINDOW Sichern "" ""' >"$work/script"
tmux_ send-keys -t t "clear; (cat $work/script; while [ ! -e $work/go ]; do sleep 0.02; done) | $mervant --toolkit=terminal --batch >/dev/null; echo done" Enter
await_or_fail 'Kopieren \[#\{22\}-\{18\}\]  55%'
await_or_fail 'Sichern'  # the last line of the script, drawn after the gauge
check "the wait text replaced in place" test "$(screen | grep -c 'Sichern\|Daten\|Datei')" -eq 1
check "one gauge line" test "$(screen | grep -c 'Kopieren')" -eq 1
touch "$work/go"
await_or_fail '^done'
check "both cleared on close" test "$(screen | grep -c 'Sichern\|Kopieren')" -eq 0

# The password: a star for each character, Backspace, Enter; then Escape.
tmux_ send-keys -t t "clear; $mervant --toolkit=terminal PASSWORD 'Geh\\xe4\\xdf'; stty -a | grep -q ' echo ' && echo echo-on || echo echo-off" Enter
await_or_fail 'Passswort eingeben'
tmux_ send-keys -t t -l 'Gehäxß'
tmux_ send-keys -t t BSpace
tmux_ send-keys -t t BSpace
tmux_ send-keys -t t -l 'ß'
await_or_fail 'Abbruch): \*\*\*\*\*$'
check "five stars after two taken back" shows 'Abbruch): \*\*\*\*\*$'
tmux_ send-keys -t t Enter
await_or_fail '^echo-o'
check "Gehäß matches" showsLine true
check "echo is on again" showsLine echo-on

# The screen cleared first: the prompt still showing from above would let the keys go out before
# the second prompt reads them.
tmux_ send-keys -t t "clear" Enter
await_gone 'Passswort eingeben' || { echo "FAILED: the screen was not cleared"; exit 1; }
tmux_ send-keys -t t "clear; $mervant --toolkit=terminal PASSWORD geheim; stty -a | grep -q ' echo ' && echo echo-on || echo echo-off" Enter
await_or_fail 'Passswort eingeben'
tmux_ send-keys -t t -l 'geheim'
tmux_ send-keys -t t Escape
await_or_fail '^echo-o'
check "Escape gives false" showsLine false
check "echo is on again after Escape" showsLine echo-on

echo "terminal forms: $failures failed"
[ "$failures" -eq 0 ]
