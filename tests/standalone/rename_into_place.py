"""Renames the files given, in turn and over and over, into the place of the target until it is
killed: hard links renamed into place, so the target always holds one whole file, and a file
moved away from there keeps the bytes of the one it was. A short pause between renames keeps it
from taking a whole core; it still swaps far faster than a program reads the target.

Usage: rename_into_place.py TARGET FILE..."""

import itertools
import os
import sys
import time

target, sources = sys.argv[1], sys.argv[2:]
temporary = os.path.join(os.path.dirname(target), ".racer")

for source in itertools.cycle(sources):
    try:
        os.unlink(temporary)
    except FileNotFoundError:
        pass
    os.link(source, temporary)
    os.rename(temporary, target)
    time.sleep(0.0002)
