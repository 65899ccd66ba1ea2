#!/usr/bin/env bash
# Whole-process benchmark: the generator against two floors on every corpus, with the checker
# and the peers beside them, all alternating after a warm-up. Prints a Markdown report.
#
# The floors do only the work the generator cannot avoid: read the template into one block and
# replace the destination with a temporary file renamed over it, writing exactly as many bytes
# as the generator's unit of that template has (measured from the generator's own output on the
# corpus first), straight from the block read. qvr_floor_c is a plain C program; qvr_floor the
# same in C++, linked as the generator is. Peers are other template compilers run on the same
# files where they are installed (erubi: ruby and its erubi library).
#
#   bench/run.sh [--quick] [--runs N] [--warmup N] [--only NAME,...] [--no-checker] [--record]
#                [--micro] [--keep DIR] [--generator PATH --tools DIR [--checker PATH]]
#
# --quick       the smallest corpora at reduced sizes, 2 runs; targets are shown, not judged
# --only        these corpora alone (names as in the report); targets on the rest are not judged
# --no-checker  leaves the checker out
# --record      also writes the report into bench/RESULTS.md, between its "measured" markers
# --micro       also runs the micro-benchmarks on the large template
# --keep DIR    writes the corpora and units into DIR and leaves them there
# --generator, --tools  use these binaries instead of building Release in build/bench; the
#               checker is QVRCheck beside the generator unless --checker names it
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 runs="" warmup="" record=0 micro=0 keep="" generator="" tools="" checker="" only=""
with_checker=1
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    --warmup) warmup=$2; shift ;;
    --only) only=$2; shift ;;
    --no-checker) with_checker=0 ;;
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

# The peers: a name, the command before the templates, and whether it can run here. They run
# on the realistic corpora, not on the adversarial and dense ones, which say nothing of them.
peer_names=() peer_commands=() peer_missing=()
if command -v ruby >/dev/null && ruby -e 'require "erubi"' 2>/dev/null; then
  peer_names+=(erubi) peer_commands+=("?$(command -v ruby) +$root/bench/peer_erubi.rb")
else
  peer_missing+=("erubi (needs ruby and its erubi library: Debian packages ruby, ruby-erubi)")
fi
peers_run_on() { case "$1" in adv-* | dense-*) return 1 ;; *) return 0 ;; esac; }

corpus_args=()
[ $quick = 1 ] && corpus_args+=(--quick)
# shellcheck disable=SC2086
"$tools/qvr_corpus" write "$work" "${corpus_args[@]}" ${only//,/ }

# One row per corpus, the columns named in the first line; "-" where a program did not run or
# failed (the failures are listed in notes).
rows="$work/rows.tsv" notes="$work/notes.txt"
: >"$notes"
columns=(name files bytes largest unit_bytes what gen_med gen_min gen_peak floor_med floor_min
         cfloor_med cfloor_min check_med check_min check_peak)
for p in "${peer_names[@]}"; do columns+=("${p}_med" "${p}_min"); done
(IFS=$'\t'; echo "${columns[*]}") >"$rows"
while IFS=$'\t' read -r name files bytes largest what; do
  templates=("$work/$name"/*.tpl)
  # The floors write what the generator writes: its units' sizes, from a run of its own.
  "$generator" "${templates[@]}"
  sizes=$("$tools/qvr_corpus" unit-sizes "${templates[@]}")
  programs=("$generator" "$tools/qvr_floor" "+$sizes" "$tools/qvr_floor_c" "+$sizes")
  # The checker exits with 1 on errors: the corpora are not meant to compile.
  [ $with_checker = 1 ] && programs+=("?$checker")
  run_peers=0
  if peers_run_on "$name"; then
    run_peers=1
    for command in "${peer_commands[@]}"; do read -ra words <<<"$command"; programs+=("${words[@]}"); done
  fi
  # One line per program, in order: median, minimum, maximum seconds, peak resident KiB.
  mapfile -t timing < <("$tools/qvr_benchrun" "$runs" "$warmup" "${programs[@]}" -- \
                          "${templates[@]}" </dev/null)
  # A checker or peer that fails (runs out of memory, say) is noted, and the others measured.
  optional() {  # optional LINE LABEL: the line's figures, or "- - - -" and a note
    if [[ $1 == failed* ]]; then
      echo "$2 failed on $name (exit code ${1#failed })" >>"$notes"
      echo "- - - -"
    else
      echo "$1"
    fi
  }
  read -r gen_med gen_min _ gen_peak <<<"${timing[0]}"
  read -r floor_med floor_min _ _ <<<"${timing[1]}"
  read -r cfloor_med cfloor_min _ _ <<<"${timing[2]}"
  next=3
  check_med=- check_min=- check_peak=-
  if [ $with_checker = 1 ]; then
    read -r check_med check_min _ check_peak <<<"$(optional "${timing[3]}" QVRCheck)"
    next=4
  fi
  unit_bytes=$("$tools/qvr_corpus" check "$work/$name")
  row=("$name" "$files" "$bytes" "$largest" "$unit_bytes" "$what" "$gen_med" "$gen_min" "$gen_peak"
       "$floor_med" "$floor_min" "$cfloor_med" "$cfloor_min" "$check_med" "$check_min" "$check_peak")
  for peer in "${peer_names[@]}"; do
    if [ $run_peers = 1 ]; then
      read -r peer_med peer_min _ _ <<<"$(optional "${timing[$next]}" "$peer")"
      next=$((next + 1))
      row+=("$peer_med" "$peer_min")
    else
      row+=(- -)
    fi
  done
  (IFS=$'\t'; echo "${row[*]}") >>"$rows"
done <"$work/corpora.tsv"

# awk with the row's columns by name: v("gen_med"); has("x") when x was measured.
table_awk() {
  awk -F'\t' -v peers="${peer_names[*]}" '
    NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    function v(c) { return $(col[c]) }
    function has(c) { return (c in col) && v(c) != "-" }
    function mb(b) { return b / 1048576 }
    function bound(r) { return 2 * r + 16 * 1048576 }
    '"$1" "$rows"
}

report="$work/report.md"
{
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')  "
  echo "Machine: $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs," \
       "$(free -g 2>/dev/null | awk '/^Mem:/ {print $2 " GB"}') RAM, $(uname -sr)  "
  echo "Compiler: $(c++ --version | head -1)  "
  echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)  "
  runner="qvr_benchrun $runs $warmup QVRPreprocessor qvr_floor +SIZES qvr_floor_c +SIZES"
  [ $with_checker = 1 ] && runner+=" ?QVRCheck"
  for p in "${peer_names[@]}"; do runner+=" PEER:$p"; done
  echo "Commands: \`bench/run.sh$([ $quick = 1 ] && echo ' --quick')${only:+ --only $only}$([ $with_checker = 0 ] && echo ' --no-checker')\`" \
       "($runs runs after $warmup warm-up rounds, all programs alternating;" \
       "${build_cmd:+build: \`$build_cmd\`; }runner: \`$runner -- TEMPLATE...\`)"
  for m in "${peer_missing[@]}"; do echo "Peer not run, not installed: $m  "; done
  echo
  echo "| corpus | files | MB in | MB out | generator s | C floor s | generator / C floor | same, of the minima | floor s | generator / floor | MB/s | peak RSS MB | of 2 × template + 16 MB |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  table_awk '{
    printf "| %s | %d | %.2f | %.2f | %.4f | %.4f | %.2f | %.2f | %.4f | %.2f | %.0f | %.1f | %.0f%% |\n",
      v("name"), v("files"), mb(v("bytes")), mb(v("unit_bytes")), v("gen_med"), v("cfloor_med"),
      v("gen_med") / v("cfloor_med"), v("gen_min") / v("cfloor_min"), v("floor_med"),
      v("gen_med") / v("floor_med"), mb(v("bytes")) / v("gen_med"), v("gen_peak") / 1024,
      100 * v("gen_peak") * 1024 / bound(v("largest"))
  }'
  echo
  echo "Seconds are medians; the minima, least disturbed by other work on the machine, are given"
  echo "for the ratio as well. Targets are judged on the medians."
  if [ $with_checker = 1 ]; then
    echo
    echo "The checker beside the generator:"
    echo
    echo "| corpus | generator s | checker s | checker / generator | generator peak RSS MB | checker peak RSS MB | checker peak of 2 × template + 16 MB |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    table_awk '{
      if (!has("check_med")) {
        printf "| %s | %.4f | failed | | %.1f | | |\n", v("name"), v("gen_med"), v("gen_peak") / 1024
        next
      }
      printf "| %s | %.4f | %.4f | %.2f | %.1f | %.1f | %.0f%% |\n", v("name"), v("gen_med"),
        v("check_med"), v("check_med") / v("gen_med"), v("gen_peak") / 1024, v("check_peak") / 1024,
        100 * v("check_peak") * 1024 / bound(v("largest"))
    }'
  fi
  if [ ${#peer_names[@]} -gt 0 ]; then
    echo
    echo "Peers on the same templates (each writes its own output beside them):"
    echo
    header="| corpus | generator s |" rule="|---|---:|"
    for p in "${peer_names[@]}"; do
      header+=" $p s | $p / generator | same, of the minima |"
      rule+="---:|---:|---:|"
    done
    echo "$header"
    echo "$rule"
    table_awk '{
      n = split(peers, names, " ")
      if (v("name") ~ /^(adv|dense)-/) next
      line = sprintf("| %s | %.4f |", v("name"), v("gen_med"))
      for (k = 1; k <= n; k++) {
        p = names[k]
        if (!has(p "_med")) {
          line = line " failed | | |"
          continue
        }
        line = line sprintf(" %.4f | %.2f | %.2f |", v(p "_med"), v(p "_med") / v("gen_med"),
                            v(p "_min") / v("gen_min"))
      }
      print line
    }'
  fi
  if [ -s "$notes" ]; then
    echo
    sed 's/^/Failed: /; s/$/  /' "$notes"
  fi
  echo
  echo "Corpora:"
  echo
  table_awk '{ printf "- %s: %s\n", v("name"), v("what") }'
  echo
  if [ $quick = 1 ]; then
    echo "Targets: not judged in a quick run (reduced corpora, few runs)."
  else
    echo "Targets (against the C floor unless said otherwise):"
    echo
    table_awk '
      BEGIN {
        checker = '"$with_checker"'
        onetag = "^dense-(webcomponent|empty-event|type|const|named-webcomponent)"
      }
      function verdict(ok) { return ok ? "met" : "**missed**" }
      function ratio(c, a, b) { return v2[c, a] / v2[c, b] }
      {
        c = v("name"); seen[c] = 1; order[++count] = c
        for (k in col) v2[c, k] = $(col[k])
      }
      END {
        if (("large" in seen)) {
          r = ratio("large", "gen_med", "cfloor_med")
          printf "- large: generator / C floor = %.2f (target <= 2.5): %s\n", r, verdict(r <= 2.5)
          if (v2["large", "erubi_med"] != "" && v2["large", "erubi_med"] != "-") {
            r = ratio("large", "erubi_med", "gen_med")
            printf "- peers: erubi / generator on large = %.2f (target >= 6): %s\n", r, verdict(r >= 6)
          } else {
            print "- peers: erubi not run (not installed, or it failed), not judged"
          }
        }
        if (("many" in seen)) {
          r = ratio("many", "gen_med", "cfloor_med")
          printf "- many: generator / C floor = %.2f (target <= 1.4): %s\n", r, verdict(r <= 1.4)
        }
        if (("typical" in seen)) {
          r = ratio("typical", "gen_med", "cfloor_med")
          printf "- typical: generator / C floor = %.2f (target <= 1.3): %s\n", r, verdict(r <= 1.3)
        }
        if (("scale-1mb" in seen) && ("scale-8mb" in seen)) {
          s = v2["scale-8mb", "gen_med"] / v2["scale-1mb", "gen_med"]
          printf "- scaling: time(8 MB) / time(1 MB) = %.2f (target <= 8.4): %s\n", s, verdict(s <= 8.4)
        }
        if (("large" in seen)) {
          base = v2["large", "gen_med"] / v2["large", "bytes"]
          worst = ""; wr = 0
          for (k = 1; k <= count; k++) {
            c = order[k]
            if (c !~ /^adv-/) continue
            r = (v2[c, "gen_med"] / v2[c, "bytes"]) / base
            if (r > wr) { wr = r; worst = c }
          }
          if (worst != "")
            printf "- adversarial: slowest per MB is %s at %.2f x the large corpus (target <= 2): %s\n", worst, wr, verdict(wr <= 2)
        }
        # The one-tag shapes are there for the memory of the checker on every input; the
        # figures of the generator on them are shown, not judged.
        worst = ""; wr = 0
        for (k = 1; k <= count; k++) {
          c = order[k]
          if (c ~ onetag) continue
          r = v2[c, "gen_peak"] * 1024 / bound(v2[c, "largest"])
          if (r > wr) { wr = r; worst = c }
        }
        printf "- peak memory: highest against 2 x largest template + 16 MB is %s at %.0f%% of its bound: %s\n", worst, 100 * wr, verdict(wr <= 1)
        for (k = 1; k <= count; k++) {
          c = order[k]
          if (c !~ /^dense-/) continue
          r = ratio(c, "gen_med", "cfloor_med")
          m = v2[c, "gen_peak"] * 1024 / bound(v2[c, "largest"])
          if (c ~ onetag) {
            printf "- %s: generator / C floor = %.2f; peak %.1f MB, %.0f%% of 2 x template + 16 MB: not a target\n", c, r, v2[c, "gen_peak"] / 1024, 100 * m
            continue
          }
          printf "- %s: generator / C floor = %.2f (target <= 3): %s; peak %.1f MB, %.0f%% of its bound: %s\n", c, r, verdict(r <= 3), v2[c, "gen_peak"] / 1024, 100 * m, verdict(m <= 1)
        }
        if (!checker) exit
        if (("large" in seen) && v2["large", "check_med"] != "-") {
          r = ratio("large", "check_med", "gen_med")
          printf "- checker: checker / generator on the large corpus = %.2f (target <= 1): %s\n", r, verdict(r <= 1)
        }
        for (k = 1; k <= count; k++) {
          c = order[k]
          if (c !~ /^dense-/) continue
          if (v2[c, "check_med"] == "-") {
            printf "- checker on %s: failed, not judged\n", c
            continue
          }
          r = ratio(c, "check_med", "gen_med")
          m = v2[c, "check_peak"] * 1024 / bound(v2[c, "largest"])
          if (c ~ onetag) {
            printf "- checker on %s: checker / generator = %.2f (time not a target); peak %.1f MB, %.0f%% of its bound: %s\n", c, r, v2[c, "check_peak"] / 1024, 100 * m, verdict(m <= 1)
            continue
          }
          printf "- checker on %s: checker / generator = %.2f (target <= 2): %s; peak %.1f MB, %.0f%% of its bound: %s\n", c, r, verdict(r <= 2), v2[c, "check_peak"] / 1024, 100 * m, verdict(m <= 1)
        }
      }'
  fi
} >"$report"

# The language server's figures need the typical, many and large (or, quick, scale-1mb) corpora.
if [ -d "$work/typical" ] && [ -d "$work/many" ] && { [ -d "$work/large" ] || [ -d "$work/scale-1mb" ]; }; then
  bash "$root/bench/lsp.sh" "$tools" "$checker" "$work" "$quick" "$runs" >>"$report"
fi

# The runner's figures against hyperfine's, on the large corpus (the runner alternates, hyperfine
# runs each command in a block).
if [ $quick = 0 ] && command -v hyperfine >/dev/null && [ -d "$work/large" ]; then
  size=$("$tools/qvr_corpus" unit-sizes "$work/large/large.tpl")
  hyperfine -N --warmup 2 --runs 10 --export-csv "$work/hyperfine.csv" \
    "$generator $work/large/large.tpl" "$tools/qvr_floor $size $work/large/large.tpl" \
    "$tools/qvr_floor_c $size $work/large/large.tpl" >/dev/null 2>&1 &&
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
