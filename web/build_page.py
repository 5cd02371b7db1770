#!/usr/bin/python3
"""Build-time files of the browser page (web/CMakeLists.txt runs this; nothing it writes is committed).

  build_page.py fonts OUT_DIR REPO FONT...  subsets each font to the characters the game can show
                                            (printable ASCII and every other character in the
                                            content and the code's texts) into OUT_DIR, same names
  build_page.py icons PAGE_DIR              draws the page's icons into PAGE_DIR
  build_page.py page PAGE_DIR WEB_DIR       copies index.html (with the download sizes for its
                                            loading bar) and the manifest
                                            and writes sw.js with a cache version made of the
                                            page files' contents

Runs on Debian's python3 with its fonttools (python3-fonttools); the icons are drawn here.
"""
import hashlib
import json
import os
import re
import struct
import sys
import zlib


def game_characters(repo):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for top in ("content", "project", "template", "engine"):
        for folder, _, files in os.walk(os.path.join(repo, top)):
            for name in files:
                if not name.endswith((".json", ".cpp", ".h")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ord(ch) > 0x7F and ch.isprintable())
    return "".join(sorted(chars))


def subset_fonts(out_dir, repo, fonts):
    from fontTools import subset

    os.makedirs(out_dir, exist_ok=True)
    text = game_characters(repo)
    for font in fonts:
        out = os.path.join(out_dir, os.path.basename(font))
        options = subset.Options()
        options.hinting = False  # the game rasterises without hints (stb_truetype)
        options.layout_features = ["*"]  # kerning as in the full font, so text lays out as natively
        options.notdef_outline = True
        loaded = subset.load_font(font, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(loaded)
        subset.save_font(loaded, out + ".tmp", options)
        os.replace(out + ".tmp", out)
        print(f"build_page: {os.path.basename(font)} {os.path.getsize(font)} -> {os.path.getsize(out)} bytes, {len(text)} characters")


# ---- Icons: the game's look (a night-blue sky, a yellow projectile flying over a red cannon) ----

def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw_icon(size, safe):
    """RGB rows. `safe` is the fraction of the icon the picture keeps to (maskable icons are cut
    to a circle of 80 %)."""
    sky, ground, barrel, wheel, ball = (27, 42, 65), (58, 96, 74), (214, 69, 65), (40, 40, 48), (242, 177, 52)
    s = size * safe
    o = (size - s) / 2
    import math

    ang = math.radians(40)
    ux, uy = math.cos(ang), -math.sin(ang)  # the barrel points up and to the right
    bx, by = o + 0.30 * s, o + 0.70 * s      # the barrel's breech
    blen, bw = 0.42 * s, 0.085 * s
    cx, cy, cr = o + 0.72 * s, o + 0.26 * s, 0.10 * s  # the projectile
    wx, wy, wr = bx, by + 0.02 * s, 0.11 * s           # the wheel
    rows = []
    n = 2  # samples per axis per pixel
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    px, py = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    colour = ground if py > o + 0.80 * s else sky
                    dx, dy = px - bx, py - by
                    along, across = dx * ux + dy * uy, -dx * uy + dy * ux
                    if -0.05 * s <= along <= blen and abs(across) <= bw * (1 - 0.25 * along / blen):
                        colour = barrel
                    if (px - wx) ** 2 + (py - wy) ** 2 <= wr * wr:
                        colour = wheel
                    if (px - cx) ** 2 + (py - cy) ** 2 <= cr * cr:
                        colour = ball
                    for i in range(3):
                        acc[i] += colour[i]
            row.extend(round(v / (n * n)) for v in acc)
        rows.append(row)
    return rows


def write_icons(page_dir):
    for name, size, safe in (("icon-192.png", 192, 0.9), ("icon-512.png", 512, 0.9),
                             ("icon-maskable-512.png", 512, 0.72), ("apple-touch-icon.png", 180, 0.86)):
        path = os.path.join(page_dir, name)
        data = png(size, size, draw_icon(size, safe))
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            with open(path, "wb") as f:
                f.write(data)


def write_page(page_dir, web_dir):
    for name in ("index.html", "manifest.webmanifest"):
        with open(os.path.join(web_dir, name), "rb") as f:
            data = f.read()
        if name == "index.html":
            # The download sizes the loading bar counts against.
            sizes = {n: os.path.getsize(os.path.join(page_dir, n)) for n in ("cannon.data", "cannon.wasm")}
            data = re.sub(rb"/\*@SIZES@\*/\{[^}]*\}", json.dumps(sizes).encode(), data)
        with open(os.path.join(page_dir, name), "wb") as f:
            f.write(data)
    files = ["./", "index.html", "manifest.webmanifest", "cannon.js", "cannon.wasm", "cannon.data",
             "icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"]
    digest = hashlib.sha256()
    for name in files[1:]:
        with open(os.path.join(page_dir, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(web_dir, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace('"@VERSION@"', '"' + digest.hexdigest()[:16] + '"')
    sw = re.sub(r'\["@FILES@"\]', "[" + ", ".join(f'"{n}"' for n in files) + "]", sw)
    with open(os.path.join(page_dir, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)


def main(argv):
    if len(argv) >= 4 and argv[1] == "fonts":
        subset_fonts(argv[2], argv[3], argv[4:])
    elif len(argv) == 3 and argv[1] == "icons":
        write_icons(argv[2])
    elif len(argv) == 4 and argv[1] == "page":
        write_page(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
