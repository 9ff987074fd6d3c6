#!/usr/bin/env bash
# scripts/bench.sh [--repetitions N] [--cpu N] [BENCHMARK OPTION...]: builds the benchmarks in a
# Release tree (build-bench/), runs each on one core, and prints the tables of docs/benchmarks.md:
# the text, number and date routines through their exported C entry points of libmervant.so (and
# beside them through the C++ API), against the floor of copying its bytes with libc memcpy and against its peers, as the
# minimum and the median of N repeated runs (10 by default, interleaved in a random order so that a
# burst of other work on the machine does not fall on all the runs of one benchmark), with the
# ratios of the medians and the goals they are held to. Other options go to every benchmark program
# (e.g. --benchmark_filter=STRINT).
set -euo pipefail
repetitions=10
cpu=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --repetitions) repetitions="${2:-}"; shift $(($# > 1 ? 2 : 1)) ;;
    --cpu) cpu="${2:-}"; shift $(($# > 1 ? 2 : 1)) ;;
    *) extra+=("$1"); shift ;;
  esac
done
# The tables show medians, which Google Benchmark gives only for two runs or more.
if ! [[ "$repetitions" =~ ^[0-9]+$ ]] || [ "$repetitions" -lt 2 ]; then
  echo "bench.sh: --repetitions takes a number of runs from 2 up (the medians need two), not '$repetitions'" >&2
  exit 2
fi

source "$(dirname "$0")/setup.sh"
mervant_need_packages "${MERVANT_BUILD_PACKAGES[@]}" locales util-linux

tree="$MERVANT_ROOT/build-bench"
programs=()
for source in "$MERVANT_ROOT"/bench/*_bench.cpp; do programs+=("$(basename "$source" .cpp)"); done
mervant_build "$tree" -DCMAKE_BUILD_TYPE=Release -DMERVANT_BENCH=ON -- "${programs[@]}"

# FORMDEZSTR's peer groups digits as the German locale does. The locale is built into the tree, so
# that the run needs no system locale and gives the same work on every machine; the programs
# themselves run in the C locale.
locales="$tree/locale"
if [ ! -d "$locales/de_DE.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1 || true
fi
export LOCPATH="$locales"

# One core: the last one this shell may use, unless --cpu names another.
pin=()
if command -v taskset >/dev/null; then
  if [ -z "$cpu" ]; then
    cpu="$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')"
  fi
  if taskset -c "$cpu" true 2>/dev/null; then pin=(taskset -c "$cpu"); fi
fi

results="$tree/results.csv"
: >"$results"
for program in "${programs[@]}"; do
  echo "bench: running $program${pin:+ on core $cpu}" >&2
  "${pin[@]}" "$tree/bench/$program" --benchmark_format=csv --benchmark_min_time=0.03 \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "${extra[@]}" 2>/dev/null |
    { grep '^"' || true; } >>"$results"  # a filter may match nothing in this program
done

if ! grep -q '_median"' "$results"; then
  echo "bench.sh: no benchmark gave a median (a filter that matches none?): nothing to show" >&2
  exit 1
fi

echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1);" \
  "$(g++ --version | head -1); ${pin:+pinned to core $cpu; }$repetitions runs of each benchmark"
echo

# Rows are "ROUTINE/case/implementation_statistic",...,ns_per_call, the last field the CPU time of
# one call in ns. "c" is the C entry point, "cpp" the C++ API, the rest are peers.
awk -F, '
  function caseRoutine(r) { return r ~ /^(UPSTR|DOWNSTR|LOWSERCASE|UPGANS|EXGANS)$/ }
  # The goal of a ratio, 0 where none is set.
  function goal(routine, inputCase, peer) {
    if (peer == "memcpy") {
      if (routine == "UPSTR" || routine == "DOWNSTR") return (inputCase == "sharp_s" || inputCase == "text_255") ? 3 : 0;
      if (caseRoutine(routine)) return 0;
      return inputCase == "blanks" ? 2 : inputCase == "text_255" ? 6 : 0;
    }
    if (peer == "std_string_so") return 1;
    if (peer == "std_string") return 0;
    # The goals against to_chars and from_chars hold against them called as the routines are,
    # behind a C entry point of a shared library; the inline ones are shown beside them.
    if (routine == "INTSTR" && peer == "to_chars_so") return 1.25;
    if (routine == "STRINT" && peer == "from_chars_so") return 1.25;
    if (peer == "to_chars" || peer == "from_chars") return 0;
    if (routine == "STRDATE" && peer == "strptime") return 0.9;
    if (peer == "chrono") return 2;
    return 1;
  }
  function note(routine, peer) {
    if (peer == "strptime") return "strptime gives no stop position; the date is validated with std::chrono";
    if (peer == "from_chars") return "no leading blanks, \"+\" or \"$\"; inline";
    if (peer == "from_chars_so") return "no leading blanks, \"+\" or \"$\"; behind a C entry point of a shared library";
    if (peer == "to_chars") return "inline";
    if (peer == "to_chars_so") return "behind a C entry point of a shared library";
    if (peer == "strtol") return "no \"$\"; skips any white space";
    if (peer == "std_string") return "reserve, one pass, output reused; inline";
    if (peer == "std_string_so") return "reserve, one pass, output reused; behind a C entry point of a shared library";
    if (peer == "memcpy") return "length + 1 in, length + 1 out";
    return "";
  }
  {
    name = $1; gsub(/"/, "", name);
    n = split(name, part, "/");
    statistic = part[3]; sub(/.*_/, "", statistic);
    impl = part[3]; sub(/_[a-z]+$/, "", impl);
    key = part[1] "/" part[2];
    seen[key] = 1;
    have[key, impl] = 1;
    value = $NF + 0;
    if ($9 == "true") value = -1;
    if (statistic == "median") median[key, impl] = value;
    if (statistic == "min") minimum[key, impl] = value;
  }
  function cell(key, impl) { return sprintf("%.1f / %.1f", minimum[key, impl], median[key, impl]); }
  END {
    # The runs come interleaved; the tables keep one order.
    nr = split("DATEPACK SPLITDATE DATESTR STRDATE DEZSTR STRDEZ SIMPLEFORMDEZSTR FORMDEZSTR INTSTR STRINT " \
               "RSTRIP STRIP NOSPACE SPDEL DELSPACE UPSTR DOWNSTR LOWSERCASE UPGANS EXGANS F LEFT RIGHT RIGHTNULL CENTBLEN", routines, " ");
    nc = split("typical worst blanks sharp_s name text_32 text_64 text_128 text_255", cases, " ");
    np = split("memcpy std_string_so std_string to_chars_so to_chars from_chars_so from_chars snprintf strtol strtold strftime strptime chrono snprintf_de_DE", peerOrder, " ");
    count = 0;
    for (a = 1; a <= nr; ++a) for (b = 1; b <= nc; ++b) if ((routines[a] "/" cases[b]) in seen) keys[++count] = routines[a] "/" cases[b];
    print "| routine | case | C entry ns (min / median) | C++ ns (median) | peer | peer ns (min / median) | ratio | goal | | C++ ratio | note |";
    print "|---|---|---:|---:|---|---:|---:|---:|---|---:|---|";
    for (i = 1; i <= count; ++i) {
      key = keys[i]; split(key, rc, "/");
      for (j = 1; j <= np; ++j) {
        peer = peerOrder[j];
        if (!((key, peer) in have)) continue;
        mine = median[key, "c"]; theirs = median[key, peer];
        g = goal(rc[1], rc[2], peer);
        if (mine <= 0 || theirs <= 0) { ratio = "n/a"; verdict = "not measured"; }
        else {
          r = mine / theirs; ratio = sprintf("%.2f", r);
          verdict = g == 0 ? "" : (r <= g ? "ok" : "MISSES");
        }
        cppRatio = (median[key, "cpp"] > 0 && theirs > 0) ? sprintf("%.2f", median[key, "cpp"] / theirs) : "n/a";
        printf "| %s | %s | %s | %.1f | %s | %s | %s | %s | %s | %s | %s |\n", rc[1], rc[2], cell(key, "c"), median[key, "cpp"], peer,
               cell(key, peer), ratio, g == 0 ? "" : g, verdict, cppRatio, note(rc[1], peer);
      }
    }
    # The slope of the C entry point over 32 to 255 characters of ordinary text, by least squares.
    print "";
    print "| routine | ns at 32 / 64 / 128 / 255 characters | slope, ns a character | goal | |";
    print "|---|---|---:|---:|---|";
    for (i = 1; i <= count; ++i) {
      key = keys[i]; split(key, rc, "/");
      if (rc[2] != "text_255") continue;
      sx = sy = sxx = sxy = 0; k = 0; shown = "";
      split("32 64 128 255", lengths, " ");
      for (j = 1; j <= 4; ++j) {
        y = median[rc[1] "/text_" lengths[j], "c"]; x = lengths[j];
        sx += x; sy += y; sxx += x * x; sxy += x * y; ++k;
        shown = shown (j > 1 ? " / " : "") sprintf("%.1f", y);
      }
      slope = (k * sxy - sx * sy) / (k * sxx - sx * sx);
      printf "| %s | %s | %.3f | 0.3 | %s |\n", rc[1], shown, slope, slope <= 0.3 ? "ok" : "MISSES";
    }
  }' "$results"
