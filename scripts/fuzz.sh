#!/usr/bin/env bash
# scripts/fuzz.sh                 builds the fuzz targets with clang in build-fuzz/ and runs each
#                                 for a bounded time (60 s a target, as many at once as there are cores);
# scripts/fuzz.sh --seconds N     the same with N seconds a target;
# scripts/fuzz.sh --long [RUNS]   runs each target for RUNS inputs (5 million when not given).
# Prints the executions and the findings of every target and fails when there is a finding; stopped
# (Ctrl-C, or SIGTERM to this script), it stops the targets and prints what they did so far. Each
# target starts from its seeds in fuzz/corpus/<target>/ and from what earlier runs found, kept in
# build-fuzz/corpus/<target>/; a finding is written to build-fuzz/findings/.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

limit=(-max_total_time=60)
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --long)
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then limit=(-runs="$2"); shift 2; else limit=(-runs=5000000); shift; fi ;;
    *) echo "usage: scripts/fuzz.sh [--seconds N | --long [RUNS]]" >&2; exit 2 ;;
  esac
done

mervant_need_packages "${MERVANT_BUILD_PACKAGES[@]}" "${MERVANT_FUZZ_PACKAGES[@]}"
tree="$MERVANT_ROOT/build-fuzz"
mervant_build "$tree" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMERVANT_FUZZ=ON -DMERVANT_BENCH=OFF \
  -- fuzz_targets

mkdir -p "$tree/findings" "$tree/logs"
targets=()
for source in "$MERVANT_ROOT"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done

run_target() {
  local target="$1" seeds="$MERVANT_ROOT/fuzz/corpus/${1%_fuzz}"
  mkdir -p "$tree/corpus/$target"
  local rc=0
  ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$tree/fuzz/$target" "${limit[@]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$tree/findings/$target-" "$tree/corpus/$target" "$seeds" \
    >"$tree/logs/$target.log" 2>&1 &
  echo "$!" >"$tree/logs/$target.pid"
  wait "$!" || rc=$?
  echo "$rc" >"$tree/logs/$target.rc"
}

# Stopping: libFuzzer ends a target on SIGINT with its final statistics and exit status 72.
interrupt_status=72
stopped=0
stop_targets() {
  stopped=1
  local pid
  for pid in $(cat "$tree"/logs/*.pid 2>/dev/null); do kill -INT "$pid" 2>/dev/null || true; done
}
trap stop_targets INT TERM

# As many targets at once as there are cores, each on one.
jobs="$(nproc)"
running=0
rm -f "$tree"/logs/*.rc "$tree"/logs/*.pid "$tree"/logs/*.log
for target in "${targets[@]}"; do
  [ "$stopped" -eq 1 ] && break
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  [ "$stopped" -eq 1 ] && break
  run_target "$target" &
  running=$((running + 1))
done
# A signal interrupts wait; wait again until every target has written its result.
while [ -n "$(jobs -pr)" ]; do wait || true; done
trap - INT TERM

failed=0
printf '%-22s %12s  %s\n' target executions result
for target in "${targets[@]}"; do
  log="$tree/logs/$target.log"
  [ -f "$log" ] || { printf '%-22s %12s  %s\n' "$target" - "not started"; continue; }
  rc="$(cat "$tree/logs/$target.rc" 2>/dev/null || echo none)"
  case "$rc" in
    0) result=ok ;;
    "$interrupt_status" | none) [ "$stopped" -eq 1 ] && result=stopped || result=FINDING ;;
    *) result=FINDING ;;
  esac
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if [ "$result" = FINDING ]; then
    failed=1
    artifact="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)"
    result="FINDING ${artifact:-(see $log)}: $(grep -m1 -E 'ERROR|broken promise|runtime error|deadly signal' "$log" || true)"
  fi
  printf '%-22s %12s  %s\n' "$target" "${runs:-?}" "$result"
done
if [ "$stopped" -eq 1 ] && [ "$failed" -eq 0 ]; then
  echo "fuzz: stopped before the end"
  exit 130
fi
exit "$failed"
