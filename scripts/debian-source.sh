#!/usr/bin/env bash
# Fetches a Debian source package and unpacks it into a folder: the browser build's libraries are
# built from Debian's source there (never committed).
#   bash scripts/debian-source.sh PACKAGE DEST
# Does nothing when DEST already holds the unpacked package. apt-get source needs a deb-src entry
# and dpkg-dev; when the machine has no deb-src entry, one mirroring its Debian entries is added
# (/etc/apt/sources.list.d/debian-src.sources).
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
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  suites=$(sed -n 's/^Suites: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  if [ -z "$suites" ]; then
    echo "debian-source.sh: no deb-src entry and no /etc/apt/sources.list.d/debian.sources to mirror; add a deb-src line for Debian main and run again" >&2
    exit 1
  fi
  echo "debian-source.sh: adding /etc/apt/sources.list.d/debian-src.sources (deb-src for: $suites)"
  $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suites
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
fi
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
