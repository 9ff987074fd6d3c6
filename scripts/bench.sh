#!/usr/bin/env bash
# scripts/bench.sh: builds the benchmarks in a Release tree (build-bench/), runs them, and prints a
# table of ratios, routine time / peer time, with the goal each ratio is held against:
#   at most 1 against a general-purpose peer (snprintf, strtol, strtold, strftime, strptime, std::string),
#   at most 2 against a specialised one (std::to_chars, std::from_chars, the std::chrono civil dates),
#   at most 3 against the floor of copying the bytes in and out (memcpy).
# Extra arguments go to every benchmark program (e.g. --benchmark_filter=STRINT).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
mervant_need_packages "${MERVANT_BUILD_PACKAGES[@]}" locales

# FORMDEZSTR is measured against printf's grouping in the German locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "bench: generating the de_DE.UTF-8 locale" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

tree="$MERVANT_ROOT/build-bench"
programs=()
for source in "$MERVANT_ROOT"/bench/*_bench.cpp; do programs+=("$(basename "$source" .cpp)"); done
mervant_build "$tree" -DCMAKE_BUILD_TYPE=Release -DMERVANT_BENCH=ON -- "${programs[@]}"

results="$tree/results.csv"
: >"$results"
for program in "${programs[@]}"; do
  echo "bench: running $program" >&2
  "$tree/bench/$program" --benchmark_format=csv --benchmark_min_time=0.2 "$@" 2>/dev/null | grep '^"' >>"$results"
done

echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo
# Rows are "ROUTINE/case/implementation",iterations,real_time,cpu_time,unit,bytes_per_second,
# items_per_second,...; an item is one call, so 10^9 / items_per_second is the CPU time of one call
# in ns. The ratio compares the routine with each peer on the same case.
awk -F, '
  function goal(peer) {
    if (peer == "memcpy") return 3;
    if (peer == "to_chars" || peer == "from_chars" || peer == "chrono") return 2;
    return 1;
  }
  {
    name = $1; gsub(/"/, "", name);
    n = split(name, part, "/");
    key = part[1] "/" part[2]; impl = part[3];
    failed = ($9 == "true");
    time[key, impl] = (failed || $7 <= 0) ? -1 : 1e9 / $7;
    if (impl != "mervant") { peers[++count] = key SUBSEP impl; }
  }
  END {
    printf "| routine | case | routine ns/call | peer | peer ns/call | ratio | goal | |\n";
    printf "|---|---|---:|---|---:|---:|---:|---|\n";
    for (i = 1; i <= count; ++i) {
      split(peers[i], kp, SUBSEP); key = kp[1]; impl = kp[2];
      split(key, rc, "/");
      mine = time[key, "mervant"]; theirs = time[key, impl];
      if (mine <= 0 || theirs <= 0) {
        printf "| %s | %s | %s | %s | %s | n/a | %d | not measured |\n", rc[1], rc[2], mine, impl, theirs, goal(impl);
        continue;
      }
      ratio = mine / theirs;
      verdict = ratio <= goal(impl) ? "ok" : "MISSES";
      printf "| %s | %s | %.1f | %s | %.1f | %.2f | %d | %s |\n", rc[1], rc[2], mine, impl, theirs, ratio, goal(impl), verdict;
    }
  }' "$results"
