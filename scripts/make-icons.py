#!/usr/bin/env python3
"""Writes the built-in icons of the interface into src/resources/icons/:

- one file NAME.path per shape, in JUCE's binary path format (read with
  juce::Path::loadPathFromData): non-zero winding, every shape filled, never stroked;
- four 64 x 64 RGBA folder images (plain, wave, gear, MIDI socket) for the bank trees.

Standard library only (zlib and struct write the PNGs). Run from anywhere:
    python3 scripts/make-icons.py
Only the proportions of a shape matter: every user scales it to fit its own bounds. Solid
outlines run one way and holes the other, so non-zero filling leaves the holes open.
"""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "resources", "icons")

# ---------------------------------------------------------------------------------------------
# Geometry: a shape is a list of closed contours, each a list of (x, y) points (y grows down).


def signed_area(contour):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]))


def solid(contour):
    return contour if signed_area(contour) > 0 else contour[::-1]


def hole(contour):
    return contour[::-1] if signed_area(contour) > 0 else contour


def arc(cx, cy, r, a0, a1, step=math.pi / 16):
    """Points on a circle from angle a0 to a1 (radians, either direction), both ends included."""
    n = max(1, int(math.ceil(abs(a1 - a0) / step)))
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]


def circle(cx, cy, r):
    return arc(cx, cy, r, 0.0, 2.0 * math.pi)[:-1]


def disc(cx, cy, r):
    return [solid(circle(cx, cy, r))]


def ring(cx, cy, outer, inner):
    return [solid(circle(cx, cy, outer)), hole(circle(cx, cy, inner))]


def rounded_rect(x, y, w, h, r, top=True, bottom=True):
    """Rectangle whose upper and/or lower corners are rounded with radius r."""
    pts = []
    pts += arc(x + w - r, y + r, r, -math.pi / 2, 0.0) if top else [(x + w, y)]
    pts += arc(x + w - r, y + h - r, r, 0.0, math.pi / 2) if bottom else [(x + w, y + h)]
    pts += arc(x + r, y + h - r, r, math.pi / 2, math.pi) if bottom else [(x, y + h)]
    pts += arc(x + r, y + r, r, math.pi, 1.5 * math.pi) if top else [(x, y)]
    return pts


def stroke(points, width):
    """Outline of an open polyline drawn with a pen of the given width: round caps, round outer
    joins, and inner joins that pivot through the vertex, so the non-zero fill covers them."""
    h = width / 2.0
    segs = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        dx, dy = (x1 - x0) / length, (y1 - y0) / length
        segs.append(((dx, dy), (-dy, dx)))

    def offset(p, n, s):
        return (p[0] + s * h * n[0], p[1] + s * h * n[1])

    def side(pts, segments, s):
        out = [offset(pts[0], segments[0][1], s)]
        for k in range(1, len(pts) - 1):
            (d0, n0), (d1, n1) = segments[k - 1], segments[k]
            turn = d0[0] * d1[1] - d0[1] * d1[0]
            a, b = offset(pts[k], n0, s), offset(pts[k], n1, s)
            if turn * s > 0:  # inner side of the bend
                out += [a, pts[k], b]
            else:
                a0 = math.atan2(s * n0[1], s * n0[0])
                sweep = math.atan2(s * n1[1], s * n1[0]) - a0
                sweep = (sweep + math.pi) % (2 * math.pi) - math.pi
                out += arc(pts[k][0], pts[k][1], h, a0, a0 + sweep)
        out.append(offset(pts[-1], segments[-1][1], s))
        return out

    forward = side(points, segs, 1)
    reversed_segs = [((-d[0], -d[1]), (-n[0], -n[1])) for d, n in reversed(segs)]
    backward = side(points[::-1], reversed_segs, 1)

    def cap(p, n):
        a0 = math.atan2(n[1], n[0])
        return arc(p[0], p[1], h, a0, a0 - math.pi)[1:-1]

    outline = forward + cap(points[-1], segs[-1][1]) + backward + cap(points[0], reversed_segs[-1][1])
    return [solid(outline)]


def capsule(x0, y0, x1, y1, width):
    return stroke([(x0, y0), (x1, y1)], width)


def sampled(f, x0, x1, n=48):
    return [(x0 + (x1 - x0) * i / n, f(x0 + (x1 - x0) * i / n)) for i in range(n + 1)]


def transformed(shape, f):
    return [[f(x, y) for x, y in contour] for contour in shape]


def rotated(shape, angle, cx, cy):
    c, s = math.cos(angle), math.sin(angle)
    return transformed(shape, lambda x, y: (cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c))


def mirrored(shape, axis_x):
    """Mirror image about a vertical line; each contour is reversed so solids stay solids."""
    return [c[::-1] for c in transformed(shape, lambda x, y: (2 * axis_x - x, y))]


def gear(cx, cy, teeth, outer, root, hole_radius):
    """A toothed wheel with a round hole in the middle."""
    pts = []
    pitch = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * pitch - math.pi / 2
        pts += arc(cx, cy, root, a - 0.5 * pitch, a - 0.25 * pitch, pitch / 8)
        pts += arc(cx, cy, outer, a - 0.17 * pitch, a + 0.17 * pitch, pitch / 8)
        pts += arc(cx, cy, root, a + 0.25 * pitch, a + 0.5 * pitch, pitch / 8)[:-1]
    return [solid(pts), hole(circle(cx, cy, hole_radius))]


# ---------------------------------------------------------------------------------------------
# The shapes.

# JUCE's own tick (LookAndFeel_V4::getTickShape), byte for byte.
TICK = bytes([110, 109, 32, 210, 202, 64, 126, 183, 148, 64, 108, 39, 244, 247, 64, 245, 76, 124, 64, 108, 178, 131, 27, 65,
              246, 76, 252, 64, 108, 175, 242, 4, 65, 246, 76, 252, 64, 108, 236, 5, 68, 65, 0, 0, 160, 180, 108, 240, 150,
              90, 65, 21, 136, 52, 63, 108, 48, 59, 16, 65, 0, 0, 32, 65, 108, 32, 210, 202, 64, 126, 183, 148, 64, 99, 101,
              0, 0])


def chevron(height, arm):
    """A right-pointing chevron: arms at 45 degrees meeting at a right angle, round ends and tip."""
    h = arm / 2
    reach = (height - arm) / 2
    return stroke([(h, h), (h + reach, h + reach), (h, h + 2 * reach)], arm)


def drag_handle():
    """Four arrows pointing up, left, right and down around a common centre; 33 x 33."""
    up = [(16.5, 0.0), (21.0, 6.5), (18.0, 6.5), (18.0, 12.0), (15.0, 12.0), (15.0, 6.5), (12.0, 6.5)]
    return [solid(c) for k in range(4) for c in rotated([up], k * math.pi / 2, 16.5, 16.5)]


def low_pass():
    def f(x):
        bump = 2.6 * math.exp(-((x - 13.0) / 2.4) ** 2)
        fall = 0.0 if x < 13.0 else 9.0 * ((x - 13.0) / 10.0) ** 1.6
        return 6.0 - bump + fall
    return stroke(sampled(f, 1.0, 23.0), 2.0)


def band_pass():
    return stroke(sampled(lambda x: 15.0 - 12.0 * math.exp(-((x - 12.0) / 4.2) ** 2), 1.0, 23.0), 2.0)


def comb():
    def f(x):
        return 9.0 - 3.2 * math.cos(2.0 * math.pi * (x - 1.0) / 11.0)
    return stroke(sampled(f, 1.0, 23.0, 64), 2.0)


def letter_b():
    top = [(2.0, 1.2), (7.0, 1.2)] + arc(7.0, 4.85, 3.65, -math.pi / 2, math.pi / 2)[1:-1] + [(7.0, 8.5), (2.0, 8.5)]
    bottom = [(2.0, 8.5), (8.0, 8.5)] + arc(8.0, 12.15, 3.65, -math.pi / 2, math.pi / 2)[1:-1] + [(8.0, 15.8), (2.0, 15.8)]
    return capsule(2.0, 1.2, 2.0, 15.8, 2.4) + stroke(top, 2.4) + stroke(bottom, 2.4)


def curved_arrow():
    """Undo: an arc over the top ending in a head that points down to the left."""
    cx, cy, r = 10.0, 11.0, 6.0
    a0, a1 = math.radians(35), math.radians(-165)
    body = stroke(arc(cx, cy, r, a0, a1, math.pi / 24), 2.2)
    ex, ey = cx + r * math.cos(a1), cy + r * math.sin(a1)
    tx, ty = math.sin(a1), -math.cos(a1)  # direction of travel at the end (angle decreasing)
    nx, ny = -ty, tx
    head = [(ex + 3.6 * tx, ey + 3.6 * ty), (ex + 3.2 * nx - 0.4 * tx, ey + 3.2 * ny - 0.4 * ty),
            (ex - 3.2 * nx - 0.4 * tx, ey - 3.2 * ny - 0.4 * ty)]
    return body + [solid(head)]


def copy_icon():
    front = [solid(rounded_rect(5.0, 5.0, 12.0, 12.0, 2.0)), hole(rounded_rect(7.0, 7.0, 8.0, 8.0, 1.0))]
    return stroke([(1.0, 12.0), (1.0, 1.0), (12.0, 1.0)], 2.0) + front


def die():
    pips = [(4.5, 4.5), (11.5, 4.5), (8.0, 8.0), (4.5, 11.5), (11.5, 11.5)]
    return [solid(rounded_rect(0.0, 0.0, 16.0, 16.0, 3.0))] + [hole(circle(x, y, 1.5)) for x, y in pips]


def freq_mode():
    shape = ring(11.0, 11.0, 6.0, 4.5) + disc(11.0, 11.0, 1.7)
    for k in range(4):
        a = k * math.pi / 2
        shape += capsule(11.0 + 8.0 * math.cos(a), 11.0 + 8.0 * math.sin(a), 11.0 + 10.3 * math.cos(a), 11.0 + 10.3 * math.sin(a), 1.4)
        d = a + math.pi / 4
        shape += disc(11.0 + 8.6 * math.cos(d), 11.0 + 8.6 * math.sin(d), 0.9)
    return shape


def enlarge():
    return [solid([(9.5, 0.0), (16.0, 0.0), (16.0, 6.5)]), solid([(0.0, 9.5), (6.5, 16.0), (0.0, 16.0)])] \
        + capsule(13.0, 3.0, 9.6, 6.4, 2.0) + capsule(3.0, 13.0, 6.4, 9.6, 2.0)


def snowflake():
    shape = []
    for k in range(6):
        a = k * math.pi / 3 - math.pi / 2
        shape += capsule(10.0, 10.0, 10.0 + 9.0 * math.cos(a), 10.0 + 9.0 * math.sin(a), 1.6)
        bx, by = 10.0 + 5.6 * math.cos(a), 10.0 + 5.6 * math.sin(a)
        for side in (-1, 1):
            b = a + side * math.radians(45)
            shape += capsule(bx, by, bx + 2.8 * math.cos(b), by + 2.8 * math.sin(b), 1.4)
    return shape


def sliders():
    shape = []
    for y, knob in ((3.0, 11.0), (9.0, 5.0), (15.0, 13.0)):
        shape += capsule(1.0, y, 17.0, y, 1.6) + disc(knob, y, 2.4)
    return shape


def midi_socket():
    shape = ring(10.0, 10.0, 9.5, 8.0)
    for deg in (180, 225, 270, 315, 0):
        a = math.radians(deg)
        shape += disc(10.0 + 4.8 * math.cos(a), 10.0 + 4.8 * math.sin(a), 1.25)
    shape.append(solid(rounded_rect(8.5, 15.0, 3.0, 3.4, 0.6, top=True, bottom=False)))
    return shape


def half_moon_switch():
    return ring(8.0, 8.0, 8.0, 6.4) + [solid(arc(8.0, 8.0, 4.8, math.pi / 2, 1.5 * math.pi))]


def product_logo():
    """Three shards of a broken crystal."""
    return [solid([(0.0, 11.0), (9.0, 0.0), (7.5, 11.0)]),
            solid([(9.2, 11.0), (11.2, 0.6), (20.0, 11.0)]),
            solid([(1.0, 12.8), (19.0, 12.8), (10.0, 24.0)])]


def maker_logo():
    """A Q: a ring with a tail through its lower right."""
    return ring(10.0, 10.0, 9.0, 6.4) + capsule(12.4, 12.4, 18.6, 18.6, 2.8)


def waste_bin():
    body = rounded_rect(0.0, 40.0, 100.0, 90.0, 12.0, top=False, bottom=True)
    slots = [hole([(x, 60.0), (x + 10.0, 60.0), (x + 10.0, 110.0), (x, 110.0)]) for x in (20.0, 45.0, 70.0)]
    lid = rounded_rect(0.0, 10.0, 100.0, 20.0, 8.0, top=True, bottom=False)
    handle = [(40.0, 0.0), (60.0, 0.0), (60.0, 10.5), (40.0, 10.5)]
    return [solid(body)] + slots + [solid(lid), solid(handle)]


def folder_silhouette(x, y, w, h, tab_w, tab_h, r):
    pts = arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    pts += [(x + tab_w - tab_h * 0.6, y), (x + tab_w, y + tab_h)]
    pts += arc(x + w - r, y + tab_h + r, r, -math.pi / 2, 0.0)
    pts += arc(x + w - r, y + h - r, r, 0.0, math.pi / 2)
    pts += arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    return pts


def sine_wave(x0, x1, mid, amp, width):
    return stroke(sampled(lambda x: mid - amp * math.sin(2 * math.pi * (x - x0) / (x1 - x0)), x0, x1), width)


SHAPES = {
    "headerArrow": chevron(17.0, 2.0),
    "chooserArrow": chevron(16.0, 2.6),
    "dragHandle": drag_handle(),
    "lowPass": low_pass(),
    "highPass": mirrored(low_pass(), 12.0),
    "bandPass": band_pass(),
    "comb": comb(),
    "folder": [solid(folder_silhouette(0.0, 0.0, 22.0, 17.0, 9.0, 2.5, 1.5))],
    "close": capsule(2.0, 2.0, 14.0, 14.0, 3.0) + capsule(14.0, 2.0, 2.0, 14.0, 3.0),
    "clearCross": capsule(1.2, 1.2, 10.8, 10.8, 2.0) + capsule(10.8, 1.2, 1.2, 10.8, 2.0),
    "waveCrusherSettings": gear(9.0, 9.0, 8, 9.0, 6.8, 3.0),
    "gear": gear(9.0, 9.0, 6, 9.0, 6.6, 3.4),
    "freqMode": freq_mode(),
    "minus": capsule(1.0, 1.0, 15.0, 1.0, 2.0),
    # Bars in the upper left only: an extra point without a line widens the bounds.
    "threeBars": capsule(1.0, 1.0, 13.0, 1.0, 2.0) + capsule(1.0, 5.0, 13.0, 5.0, 2.0) + capsule(1.0, 9.0, 13.0, 9.0, 2.0),
    "stereo": ring(6.0, 7.0, 6.0, 4.5) + ring(12.0, 7.0, 6.0, 4.5),
    "enlarge": enlarge(),
    "sine": sine_wave(1.0, 23.0, 8.0, 6.0, 2.0),
    "square": stroke([(1.0, 8.0), (1.0, 2.0), (12.0, 2.0), (12.0, 14.0), (23.0, 14.0), (23.0, 8.0)], 2.0),
    "triangle": stroke([(1.0, 8.0), (6.5, 2.0), (17.5, 14.0), (23.0, 8.0)], 2.0),
    "randomSteps": stroke([(1.0, 10.0), (5.0, 10.0), (5.0, 4.0), (9.0, 4.0), (9.0, 12.0), (13.0, 12.0), (13.0, 6.0),
                           (17.0, 6.0), (17.0, 14.0), (21.0, 14.0), (21.0, 8.0), (23.0, 8.0)], 2.0),
    "ramp": stroke([(1.0, 14.0), (21.0, 2.0), (21.0, 14.0)], 2.0),
    "stateA": stroke([(1.5, 16.0), (7.0, 1.2), (12.5, 16.0)], 2.4) + capsule(3.8, 11.0, 10.2, 11.0, 2.2),
    "stateB": letter_b(),
    "copy": copy_icon(),
    "randomise": die(),
    "undo": curved_arrow(),
    "redo": mirrored(curved_arrow(), 10.0),
    "productLogo": product_logo(),
    "makerLogo": maker_logo(),
    "themeSwitch": half_moon_switch(),
    "midi": midi_socket(),
    "freezer": snowflake(),
    "preferences": sliders(),
    "search": ring(7.0, 7.0, 6.0, 4.2) + capsule(11.3, 11.3, 16.0, 16.0, 2.6),
    "plus": capsule(2.5, 10.5, 18.5, 10.5, 5.0) + capsule(10.5, 2.5, 10.5, 18.5, 5.0),
    "wasteBin": waste_bin(),
}

EXTRA_POINTS = {"threeBars": (23.0, 16.0)}


def path_data(shape, extra_point=None):
    out = bytearray(b"n")
    for contour in shape:
        out += b"m" + struct.pack("<ff", *contour[0])
        for p in contour[1:]:
            out += b"l" + struct.pack("<ff", *p)
        out += b"c"
    if extra_point is not None:
        out += b"m" + struct.pack("<ff", *extra_point)
    return bytes(out + b"e")


# ---------------------------------------------------------------------------------------------
# Folder images: a tiny non-zero scanline rasteriser with 4 x 4 supersampling.

SIZE = 64
SUB = 4


def coverage(shape):
    cov = [[0.0] * SIZE for _ in range(SIZE)]
    edges = []
    for contour in shape:
        for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
            if y0 != y1:
                edges.append((x0, y0, x1, y1, 1 if y1 > y0 else -1))
    for sub_row in range(SIZE * SUB):
        y = (sub_row + 0.5) / SUB
        hits = []
        for x0, y0, x1, y1, w in edges:
            if min(y0, y1) <= y < max(y0, y1):
                hits.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), w))
        hits.sort()
        winding = 0
        row = cov[int(y)]
        for i, (x, w) in enumerate(hits):
            winding += w
            if winding != 0 and i + 1 < len(hits):
                add_span(row, max(0.0, x), min(float(SIZE), hits[i + 1][0]))
    return cov


def add_span(row, xa, xb):
    weight = 1.0 / SUB
    while xa < xb:
        px = int(xa)
        end = min(xb, px + 1.0)
        row[px] += (end - xa) * weight
        xa = end


def paint(pixels, shape, rgb):
    cov = coverage(shape)
    for y in range(SIZE):
        for x in range(SIZE):
            a = min(1.0, cov[y][x])
            if a <= 0.0:
                continue
            r0, g0, b0, a0 = pixels[y][x]
            out_a = a + a0 * (1.0 - a)
            mix = [(c * a + c0 * a0 * (1.0 - a)) / out_a for c, c0 in zip(rgb, (r0, g0, b0))]
            pixels[y][x] = (mix[0], mix[1], mix[2], out_a)


def fit(shape, x, y, w, h):
    xs = [p[0] for c in shape for p in c]
    ys = [p[1] for c in shape for p in c]
    s = min(w / (max(xs) - min(xs)), h / (max(ys) - min(ys)))
    ox = x + (w - s * (max(xs) - min(xs))) / 2 - s * min(xs)
    oy = y + (h - s * (max(ys) - min(ys))) / 2 - s * min(ys)
    return transformed(shape, lambda px, py: (ox + s * px, oy + s * py))


def png(pixels):
    raw = b"".join(b"\0" + bytes(int(round(v * 255.0)) if i % 4 == 3 else int(round(v)) for p in row for i, v in enumerate(p))
                   for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


OUTLINE = (112, 112, 112)
BODY = (214, 214, 214)
MOTIF = (96, 96, 96)
MOTIF_AREA = (17.0, 24.0, 30.0, 26.0)

FOLDERS = {
    "folderPlain": None,
    "folderWave": sine_wave(0.0, 22.0, 8.0, 6.0, 2.2),
    "folderGear": gear(9.0, 9.0, 8, 9.0, 6.8, 3.0),
    "folderMidi": midi_socket(),
}


def folder_image(motif):
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]
    paint(pixels, [solid(folder_silhouette(4.0, 9.0, 56.0, 46.0, 24.0, 6.0, 4.0))], OUTLINE)
    paint(pixels, [solid(folder_silhouette(6.0, 11.0, 52.0, 42.0, 21.5, 6.0, 2.5))], BODY)
    if motif is not None:
        paint(pixels, fit(motif, *MOTIF_AREA), MOTIF)
    return png(pixels)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "tick.path"), "wb") as f:
        f.write(TICK)
    for name, shape in SHAPES.items():
        with open(os.path.join(OUT, name + ".path"), "wb") as f:
            f.write(path_data(shape, EXTRA_POINTS.get(name)))
    for name, motif in FOLDERS.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(folder_image(motif))


if __name__ == "__main__":
    main()
