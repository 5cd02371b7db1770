#!/usr/bin/env python3
"""Rewrites content JSON files in the project's hand-editable layout.

Two-space indent; an array of numbers, strings or booleans stays on one line ("position": [0, 5, -22]);
an object or array whose one-line form fits in the line width stays on one line; anything longer opens
one member per line. Key order and values are kept exactly, so a reformatted file loads the same.

    python3 scripts/format_content.py FILE...        rewrite the files in place
    python3 scripts/format_content.py --check FILE... list the files that are not in this layout (exit 1)
"""
import json
import sys

WIDTH = 110


def scalar(v):
    return not isinstance(v, (dict, list))


def one_line(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def fmt(v, indent):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(v, list):
        if not v:
            return "[]"
        flat = one_line(v)
        if all(scalar(x) for x in v) or len(pad) + len(flat) <= WIDTH:
            return flat
        return "[\n" + ",\n".join(inner + fmt(x, indent + 1) for x in v) + "\n" + pad + "]"
    if isinstance(v, dict):
        if not v:
            return "{}"
        flat = one_line(v)
        if len(pad) + len(flat) <= WIDTH and not any(isinstance(x, dict) and len(x) > 2 for x in v.values()):
            return flat
        members = [inner + json.dumps(k, ensure_ascii=False) + ": " + fmt(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(members) + "\n" + pad + "}"
    return one_line(v)


def formatted(text):
    return fmt(json.loads(text), 0) + "\n"


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    if not files:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            out = formatted(text)
        except json.JSONDecodeError as e:
            print(f"{path}:{e.lineno}:{e.colno}: not valid JSON: {e.msg}", file=sys.stderr)
            bad += 1
            continue
        if out == text:
            continue
        if check:
            print(f"{path}: not in the content layout (python3 scripts/format_content.py {path})")
            bad += 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(out)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
