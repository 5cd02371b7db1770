#!/usr/bin/env bash
# Installs what is missing, builds what playing needs (the game and its tools, the `game` target:
# no test suites, no benchmarks) and starts the game. Arguments are passed to build/bin/cannon.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target game
exec "$build_dir"/bin/cannon "$@"
