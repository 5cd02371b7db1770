#!/usr/bin/env bash
# Builds the API reference (doxygen docs/Doxyfile -> build/doxygen/html/index.html) and fails when
# a public declaration of the engine (engine/, detail/ folders left out) has no documentation
# comment, or another doxygen warning names an engine header. The template's headers are in the
# reference but not checked.
#
# docs/api_undocumented.txt lists the engine's declarations that were undocumented when the check
# began (file and doxygen's words, without line numbers). A warning not in that list fails, and so
# does an entry that no longer warns (remove it: the list only shrinks).
#
#   bash scripts/api_docs.sh            # check
#   bash scripts/api_docs.sh --update   # rewrite the list from the current warnings
set -euo pipefail
export LC_ALL=C  # one sort order for the list and the check
cd "$(dirname "$0")/.."
mkdir -p build/doxygen
doxygen docs/Doxyfile
baseline=docs/api_undocumented.txt
current=$(mktemp)
trap 'rm -f "$current"' EXIT
# "/abs/engine/core/x.h:12: warning: Member f() ..." -> "engine/core/x.h: Member f() ..."
sed -E "s#^$PWD/##; s#^([^:]+):[0-9]+: warning: #\\1: #" build/doxygen/warnings.txt |
  grep -E '^engine/' | sort -u >"$current" || true
if [ "${1:-}" = "--update" ]; then
  cp "$current" "$baseline"
  echo "api-docs: $(wc -l <"$baseline") undocumented engine declarations listed in $baseline"
  exit 0
fi
new=$(comm -23 "$current" "$baseline")
gone=$(comm -13 "$current" "$baseline")
if [ -n "$new" ]; then
  echo "api-docs: undocumented or badly documented engine declarations (add a /// comment):" >&2
  echo "$new" >&2
fi
if [ -n "$gone" ]; then
  echo "api-docs: these are documented now; remove them from $baseline (or run with --update):" >&2
  echo "$gone" >&2
fi
[ -z "$new" ] && [ -z "$gone" ] || exit 1
echo "api-docs: reference in build/doxygen/html/index.html; $(wc -l <"$baseline") engine declarations still listed in $baseline"
