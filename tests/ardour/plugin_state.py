#!/usr/bin/env python3
"""Reads and writes Shardex's own state inside a saved Ardour session.

Ardour keeps a VST3's state as a base64 preset chunk in the session file and an LV2's state
as a Turtle file in the session's plugins folder, which holds the JUCE state string. Both wrap
the plug-in's binary state: "VC2!", the text length, then the XML text.

  plugin_state.py inject SESSION_DIR PLAN EXPECTED_JSON
      Writes connections, process order, macro names, a wavetable, a MIDI map and a frozen
      set into every instance's state (and, for the LV2 instances, the planned parameter
      values); keeps the XML written per track in EXPECTED_JSON.
  plugin_state.py compare SESSION_DIR SNAPSHOT PLAN EXPECTED_JSON
      Checks that each instance's state in SNAPSHOT carries what was written.
"""
import base64
import json
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
STATE_MAGIC = b"VC2!"


def juce_base64_decode(text):
    size, _, chars = text.partition(".")
    size = int(size)
    bits = 0
    for i, c in enumerate(chars):
        bits |= JUCE_BASE64.index(c) << (6 * i)
    return bits.to_bytes(size + 8, "little")[:size]


def juce_base64_encode(data):
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(JUCE_BASE64[(bits >> (6 * i)) & 63] for i in range(count))


def split_state(blob):
    """The plug-in's XML text and whatever the wrapper appended after it."""
    if blob[:4] != STATE_MAGIC:
        raise ValueError("not a plug-in state")
    length = struct.unpack("<I", blob[4:8])[0]
    text = blob[8:8 + length].rstrip(b"\0").decode("utf-8")
    return text, blob[8 + length:]


def join_state(text, tail):
    body = text.encode("utf-8") + b"\0"
    return STATE_MAGIC + struct.pack("<I", len(body)) + body + tail


# --- VST3: a preset chunk, "VST3", version, class ID, offset of the chunk list ------------
def read_vst3_chunk(data):
    if data[:4] != b"VST3":
        raise ValueError("not a VST3 preset chunk")
    list_offset = struct.unpack("<q", data[40:48])[0]
    if data[list_offset:list_offset + 4] != b"List":
        raise ValueError("VST3 preset chunk without a chunk list")
    count = struct.unpack("<i", data[list_offset + 4:list_offset + 8])[0]
    chunks, p = [], list_offset + 8
    for _ in range(count):
        chunk_id = data[p:p + 4]
        offset, size = struct.unpack("<qq", data[p + 4:p + 20])
        chunks.append((chunk_id, data[offset:offset + size]))
        p += 20
    return data[:40], chunks


def write_vst3_chunk(header, chunks):
    body = b"".join(c for _, c in chunks)
    list_offset = 48 + len(body)
    out = header + struct.pack("<q", list_offset) + body + b"List" + struct.pack("<i", len(chunks))
    offset = 48
    for chunk_id, c in chunks:
        out += chunk_id + struct.pack("<qq", offset, len(c))
        offset += len(c)
    return out


class Session:
    """The Shardex instances of one snapshot, by track name."""

    def __init__(self, folder, snapshot):
        self.folder = folder
        self.path = os.path.join(folder, snapshot + ".ardour")
        self.tree = ET.parse(self.path)
        self.instances = {}
        for route in self.tree.getroot().iter("Route"):
            for proc in route.iter("Processor"):
                if proc.get("name") == "Shardex":
                    self.instances[route.get("name")] = (proc.get("type"), proc)

    def _lv2_state_file(self, proc):
        state_dir = proc.find("lv2").get("state-dir")
        return os.path.join(self.folder, "plugins", proc.get("id"), state_dir, "state.ttl")

    def read(self, track):
        """The instance's XML text."""
        kind, proc = self.instances[track]
        if kind == "vst3":
            _, chunks = read_vst3_chunk(base64.b64decode(proc.find("vst3/chunk").text))
            return split_state(dict(chunks)[b"Comp"])[0]
        with open(self._lv2_state_file(proc), encoding="utf-8") as f:
            encoded = re.search(r'StateString> "([^"]*)"', f.read()).group(1)
        return split_state(juce_base64_decode(encoded))[0]

    def write(self, track, text):
        kind, proc = self.instances[track]
        if kind == "vst3":
            element = proc.find("vst3/chunk")
            header, chunks = read_vst3_chunk(base64.b64decode(element.text))
            chunks = [(i, join_state(text, split_state(c)[1]) if i == b"Comp" else c) for i, c in chunks]
            element.text = base64.b64encode(write_vst3_chunk(header, chunks)).decode("ascii")
            return
        path = self._lv2_state_file(proc)
        with open(path, encoding="utf-8") as f:
            turtle = f.read()
        old = re.search(r'StateString> "([^"]*)"', turtle).group(1)
        blob = juce_base64_decode(old)
        new = juce_base64_encode(join_state(text, split_state(blob)[1]))
        with open(path, "w", encoding="utf-8") as f:
            f.write(turtle.replace(old, new))

    def save(self):
        self.tree.write(self.path, encoding="UTF-8", xml_declaration=True)


def read_plan(path):
    plan = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                track, name, pid, lo, hi, t = line.split("|")
                plan.append(dict(track=track, name=name, id=pid, lo=float(lo), hi=float(hi), t=float(t)))
    return plan


# --- What each instance gets ------------------------------------------------------------
def wavetable_samples(track):
    """A saw for the A instances, a triangle for the B ones: 2048 floats."""
    n = 2048
    if track.endswith("A"):
        values = [2.0 * i / n - 1.0 for i in range(n)]
    else:
        values = [1.0 - 4.0 * abs(i / n - 0.5) for i in range(n)]
    return struct.pack("<%df" % n, *values)


def private_state(track):
    index = ["lv2 A", "lv2 B", "vst3 A", "vst3 B"].index(track)
    orders = [("2", "1", "0"), ("1", "0", "2"), ("2", "0", "1"), ("1", "2", "0")]
    connections = [
        dict(uuid="%08x0000400080000000000000a%d" % (index + 1, 1), source="LfoProcessor0",
             destination="InputFilterFreq", depth="0.5", panning="0.25", bipolar="1", active="1"),
        dict(uuid="%08x0000400080000000000000a%d" % (index + 1, 2), source="StepSequencerProcessor1",
             destination="bitCrusherCrush", depth="-0.3", panning="0.0", bipolar="0", active="0"),
        dict(uuid="%08x0000400080000000000000a%d" % (index + 1, 3), source="MacroProcessor2",
             destination="waveCrusherMorph", depth="0.%d" % (index + 5), panning="-0.5", bipolar="0", active="1"),
    ]
    macros = ["Sweep %s" % track, "Grit & <Dirt> %s" % track, "Größe %d" % index]
    midi_map = {"dry": str(7 + index), "bitCrusherCrush": str(21 + index)}
    frozen = ["bitCrusherDrive", "waveCrusherSync"] if index % 2 == 0 else ["freqProcessorMode"]
    return orders[index], connections, macros, midi_map, frozen


def edit(text, track, plan):
    root = ET.fromstring(text)
    order, connections, macros, midi_map, frozen = private_state(track)

    blocks = root.find("PROCESSBLOCKS")
    for i, item in enumerate(order):
        blocks.set("item%d" % i, item)

    names = root.find("MACRONAMES")
    for i, name in enumerate(macros):
        names.set("item%d" % i, name)

    matrix = root.find("MODULATIONS/matrix")
    for child in list(matrix):
        matrix.remove(child)
    for c in connections:
        ET.SubElement(matrix, "connection", c)

    mapping = root.find("MIDIMAPPING")
    for key, controller in midi_map.items():
        mapping.set(key, controller)

    for key in frozen:
        root.find("FROZENPARAMS").set(key, "1")

    wavetable = root.find("MORPHWAVETABLE")
    wavetable.set("path", "ardour-%s.wav" % track.replace(" ", "-"))
    wavetable.set("size", "2048")
    wavetable.set("data", juce_base64_encode(wavetable_samples(track)))

    if track.startswith("lv2"):
        params = root.find("PARAMS")
        for p in plan:
            if p["track"] == track:
                params.set(p["id"], repr(p["lo"] + p["t"] * (p["hi"] - p["lo"])))

    return ET.tostring(root, encoding="unicode")


def inject(folder, plan_path, expected_path):
    session = Session(folder, "shardex")
    plan = read_plan(plan_path)
    expected = {}
    for track in sorted(session.instances):
        expected[track] = edit(session.read(track), track, plan)
        session.write(track, expected[track])
        # Read back what was written, so a fault of this script shows here.
        if session.read(track) != expected[track]:
            raise SystemExit("%s: the state written does not read back" % track)
    session.save()
    with open(expected_path, "w", encoding="utf-8") as f:
        json.dump(expected, f)
    print("injected into", ", ".join(sorted(expected)))


# --- Comparison ---------------------------------------------------------------------------
def compare(folder, snapshot, plan_path, expected_path):
    session = Session(folder, snapshot)
    plan = read_plan(plan_path)
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)

    problems = []
    if sorted(session.instances) != sorted(expected):
        problems.append("instances %s, expected %s" % (sorted(session.instances), sorted(expected)))

    for track in sorted(expected):
        if track not in session.instances:
            continue
        want = ET.fromstring(expected[track])
        got = ET.fromstring(session.read(track))

        def report(what, a, b):
            if a != b:
                problems.append("%s: %s is %r, expected %r" % (track, what, a, b))

        for tag in ("PROCESSBLOCKS", "MACRONAMES", "MIDIMAPPING", "FROZENPARAMS", "INSTANCEPREFS"):
            report(tag, got.find(tag).attrib, want.find(tag).attrib)

        def connections(root):
            return [c.attrib for c in root.find("MODULATIONS/matrix") if c.get("source")]
        report("the connections", connections(got), connections(want))

        got_table, want_table = got.find("MORPHWAVETABLE"), want.find("MORPHWAVETABLE")
        report("the wavetable's samples", got_table.get("data"), want_table.get("data"))
        report("the wavetable's size", got_table.get("size"), want_table.get("size"))
        # Loaded from its saved samples, the table lives on as a restored copy of the file.
        path = got_table.get("path") or ""
        if path not in (want_table.get("path"), want_table.get("path") + ".rest"):
            problems.append("%s: the wavetable's path is %r" % (track, path))

        for p in plan:
            if p["track"] != track:
                continue
            value = float(got.find("PARAMS").get(p["id"], "nan"))
            target = p["lo"] + p["t"] * (p["hi"] - p["lo"])
            if not math.isclose(value, target, abs_tol=1e-3 * (p["hi"] - p["lo"])):
                problems.append("%s: %s is %r, expected %r" % (track, p["id"], value, target))

        # Every other parameter keeps its value.
        for key, value in want.find("PARAMS").attrib.items():
            if not math.isclose(float(got.find("PARAMS").get(key, "nan")), float(value), rel_tol=1e-5, abs_tol=1e-5):
                problems.append("%s: parameter %s is %s, expected %s" % (track, key, got.find("PARAMS").get(key), value))

    for p in problems:
        print("MISMATCH", p)
    if problems:
        raise SystemExit(1)
    print("plug-in states of %s match" % ", ".join(sorted(expected)))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "inject":
        inject(*sys.argv[2:])
    elif len(sys.argv) == 6 and sys.argv[1] == "compare":
        compare(*sys.argv[2:])
    else:
        raise SystemExit(__doc__)
