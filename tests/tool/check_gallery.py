#!/usr/bin/env python3
"""Checks the gallery's sheets: each PNG has the size the gallery printed, and in every sheet
with a .tsv beside it (the swatch sheets' swatch centres, and points a sheet claims a colour
for, such as the bars of the product's window) the pixel at every point is its colour (alpha
only, for a transparent colour).

usage: check_gallery.py DIR GALLERY_OUTPUT
Standard library only: decodes the 8-bit RGBA or RGB PNGs that JUCE writes."""

import glob
import os
import re
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour_type in (2, 6), "unexpected PNG format in " + path
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main():
    folder, printed = sys.argv[1], open(sys.argv[2]).read()
    failures = []

    for name in ("fonts.png", "colours.png", "icons.png", "icon-buttons.png", "widgets.png", "controls.png", "toggles.png",
                 "editor.png", "flat.png", "product.png", "flat-colours.png", "theme-dark.png", "theme-light.png",
                 "splint-import.png", "product-editor.png", "aux-windows.png", "header-footer.png",
                 "connections.png", "presets-table.png", "save-freezer.png", "hover-states.png", "product-frozen.png",
                 "browser.png", "rack.png", "freq-wave.png", "modulators.png", "lfo-seq.png",
                 "modulator-gallery.png"):
        match = re.search(re.escape(name) + r" \((\d+) x (\d+)\)", printed)
        if match is None:
            failures.append(name + " was not written")
            continue
        width, height, _, _ = read_png(folder + "/" + name)
        if (width, height) != (int(match.group(1)), int(match.group(2))) or width < 400 or height < 250:
            failures.append("%s is %d x %d" % (name, width, height))

    swatch_files = sorted(glob.glob(folder + "/*.tsv"))
    if len(swatch_files) < 4:
        failures.append("swatch tables missing: %s" % swatch_files)
    for table in swatch_files:
        sheet = os.path.splitext(os.path.basename(table))[0]
        _, _, channels, rows = read_png(folder + "/" + sheet + ".png")
        for line in open(table):
            colour_id, argb, x, y = line.split()
            expected = int(argb, 16)
            pixel = rows[int(y)][int(x) * channels:(int(x) + 1) * channels]
            alpha = pixel[3] if channels == 4 else 255
            actual = (alpha << 24) | (pixel[0] << 16) | (pixel[1] << 8) | pixel[2]
            same = actual == expected if expected >> 24 == 255 else alpha == expected >> 24
            if not same:
                failures.append("%s: swatch %s is %08x, not %08x" % (sheet, colour_id, actual, expected))

    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


main()
