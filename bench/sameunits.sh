#!/usr/bin/env bash
# Runs two generator binaries on the same templates and compares what they write, byte for
# byte: every fixture, example, guide example, fuzz seed and crasher, the benchmark corpora
# (full and quick) and a few thousand damaged templates. A change that must leave every unit
# as it was (a refactoring, an optimisation) is checked with it against the binary before.
#
#   bench/sameunits.sh OLD NEW [--corpus QVR_CORPUS] [--damaged COUNT] [--seed SEED] [--keep DIR]
#
# OLD, NEW    the two QVRPreprocessor binaries
# --corpus    the corpus tool, one that can damage templates (default: bench/qvr_corpus beside
#             NEW, as the build lays it out)
# --damaged   how many damaged templates (default 3000), made with --seed (default 1)
# --keep DIR  works in DIR and leaves the templates and both sides' units there
#
# Prints one line per set of templates and a total; exits 1 when any unit differs, is written
# by one side only, or a run ends with another exit code or report.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
old=${1:?old generator} new=${2:?new generator}
shift 2
corpus_tool="$(dirname "$new")/bench/qvr_corpus" damaged=3000 seed=1 keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --corpus) corpus_tool=$2; shift ;;
    --damaged) damaged=$2; shift ;;
    --seed) seed=$2; shift ;;
    --keep) keep=$2; shift ;;
    *) echo "sameunits.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
old=$(realpath "$old") new=$(realpath "$new") corpus_tool=$(realpath "$corpus_tool")

if [ -n "$keep" ]; then
  work=$keep
  rm -rf "$work"
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/qvr-sameunits-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
sets="$work/sets"
mkdir -p "$sets"

# A set is a flat folder of templates; files without the .tpl extension get it.
add_set() {
  local name=$1
  shift
  mkdir -p "$sets/$name"
  local f
  for f in "$@"; do
    [ -f "$f" ] || continue
    local base
    base=$(basename "$f")
    case "$base" in *.tpl) ;; *) base="$base.tpl" ;; esac
    cp "$f" "$sets/$name/$base"
  done
}

add_set fixtures "$root"/generator/testdata/*.tpl
add_set examples "$root"/examples/*.tpl
add_set fuzz-seeds "$root"/fuzz/seeds/* "$root"/fuzz/crashers/*/*

# The guide's and the README's ```template blocks, one file each ("␣" is a blank).
mkdir -p "$sets/guide"
for doc in "$root/docs/template-language.md" "$root/README.md"; do
  awk -v out="$sets/guide/$(basename "$doc" .md)" '
    /^```template/ { n++; file = sprintf("%s-%03d.tpl", out, n); printf "" > file; inside = 1; next }
    inside && /^```/ { inside = 0; close(file); next }
    inside { gsub("␣", " "); print > file }' "$doc"
done

"$corpus_tool" write "$work/corpora" >/dev/null
"$corpus_tool" write "$work/corpora-quick" --quick >/dev/null
for dir in "$work/corpora"/*/ "$work/corpora-quick"/*/; do
  name="$(basename "$(dirname "$dir")")-$(basename "$dir")"
  mv "$dir" "$sets/$name"
done

"$corpus_tool" damage "$sets/damaged" "$damaged" "$seed" \
  "$sets"/fixtures/*.tpl "$sets"/examples/*.tpl "$sets"/guide/*.tpl "$sets"/fuzz-seeds/*.tpl \
  2>/dev/null || {
  echo "sameunits.sh: $corpus_tool cannot damage templates; give this tree's with --corpus" >&2
  exit 2
}

# Each side gets its own copy of every set and runs on all its templates at once.
run_side() {
  local side=$1 binary=$2 set
  for set in "$sets"/*/; do
    set=$(basename "$set")
    mkdir -p "$work/$side/$set"
    cp "$sets/$set"/*.tpl "$work/$side/$set/"
    local code=0
    (cd "$work/$side/$set" && "$binary" ./*.tpl) 2>"$work/$side/$set.report" || code=$?
    echo "$code" >"$work/$side/$set.exit"
  done
}
run_side old "$old"
run_side new "$new"

status=0 total_templates=0 total_units=0 total_same=0
for set in "$sets"/*/; do
  set=$(basename "$set")
  templates=$(find "$sets/$set" -name '*.tpl' | wc -l)
  units=0 same=0
  while IFS= read -r unit; do
    units=$((units + 1))
    if cmp -s "$work/old/$set/$unit" "$work/new/$set/$unit"; then
      same=$((same + 1))
    else
      echo "DIFFERS: $set/$unit" >&2
      status=1
    fi
  done < <(cd "$work/old/$set" && find . -name '*.pas' -printf '%P\n' | sort)
  new_units=$(find "$work/new/$set" -name '*.pas' | wc -l)
  if [ "$new_units" != "$units" ]; then
    echo "UNITS: $set: old wrote $units, new $new_units" >&2
    status=1
  fi
  for what in exit report; do
    if ! cmp -s "$work/old/$set.$what" "$work/new/$set.$what"; then
      echo "RUN: $set: the ${what}s differ" >&2
      status=1
    fi
  done
  printf '%-32s %6d templates %6d units %6d identical\n' "$set" "$templates" "$units" "$same"
  total_templates=$((total_templates + templates))
  total_units=$((total_units + units))
  total_same=$((total_same + same))
done
printf '%-32s %6d templates %6d units %6d identical\n' total "$total_templates" "$total_units" \
  "$total_same"
[ $status = 0 ] && echo "every unit is byte-identical" || echo "units differ" >&2
exit $status
