#!/usr/bin/env python3
"""Writes the example waveset that the wave-crusher's picture shows in place of an incoming
waveset: one cycle of 2048 points, into src/panels/ExampleWaveset.cpp.

The shape is a monotone cubic (Fritsch-Carlson) through fixed points: it starts at 0, rises to
its maximum 0.89 at index 221, has a second lobe of 0.7204 at 640, crosses zero once at 1070,
reaches its minimum -0.685 at 1250 and ends at -0.0077 at index 2047. A monotone cubic never
overshoots its points, so these stay the extremes and the only zero crossing.

Standard library only. Run from anywhere:  python3 scripts/make-example-waveset.py
"""

import os

SIZE = 2048

# (index, value): every 128th index, then the landmarks between them.
POINTS = sorted([
    (0, 0.0), (128, 0.8164), (256, 0.8822), (384, 0.5263), (512, 0.6485), (640, 0.7204),
    (768, 0.3607), (896, 0.1979), (1024, 0.1608), (1152, -0.5482), (1280, -0.6849),
    (1408, -0.5453), (1536, -0.2400), (1664, -0.2048), (1792, -0.3310), (1920, -0.3784),
    (2047, -0.0077),
    (221, 0.89), (1070, 0.0), (1250, -0.685),
])

# The landmarks are the extremes: flat there whatever their neighbours say.
FLAT = {221, 640, 1250}


def slopes(xs, ys):
    """Fritsch-Carlson tangents: zero at a local extreme, harmonic mean elsewhere."""
    n = len(xs)
    d = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0.0 or xs[i] in FLAT:
            m[i] = 0.0
        else:
            h0, h1 = xs[i] - xs[i - 1], xs[i + 1] - xs[i]
            w0, w1 = 2 * h1 + h0, h1 + 2 * h0
            m[i] = (w0 + w1) / (w0 / d[i - 1] + w1 / d[i])
    return m


def waveset():
    xs = [p[0] for p in POINTS]
    ys = [p[1] for p in POINTS]
    m = slopes(xs, ys)
    out = []
    k = 0
    for i in range(SIZE):
        while k + 1 < len(xs) - 1 and i > xs[k + 1]:
            k += 1
        h = xs[k + 1] - xs[k]
        t = (i - xs[k]) / h
        h00 = 2 * t ** 3 - 3 * t ** 2 + 1
        h10 = t ** 3 - 2 * t ** 2 + t
        h01 = -2 * t ** 3 + 3 * t ** 2
        h11 = t ** 3 - t ** 2
        out.append(h00 * ys[k] + h10 * h * m[k] + h01 * ys[k + 1] + h11 * h * m[k + 1])
    return out


def main():
    values = waveset()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "src", "panels", "ExampleWaveset.cpp")
    lines = [
        "// Written by scripts/make-example-waveset.py: edit the script, not this file.",
        "",
        '#include "panels/ExampleWaveset.h"',
        "",
        "const std::array<float, exampleWavesetSize> exampleWaveset {",
    ]
    for row in range(0, SIZE, 8):
        lines.append("    " + " ".join("%.7ff," % v for v in values[row:row + 8]))
    lines.append("};")
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", target)


if __name__ == "__main__":
    main()
