#!/usr/bin/env bash
# Generates seeds 1..N (default 20, or $CI_GENERATED_SEEDS) at difficulties 1, 5 and 10 with
# `cannon --generate` into build/generated/, then plays each one with `cannon --headless --autoplay
# --scene`, through the pointer input as a player would; any level not generated, or not won, fails
# the run. Two at a time. One line per level: the generator's proof line and autoplay's level line.
#   bash scripts/generated_levels.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-${CI_GENERATED_SEEDS:-20}}
out=build/generated
mkdir -p "$out"
one() {
  local d=$1 s=$2 f="build/generated/d$1_s$2.json"
  local made played
  made=$(build/bin/cannon --generate "$s" --difficulty "$d" --out "$f" 2>&1 | head -1) || {
    echo "FAIL generate seed $s difficulty $d: $made"
    return 1
  }
  played=$(build/bin/cannon --headless --autoplay --scene "$f" 2>&1 | grep -E 'AUTOPLAY: level ') || true
  case "$played" in
    *outcome=won*) echo "$made | ${played#*AUTOPLAY: }" ;;
    *) echo "FAIL autoplay did not win $f (seed $s difficulty $d): ${played:-no level line}"; return 1 ;;
  esac
}
export -f one
for d in 1 5 10; do for s in $(seq 1 "$seeds"); do echo "$d $s"; done; done |
  xargs -P 2 -n 2 bash -c 'one "$0" "$1"' >"$out/run.log" 2>&1 || {
  grep FAIL "$out/run.log" >&2
  echo "generated: a generated level failed; the lines are in $out/run.log" >&2
  exit 1
}
echo "generated: $((3 * seeds)) levels (seeds 1-$seeds at difficulties 1, 5, 10) generated, proven and won by autoplay"
