#!/usr/bin/env bash
# Runs the benchmarks of `make bench`, printing them as they go, and writes
# their figures as one markdown page with the date, machine and commit of the
# run, so that the figures in docs/ always come from a run, never by hand.
# Usage: scripts/bench-report.sh OUT.md RELEASE_BUILD MINGW_BUILD PAIRS [BRIMVALE]
#   PAIRS     how many times wine_pairs runs the .so and the .aex in turn
#   BRIMVALE  the command-line renderer, for the end-to-end and memory rows
set -euo pipefail

[[ $# -ge 4 ]] || { echo "usage: $0 OUT.md RELEASE_BUILD MINGW_BUILD PAIRS [BRIMVALE]" >&2; exit 2; }
out=$1 release=$2 mingw=$3 pairs=$4 cli=${5:-}
logs=$release/bench-logs
mkdir -p "$logs"

# Read the machine before the run: the load average is the other processes'.
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
cores=$(nproc)
memory=$(awk '/^MemTotal:/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
load=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git rev-parse HEAD 2>/dev/null || echo unknown)
if ! git diff --quiet HEAD -- . ":(exclude)$out" 2>/dev/null; then commit="$commit, with uncommitted changes"; fi
started=$(date -u '+%Y-%m-%d %H:%M UTC')
echo "Machine: $cpu, $cores processors"

goals=("$release/bench/bench_goals")
[[ -n "$cli" && -x "$cli" ]] && goals+=(--cli "$cli")
"${goals[@]}" | tee "$logs/goals.txt"
"$release/bench/wine_pairs" "$pairs" "$release/bench/effect_main_bench" \
  "tests/wine/run-wine.sh $release/tests/wine/prefix $mingw/bench/effect_main_bench.exe" | tee "$logs/wine_pairs.txt"
"$release/bench/math_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$logs/math.json" --benchmark_out_format=json | tee "$logs/math.txt"

# The float functions' medians, one row per function, one column per form.
math_table() {
  jq -r '
    [.benchmarks[] | select(.aggregate_name == "median")
     | (.run_name | capture("^(?<f>.*)/(?<v>[^/]*)$")) as $n
     | {f: ($n.f + (if ($n.v | startswith("tables")) then " (tables)" else "" end)),
        v: ($n.v | sub("^tables ?"; "") | if . == "" then "ours" else . end),
        ns: (.per_call * 1e9)}]
    | group_by(.f) | sort_by(.[0].f)[]
    | (map({(.v): .ns}) | add) as $r
    | "| \(.[0].f) | " + ([("libc", "ours", "span") | $r[.] | if . == null then "" else (. * 100 | round / 100 | tostring) end]
                         | join(" | ")) + " |"' "$logs/math.json"
}

tmp=$(mktemp "$out.XXXXXX")
{
  echo "# Performance figures"
  echo
  echo "Written by \`make bench\` (\`scripts/bench-report.sh\`) from one run; not edited by hand."
  echo "What each row measures: [performance.md](performance.md)."
  echo
  echo "- Run: $started"
  echo "- Machine: $cpu, $cores processors, $memory; load average $load before the run"
  echo "- Commit: $commit"
  grep -m1 '^Vector kernels:' "$logs/goals.txt" | sed 's/^/- /'
  echo
  echo "## Goals"
  echo
  grep -m1 '^Medians of the repetitions' -A1 "$logs/goals.txt" | tr '\n' ' ' | sed 's/ *$//'
  echo
  echo
  sed -n '/^| scenario | goal/,$p' "$logs/goals.txt" | grep '^|'
  grep '^|' "$logs/wine_pairs.txt"
  echo
  echo "## The smart pair against PF_Cmd_RENDER"
  echo
  grep 'smart render over' "$logs/wine_pairs.txt" | sed 's/^/- /'
  echo
  echo "## Float functions"
  echo
  echo "Nanoseconds per call, medians of five repetitions of 2^16 calls; span forms on the vector kernels' target."
  echo
  echo "| function, inputs | C library | ours, scalar | ours, span |"
  echo "|---|---|---|---|"
  math_table
} >"$tmp"
mv "$tmp" "$out"
echo "Figures written to $out"
