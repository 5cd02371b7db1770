#!/usr/bin/env python3
"""Star thresholds of every level, from an autoplay proof.

    python3 scripts/stars.py write AUTOPLAY_LOG   # (re)write content/data/stars.json
    python3 scripts/stars.py check AUTOPLAY_LOG   # exit 1 when the stored thresholds differ

`--root DIR` (first) works on another project root than this script's.

AUTOPLAY_LOG is the output of `build/bin/cannon --headless --autoplay --levels all`. A level's
"par" is the shots its `AUTOPLAY: level` line reports; its "coins" are the coins the level file
holds (copies of content/templates/coin.json, also inside other templates it uses). The rule that
turns them into stars is in docs/levels.md ("Stars").
"""
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STARS = "content/data/stars.json"
COIN = "content/templates/coin.json"
LEVEL_LINE = re.compile(r"AUTOPLAY: level level=(\d+) outcome=(\w+) shots=(\d+)")


def fail(message):
    print(f"stars: {message}", file=sys.stderr)
    sys.exit(1)


def load_json(rel):
    try:
        with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"{rel}: cannot read it: {e}")


def count_coins(rel, cache, chain=()):
    if rel in cache:
        return cache[rel]
    if rel in chain:
        fail(f"{rel}: templates use each other in a loop: {' -> '.join(chain + (rel,))}")
    doc = load_json(rel)
    total = 0

    def walk(obj):
        nonlocal total
        if not isinstance(obj, dict):
            return
        t = obj.get("template")
        if t == COIN:
            total += 1
        elif isinstance(t, str):
            total += count_coins(t, cache, chain + (rel,))
        for child in obj.get("children", []) or []:
            walk(child)

    for obj in doc.get("objects", [doc]) if isinstance(doc, dict) else []:
        walk(obj)
    cache[rel] = total
    return total


def from_log(log_path):
    scenes = load_json("content/build.json").get("scenes", [])
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as e:
        fail(f"{log_path}: cannot read the autoplay log: {e}")
    par = {}
    for n, line in enumerate(lines, 1):
        m = LEVEL_LINE.search(line)
        if not m:
            continue
        index, outcome, shots = int(m.group(1)), m.group(2), int(m.group(3))
        if outcome != "won":
            fail(f"{log_path}:{n}: level {index} was {outcome}; thresholds come from a run that wins every level")
        if not 1 <= index < len(scenes):
            fail(f"{log_path}:{n}: level {index} is not in content/build.json (levels 1 to {len(scenes) - 1})")
        par[index] = shots
    missing = [i for i in range(1, len(scenes)) if i not in par]
    if missing:
        fail(f"{log_path}: no AUTOPLAY level line for level(s) {', '.join(map(str, missing))}; run --levels all")
    cache = {}
    return [{"scene": scenes[i], "par": par[i], "coins": count_coins(scenes[i], cache)} for i in range(1, len(scenes))]


def render(levels):
    rows = ",\n".join(f'    {{"scene": "{l["scene"]}", "par": {l["par"]}, "coins": {l["coins"]}}}' for l in levels)
    return ('{\n  "format": "cannon-stars",\n'
            '  "comment": "Written by scripts/stars.py from an autoplay run: par = the proof\'s shots, coins = the coins the level holds. Do not edit by hand.",\n'
            f'  "levels": [\n{rows}\n  ]\n}}\n')


def main(argv):
    global ROOT
    if len(argv) >= 3 and argv[1] == "--root":
        ROOT = os.path.abspath(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 3 or argv[1] not in ("write", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    fresh = from_log(argv[2])
    path = os.path.join(ROOT, STARS)
    if argv[1] == "write":
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(render(fresh))
        os.replace(path + ".tmp", path)
        print(f"stars: wrote {STARS} ({len(fresh)} levels)")
        return 0
    stored = {l.get("scene"): l for l in load_json(STARS).get("levels", []) if isinstance(l, dict)}
    problems = []
    for l in fresh:
        s = stored.pop(l["scene"], None)
        if s is None:
            problems.append(f'{l["scene"]}: no thresholds stored (fresh run: par {l["par"]}, coins {l["coins"]})')
            continue
        for key in ("par", "coins"):
            if s.get(key) != l[key]:
                problems.append(f'{l["scene"]}: stored {key} {s.get(key)}, the fresh run gives {l[key]}')
    for scene in stored:
        problems.append(f"{scene}: thresholds stored for a scene that is not a level of content/build.json")
    if problems:
        for p in problems:
            print(f"stars: {STARS}: {p}", file=sys.stderr)
        print("stars: the levels changed; rewrite the thresholds with `python3 scripts/stars.py write LOG` "
              "and review the change", file=sys.stderr)
        return 1
    print(f"stars: {STARS} matches the autoplay run ({len(fresh)} levels)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
