# An X server of our own for the tests of the real windows and the screenshots. Source it, then
#   mervant_start_xvfb     starts Xvfb on a free display number (no TCP, HOME in a temporary
#                          directory) and sets MERVANT_XVFB_DISPLAY; it ends with the shell
#   mervant_stop_xvfb      ends it now

mervant_stop_xvfb() {
  if [ -n "${MERVANT_XVFB_PID:-}" ]; then
    kill "$MERVANT_XVFB_PID" 2>/dev/null || true
    wait "$MERVANT_XVFB_PID" 2>/dev/null || true
  fi
  [ -n "${MERVANT_XVFB_HOME:-}" ] && rm -rf "$MERVANT_XVFB_HOME"
  MERVANT_XVFB_PID="" MERVANT_XVFB_HOME="" MERVANT_XVFB_DISPLAY=""
}

mervant_start_xvfb() {
  MERVANT_XVFB_HOME="$(mktemp -d)"
  local number_file="$MERVANT_XVFB_HOME/display"
  # -displayfd: Xvfb picks a free number and writes it once it accepts connections.
  HOME="$MERVANT_XVFB_HOME" Xvfb -nolisten tcp -noreset -displayfd 3 -screen 0 1280x1024x24 \
    3>"$number_file" </dev/null >/dev/null 2>&1 &
  MERVANT_XVFB_PID=$!
  trap mervant_stop_xvfb EXIT
  local tries=0
  while [ ! -s "$number_file" ] && [ $tries -lt 500 ]; do sleep 0.02; tries=$((tries + 1)); done
  if [ ! -s "$number_file" ]; then
    echo "xvfb: the X server did not start" >&2
    mervant_stop_xvfb
    return 1
  fi
  MERVANT_XVFB_DISPLAY=":$(head -n1 "$number_file")"
}
