#!/usr/bin/env python3
"""Prints Google Benchmark JSON results with each benchmark's ratio against its reference.

Usage: bench_report.py RESULT.json...   (one file per program, named bench_<name>.json)

A reference is another benchmark of the same program and run (our physics layer against raw
Bullet, the signal bus against a plain std::function loop, the save store's full write against one
plain write call) or a fixed time budget (an aiming frame against one 60 Hz frame). Times are real
(wall-clock) times unless a rule says "cpu" (the main thread's CPU time). With
--benchmark_repetitions the minimum over the repetitions is used, and the lower quartile is shown
beside it: on a shared machine, load only ever adds time, so the fastest repetitions are the ones
that measure the code.
"""
import json
import os
import re
import sys

FRAME_BUDGET_NS = 16.7e6  # one frame at 60 Hz

# (program, benchmark name pattern, reference, clock): the reference is a replacement template
# naming the reference benchmark (match groups allowed) or a number of nanoseconds; clock is "real"
# or "cpu".
# The audio layer's main-thread share of a frame with 16 playing sources.
AUDIO_BUDGET_NS = 100_000

RULES = [
    ("bench_physics", r"^Flight/ours/(\w+)/(\d+)$", r"Flight/bullet_compound/\1/\2", "real"),
    ("bench_physics", r"^Flight/ours/(\w+)/(\d+)$", r"Flight/bullet/\1/\2", "real"),
    ("bench_signals", r"^(?!PlainLoop/)([^/]+)/(\d+)$", r"PlainLoop/\2", "real"),
    ("bench_aim", r".*", FRAME_BUDGET_NS, "real"),
    ("bench_headless_frame", r"^HeadlessFrame/idle_objects:(\d+)$", "HeadlessFrame/idle_objects:100", "real"),
    ("bench_level_frames", r"^LevelFrame/level:(\d+)/fps:60$", r"LevelFrame/level:\1/fps:0", "cpu"),
    ("bench_level_frames", r"^LevelFrame/level:(\d+)/fps:60$", r"LevelFrameFixedStep/level:\1", "cpu"),
    ("bench_level_frames", r"^LevelFrame/level:(\d+)/fps:60$", r"LevelFrameIdleGaps/level:\1", "cpu"),
    ("bench_savable", r"^BM_FullWriteThousandPerTable$", "BM_PlainWriteSameBytes", "real"),
    ("bench_savable", r"^BM_PlainWriteSameBytesWithFsync$", "BM_PlainWriteSameBytes", "real"),
    ("bench_linear_inputs", r"^BM_SceneTeardown/(\d+)$", r"BM_SceneCreateReference/\1", "real"),
    ("bench_linear_inputs", r"^BM_ReadInputScript/(\d+)$", r"BM_PlainJsonParseReference/\1", "real"),
    ("bench_linear_inputs", r"^BM_SavableDumpReadTable/(\d+)$", r"BM_SavableDumpParseReference/\1", "real"),
    ("bench_audio", r"^AudioUpdate/", AUDIO_BUDGET_NS, "real"),
    ("bench_large_levels", r"^(LargeLevel\w+)/level:(\d+)/scale:(?!1$)(\d+)$", r"\1/level:\2/scale:1", "real"),
    ("bench_large_levels", r"^LargeLevelWindow/", FRAME_BUDGET_NS, "real"),
]

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Suffixes Google Benchmark appends to a name for its timing options; rules match names without them.
OPTION_SUFFIX = re.compile(r"(/(real_time|process_time|manual_time|min_time:[^/]*|iterations:[^/]*|repeats:[^/]*|threads:\d+))+$")


def base_name(name):
    return OPTION_SUFFIX.sub("", name)


def fmt_ns(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def load(path):
    """Returns (names in order, {name: {"real": ns, "cpu": ns, "q1": ns, "runs": n}} or None on error)."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return [], {}  # the program ran no benchmark (e.g. a filter that matches none of its names)
    runs = {}
    order = []
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        name = base_name(b.get("run_name", b["name"]))
        if name not in runs:
            runs[name] = []
            order.append(name)
        if b.get("error_occurred"):
            runs[name] = None
        elif runs[name] is not None:
            scale = UNIT_NS.get(b.get("time_unit", "ns"), 1.0)
            runs[name].append((b["real_time"] * scale, b["cpu_time"] * scale))
    results = {}
    for name, samples in runs.items():
        if not samples:
            results[name] = None
            continue
        real = sorted(r for r, _ in samples)
        cpu = sorted(c for _, c in samples)
        results[name] = {"real": real[0], "cpu": cpu[0], "q1": real[len(real) // 4],
                         "q1cpu": cpu[len(cpu) // 4], "runs": len(samples)}
    return order, results


def main(paths):
    missing_reference = False
    for path in paths:
        program = os.path.splitext(os.path.basename(path))[0]
        order, results = load(path)
        print(f"{program}:")
        if not order:
            print("  (no benchmarks run)")
            continue
        order.sort()  # interleaved runs come in shuffled order
        width = max([len(n) for n in order] + [10])
        for name in order:
            r = results[name]
            if r is None:
                print(f"  {name:<{width}}  error")
                continue
            line = f"  {name:<{width}}  {fmt_ns(r['real']):>10}"
            if r["runs"] > 1:
                line += f" (q1 {fmt_ns(r['q1'])}, min of {r['runs']})"
            for prog, pattern, ref, clock in RULES:
                if prog != program or not re.match(pattern, name):
                    continue
                if isinstance(ref, (int, float)):
                    line += f"  {r[clock] / ref:8.3f} x budget {fmt_ns(ref)}"
                else:
                    ref_name = re.sub(pattern, ref, name)
                    ref_r = results.get(ref_name)
                    if ref_r:
                        what = "" if clock == "real" else f" ({clock} {fmt_ns(r[clock])} / {fmt_ns(ref_r[clock])})"
                        line += f"  {r[clock] / ref_r[clock]:6.2f} x {ref_name}{what}"
                    else:
                        line += f"  (reference {ref_name} missing)"
                        missing_reference = True
            print(line)
    return 1 if missing_reference else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
