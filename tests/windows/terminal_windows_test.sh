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

# The command's own answers on the same terminal scroll above the area, which keeps the bottom
# rows; closed, the rows are cleared and the output goes on below the answers.
printf '%s\n' 'WAITWINDOW Sichern ""' 'GAUGEWINDOW Kopieren 0' 'BOOLSTR 1' 'GAUGEWINDOW Kopieren 37' 'BOOLSTR 0' >"$work/answers"
for i in $(seq 40); do echo 'BOOLSTR 1' >>"$work/answers"; done
echo 'GAUGEWINDOW Kopieren 80' >>"$work/answers"
rm -f "$work/go"
tmux_ send-keys -t t "clear; (cat $work/answers; while [ ! -e $work/go ]; do sleep 0.02; done; printf 'CLOSEGAUGE\\nCLOSEWAIT\\n') | $mervant --toolkit=terminal --batch; echo finished" Enter
await_or_fail 'Kopieren \[#\{32\}-\{8\}\]  80%'
check "the gauge on the last row" test "$(screen | sed -n 30p | grep -c 'Kopieren')" -eq 1
check "the wait text on the row above" test "$(screen | sed -n 29p | tr -d ' ')" = "Sichern"
check "one gauge line among the answers" test "$(screen | grep -c 'Kopieren')" -eq 1
check "the answers scrolled above the area" test "$(screen | sed -n 1,28p | grep -c '^TRUE$')" -ge 20
touch "$work/go"
await_or_fail '^finished'
check "the area cleared on close" test "$(screen | grep -c 'Sichern\|Kopieren')" -eq 0
check "the output goes on below the answers" test "$(screen | grep -B4 '^finished' | grep -c '^TRUE$')" -ge 1

# Ended by Ctrl-C while the area holds the bottom rows, the command gives them back: what comes
# after scrolls down to the last row again.
tmux_ send-keys -t t "clear; printf 'GAUGEWINDOW Kopieren 50\\nDELAY 30000\\n' | $mervant --toolkit=terminal --batch" Enter
await_or_fail 'Kopieren \[#\{20\}'
tmux_ send-keys -t t C-c
tmux_ send-keys -t t "seq 1 40; echo after-interrupt" Enter
await_or_fail '^after-interrupt'
check "no gauge left after Ctrl-C" test "$(screen | grep -c 'Kopieren')" -eq 0
check "the output reaches the last rows again" test "$(screen | sed -n 29p)" = "after-interrupt"

# A dumb terminal gets plain lines: no sequences, no question to the terminal (what the terminal
# is sent is logged by tmux).
tmux_ pipe-pane -t t -o "cat >>$work/sent"
tmux_ send-keys -t t "clear; printf 'GAUGEWINDOW Kopieren 10\\nGAUGEWINDOW Kopieren 20\\nCLOSEGAUGE\\n' | TERM=dumb $mervant --toolkit=terminal --batch; echo dumb-done" Enter
await_or_fail '^dumb-done'
tmux_ pipe-pane -t t
check "plain gauge lines, one for each value shown" test "$(screen | grep -c '^Kopieren \[')" -eq 3
check "no cursor query, no saved cursor, no scroll region" test "$(grep -c $'\e\\[6n\\|\e7\\|\e\\[1;' "$work/sent")" -eq 0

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

# --help and the man page tell that the modeless windows outlive a call only in --batch.
check "--help says the windows stay open only in --batch" sh -c "'$mervant' --help | grep -q 'stay open only in --batch'"
check "the man page says so too" grep -q 'stay open only in' "$(dirname "$0")/../../docs/mervant.1"

echo "terminal forms: $failures failed"
[ "$failures" -eq 0 ]
