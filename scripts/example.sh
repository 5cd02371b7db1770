#!/usr/bin/env bash
# Installs the engine and the template from a built tree into a temporary prefix, builds the example
# game (examples/minimal_game) out of tree against that installed package, and plays it headless:
# the content validates, two scripted taps are counted, saved and heard, and a second run reads the
# saved count back. Exit 1 on any failure. CI's "example" stage runs it after the test stage.
#
#   bash scripts/example.sh            # uses build/ (BUILD_DIR=... for another tree)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
example=examples/minimal_game

fail() { echo "example: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"
cmake -S "$example" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >"$work/configure.log" || { cat "$work/configure.log" >&2; fail "configuring against $prefix failed"; }
cmake --build "$work/build" >"$work/build.log" || { tail -40 "$work/build.log" >&2; fail "the build failed"; }
game=$work/build/minimal_game

(cd "$example" && "$game" --validate) || fail "the example's content does not validate"

run() { (cd "$example" && "$game" --headless --data-dir "$work/data" "$@") >"$work/run.log" 2>&1 || {
  cat "$work/run.log" >&2; fail "the run ended with an error"; }; }
run --frames 60 --input tap_twice.json --audio-out "$work/mix.wav"
grep -q 'GAME: tap 2' "$work/run.log" || { cat "$work/run.log" >&2; fail "the two scripted taps were not counted"; }
if grep -q '\[error\]' "$work/run.log"; then grep '\[error\]' "$work/run.log" >&2; fail "the run logged errors"; fi
# The tap sound is in the mix: a 16-bit stereo file with more than silence in it.
python3 - "$work/mix.wav" <<'PY' || fail "the mix holds no tap sound"
import struct, sys, wave
with wave.open(sys.argv[1]) as w:
    data = w.readframes(w.getnframes())
    assert w.getsampwidth() == 2 and w.getnchannels() == 2, "not 16-bit stereo"
peak = max(abs(s) for s in struct.unpack("<%dh" % (len(data) // 2), data))
assert peak > 1000, "peak %d" % peak
PY
run --frames 10
grep -q 'GAME: 2 taps so far' "$work/run.log" || { cat "$work/run.log" >&2; fail "the saved count was not read back"; }
echo "example: installed to a temporary prefix, built out of tree, played headless: 2 taps counted, saved, heard and read back"
