#!/usr/bin/python3
"""Margin chart of the levels from the autoplay player's output.

    build/bin/cannon --headless --autoplay --levels all > autoplay.log
    /usr/bin/python3 scripts/margin_chart.py autoplay.log docs/levels_margins.png [--table]

Reads the player's "AUTOPLAY: shot level=N n=K ... margin=M" lines (a log file, or - for standard
input) and draws, per level, the margin of each shot (dots) and the level's tightest shot (the
line): the share of drag directions, swept in half-degree steps, that reach the next target. A
lower margin is a harder shot. With --table it also prints a Markdown table of the levels (shots,
tightest and mean margin). Uses Debian's python3-matplotlib (scripts/install-deps.sh).
"""

import argparse
import re
import sys

SHOT = re.compile(r"AUTOPLAY: shot level=(\d+) n=(\d+) .*?margin=([0-9.]+)")
LEVEL = re.compile(r"AUTOPLAY: level level=(\d+) outcome=(\w+) shots=(\d+)")


def read(stream):
    shots = {}  # level -> [margin of shot 1, 2, ...] (the last attempt of a level played twice)
    outcomes = {}
    for line in stream:
        m = SHOT.search(line)
        if m:
            level, n, margin = int(m.group(1)), int(m.group(2)), float(m.group(3))
            if n == 1:
                shots[level] = []
            shots.setdefault(level, []).append(margin)
            continue
        m = LEVEL.search(line)
        if m:
            outcomes[int(m.group(1))] = m.group(2)
    return shots, outcomes


def table(shots, outcomes):
    rows = ["| Level | Shots | Tightest margin | Mean margin | Outcome |", "|---|---|---|---|---|"]
    for level in sorted(shots):
        m = shots[level]
        rows.append(f"| {level} | {len(m)} | {100 * min(m):.1f}% | {100 * sum(m) / len(m):.1f}% | "
                    f"{outcomes.get(level, '?')} |")
    return "\n".join(rows)


def chart(shots, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    levels = sorted(shots)
    fig, ax = plt.subplots(figsize=(10, 4.5), dpi=110)
    for level in levels:
        ax.scatter([level] * len(shots[level]), [100 * m for m in shots[level]], s=18, color="#8fb3d9", zorder=2)
    ax.plot(levels, [100 * min(shots[level]) for level in levels], color="#d9480f", marker="o", zorder=3,
            label="tightest shot of the level")
    ax.scatter([], [], s=18, color="#8fb3d9", label="each shot")
    ax.set_xlabel("level")
    ax.set_ylabel("margin: drag directions that reach the next target (%)")
    ax.set_xticks(levels)
    ax.set_ylim(bottom=0)
    ax.invert_yaxis()  # harder (smaller margin) upwards: the difficulty curve rises
    ax.grid(axis="y", alpha=0.3)
    ax.legend(loc="lower right")
    ax.set_title("Autoplay margins per level (smaller is harder; axis inverted)")
    fig.tight_layout()
    fig.savefig(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("log", help="autoplay output (a file, or - for standard input)")
    parser.add_argument("png", help="chart to write")
    parser.add_argument("--table", action="store_true", help="also print a Markdown table of the levels")
    args = parser.parse_args()
    stream = sys.stdin if args.log == "-" else open(args.log, encoding="utf-8", errors="replace")
    with stream:
        shots, outcomes = read(stream)
    if not shots:
        print(f"margin_chart: no \"AUTOPLAY: shot\" lines in {args.log}", file=sys.stderr)
        return 1
    chart(shots, args.png)
    if args.table:
        print(table(shots, outcomes))
    print(f"margin_chart: {len(shots)} level(s), {sum(len(m) for m in shots.values())} shot(s) -> {args.png}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
