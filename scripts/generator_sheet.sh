#!/bin/bash
# Contact sheet of generated levels: seeds 1-4 at difficulties 1, 5 and 10 (`cannon --generate`),
# each at its start (the start panel dismissed, the first cannon's view), drawn in a window under
# Xvfb, assembled with ImageMagick's montage; each tile is labelled dD_sS.
#
#     bash scripts/generator_sheet.sh [OUT.png]      (default docs/generator_sheet.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/generator_sheet.png}
mkdir -p build
tmp=$(mktemp -d build/generator-sheet-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/tap.json" <<'JSON'
{"comment": "dismiss the start panel, then let the camera settle on the first cannon",
 "events": [{"frame": 5, "pointer": "tap", "x": 270, "y": 480}]}
JSON
for d in 1 5 10; do
  for s in 1 2 3 4; do
    name=$(printf 'd%02d_s%d' "$d" "$s")
    build/bin/cannon --generate "$s" --difficulty "$d" --out "$tmp/$name.json" > /dev/null
    rm -rf "$tmp/data" && mkdir -p "$tmp/data"
    xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/cannon --scene "$tmp/$name.json" --frames 45 \
      --input "$tmp/tap.json" --data-dir "$tmp/data" --screenshot "$tmp/$name.png" > "$tmp/log.txt" 2>&1 ||
      { cat "$tmp/log.txt"; exit 1; }
    [ -s "$tmp/$name.png" ] || { echo "$name: no screenshot" >&2; exit 1; }
  done
done
montage -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -label '%t' -pointsize 22 -fill white -background '#1d2330' "$tmp"/d*.png \
  -tile 6x -geometry 216x384+8+8 "$out"
echo "$out: 12 generated levels"
