#!/usr/bin/env bash
# Builds Release into build-release/ (or $BUILD_DIR), runs every bench_* program and prints each
# benchmark with its ratio against its reference in the same run (scripts/bench_report.py has the
# pairs). Programs of the list below that this tree does not have yet are skipped with a note.
#
#   bash scripts/bench.sh [BENCHMARK ARGS...]     e.g. --benchmark_repetitions=5 --benchmark_filter=Flight
#
# Without a --benchmark_repetitions argument every benchmark runs 9 times, the runs of a program's
# benchmarks shuffled together (--benchmark_enable_random_interleaving), so that no benchmark owes
# its figure to its place in the process; the report takes the minimum. BENCH_CPUS=10-11 pins the
# programs to those cores (taskset). Results stay in build-release/bench/bench_<name>.json. See
# docs/benchmarks.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCANNON_TESTS=OFF >/dev/null
if ! cmake --build "$build_dir" -j4 >"$build_dir/build.log" 2>&1; then
  tail -40 "$build_dir/build.log" >&2
  echo "bench: build failed; full log in $build_dir/build.log" >&2
  exit 1
fi

expected=(bench_physics bench_signals bench_aim bench_savable bench_headless_frame)
args=("$@")
if [[ " $* " != *"--benchmark_repetitions"* ]]; then
  args+=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true)
fi
pin=()
[ -z "${BENCH_CPUS:-}" ] || pin=(taskset -c "$BENCH_CPUS")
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
  if "${pin[@]}" "$exe" --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json "${args[@]}" \
      >/dev/null 2>"$out/$name.stderr"; then
    results+=("$out/$name.json")
  else
    echo "bench: $name failed; see $out/$name.stderr" >&2
    failed=1
  fi
done
[ ${#results[@]} -eq 0 ] || python3 scripts/bench_report.py "${results[@]}" || failed=1
exit "$failed"
