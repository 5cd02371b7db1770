#!/usr/bin/env python3
"""Prints Google Benchmark JSON results with each benchmark's ratio against its reference.

Usage: bench_report.py RESULT.json...   (one file per program, named bench_<name>.json)

A reference is another benchmark of the same program and run (our physics layer against raw
Bullet, the signal bus against a plain std::function loop, the save store's full write against one
plain write call) or a fixed time budget (an aiming frame against one 60 Hz frame). Times are real
(wall-clock) times; with --benchmark_repetitions the median of the repetitions is used.
"""
import json
import os
import re
import sys

FRAME_BUDGET_NS = 16.7e6  # one frame at 60 Hz

# (program, benchmark name pattern, reference): the reference is a replacement template naming the
# reference benchmark (match groups allowed) or a number of nanoseconds.
# The audio layer's main-thread share of a frame with 16 playing sources.
AUDIO_BUDGET_NS = 100_000

RULES = [
    ("bench_physics", r"^Flight/ours/(\d+)$", r"Flight/bullet/\1"),
    ("bench_signals", r"^(?!PlainLoop/)([^/]+)/(\d+)$", r"PlainLoop/\2"),
    ("bench_aim", r".*", FRAME_BUDGET_NS),
    ("bench_savable", r"^BM_FullWriteThousandPerTable$", "BM_PlainWriteSameBytes"),
    ("bench_savable", r"^BM_PlainWriteSameBytesWithFsync$", "BM_PlainWriteSameBytes"),
    ("bench_linear_inputs", r"^BM_SceneTeardown/(\d+)$", r"BM_SceneCreateReference/\1"),
    ("bench_linear_inputs", r"^BM_ReadInputScript/(\d+)$", r"BM_PlainJsonParseReference/\1"),
    ("bench_linear_inputs", r"^BM_SavableDumpReadTable/(\d+)$", r"BM_SavableDumpParseReference/\1"),
    ("bench_audio", r"^AudioUpdate/", AUDIO_BUDGET_NS),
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
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return [], {}  # the program ran no benchmark (e.g. a filter that matches none of its names)
    results = {}
    order = []
    repeated = any(b.get("run_type") == "aggregate" for b in data.get("benchmarks", []))
    for b in data.get("benchmarks", []):
        if repeated:
            if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
                continue
            name = b["run_name"]
        else:
            name = b["name"]
        name = base_name(name)
        if "error_occurred" in b and b["error_occurred"]:
            results[name] = None
        else:
            results[name] = b["real_time"] * UNIT_NS.get(b.get("time_unit", "ns"), 1.0)
        order.append(name)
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
        width = max([len(n) for n in order] + [10])
        for name in order:
            ns = results[name]
            if ns is None:
                print(f"  {name:<{width}}  error")
                continue
            line = f"  {name:<{width}}  {fmt_ns(ns):>10}"
            for prog, pattern, ref in RULES:
                if prog != program or not re.match(pattern, name):
                    continue
                if isinstance(ref, (int, float)):
                    line += f"  {ns / ref:8.3f} x budget {fmt_ns(ref)}"
                else:
                    ref_name = re.sub(pattern, ref, name)
                    ref_ns = results.get(ref_name)
                    if ref_ns:
                        line += f"  {ns / ref_ns:8.2f} x {ref_name}"
                    else:
                        line += f"  (reference {ref_name} missing)"
                        missing_reference = True
            print(line)
    return 1 if missing_reference else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
