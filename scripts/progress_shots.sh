#!/usr/bin/env bash
# Draws the pictures of the level map, the shop, the win view's stars, the daily reward panel and
# the ending at 360x640 and 1080x2400 in a window under Xvfb (docs/screenshots/), each from a data
# folder of its own, and the two skins side by side. Needs xvfb-run, ImageMagick's montage and a
# built build/bin/cannon and build/bin/savable-dump.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Three levels won (3, 2 and 2 stars) and level 4 open; $1200 to spend.
progress='"CurrentScene": 4, "TotalFinishedScenes": 4, "PlayerMoney": 1200, "Coins": 120,
  "LevelStars.level1": 3, "LevelShots.level1": 3, "LevelCoins.level1": 0,
  "LevelStars.level2": 2, "LevelShots.level2": 3, "LevelCoins.level2": 5,
  "LevelStars.coin_detour": 2, "LevelShots.coin_detour": 4, "LevelCoins.coin_detour": 5'

# data PREFS: a fresh data folder holding those preferences.
data() {
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  printf '{"format": "cannon-prefs", "version": 1, "ints": {%s}}' "$1" >"$tmp/data/prefs.json"
}

# shot NAME WxH ARGS...: one windowed run on the current data folder.
shot() {
  local name=$1 size=$2
  shift 2
  xvfb-run -a -s '-screen 0 1200x2500x24' build/bin/cannon --window "$size" --data-dir "$tmp/data" \
    --screenshot "$out/$name.png" "$@" >"$tmp/log.txt" 2>&1 || { cat "$tmp/log.txt"; exit 1; }
  echo "$out/$name.png"
}

# px W H X Y: a point given in the HUD's canvas units (1080 x 1920 reference, matched half by width
# and half by height; X from the left, Y from the top) as window pixels from the bottom left.
px() {
  python3 -c "import math,sys; w,h,x,y=map(float,sys.argv[1:]); s=math.sqrt(w/1080*h/1920);
print(round(x*s if x>=0 else w+x*s), round(h-y*s))" "$@"
}

# taps FRAME:X:Y...: a timeline of taps (pixels).
taps() {
  local events="" sep=""
  for t in "$@"; do
    IFS=: read -r f x y <<<"$t"
    events+="$sep{\"frame\": $f, \"pointer\": \"tap\", \"x\": $x, \"y\": $y}"
    sep=", "
  done
  echo "{\"events\": [$events]}" >"$tmp/taps.json"
}

for size in 360x640 1080x2400; do
  w=${size%x*} h=${size#*x}
  read -r mx my < <(px "$w" "$h" -92 226)        # map button (top right, second row)
  read -r sx sy < <(px "$w" "$h" 170 205)        # the map's SHOP
  read -r _ cy < <(px "$w" "$h" 0 330)          # the shop's tabs (CANNONS right of the middle)
  cx=$(python3 -c "import math; s=math.sqrt($w/1080*$h/1920); print(round($w/2+215*s))")
  mid="$((w / 2)):$((h / 2))"

  data "$progress"
  taps "8:${mid/:/:}" "30:$mx:$my"
  shot "map_$size" "$size" --level 0 --input "$tmp/taps.json" --frames 60

  data "$progress"
  taps "8:${mid/:/:}" "30:$mx:$my" "40:$sx:$sy"
  shot "shop_$size" "$size" --level 0 --input "$tmp/taps.json" --frames 70
  taps "8:${mid/:/:}" "30:$mx:$my" "40:$sx:$sy" "50:$cx:$cy"
  shot "shop_cannons_$size" "$size" --level 0 --input "$tmp/taps.json" --frames 80

  data '"CurrentScene": 2, "TotalFinishedScenes": 2, "PlayerMoney": 200'
  shot "win_stars_$size" "$size" --level 2 --input tests/data/levels/level2_win.json --frames 720

  # The daily reward: the last claim a day ago (rewards.sav, id 1), the last frame an hour ago (id 2).
  data "$progress"
  now=$(python3 -c "import calendar,time; print(calendar.timegm(time.localtime()) * 10**7 + 621355968000000000)")
  printf '{"ints":[],"uints":[],"longs":[{"id":1,"value":%s},{"id":2,"value":%s}],"ulongs":[],"floats":[],"doubles":[],"strings":[]}' \
    "$((now - 864000000000))" "$((now - 36000000000))" | build/bin/savable-dump --write "$tmp/data/rewards.sav"
  shot "daily_$size" "$size" --level 1 --frames 30

  # The finale (the build list's last level) won at this size (autoplay's shots recorded headless),
  # then replayed in the window to the middle of the celebration.
  last=$(python3 -c 'import json; print(len(json.load(open("content/build.json"))["scenes"]) - 1)')
  data "\"CurrentScene\": $last, \"TotalFinishedScenes\": $last"
  build/bin/cannon --headless --window "$size" --autoplay --level "$last" --record "$tmp/finale.json" \
    --data-dir "$tmp/data" >"$tmp/log.txt" 2>&1 || { cat "$tmp/log.txt"; exit 1; }
  # Without the run's last tap (its NEXT, which would close the ending).
  python3 - "$tmp/finale.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
last = max(e["frame"] for e in d["events"] if e.get("pointer") == "down")
d["events"] = [e for e in d["events"] if e.get("frame", -1) < last]
json.dump(d, open(sys.argv[1], "w"))
PY
  data "\"CurrentScene\": $last, \"TotalFinishedScenes\": $last, \"LevelStars.level1\": 3, \"LevelStars.level2\": 2"
  shot "ending_$size" "$size" --level "$last" --input "$tmp/finale.json" --frames 1975
done

# Two skins side by side in the win close-up of level 1, each chosen in the shop (and the candy
# cannons).
for skin in skin_king skin_gent; do
  data "\"ShopOwned.$skin\": 1, \"ShopChosen.$skin\": 1, \"ShopOwned.cannon_candy\": 1, \"ShopChosen.cannon_candy\": 1"
  shot "skin_$skin" 360x640 --level 1 --input tests/data/levels/level1_win.json --frames 450
done
montage "$out/skin_skin_king.png" "$out/skin_skin_gent.png" -tile 2x1 -geometry +8+0 "$out/skins_side_by_side.png"
rm -f "$out/skin_skin_king.png" "$out/skin_skin_gent.png"
echo "$out/skins_side_by_side.png"
