#!/usr/bin/env python3
"""Writes the performance report from Google Benchmark JSON results.

Usage: bench-report.py RESULTS_DIR TARGETS_DIR OUTPUT.md

RESULTS_DIR holds one <suite>_bench.json per benchmark executable;
TARGETS_DIR holds the matching <suite>.targets files (see bench/README.md)
and, for any suite, <suite>.notes: text printed under its table. An
instructions.tsv in RESULTS_DIR (scripts/instruction-counts.sh) becomes the
table of ARM instruction counts, with instructions.notes under it: a
row with libgcc's count is judged against it, a row with a limit by it.

Every benchmark runs several repetitions, interleaved with the others of its
executable. A figure is the median of its repetitions; a pair's ratio is the
median of the ratios of repetitions taken side by side (same repetition
index), and the spread is the smallest and largest of those. Load on the
machine only adds time, so the verdict is not taken from the median, which
load moves by chance, but from the least loaded repetitions: for a pair the
ratio of each side's fastest repetition, for a single row its smallest
figure over the repetitions (for a figure where more is better, such as
the smallest overshoot of a delay, that is its worst repetition).
"""
import json
import os
import statistics
import sys

TIME_TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


# Parts that Google Benchmark appends to a benchmark's name.
NAME_SUFFIXES = ("iterations:", "min_time:", "repeats:", "threads:", "real_time",
                 "process_time", "manual_time")


def row_name(name):
    parts = name.split("/")
    while len(parts) > 1 and parts[-1].startswith(NAME_SUFFIXES):
        parts.pop()
    return "/".join(parts)


def load_runs(path):
    """Each row's repetitions, in the order of their repetition index."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    medians = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = row_name(b.get("run_name", b["name"]))
        # Medians and spreads are taken here, from the repetitions themselves;
        # Google Benchmark's own median stands in only where a suite reports
        # nothing else.
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b
            continue
        runs.setdefault(name, []).append(b)
    for name, b in medians.items():
        runs.setdefault(name, [b])
    for reps in runs.values():
        reps.sort(key=lambda b: b.get("repetition_index", 0))
    return data.get("context", {}), runs


def ns_per_op(run):
    """Time per operation: per item when the benchmark counts items."""
    if run.get("items_per_second"):
        return 1e9 / run["items_per_second"]
    return run["real_time"] * TIME_TO_NS[run.get("time_unit", "ns")]


def load_targets(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 5:
                sys.exit(f"{path}: expected 5 tab-separated fields: {line!r}")
            row, what, target, ratio, higher = fields
            rows.append({
                "row": row,
                "what": what,
                "target": target,
                "ratio": None if ratio.strip() in ("", "-") else float(ratio),
                "higher": higher.strip().lower() in ("yes", "true", "1", "higher"),
            })
    return rows


def format_ns(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.2f} ns"


def format_counter(name, value):
    unit = {"_us": " µs", "_ns": " ns", "_ms": " ms"}.get(name[-3:], "")
    return f"{value:.2f}{unit}"


def verdict(value, row):
    if row["ratio"] is None:
        return "no target"
    ok = value >= row["ratio"] if row["higher"] else value <= row["ratio"]
    return "met" if ok else "**missed**"


def fastest_ratio(ours, ref):
    """Each side's fastest repetition against the other's: what is left of
    a time when load has added the least to it."""
    return min(ours) / min(ref)


def spread(values, form):
    if len(values) < 2:
        return ""
    return f"{form(min(values))} – {form(max(values))}"


def suite_table(suite, runs, rows):
    lines = [
        f"## {suite}",
        "",
        "| What is measured | Ours | Reference | Ratio | Spread | Judged | Target | Met |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for row in rows:
        name = row["row"]
        if f"{name}/ours" in runs and f"{name}/ref" in runs:
            ours = [ns_per_op(r) for r in runs[f"{name}/ours"]]
            ref = [ns_per_op(r) for r in runs[f"{name}/ref"]]
            # Side by side: repetition i of ours against repetition i of the
            # reference, which the interleaving ran in the same stretch.
            ratios = [o / r for o, r in zip(ours, ref)]
            ratio = statistics.median(ratios)
            judged = fastest_ratio(ours, ref)
            lines.append(f"| {row['what']} | {format_ns(statistics.median(ours))} | "
                         f"{format_ns(statistics.median(ref))} | {ratio:.2f} | "
                         f"{spread(ratios, lambda v: f'{v:.2f}')} | {judged:.2f} | "
                         f"{row['target']} | {verdict(judged, row)} |")
            continue
        bench, _, counter = name.partition(":")
        reps = [r for r in runs.get(bench, []) if not counter or counter in r]
        if not reps:
            lines.append(f"| {row['what']} | not run | | | | | {row['target']} | |")
            continue
        if counter:
            values = [float(r[counter]) for r in reps]
            form = lambda v: format_counter(counter, v)
        else:
            values = [ns_per_op(r) for r in reps]
            form = format_ns
        value = statistics.median(values)
        judged = min(values)
        lines.append(f"| {row['what']} | {form(value)} | | | {spread(values, form)} | "
                     f"{form(judged)} | {row['target']} | {verdict(judged, row)} |")
    lines.append("")
    return lines


def notes(targets_dir, name):
    path = os.path.join(targets_dir, f"{name}.notes")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().strip("\n").split("\n") + [""]


def instruction_table(results_dir, targets_dir):
    """Our counts against libgcc's where the row has them (at most libgcc's),
    or against the row's own limit."""
    path = os.path.join(results_dir, "instructions.tsv")
    if not os.path.exists(path):
        return []
    lines = [
        "## instructions (ARM)",
        "",
        "| What is measured | Ours | libgcc | Ratio | Target | Met |",
        "|---|---|---|---|---|---|",
    ]
    with open(path, encoding="utf-8") as f:
        for line in f:
            # row, what, ours, libgcc's (or nothing), the most allowed (or nothing)
            fields = line.rstrip("\n").split("\t")
            fields += [""] * (5 - len(fields))
            if len(fields) != 5:
                continue
            _, what, ours, ref, limit = fields
            if ref:
                ratio = float(ours) / float(ref)
                met = "met" if ratio <= 1.0 else "**missed**"
                lines.append(f"| {what} | {ours} | {ref} | {ratio:.2f} | at most libgcc's | {met} |")
            elif limit:
                met = "met" if float(ours) <= float(limit) else "**missed**"
                lines.append(f"| {what} | {ours} | | | at most {int(limit):,} | {met} |")
            else:
                lines.append(f"| {what} | {ours} | | | none | no target |")
    return lines + [""] + notes(targets_dir, "instructions")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    results_dir, targets_dir, output = sys.argv[1:]
    suites = sorted(f[: -len(".targets")] for f in os.listdir(targets_dir)
                    if f.endswith(".targets"))
    out = [
        "# Performance",
        "",
        "Written by `make bench` (scripts/bench-report.py); do not edit by hand.",
        "Each figure is the time per operation of a Release build, the median of",
        "repetitions run interleaved with every other benchmark of the suite; the",
        "ratio is ours divided by the reference (below 1: faster than the reference),",
        "the median of the ratios of repetitions side by side, and the spread is the",
        "smallest and largest of those ratios (of the figures, for single rows).",
        "Load only adds time, so a target is judged on the least loaded repetitions",
        "(the column Judged): for a pair the ratio of each side's fastest repetition,",
        "for a single row its smallest figure (for a figure where more is better,",
        "its worst repetition).",
        "",
    ]
    header_end = len(out) - 1
    context_line = None
    for suite in suites:
        path = os.path.join(results_dir, f"{suite}_bench.json")
        if not os.path.exists(path):
            out += [f"## {suite}", "", "No results: the suite was not run.", ""]
            continue
        context, runs = load_runs(path)
        if context_line is None and context:
            context_line = (f"Measured {context.get('date', '')} on {context.get('host_name', '?')}, "
                            f"{context.get('num_cpus', '?')} CPUs at "
                            f"{context.get('mhz_per_cpu', '?')} MHz.")
        out += suite_table(suite, runs, load_targets(os.path.join(targets_dir, f"{suite}.targets")))
        out += notes(targets_dir, suite)
    out += instruction_table(results_dir, targets_dir)
    if context_line:
        out.insert(header_end, context_line)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out).rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
