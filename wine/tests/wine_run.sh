#!/usr/bin/env bash
# Runs the 16-bit test programs under 32-bit Wine, each from a folder of its own with mervant.dll16
# in it (the current folder, where Wine finds a program's modules), and checks what they did.
#   wine_run.sh BUILD_DIR --prefix          makes the tests' Wine prefix (once)
#   wine_run.sh BUILD_DIR --exports GENERATOR
#                                           every export from a 16-bit program, against the C ABI
#   wine_run.sh BUILD_DIR --bad-pointer     a far pointer into no memory of the program
#   wine_run.sh BUILD_DIR --window          the program's own window while boxes and waits run
#                                           (under the X server in MERVANT_TEST_DISPLAY; 77 without)
#   wine_run.sh BUILD_DIR --shared          two programs of one Wine process share the library:
#                                           each runs while the other waits, and a stored text
#                                           stays after the program that stored it ends
#   wine_run.sh BUILD_DIR --call-cost       the cost of a call, against one of KERNEL's
set -euo pipefail
build="$(cd "$1" && pwd)"
mode="$2"
shift 2
library_dir="$(cd "$build/.." && pwd)"
export WINEPREFIX="$build/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LD_LIBRARY_PATH="$library_dir"
unset DISPLAY
export wine_program="$(command -v wine || echo /usr/lib/wine/wine)"

# The windowed test has a prefix of its own: a Wine server and its desktop process keep the
# display they started with, and the others run without one.
[ "$mode" = --window ] && export WINEPREFIX="$build/prefix-display"

if [ "$mode" = --prefix ]; then
  for WINEPREFIX in "$build/prefix" "$build/prefix-display"; do
    export WINEPREFIX
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      rm -rf "$WINEPREFIX"
      "$wine_program" wineboot --init >/dev/null 2>&1
      wineserver -w
    fi
    [ -f "$WINEPREFIX/system.reg" ]
  done
  exit 0
fi

work="$(mktemp -d "$build/run.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$build/mervant.dll16" "$work/"
cd "$work"

# run PROGRAM.exe: runs it under Wine, its standard error in stderr.txt; gives its exit status.
run() {
  local status=0
  timeout 120 "$wine_program" "$1" 2>stderr.txt </dev/null || status=$?
  return "$status"
}

case "$mode" in
  --exports)
    "$1" exports.asm "$work/files"
    nasm -f bin -I"$(dirname "$0")/../kit/" -o exports.exe exports.asm
    run exports.exe || { echo "the program ended with status $?" >&2; cat stderr.txt >&2; exit 1; }
    cases="$(grep -c '^  CASE_BEGIN' exports.asm)"
    if grep -v '^ok ' exports.out >&2 || [ "$(grep -c '^ok ' exports.out)" -ne "$cases" ]; then
      echo "of $cases cases $(grep -c '^ok ' exports.out) passed" >&2
      exit 1
    fi
    # Every export was called: the case names are the exports' names.
    names="$(sed -n 's/^ok //p' exports.out | sort -u | wc -l)"
    [ "$names" -eq 64 ] || { echo "$names exports called, not 64" >&2; exit 1; }
    echo "$cases calls of the 64 exports gave the C ABI's results"
    ;;
  --bad-pointer)
    cp "$build/bad_pointer.exe" .
    status=0
    run bad_pointer.exe || status=$?
    # The failure box, then the end of the program with exit status 1, as wine reports it.
    if [ "$status" -ne 1 ] || ! grep -q "Exception EInvalidPointer in" stderr.txt || [ -e after.out ]; then
      echo "status $status, standard error:" >&2
      cat stderr.txt >&2
      exit 1
    fi
    grep -q "^ok UPSTR" before.out
    ;;
  --window)
    if [ -z "${MERVANT_TEST_DISPLAY:-}" ]; then
      echo "no X server for the tests (MERVANT_TEST_DISPLAY)" >&2
      exit 77
    fi
    bash "$(dirname "$0")/window_test.sh" "$build" "$work"
    ;;
  --shared)
    cp "$build/shared_first.exe" "$build/shared_second.exe" .
    run shared_first.exe || { cat stderr.txt >&2; exit 1; }
    cat shared_first.out shared_second.out
    [ "$(grep -c '^ok ' shared_first.out)" -eq 4 ] && [ "$(grep -c '^ok GETSTR$' shared_second.out)" -eq 1 ]
    ;;
  --call-cost)
    cp "$build/call_cost.exe" .
    run call_cost.exe || { cat stderr.txt >&2; exit 1; }
    cat call_cost.out
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
