#!/usr/bin/env bash
# The game in a browser: installs what the browser build needs, builds it into build-web/ and
# serves it on 127.0.0.1 (docs/web.md).
#   bash scripts/web.sh               install, build, serve (PORT=8080 by default)
#   bash scripts/web.sh --build-only  install and build, then stop
#   bash scripts/web.sh --test        install, build, then run the browser tests (tests/web)
#   bash scripts/web.sh --host ADDR   serve on ADDR instead of 127.0.0.1 (a phone on the network)
# BUILD_WEB_DIR overrides build-web/; JOBS (default 4) caps the compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) mode=build ;;
    --test) mode=test ;;
    --host)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "web.sh: --host needs an address (such as 0.0.0.0 or 192.168.1.20)" >&2; exit 2; }
      host=$2
      shift ;;
    *) echo "web.sh: unknown argument '$1' (expected --build-only, --test or --host ADDR)" >&2; exit 2 ;;
  esac
  shift
done
build_dir=${BUILD_WEB_DIR:-build-web}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
jobs=${JOBS:-4}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# Debian packages: the compiler, the headers the native build uses too, the font and fonttools
# to subset it, dpkg-dev for apt-get source; the browser and node only for the tests.
bash scripts/install-deps.sh
packages=(emscripten dpkg-dev fonts-dejavu-core python3 python3-fonttools)
if [ "$mode" = test ]; then packages+=(chromium nodejs); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm ships with nodejs from other sources; Debian packages it apart.
if [ "$mode" = test ]; then command -v npm >/dev/null || missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten finds its JavaScript helpers here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Bullet, libogg and libvorbis (the clips' decoder) from Debian's source packages, unpacked into
# the build folder (never committed) by scripts/debian-source.sh, which adds a deb-src entry
# mirroring the machine's Debian entries when there is none.
bullet_src="$build_dir/third_party/bullet"
for p in bullet libogg libvorbis; do
  bash scripts/debian-source.sh "$p" "$build_dir/third_party/$p"
done

echo "web.sh: building into $build_dir/"
# Built for size (-Os): the page's download is mostly the WebAssembly, and a frame's work is far
# within its budget either way. WebAssembly's floating point is IEEE with no fused operations, so
# the optimisation level does not change a result (the browser test compares the autoplay log with
# the native build's).
emcmake cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCANNON_WERROR=ON \
  -DCANNON_OGG_SOURCE="$build_dir/third_party/libogg" -DCANNON_VORBIS_SOURCE="$build_dir/third_party/libvorbis" \
  -DCANNON_BULLET_SOURCE="$bullet_src" >/dev/null
cmake --build "$build_dir" -j"$jobs"

page="$build_dir/bin"
case "$mode" in
  build)
    echo "web.sh: built $page/index.html"
    ;;
  test)
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    # One test file at a time: each drives its own software-rendered browser.
    CANNON_WEB_DIR="$page" node --test --test-concurrency=1 tests/web/
    ;;
  serve)
    # Compressed (gzip) where the browser accepts it. A phone needs a secure context for the
    # service worker and the one-tab lock: localhost, or https in front of this (docs/web.md).
    port=${PORT:-8080}
    exec /usr/bin/python3 web/serve.py "$page" "$host" "$port"
    ;;
esac
