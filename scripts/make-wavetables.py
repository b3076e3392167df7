#!/usr/bin/env python3
"""Writes the wavetables that ship with Shardex: one cycle of 2048 samples per file, mono,
32-bit float WAV at 48 kHz, into data/system/presets/waves/ (the install script copies
data/system into the system data folder).

Standard library only. Run from anywhere:  python3 scripts/make-wavetables.py
The numeric prefixes fix the menu order; the first file is the one a new instance starts with.
"""

import math
import os
import struct
import sys

TABLE_SIZE = 2048
SAMPLE_RATE = 48000
PEAK = 0.95


def phase(i):
    """Position of sample i in the cycle, 0 <= x < 1."""
    return i / TABLE_SIZE


def additive(partials):
    """Sum of sines: partials is a list of (harmonic number, amplitude, phase in cycles)."""
    def shape(x):
        return sum(a * math.sin(2.0 * math.pi * (n * x + p)) for n, a, p in partials)
    return shape


def pulse(duty):
    return lambda x: 1.0 if x < duty else -1.0


def sine(x):
    return math.sin(2.0 * math.pi * x)


def triangle(x):
    # Rises from 0 through 1 at a quarter, -1 at three quarters: starts like the sine.
    return 1.0 - abs(((x + 0.25) % 1.0) * 4.0 - 2.0)


def saw(x):
    # Rising ramp through 0 at the start, jumping down at half the cycle.
    return 2.0 * ((x + 0.5) % 1.0) - 1.0


SHAPES = [
    ("01-sine", sine),
    ("02-triangle", triangle),
    ("03-saw", saw),
    ("04-square", pulse(0.5)),
    ("05-pulse-25", pulse(0.25)),
    ("06-pulse-12", pulse(0.125)),
    ("07-pulse-6", pulse(0.0625)),
    # Band-limited saw: 24 partials with 1/n amplitudes, softer than the naive one.
    ("08-soft-saw", additive([(n, 1.0 / n, 0.0) for n in range(1, 25)])),
    # Odd partials falling as 1/n^2 with alternating sign: a rounded square.
    ("09-hollow", additive([(n, (-1) ** ((n - 1) // 2) / (n * n), 0.0) for n in range(1, 32, 2)])),
    # Drawbar-like organ: fundamental, octave, twelfth, two octaves and higher footages.
    ("10-organ", additive([(1, 1.0, 0.0), (2, 0.8, 0.0), (3, 0.6, 0.0), (4, 0.5, 0.0),
                           (6, 0.3, 0.0), (8, 0.25, 0.0), (10, 0.15, 0.0), (16, 0.1, 0.0)])),
    # Energy around the 7th-9th partials over a weak fundamental: a vowel-like formant.
    ("11-formant", additive([(1, 0.4, 0.0), (2, 0.2, 0.0)]
                            + [(n, math.exp(-((n - 8) ** 2) / 6.0), 0.0) for n in range(3, 20)])),
    # Inharmonic-sounding spectrum folded onto whole partials: bright and bell-like.
    ("12-bell", additive([(1, 1.0, 0.0), (3, 0.55, 0.1), (5, 0.4, 0.3), (7, 0.5, 0.0),
                          (11, 0.35, 0.2), (13, 0.3, 0.45), (17, 0.2, 0.7), (19, 0.15, 0.9)])),
    # Even partials only on top of the fundamental: a reedy, asymmetric wave.
    ("13-reed", additive([(1, 1.0, 0.0)] + [(n, 0.9 / n, 0.25) for n in range(2, 31, 2)])),
]


def render(shape):
    values = [shape(phase(i)) for i in range(TABLE_SIZE)]
    peak = max(abs(v) for v in values) or 1.0
    return [PEAK * v / peak for v in values]


def write_float_wav(path, samples):
    """Mono IEEE-float WAV (format 3) with a fact chunk."""
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 1, SAMPLE_RATE, SAMPLE_RATE * 4, 4, 32)
    fact = struct.pack("<I", len(samples))
    chunks = (b"fmt " + struct.pack("<I", len(fmt)) + fmt
              + b"fact" + struct.pack("<I", len(fact)) + fact
              + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "data", "system", "presets", "waves")
    os.makedirs(folder, exist_ok=True)

    for name, shape in SHAPES:
        path = os.path.join(folder, name + ".wav")
        write_float_wav(path, render(shape))
        print(os.path.relpath(path, root))

    return 0


if __name__ == "__main__":
    sys.exit(main())
