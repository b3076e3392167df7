#!/usr/bin/env python3
"""Turns shardex_bench's JSON output (run with --benchmark_repetitions and
--benchmark_report_aggregates_only) into the core% table of docs/benchmarks.md: medians, one row per
benchmark and variant, one column per block size and modulation."""
import json
import re
import sys

NAMES = {
    "BM_BitCrusherBlock": "Bit-crusher",
    "BM_FiltersBlock": "Filter stage",
    "BM_FreqProcessorBlock": "Frequency processor",
    "BM_OutputStageBlock": "Output stage (levels + limiter)",
    "BM_WaveCrusherBlock": "Wave-crusher",
    "BM_ProcessBlock": "Whole chain, every block on",
    "BM_ProcessBlockLatencyNever": "Whole chain, wave-crusher latency never",
    "BM_IdleProcessBlock": "Every block off, no connection",
}
VARIANTS = {
    ("BM_FiltersBlock", "type", "0"): "low-pass ladder",
    ("BM_FiltersBlock", "type", "1"): "band-pass",
    ("BM_FiltersBlock", "type", "2"): "high-pass ladder",
    ("BM_FiltersBlock", "type", "3"): "comb",
    ("BM_FreqProcessorBlock", "ring", "0"): "frequency shift",
    ("BM_FreqProcessorBlock", "ring", "1"): "ring modulation",
    ("BM_WaveCrusherBlock", "noise", "0"): "110 Hz tone",
    ("BM_WaveCrusherBlock", "noise", "1"): "noise",
}
BLOCKS = ["16", "64", "256"]


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]

    rows = {}
    for run in runs:
        if run.get("aggregate_name") != "median":
            continue
        parts = run["run_name"].split("/")
        args = dict(p.split(":") for p in parts[1:] if ":" in p)
        base = parts[0]
        variant = next((VARIANTS[(base, k, v)] for k, v in args.items() if (base, k, v) in VARIANTS), "")
        key = (list(NAMES).index(base), NAMES[base], variant)
        rows.setdefault(key, {})[(args["block"], args["modulated"])] = run["core%"]

    print("| Module | Variant | " + " | ".join("%s const | %s mod" % (b, b) for b in BLOCKS) + " |")
    print("|---|---|" + "---:|" * (2 * len(BLOCKS)))
    for key in sorted(rows):
        cells = rows[key]
        values = []
        for b in BLOCKS:
            for m in ("0", "1"):
                values.append("%.3f" % cells[(b, m)] if (b, m) in cells else "")
        print("| %s | %s | %s |" % (key[1], key[2], " | ".join(values)))


if __name__ == "__main__":
    main(sys.argv[1])
