#!/usr/bin/env bash
# Builds Release into build-release/ (or $BUILD_DIR), runs every bench_* program and prints each
# benchmark with its ratio against its reference in the same run (scripts/bench_report.py has the
# pairs). Programs of the list below that this tree does not have yet are skipped with a note.
#
#   bash scripts/bench.sh [BENCHMARK ARGS...]     e.g. --benchmark_repetitions=5 --benchmark_filter=Flight
#
# Results stay in build-release/bench/bench_<name>.json. See docs/benchmarks.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCANNON_TESTS=OFF >/dev/null
if ! cmake --build "$build_dir" -j"$(nproc)" >"$build_dir/build.log" 2>&1; then
  tail -40 "$build_dir/build.log" >&2
  echo "bench: build failed; full log in $build_dir/build.log" >&2
  exit 1
fi

expected=(bench_physics bench_signals bench_aim bench_savable)
out="$build_dir/bench"
rm -rf "$out"
mkdir -p "$out"
for name in "${expected[@]}"; do
  [ -x "$build_dir/bin/$name" ] || echo "bench: $name skipped: not in this tree yet"
done

results=()
failed=0
for exe in "$build_dir"/bin/bench_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "bench: running $name" >&2
  if "$exe" --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" \
      >/dev/null 2>"$out/$name.stderr"; then
    results+=("$out/$name.json")
  else
    echo "bench: $name failed; see $out/$name.stderr" >&2
    failed=1
  fi
done
[ ${#results[@]} -eq 0 ] || python3 scripts/bench_report.py "${results[@]}" || failed=1
exit "$failed"
