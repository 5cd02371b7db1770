#!/bin/bash
# Contact sheet of the levels: one screenshot of each level of the build list at its start (the
# start panel dismissed, the first cannon's view), drawn in a window under Xvfb, assembled with
# ImageMagick's montage.
#
#     bash scripts/level_sheet.sh [OUT.png]      (default docs/levels_sheet.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/levels_sheet.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count=$(/usr/bin/python3 -c 'import json; print(len(json.load(open("content/build.json"))["scenes"]) - 1)')
cat > "$tmp/tap.json" <<'JSON'
{"comment": "dismiss the start panel, then let the camera settle on the first cannon",
 "events": [{"frame": 5, "pointer": "tap", "x": 270, "y": 480}]}
JSON
for i in $(seq 1 "$count"); do
  shot="$tmp/$(printf '%02d' "$i").png"
  # A player who reached level i: the HUD shows its number.
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  printf '{"format": "cannon-prefs", "version": 1, "ints": {"CurrentScene": %d, "TotalFinishedScenes": %d}}\n' "$i" "$i" \
    > "$tmp/data/prefs.json"
  xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/cannon --level "$i" --frames 45 --input "$tmp/tap.json" \
    --data-dir "$tmp/data" --screenshot "$shot" > "$tmp/log.txt" 2>&1 || { cat "$tmp/log.txt"; exit 1; }
  [ -s "$shot" ] || { echo "level $i: no screenshot" >&2; exit 1; }
done
montage -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -label '%t' -pointsize 22 -fill white -background '#1d2330' "$tmp"/[0-9][0-9].png \
  -tile 6x -geometry 216x384+8+8 "$out"
echo "$out: $count levels"
