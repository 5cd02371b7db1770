#!/usr/bin/env bash
# Fetches a Debian source package and unpacks it into a folder: the browser build's libraries are
# built from Debian's source there (never committed).
#   bash scripts/debian-source.sh PACKAGE DEST
# Does nothing when DEST already holds the unpacked package. apt-get source needs a deb-src entry
# (scripts/web.sh adds one mirroring the machine's Debian entries) and dpkg-dev.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "debian-source.sh: expected PACKAGE DEST (got $*)" >&2
  exit 2
fi
pkg=$1
dest=$2
[ -f "$dest/debian/control" ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
download="$dest.download"
rm -rf "$download"
mkdir -p "$download"
if ! (cd "$download" && apt-get source -qq --download-only "$pkg" >/dev/null 2>&1); then
  $SUDO apt-get update -qq
  (cd "$download" && apt-get source -qq --download-only "$pkg" >/dev/null) || {
    echo "debian-source.sh: apt-get source $pkg failed; is there a deb-src entry for Debian main?" >&2
    exit 1
  }
fi
dsc=$(ls "$download"/"${pkg}"_*.dsc | head -1)
rm -rf "$dest"
dpkg-source --no-check -x "$dsc" "$dest" >/dev/null
rm -rf "$download"
echo "debian-source.sh: $pkg unpacked into $dest"
