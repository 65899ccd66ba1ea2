#!/usr/bin/env bash
# The language server's figures for the benchmark's report, from qvr_lspbench (a scripted
# client over pipes) on the corpora bench/run.sh wrote:
#   bench/lsp.sh TOOLS CHECKER CORPORA QUICK RUNS
# Prints a Markdown section; targets are judged unless QUICK is 1.
set -euo pipefail
tools=$1 checker=$2 corpora=$3 quick=$4 runs=$5

out=$("$tools/qvr_lspbench" "$checker" "$corpora" "$runs")
read -r _ server alone ratio large <<<"$(grep '^open-large' <<<"$out")"
read -r _ change changes <<<"$(grep '^change-typical' <<<"$out")"
read -r _ start open peak end growth opened <<<"$(grep '^memory-many' <<<"$out")"

echo
echo "Language server (\`QVRCheck --lsp\`, driven over pipes by \`qvr_lspbench\`, medians of $runs runs):"
echo
echo "| figure | measured | target |"
echo "|---|---:|---|"
echo "| opening $large: diagnostics published, s | $server | |"
echo "| QVRCheck on the same file, s | $alone | |"
echo "| server / QVRCheck | $ratio | <= 1.5 |"
echo "| one-character change of the 20 KB template to new diagnostics, ms ($changes changes) | $change | < 5 |"
echo "| memory after initialize / with the $opened templates of the many corpus open / peak, MB | $start / $open / $peak | |"
echo "| memory after all were closed again, MB; growth from the start | $end; $growth | growth <= 16 |"
if [ "$quick" != 1 ]; then
  verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo "**missed**"; fi; }
  echo
  echo "- language server, open: server / QVRCheck on the large template = $ratio (target <= 1.5): $(verdict "$ratio <= 1.5")"
  echo "- language server, change: $change ms on the typical template (target < 5): $(verdict "$change < 5")"
  echo "- language server, memory: $growth MB more after opening and closing the many corpus (target <= 16): $(verdict "$growth <= 16")"
fi
