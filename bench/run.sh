#!/usr/bin/env bash
# Whole-process benchmark: the generator against two floors (the same reads, writes and renames,
# no work; one a C++ program, one a plain C program) on every corpus, and the checker beside
# them, alternating, after a warm-up. Prints a Markdown report.
#
#   bench/run.sh [--quick] [--runs N] [--warmup N] [--record] [--micro] [--keep DIR]
#                [--generator PATH --tools DIR [--checker PATH]]
#
# --quick     the smallest corpora at reduced sizes, 2 runs; targets are shown, not judged
# --record    also writes the report into bench/RESULTS.md, between its "measured" markers
# --micro     also runs the micro-benchmarks on the large template
# --keep DIR  writes the corpora and units into DIR and leaves them there
# --generator, --tools  use these binaries instead of building Release in build/bench; the
#             checker is QVRCheck beside the generator unless --checker names it
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 runs="" warmup="" record=0 micro=0 keep="" generator="" tools="" checker=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    --warmup) warmup=$2; shift ;;
    --record) record=1 ;;
    --micro) micro=1 ;;
    --keep) keep=$2; shift ;;
    --generator) generator=$2; shift ;;
    --tools) tools=$2; shift ;;
    --checker) checker=$2; shift ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ $quick = 1 ]; then runs=${runs:-2} warmup=${warmup:-1}; else runs=${runs:-15} warmup=${warmup:-2}; fi

build_cmd=""
if [ -z "$generator" ] || [ -z "$tools" ]; then
  build="$root/build/bench"
  build_cmd="cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQVR_BUILD_BENCH=ON && cmake --build build/bench"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQVR_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" \
    --target QVRPreprocessor QVRCheck qvr_corpus qvr_floor qvr_floor_c qvr_benchrun qvr_micro qvr_lspbench \
    >/dev/null
  generator="$build/QVRPreprocessor" tools="$build/bench"
fi
checker=${checker:-$(dirname "$generator")/QVRCheck}

if [ -n "$keep" ]; then
  work=$keep
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/qvr-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

corpus_args=()
[ $quick = 1 ] && corpus_args+=(--quick)
"$tools/qvr_corpus" write "$work" "${corpus_args[@]}"

# One row per corpus: name files bytes largest gen_median floor_median gen_peak_kib unit_bytes
# what gen_min floor_min c_floor_median c_floor_min check_median check_peak_kib
rows="$work/rows.tsv"
: >"$rows"
while IFS=$'\t' read -r name files bytes largest what; do
  templates=("$work/$name"/*.tpl)
  # One line per program: the generator, the floor, the C floor, the checker (which exits
  # with 1 on errors: the corpora are not meant to compile).
  out=$("$tools/qvr_benchrun" "$runs" "$warmup" "$generator" "$tools/qvr_floor" \
          "$tools/qvr_floor_c" "?$checker" -- "${templates[@]}" </dev/null)
  mapfile -t timing <<<"$out"
  read -r gen_med gen_min _ gen_peak <<<"${timing[0]}"
  read -r floor_med floor_min _ _ <<<"${timing[1]}"
  read -r c_floor_med c_floor_min _ _ <<<"${timing[2]}"
  read -r check_med _ _ check_peak <<<"${timing[3]}"
  unit_bytes=$("$tools/qvr_corpus" check "$work/$name")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$files" \
    "$bytes" "$largest" "$gen_med" "$floor_med" "$gen_peak" "$unit_bytes" "$what" "$gen_min" \
    "$floor_min" "$c_floor_med" "$c_floor_min" "$check_med" "$check_peak" >>"$rows"
done <"$work/corpora.tsv"

report="$work/report.md"
{
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')  "
  echo "Machine: $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs," \
       "$(free -g 2>/dev/null | awk '/^Mem:/ {print $2 " GB"}') RAM, $(uname -sr)  "
  echo "Compiler: $(c++ --version | head -1)  "
  echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)  "
  echo "Commands: \`bench/run.sh$([ $quick = 1 ] && echo ' --quick')\`" \
       "($runs runs after $warmup warm-up rounds, generator and floors alternating;" \
       "${build_cmd:+build: \`$build_cmd\`; }runner: \`qvr_benchrun $runs $warmup QVRPreprocessor qvr_floor qvr_floor_c ?QVRCheck -- TEMPLATE...\`)"
  echo
  echo "| corpus | files | MB in | generator s | floor s | C floor s | generator / floor | same, of the minima | generator / C floor | same, of the minima | MB/s | s per MB | peak RSS MB | unit / template | checker s | checker / generator | checker peak RSS MB |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  awk -F'\t' '{
    mb = $3 / 1048576
    printf "| %s | %d | %.2f | %.4f | %.4f | %.4f | %.2f | %.2f | %.2f | %.2f | %.0f | %.4f | %.1f | %.2f | %.4f | %.2f | %.1f |\n",
      $1, $2, mb, $5, $6, $12, $5 / $6, $10 / $11, $5 / $12, $10 / $13, mb / $5, $5 / mb, $7 / 1024, $8 / $3,
      $14, $14 / $5, $15 / 1024
  }' "$rows"
  echo
  echo "Seconds are medians; the minima, least disturbed by other work on the machine, are given"
  echo "for the ratio as well. Targets are judged on the medians."
  echo
  echo "Corpora:"
  echo
  awk -F'\t' '{ printf "- %s: %s\n", $1, $9 }' "$rows"
  echo
  if [ $quick = 1 ]; then
    echo "Targets: not judged in a quick run (reduced corpora, few runs)."
  else
    echo "Targets:"
    echo
    awk -F'\t' '
      function verdict(ok) { return ok ? "met" : "**missed**" }
      { n[$1] = $3; g[$1] = $5; f[$1] = $6; cf[$1] = $12; rss[$1] = $7 * 1024; big[$1] = $4; order[NR] = $1
        ch[$1] = $14 }
      END {
        r = g["large"] / cf["large"]
        printf "- large: generator / C floor = %.2f (target <= 2): %s\n", r, verdict(r <= 2)
        r = g["many"] / f["many"]
        printf "- many: generator / floor = %.2f (target <= 1.5): %s\n", r, verdict(r <= 1.5)
        r = g["typical"] / f["typical"]
        printf "- typical: generator / floor = %.2f (target <= 2): %s\n", r, verdict(r <= 2)
        r = g["typical"] / cf["typical"]
        printf "- start-up: typical generator / C floor = %.2f (target <= 1.3): %s\n", r, verdict(r <= 1.3)
        s = g["scale-8mb"] / g["scale-1mb"]
        printf "- scaling: time(8 MB) / time(1 MB) = %.2f (target <= 8.4): %s\n", s, verdict(s <= 8.4)
        base = g["large"] / n["large"]
        worst = ""; wr = 0
        for (k = 1; k <= NR; k++) {
          c = order[k]
          if (c !~ /^adv-/) continue
          r = (g[c] / n[c]) / base
          if (r > wr) { wr = r; worst = c }
        }
        printf "- adversarial: slowest per MB is %s at %.2f x the large corpus (target <= 2): %s\n", worst, wr, verdict(wr <= 2)
        worst = ""; wr = 0
        for (k = 1; k <= NR; k++) {
          c = order[k]
          r = rss[c] / (2 * big[c] + 16 * 1048576)
          if (r > wr) { wr = r; worst = c }
        }
        printf "- peak memory: highest against 2 x largest template + 16 MB is %s at %.0f%% of its bound: %s\n", worst, 100 * wr, verdict(wr <= 1)
        r = ch["large"] / g["large"]
        printf "- checker: checker / generator on the large corpus = %.2f (target <= 1): %s\n", r, verdict(r <= 1)
      }' "$rows"
  fi
} >"$report"

bash "$root/bench/lsp.sh" "$tools" "$checker" "$work" "$quick" "$runs" >>"$report"

# The runner's figures against hyperfine's, on the large corpus (the runner alternates, hyperfine
# runs each command in a block).
if [ $quick = 0 ] && command -v hyperfine >/dev/null && [ -d "$work/large" ]; then
  hyperfine -N --warmup 2 --runs 10 --export-csv "$work/hyperfine.csv" \
    "$generator $work/large/large.tpl" "$tools/qvr_floor $work/large/large.tpl" \
    "$tools/qvr_floor_c $work/large/large.tpl" >/dev/null 2>&1 &&
  {
    echo
    echo "Cross-check with hyperfine, large corpus (median seconds):" \
      "$(awk -F, 'BEGIN { split("generator,floor,C floor", name, ",") }
                  NR > 1 { printf "%s%s %.4f", (NR > 2 ? ", " : ""), name[NR - 1], $4 }' "$work/hyperfine.csv")"
  } >>"$report"
fi

if [ $micro = 1 ]; then
  {
    echo
    echo "Micro-benchmarks (\`qvr_micro\`, large template):"
    echo
    echo '```'
    "$tools/qvr_micro" --benchmark_min_time=0.5 2>&1 | grep -v '^\*\*\*'
    echo '```'
  } >>"$report"
fi

cat "$report"

if [ $record = 1 ]; then
  results="$root/bench/RESULTS.md"
  begin='<!-- measured:begin -->' end='<!-- measured:end -->'
  if ! grep -qF "$begin" "$results" 2>/dev/null; then
    printf '# Benchmark results\n\n%s\n%s\n' "$begin" "$end" >>"$results"
  fi
  awk -v begin="$begin" -v end="$end" -v report="$report" '
    $0 == begin { print; while ((getline line < report) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' "$results" >"$results.new"
  mv "$results.new" "$results"
  echo "Recorded in $results"
fi
