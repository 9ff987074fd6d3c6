#!/usr/bin/env bash
# scripts/bench-cli.sh [LINES]: the speed of `mervant --batch` into a pipe, beside awk's on the same
# input. Builds the command in a Release tree (build-cli-bench/), writes LINES lines (a million when
# not given) of `INTSTR 12345` and of `DEZSTR #7DCDCCCCCC4C`, runs `mervant --batch` and
# `awk '{print $2}'` on each, both into `cat > /dev/null`, and prints the lines per second of the
# best of three runs, against the goals: 2 million lines/s for INTSTR, 1 million for DEZSTR
# (a figure, not a test: a miss does not fail the script).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
mervant_need_packages "${MERVANT_BUILD_PACKAGES[@]}"

lines="${1:-1000000}"
tree="$MERVANT_ROOT/build-cli-bench"
mervant_build "$tree" -DCMAKE_BUILD_TYPE=Release -DMERVANT_BENCH=OFF -- mervant_cli
mervant="$tree/cli/mervant"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Seconds (with nanoseconds) of the best of three runs of a command reading the input file.
best_of_three() {
  local input="$1"
  shift
  local best="" run start end elapsed
  for run in 1 2 3; do
    start="$(date +%s%N)"
    "$@" <"$input" | cat >/dev/null
    end="$(date +%s%N)"
    elapsed=$((end - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best="$elapsed"; fi
  done
  echo "$best"
}

per_second() { awk -v lines="$lines" -v ns="$1" 'BEGIN { printf "%.2f M", lines / (ns / 1e9) / 1e6 }'; }

echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo "Lines: $lines a run, best of 3, into a pipe; awk is $(basename "$(readlink -f "$(command -v awk)")")"
echo
echo "| input | mervant --batch | awk '{print \$2}' | goal | |"
echo "|---|---:|---:|---:|---|"
for call in "INTSTR 12345:12345:2" "DEZSTR #7DCDCCCCCC4C:0.100000000000022737:1"; do
  IFS=: read -r line answer goal <<<"$call"
  input="$work/input"
  awk -v lines="$lines" -v line="$line" 'BEGIN { for (i = 0; i < lines; ++i) print line }' >"$input"
  # The answers are checked once, so that a fast wrong run cannot count.
  if [ "$("$mervant" --batch <"$input" | sort | uniq -c | awk '{print $1 " " $2}')" != "$lines $answer" ]; then
    echo "bench-cli: wrong answers for '$line'" >&2
    exit 1
  fi
  ours="$(best_of_three "$input" "$mervant" --batch)"
  theirs="$(best_of_three "$input" awk '{print $2}')"
  verdict="$(awk -v lines="$lines" -v ns="$ours" -v goal="$goal" 'BEGIN { print (lines / (ns / 1e9) >= goal * 1e6) ? "ok" : "MISSES" }')"
  echo "| \`$line\` | $(per_second "$ours") lines/s | $(per_second "$theirs") lines/s | $goal M lines/s | $verdict |"
done
