#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them.
#   fuzz/run.sh build BUILD_DIR                    configure and build the five targets
#   fuzz/run.sh smoke BUILD_DIR TARGET             replay the crashers, then a short fixed run
#   fuzz/run.sh long  BUILD_DIR TARGET [OPTION...] a run that keeps its corpus, with libFuzzer options
# TARGET is unit, body, tags, check or lsp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
mode=${1:?mode}
build=${2:?build directory}
# Absolute, as the check target runs in a scratch directory of its own: a crash's input written
# under a relative path would land there and go with it.
build=$(realpath -m "$build")

if [ "$mode" = build ]; then
  cxx=${QVR_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
  if [ -z "$cxx" ]; then
    echo "clang++ not found (Debian: apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
  fi
  cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  exec cmake --build "$build" -j "${QVR_FUZZ_JOBS:-8}"
fi

target=${3:?target}
shift 3
binary="$build/fuzz_$target"
seeds=("$here/seeds" "$root/examples" "$root/generator/testdata")
crashers="$here/crashers/$target"
[ -d "$crashers" ] && seeds+=("$crashers")
options=(-dict="$here/qvr.dict" -print_final_stats=1)
# The language server's target runs a whole conversation per input, many times the work of one
# template, so its short run has fewer inputs.
runs=20000
[ "$target" = lsp ] && runs=4000

case $mode in
  smoke)
    # Every input that once broke the target runs on its own first, so a regression names it.
    if [ -d "$crashers" ] && [ -n "$(ls -A "$crashers")" ]; then
      "$binary" "$crashers"/*
    fi
    work="$build/smoke-$target"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    exec "$binary" "${options[@]}" -seed=1 -runs=${QVR_FUZZ_RUNS:-$runs} \
      -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}"
    ;;
  long)
    work="$build/long-$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    exec "$binary" "${options[@]}" -artifact_prefix="$work/artifacts/" "$@" \
      "$work/corpus" "${seeds[@]}"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
