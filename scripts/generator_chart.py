#!/usr/bin/python3
"""Margin histogram per difficulty of generated levels, and their figures as a Markdown table.

    bash scripts/generated_levels.sh 200          # writes build/generated/run.log
    /usr/bin/python3 scripts/generator_chart.py build/generated/run.log docs/generator_margins.png --table

Reads the lines of `cannon --generate` ("FILE: seed S difficulty D: winnable in N shots, tightest
margin X %, ... (T tries; generating G ms, proving P ms)"), each followed on the same line by
autoplay's level line ("outcome=won ..."), and draws one histogram of the tightest margins per
difficulty, with the hand-made levels' ranges (docs/levels.md) for comparison: levels 1-5 at 7.1 to
10.4 %, levels 26-30 at 0.7 to 2.8 %. With --table it prints, per difficulty, the levels, how many
autoplay won, the margins (median, range), the shots and the tries (median, p99) and the times.
Uses Debian's python3-matplotlib (scripts/install-deps.sh).
"""

import argparse
import re
import statistics
import sys

LINE = re.compile(
    r"seed (\d+) difficulty (\d+): winnable in (\d+) shots?, tightest margin ([0-9.]+) %.*?"
    r"\((\d+) tr(?:y|ies); generating (\d+) ms, proving (\d+) ms\)")
CHANCE = re.compile(r"a person's chance (\d+) %")
OUTCOME = re.compile(r"(?:outcome=|\| )(won|lost)\b")


def read(stream):
    levels = {}  # difficulty -> list of dicts
    for line in stream:
        m = LINE.search(line)
        if not m:
            continue
        o = OUTCOME.search(line)
        c = CHANCE.search(line)
        levels.setdefault(int(m.group(2)), []).append({
            "seed": int(m.group(1)), "shots": int(m.group(3)), "margin": float(m.group(4)),
            "tries": int(m.group(5)), "generate": int(m.group(6)), "prove": int(m.group(7)),
            "won": o is not None and o.group(1) == "won", "chance": int(c.group(1)) if c else None})
    return levels


def quantile(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * (len(v) - 1) + 0.5))]


def table(levels):
    rows = ["| Difficulty | Levels | Won by autoplay | Tightest margin: median (range) | Shots | Tries: median / p99 | "
            "Generate + prove per level: median / p99 |", "|---|---|---|---|---|---|---|"]
    for d in sorted(levels):
        ls = levels[d]
        margins = [l["margin"] for l in ls]
        total = [l["generate"] + l["prove"] for l in ls]
        rows.append("| {} | {} | {} | {:.1f} % ({:.1f}-{:.1f}) | {}-{} | {} / {} | {} / {} ms |".format(
            d, len(ls), sum(l["won"] for l in ls), statistics.median(margins), min(margins), max(margins),
            min(l["shots"] for l in ls), max(l["shots"] for l in ls), quantile([l["tries"] for l in ls], 0.5),
            quantile([l["tries"] for l in ls], 0.99), quantile(total, 0.5), quantile(total, 0.99)))
    return "\n".join(rows)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("log")
    ap.add_argument("png")
    ap.add_argument("--table", action="store_true")
    args = ap.parse_args()
    with (sys.stdin if args.log == "-" else open(args.log)) as f:
        levels = read(f)
    if not levels:
        sys.exit("generator_chart: no generated level lines in " + args.log)
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, ax = plt.subplots(figsize=(8, 4.5))
    bins = [i * 0.5 for i in range(0, 29)]
    colors = {1: "#3c9d5d", 5: "#d9a21b", 10: "#c0392b"}
    for d in sorted(levels):
        ax.hist([l["margin"] for l in levels[d]], bins=bins, alpha=0.6, label=f"difficulty {d} ({len(levels[d])} seeds)",
                color=colors.get(d))
    ax.axvspan(7.1, 10.4, color="#3c9d5d", alpha=0.08, label="hand-made levels 1-5")
    ax.axvspan(0.7, 2.8, color="#c0392b", alpha=0.08, label="hand-made levels 26-30")
    ax.set_xlabel("tightest margin of the level (% of drag directions that reach)")
    ax.set_ylabel("generated levels")
    ax.set_title("Generated levels: the planner's tightest margin per difficulty")
    ax.legend()
    fig.tight_layout()
    fig.savefig(args.png, dpi=100)
    if args.table:
        print(table(levels))


if __name__ == "__main__":
    main()
