#!/usr/bin/python3
"""Plays every defence field twice, idle and with the defence bot, and checks the tuning.

    /usr/bin/python3 scripts/defence_fields.py [--cannon build/bin/cannon] [--chart docs/defence_fields.png]
                                               [--table]

A field is tuned when an idle run (no input at all) loses it and the bot (`cannon --autoplay --scene
FIELD`, which drives the tank and fires through the pointer input) wins it; any other outcome fails
(exit 1) with the field named. Each run reads the game's own lines: "DEFENCE: base N at T s" (the
base's health over time), "DEFENCE: field won|lost" and the bot's "AUTOPLAY: defence ..." summary.
With --chart it draws the base's health over time of both runs of every field (Debian's
python3-matplotlib); with --table it prints the Markdown table of docs/defence.md.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

BASE = re.compile(r"DEFENCE: base (-?\d+) at ([0-9.]+) s")
END = re.compile(r"\[frame (\d+)\] \[info\] DEFENCE: field (won|lost)")
SCORE = re.compile(r"DEFENCE: score (\d+) stars (\d+) kills (\d+)")
IDLE_FRAMES = 60 * 600  # ten minutes of game time: an idle field must be lost well before


def play(cannon, field, bot):
    with tempfile.TemporaryDirectory() as data:
        args = [cannon, "--headless", "--scene", field, "--data-dir", data]
        args += ["--autoplay"] if bot else ["--frames", str(IDLE_FRAMES)]
        run = subprocess.run(args, capture_output=True, text=True, timeout=600)
    run_result = {"health": [], "outcome": "undecided", "seconds": None, "score": 0, "stars": 0, "kills": 0,
                  "code": run.returncode}
    for line in run.stdout.splitlines():
        if m := BASE.search(line):
            run_result["health"].append((float(m.group(2)), int(m.group(1))))
        if m := END.search(line):
            run_result["outcome"] = m.group(2)
        if m := SCORE.search(line):
            run_result["score"], run_result["stars"], run_result["kills"] = map(int, m.groups())
    if run_result["health"]:
        run_result["seconds"] = run_result["health"][-1][0]
    errors = [l for l in (run.stdout + run.stderr).splitlines() if "[error]" in l]
    run_result["errors"] = errors
    return run_result


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cannon", default="build/bin/cannon")
    parser.add_argument("--chart")
    parser.add_argument("--table", action="store_true")
    args = parser.parse_args(argv)
    fields = sorted(glob.glob("content/defence/field*.json"))
    if not fields:
        print("defence_fields: no content/defence/field*.json", file=sys.stderr)
        return 1
    results = {}
    failed = False
    for field in fields:
        idle, bot = play(args.cannon, field, False), play(args.cannon, field, True)
        results[field] = (idle, bot)
        for kind, run, want in (("idle", idle, "lost"), ("bot", bot, "won")):
            ok = run["outcome"] == want and not run["errors"] and (kind == "idle" or run["code"] == 0)
            print(f"defence: {field} {kind}: {run['outcome']} at {run['seconds']} s, base {run['health'][-1][1] if run['health'] else '?'}"
                  f", score {run['score']}, stars {run['stars']}" + ("" if ok else f"  <- must be {want}"))
            for e in run["errors"]:
                print(f"  {e}")
            failed |= not ok
    if args.table:
        print("| Field | Idle: lost at | Bot: won at | Base left | Player's kills | Score | Stars |")
        print("|---|---|---|---|---|---|---|")
        for field, (idle, bot) in results.items():
            print(f"| `{os.path.basename(field)}` | {idle['seconds']:.1f} s | {bot['seconds']:.1f} s | "
                  f"{bot['health'][-1][1]} of {bot['health'][0][1] if bot['health'] else '?'} | {bot['kills']} | "
                  f"{bot['score']} | {bot['stars']} |")
    if args.chart:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        fig, axes = plt.subplots(1, len(results), figsize=(4 * len(results), 3.2), sharey=True)
        if len(results) == 1:
            axes = [axes]
        for ax, (field, (idle, bot)) in zip(axes, results.items()):
            for run, label, colour in ((idle, "idle", "#c0392b"), (bot, "bot", "#27ae60")):
                pts = [(0.0, run["health"][0][1])] + run["health"] if run["health"] else []
                ax.step([t for t, _ in pts], [max(0, h) for _, h in pts], where="post", color=colour,
                        label=f"{label}: {run['outcome']}")
            ax.set_title(os.path.basename(field))
            ax.set_xlabel("seconds")
            ax.legend(loc="lower left", fontsize=8)
        axes[0].set_ylabel("base health")
        fig.tight_layout()
        fig.savefig(args.chart, dpi=100)
        print(f"defence: chart written to {args.chart}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
