#!/usr/bin/env bash
# Draws the README's and docs' pictures in a window under Xvfb (docs/screenshots/), each from a
# fresh data folder. Needs xvfb-run and a built build/bin/cannon.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shot NAME PREFS_JSON ARGS... : one windowed run with its own data folder.
shot() {
  local name=$1 prefs=$2
  shift 2
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  if [ -n "$prefs" ]; then
    printf '{"format": "cannon-prefs", "version": 1, "ints": {%s}}' "$prefs" >"$tmp/data/prefs.json"
  fi
  xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/cannon --data-dir "$tmp/data" --screenshot "$out/$name.png" "$@" \
    >"$tmp/log.txt" 2>&1 || { cat "$tmp/log.txt"; exit 1; }
  echo "$out/$name.png"
}

win1="--level 1 --input tests/data/levels/level1_win.json"
win2="--scene content/levels/level2.json --input tests/data/levels/level2_win.json"
win3="--scene content/levels/level3.json --input tests/data/levels/level3_win.json"
shot win_closeup_level1 '"PlayerMoney": 1250' $win1 --frames 450
shot win_closeup_level2 '"PlayerMoney": 1250, "TotalFinishedScenes": 2, "CurrentScene": 2' $win2 --frames 530
shot win_closeup_level3 '"PlayerMoney": 1250, "TotalFinishedScenes": 13, "CurrentScene": 13' $win3 --frames 505
shot win_counting '"PlayerMoney": 1250' $win1 --frames 600
shot lava '"TotalFinishedScenes": 13, "CurrentScene": 13' $win3 --frames 300
shot wind '"TotalFinishedScenes": 13, "CurrentScene": 13' $win3 --frames 150
shot level_start_glide '' --level 1 --frames 40
shot hud_huge_balance '"PlayerMoney": 2147483647, "Coins": 123456789' --level 1 --frames 150 --window 432x960
cat >"$tmp/settings.json" <<'JSON'
{"comment": "Tap to start, open the settings panel (the game pauses behind it).",
 "events": [{"frame": 5, "pointer": "tap", "x": 270, "y": 480}, {"frame": 30, "pointer": "tap", "x": 494, "y": 910}]}
JSON
shot settings_paused '' --level 1 --input "$tmp/settings.json" --frames 90
# The defence fields: won by the defence bot, lost by an idle run (the base falls at about 59 s).
shot defence_won_360x640 '' --autoplay --scene content/defence/field1.json --window 360x640 --frames 9000
shot defence_lost '' --scene content/defence/field1.json --frames 4500
for f in 1 2 3; do
  shot "defence_field${f}_360x640" '' --autoplay --scene "content/defence/field${f}.json" --window 360x640 --frames 1500
  shot "defence_field${f}_1080x2400" '' --headless --autoplay --scene "content/defence/field${f}.json" --window 1080x2400 --frames 1500
done

# Every outcome explained (360 x 640): the MISSED hint, the three lose views, a line marked where a
# turning bar sweeps it, and the win close-ups of levels 7 and 17 (coins near the camera fade out).
# The autoplay's runs are recorded headless first and replayed in the window.
lava3="--scene content/levels/level3.json --input $tmp/lava3.json"
cat >"$tmp/lava3.json" <<'JSON'
{"comment": "Level 3: the first shot into the lava pool.",
 "events": [{"frame": 5, "pointer": "tap", "x": 270, "y": 480},
            {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [345, 350]}]}
JSON
for level in 7 17 18; do
  build/bin/cannon --headless --autoplay --levels "$level" --record "$tmp/autoplay$level.json" >/dev/null
done
small="--window 360x640"
shot missed_hint '' $small --level 1 --input tests/data/levels/level1_ledge.json --frames 200
shot lose_missed '' $small --level 1 --input tests/data/levels/level1_ledge.json --frames 440
shot lose_out_of_bounds '' $small --level 1 --input tests/data/levels/level1_border.json --frames 300
shot lose_lava '"TotalFinishedScenes": 13, "CurrentScene": 13' $small $lava3 --frames 300
shot crossing_strip_level18 '"TotalFinishedScenes": 18, "CurrentScene": 18' $small --level 18 \
  --input "$tmp/autoplay18.json" --frames 120
shot win_closeup_level7 '"TotalFinishedScenes": 7, "CurrentScene": 7' $small --level 7 --input "$tmp/autoplay7.json" --frames 630
shot win_closeup_level17 '"TotalFinishedScenes": 17, "CurrentScene": 17' $small --level 17 --input "$tmp/autoplay17.json" \
  --frames 575
