#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang, ASan+UBSan) and runs each for a bounded time
# from its seed inputs in fuzz/corpus/<name>/. New inputs the fuzzer finds go to
# build-fuzz/corpus/<name>/ (the repo's seeds are only read); a crash, hang or sanitizer report is
# written to build-fuzz/artifacts/<name>/ and fails the run.
#
#   bash scripts/fuzz.sh [SECONDS_EACH] [NAME...]     (default 60 s, every target)
#
# Targets run side by side, as many at a time as there are cores. FUZZ_BUILD_DIR overrides the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$build_dir" -G Ninja -DCANNON_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" >/dev/null
cmake --build "$build_dir" --target fuzz_all -j"$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local n=$1 corpus="$build_dir/corpus/$1" artifacts="$build_dir/artifacts/$1" dict=() rc=0
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  [ -f fuzz/json.dict ] && [ "$n" != savable ] && dict=(-dict=fuzz/json.dict)
  [ -f "fuzz/$n.dict" ] && dict=(-dict="fuzz/$n.dict")
  # -timeout: one input taking longer is a hang; -rss_limit_mb: runaway memory is a failure too.
  "$build_dir/bin/fuzz_$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$n" \
    >"$build_dir/fuzz_$n.log" 2>&1 || rc=$?
  echo "$rc" >"$build_dir/fuzz_$n.rc"
}

failed=0
ran=()
for n in "${names[@]}"; do
  if [ ! -x "$build_dir/bin/fuzz_$n" ]; then
    echo "fuzz: no target fuzz_$n" >&2
    failed=1
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  run_one "$n" &
  ran+=("$n")
done
wait

for n in "${ran[@]}"; do
  log="$build_dir/fuzz_$n.log"
  rc=$(cat "$build_dir/fuzz_$n.rc" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)
  echo "fuzz: $n: ${execs:-?} executions in ${seconds} s, ${cov:-no coverage line}, exit $rc"
  if [ "$rc" -ne 0 ] || [ -n "$(ls -A "$build_dir/artifacts/$n")" ]; then
    failed=1
    echo "fuzz: $n FAILED; inputs in $build_dir/artifacts/$n/; log follows" >&2
    grep -v -E '^#[0-9]+ ' "$log" | tail -60 >&2
  fi
done
exit "$failed"
