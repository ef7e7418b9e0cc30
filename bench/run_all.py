#!/usr/bin/env python3
"""Runs every benchmark program and prints each ratio beside the goal its benchmark states.

    python3 bench/run_all.py build/release/bench

Each program's own table is shown as it runs; its JSON goes to <folder>/<program>.json. The goals come from the
programs' context (FEN_BENCH_GOALS in bench/support/BenchGoals.h). The window benchmarks need a display: without one
this script is run under xvfb-run (`make bench` does). A program that fails or skips with an error fails the run;
a goal not met is only reported, since this machine is shared and its figures move.
"""

import glob
import json
import os
import re
import subprocess
import sys
import time

GOAL = re.compile(r"\s*(\w+) (at most|at least) (\S+)\s*")


# The fields Google Benchmark gives every run; the rest are the benchmark's own counters.
RUN_FIELDS = {"family_index", "per_family_instance_index", "repetitions", "repetition_index", "threads",
              "iterations", "real_time", "cpu_time", "bytes_per_second", "items_per_second"}


def is_ratio(counter):
    return counter == "ratio" or counter.startswith("ratio_") or "_over_" in counter or "_per_" in counter


def goals_of(context):
    goals = {}
    for key, text in context.items():
        if key.startswith("goals "):
            parsed = [GOAL.fullmatch(part) for part in text.split(";")]
            goals[key[len("goals ") :]] = [(m.group(1), m.group(2), m.group(3)) for m in parsed if m]
    return goals


def bound_value(bound, counters):
    try:
        return float(bound)
    except ValueError:
        return counters.get(bound)


def summary(program, report):
    goals = goals_of(report.get("context", {}))
    lines = []
    for run in report.get("benchmarks", []):
        name = run.get("run_name", run.get("name", ""))
        stated = goals.get(name.split("/")[0], [])
        counters = {k: v for k, v in run.items()
                    if k not in RUN_FIELDS and isinstance(v, (int, float)) and not isinstance(v, bool)}
        shown = [c for c in counters if is_ratio(c) and c not in (g[0] for g in stated)]
        for counter, comparison, bound in stated:
            value = counters.get(counter)
            limit = bound_value(bound, counters)
            if value is None or limit is None:
                verdict = "not reported"
            else:
                met = value <= limit if comparison == "at most" else value >= limit
                verdict = "met" if met else "NOT MET"
            figure = "-" if value is None else f"{value:.4g}"
            lines.append(f"  {name}  {counter} {figure}  goal {comparison} {bound}: {verdict}")
        for counter in shown:
            lines.append(f"  {name}  {counter} {counters[counter]:.4g}  (no goal stated)")
        if run.get("error_occurred"):
            lines.append(f"  {name}  error: {run.get('error_message', '')}")
    return [f"{program}:"] + lines


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench"
    programs = sorted(p for p in glob.glob(os.path.join(folder, "fen_bench_*")) if os.access(p, os.X_OK)
                      and not p.endswith(".json"))
    if not programs:
        print(f"bench: no benchmark programs in {folder}", file=sys.stderr)
        return 1
    failed = []
    report_lines = []
    for program in programs:
        name = os.path.basename(program)
        out = os.path.join(folder, name + ".json")
        print(f"bench: {name}", flush=True)
        start = time.monotonic()
        status = subprocess.call([program, f"--benchmark_out={out}", "--benchmark_out_format=json"])
        seconds = time.monotonic() - start
        try:
            with open(out, encoding="utf-8") as stream:
                report = json.load(stream)
        except (OSError, ValueError):
            report = {}
        errors = [r for r in report.get("benchmarks", []) if r.get("error_occurred")]
        if status != 0 or errors:
            failed.append(name)
        report_lines += summary(name, report) + [f"  ({seconds:.0f} s)"]
    print("\nbench: figures beside their goals")
    print("\n".join(report_lines))
    if failed:
        print("bench: failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
