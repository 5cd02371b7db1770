#!/usr/bin/env python3
"""Mutation sweep: plants one fault at a time in a source file and checks that a test catches it.

For each given .cpp file the sweep plants single faults, one at a time:

  delete       a statement or call is removed (a line that is one statement)
  subscribe    a subscription, listener, hook or handler registration is removed
  routine      a routine start (StartRoutine) is removed
  compare      a comparison is flipped (< <=, > >=, == !=)
  condition    an if/while condition is negated, or && and || are swapped
  constant     a number is changed (0 -> 1, n -> n + 1, x.y -> x.y + 1), true <-> false
  range        an off-by-one in a loop range (i < n -> i <= n, start 0 -> 1)

After planting it rebuilds only what the file feeds (the file's object and the test suites the
sweep runs for it), runs those suites, restores the file and records whether a suite failed
("caught"), none did ("survived") or the fault did not compile ("not built", left out of the
figures). A file's suites are the suite of its mirror folder under tests/ plus every suite whose
sources include the file's header (every suite links every module, so these are the suites that
use the file). The file is always put back, also on Ctrl-C.

This is a developer tool, not a CI stage: a sweep over a folder takes tens of minutes. Run it in a
separate clone with its own build folder so that a worktree is never left mutated:

  git clone . /tmp/mut && cd /tmp/mut
  cmake -S . -B build-mut -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANNON_BENCH=OFF \\
        -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
  cmake --build build-mut -j4
  python3 scripts/mutate.py --build-dir build-mut project/controllers/*.cpp

Options: --max-per-file N (spread evenly over the file), --jobs N (build jobs, at most 4),
--suites a,b (override the suites), --timeout S (per suite run; a suite that runs longer counts as
failing, as it would under ctest), --report FILE (JSON lines of every mutant), --rerun FILE
(re-plant only the survivors of an earlier report, after tests were added), --list (print the
mutants without running them), --keep-logging (also delete logging statements; by default lines
that only log are left alone).
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, asdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@dataclass
class Mutant:
    file: str
    line: int  # 1-based
    op: str
    before: str
    after: str
    function: str = ""  # the member function whose body holds the line ("OnSyncStart"), if known


# ---- finding places to mutate --------------------------------------------------------------

def blank_strings_and_comments(line, in_block):
    """Returns the line with string/char literals and comments replaced by spaces (same length),
    and whether a block comment is still open at its end."""
    out = []
    i = 0
    n = len(line)
    while i < n:
        if in_block:
            j = line.find("*/", i)
            if j < 0:
                out.append(" " * (n - i))
                return "".join(out), True
            out.append(" " * (j + 2 - i))
            i = j + 2
            in_block = False
            continue
        c = line[i]
        if line.startswith("//", i):
            out.append(" " * (n - i))
            break
        if line.startswith("/*", i):
            in_block = True
            continue
        if c == 'R' and line.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', line[i:])
            if m:
                end = line.find(")" + m.group(1) + '"', i)
                if end < 0:
                    out.append(" " * (n - i))
                    break
                stop = end + len(m.group(1)) + 2
                out.append(" " * (stop - i))
                i = stop
                continue
        if c in "\"'":
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out), in_block


SUBSCRIBE = re.compile(r"\b(Subscribe|AddListener|Add\w*Hook|Add\w*Listener|AddDrawer|AddUpdater|Register\w*|On\w+\s*\+=)\s*\(|->Sub\s*[<(]")
ROUTINE = re.compile(r"\bStartRoutine\s*\(")
LOGGING = re.compile(r"^\s*(engine::)?Log::\w+\(")
CONTROL = re.compile(r"^\s*(if|else|for|while|switch|case|default|return|break|continue|do|goto|co_return|co_yield|co_await)\b")
DECL_START = re.compile(r"^\s*(constexpr\s+|static\s+|using\s+|typedef\s+|const\s+)*(auto|int|float|double|bool|char|std::|engine::[A-Z]\w*[ <&*]|[A-Z]\w*(<[^;]*>)?[&*]?\s+\w+\s*[=({;])")
COMPARE = [(" <= ", " < "), (" >= ", " > "), (" < ", " <= "), (" > ", " >= "), (" == ", " != "), (" != ", " == ")]
NUMBER = re.compile(r"(?<![\w.])(?<!e-)(?<!e\+)(\d+\.\d*|\d*\.\d+|\d+)(f|u|U|l|L|ul|UL|ll|LL)?(?![\w.])")


def balanced_paren(text, start):
    """Index of the ')' matching the '(' at start, or -1."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


# "void CanonManager::OnSyncStart() {" -> OnSyncStart (a member function defined at file scope).
FUNCTION_START = re.compile(r"^[\w:<>,*&\s]*?\b\w+::(~?\w+)\s*\(")


def mutants_of(path, keep_logging=False):
    rel = os.path.relpath(path, ROOT)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    in_block = False
    depth = 0  # brace depth, to leave out file-scope registration chains
    prev_code = ""
    function = ""  # the function whose body the walk is in
    for idx, raw in enumerate(lines):
        code, in_block = blank_strings_and_comments(raw, in_block)
        stripped = code.strip()
        lineno = idx + 1
        start_depth = depth
        depth += code.count("{") - code.count("}")
        if not stripped or stripped.startswith("#"):
            continue
        if start_depth == 0 or stripped.startswith("."):
            if start_depth == 0:
                fm = FUNCTION_START.match(stripped)
                function = fm.group(1) if fm else ""
                # A one-line body, "void X::F() { stmt; }": its one statement can go.
                body = re.match(r"^(.*\)\s*(?:const\s*)?(?:override\s*)?\{)\s*(.+;)\s*\}\s*$", raw)
                if fm and body and depth == 0:
                    op = "subscribe" if SUBSCRIBE.search(body.group(2)) else "delete"
                    found.append(Mutant(rel, lineno, op, raw, body.group(1) + " /* (removed) */ }", function))
            prev_code = stripped
            continue  # declarations, registrations and field tables at file scope
        continuation = prev_code and not prev_code.endswith((";", "{", "}", ":")) and not prev_code.startswith("//")
        prev_code = stripped

        def add(op, before, after):
            found.append(Mutant(rel, lineno, op, before, after, function))

        # Whole-statement deletion: one statement on its own line.
        if (stripped.endswith(";") and not continuation and not CONTROL.match(stripped)
                and stripped.count("(") == stripped.count(")") and "{" not in stripped and "}" not in stripped
                and not DECL_START.match(stripped) and (keep_logging or not LOGGING.match(stripped))):
            indent = raw[: len(raw) - len(raw.lstrip())]
            if ROUTINE.search(code):
                add("routine", raw, indent + "// (removed) routine start")
            elif SUBSCRIBE.search(code):
                add("subscribe", raw, indent + "// (removed) subscription")
            elif "(" in stripped or "=" in stripped or "++" in stripped or "--" in stripped:
                add("delete", raw, indent + "// (removed) statement")

        # A guarded one-line statement, "if (x) stmt;": the statement can go, the guard stays.
        gm = re.match(r"^(\s*if\s*)\(", code)
        if gm and stripped.endswith(";"):
            close = balanced_paren(code, gm.end() - 1)
            tail = raw[close + 1:].strip() if close > 0 else ""
            if tail.endswith(";") and not CONTROL.match(tail) and (keep_logging or not LOGGING.match(tail)):
                op = "routine" if ROUTINE.search(tail) else "subscribe" if SUBSCRIBE.search(tail) else "delete"
                add(op, raw, raw[: close + 1] + " {}  // (removed) guarded statement")

        # Comparisons (binary operators are spaced in this code base; templates are not).
        for old, new in COMPARE:
            for m in re.finditer(re.escape(old), code):
                if old in (" < ", " > ") and ("<<" in code[m.start() - 1:m.end() + 1] or ">>" in code[m.start() - 1:m.end() + 1]):
                    continue
                op = "range" if re.match(r"^\s*for\s*\(", code) and old.strip() in ("<", ">", "<=", ">=") else "compare"
                add(op, raw, raw[: m.start()] + new + raw[m.end():])

        # Conditions: negate a whole if/while condition; swap && and ||.
        m = re.match(r"^(\s*(?:\}\s*else\s+)?(?:if|while)\s*)\(", code)
        if m:
            open_at = m.end() - 1
            close = balanced_paren(code, open_at)
            if close > 0:
                inner = raw[open_at + 1:close]
                add("condition", raw, raw[: open_at + 1] + "!(" + inner + ")" + raw[close:])
        for old, new in ((" && ", " || "), (" || ", " && ")):
            for mm in re.finditer(re.escape(old), code):
                add("condition", raw, raw[: mm.start()] + new + raw[mm.end():])

        # Constants.
        for mm in NUMBER.finditer(code):
            text, suffix = mm.group(1), mm.group(2) or ""
            if "." in text:
                value = float(text) + 1.0
                new = repr(value) if "e" not in repr(value) else text + "+1"
            else:
                new = "1" if text == "0" else str(int(text) + 1)
            op = "constant"
            if re.match(r"^\s*for\s*\(", code) and text == "0":
                op = "range"
            add(op, raw, raw[: mm.start(1)] + new + suffix + raw[mm.end():])
        for word, new in (("true", "false"), ("false", "true")):
            for mm in re.finditer(r"\b%s\b" % word, code):
                add("constant", raw, raw[: mm.start()] + new + raw[mm.end():])
    return found


# ---- which suites use a file ---------------------------------------------------------------

def suite_of_test_dir(d):
    return "test_" + os.path.relpath(d, os.path.join(ROOT, "tests")).replace(os.sep, "_")


def suites_for(rel_source):
    header = os.path.splitext(rel_source)[0] + ".h"
    tests = os.path.join(ROOT, "tests")
    suites = set()
    mirror = os.path.join(tests, os.path.dirname(rel_source))
    if os.path.isdir(mirror) and any(f.endswith("_test.cpp") for f in os.listdir(mirror)):
        suites.add(suite_of_test_dir(mirror))
    # Test-side headers (fixtures, support) that include the header, then the suites using those.
    includers = {header}
    changed = True
    test_headers = []
    for d, _, files in os.walk(tests):
        test_headers += [os.path.join(d, f) for f in files if f.endswith(".h")]
    texts = {}
    while changed:
        changed = False
        for h in test_headers:
            relh = os.path.relpath(h, ROOT)
            if relh in includers:
                continue
            text = texts.setdefault(h, open(h, encoding="utf-8").read())
            if any('#include "%s"' % inc in text for inc in includers):
                includers.add(relh)
                changed = True
    for d, _, files in os.walk(tests):
        if not any(f.endswith("_test.cpp") for f in files):
            continue
        for f in files:
            if not f.endswith(".cpp"):
                continue
            text = open(os.path.join(d, f), encoding="utf-8").read()
            if any('#include "%s"' % inc in text for inc in includers):
                suites.add(suite_of_test_dir(d))
                break
    # The mirror suite (rule-level tests) first: it is the quickest to fail.
    first = suite_of_test_dir(mirror)
    return sorted(suites, key=lambda s: (s != first, s))


# ---- running -------------------------------------------------------------------------------

def run(cmd, timeout=None, cwd=ROOT):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, text=True,
                           errors="replace")
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired as e:
        return "timeout", (e.stdout or b"").decode("utf-8", "replace") if isinstance(e.stdout, bytes) else (e.stdout or "")


def build(build_dir, targets, jobs):
    return run(["cmake", "--build", build_dir, "-j%d" % jobs, "--target"] + targets)


def test(build_dir, suites, timeout):
    """Returns the first suite that failed (or timed out) and the failing test's name, or None."""
    for s in suites:
        exe = os.path.join(build_dir, "bin", s)
        rc, out = run([exe, "--gtest_brief=1", "--gtest_fail_fast"], timeout=timeout)
        if rc != 0:
            failed = re.findall(r"\[  FAILED  \] ([\w/.]+)", out)
            return s, (failed[0] if failed else ("timed out" if rc == "timeout" else "exit %s" % rc))
    return None


def survivors_of(report, rel, path):
    """The survivors the report recorded for this file, found again by their line's text (the
    nearest line holding it, since lines may have moved)."""
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    out = []
    for row in open(report, encoding="utf-8"):
        r = json.loads(row)
        if r["file"] != rel or r["result"] != "survived":
            continue
        places = [i for i, l in enumerate(lines) if l == r["before"]]
        if not places:
            print("  gone: %s:%d: %s" % (rel, r["line"], r["before"].strip()), flush=True)
            continue
        at = min(places, key=lambda i: abs(i + 1 - r["line"]))
        out.append(Mutant(rel, at + 1, r["op"], r["before"], r["after"]))
    return out


def spread(items, n):
    if n <= 0 or len(items) <= n:
        return items
    step = len(items) / n
    return [items[int(i * step)] for i in range(n)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("files", nargs="+")
    ap.add_argument("--build-dir", default="build")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--max-per-file", type=int, default=0)
    ap.add_argument("--suites", default="")
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--rerun", default="", help="re-plant only the survivors recorded in this JSON-lines report")
    ap.add_argument("--report", default="")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--keep-logging", action="store_true")
    ap.add_argument("--ops", default="", help="plant only these kinds, e.g. subscribe,delete")
    ap.add_argument("--within", default="",
                    help="plant only in the bodies of these member functions, e.g. OnSyncStart,OnSyncAfterStart")
    args = ap.parse_args()
    jobs = max(1, min(args.jobs, 4))
    build_dir = os.path.abspath(args.build_dir)
    report = open(args.report, "a", encoding="utf-8") if args.report else None

    totals = {"planted": 0, "caught": 0, "survived": 0, "not built": 0}
    survivors = []
    for f in args.files:
        path = os.path.abspath(f)
        rel = os.path.relpath(path, ROOT)
        muts = mutants_of(path, args.keep_logging)
        if args.ops:
            muts = [m for m in muts if m.op in args.ops.split(",")]
        if args.within:
            muts = [m for m in muts if m.function in args.within.split(",")]
        muts = spread(muts, args.max_per_file)
        if args.rerun:
            muts = survivors_of(args.rerun, rel, path)
        suites = args.suites.split(",") if args.suites else suites_for(rel)
        if args.list:
            for m in muts:
                print("%s:%d: %s: %s" % (m.file, m.line, m.op, m.after.strip()))
            continue
        if not suites:
            print("%s: no suite uses this file; skipped" % rel, flush=True)
            continue
        with open(path, encoding="utf-8") as fh:
            original = fh.read()
        lines = original.split("\n")
        counts = {"caught": 0, "survived": 0, "not built": 0}
        print("%s: %d mutants, suites %s" % (rel, len(muts), " ".join(suites)), flush=True)

        def restore(*_):
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(original)

        previous = signal.signal(signal.SIGINT, lambda *a: (restore(), sys.exit(130)))
        try:
            rc, out = build(build_dir, suites, jobs)
            if rc != 0:
                print("%s: the unmutated tree does not build:\n%s" % (rel, out[-3000:]), flush=True)
                continue
            if test(build_dir, suites, args.timeout) is not None:
                print("%s: a suite fails without any mutant; skipped" % rel, flush=True)
                continue
            for m in muts:
                mutated = list(lines)
                mutated[m.line - 1] = m.after
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write("\n".join(mutated))
                started = time.time()
                rc, out = build(build_dir, suites, jobs)
                if rc != 0:
                    result, detail = "not built", ""
                else:
                    failed = test(build_dir, suites, args.timeout)
                    result = "caught" if failed else "survived"
                    detail = "%s %s" % failed if failed else ""
                restore()
                counts[result] += 1
                if result == "survived":
                    survivors.append(m)
                    print("  SURVIVED %s:%d: %s: %s" % (m.file, m.line, m.op, m.after.strip()), flush=True)
                if report:
                    report.write(json.dumps(dict(asdict(m), result=result, by=detail,
                                                 seconds=round(time.time() - started, 1))) + "\n")
                    report.flush()
        finally:
            restore()
            signal.signal(signal.SIGINT, previous)
        built = counts["caught"] + counts["survived"]
        print("%s: planted %d, caught %d, survived %d, not built %d (%s caught)" % (
            rel, built, counts["caught"], counts["survived"], counts["not built"],
            "%.0f%%" % (100.0 * counts["caught"] / built) if built else "-"), flush=True)
        totals["planted"] += built
        totals["caught"] += counts["caught"]
        totals["survived"] += counts["survived"]
        totals["not built"] += counts["not built"]
    if args.list:
        return 0
    # Put the objects back to the unmutated sources.
    build(build_dir, ["all"], jobs)
    p = totals["planted"]
    print("\nTotal: planted %d, caught %d, survived %d (%s caught); %d did not build" % (
        p, totals["caught"], totals["survived"], "%.1f%%" % (100.0 * totals["caught"] / p) if p else "-",
        totals["not built"]))
    for m in survivors:
        print("  %s:%d: %s: %s" % (m.file, m.line, m.op, m.after.strip()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
