#!/usr/bin/env python3
"""The table of scripts/bench-compare, from what it measured.

usage: bench_table.py CSV RUNS PEAK_KIB SOURCE_BYTES PROGRAM_BYTES

CSV holds hyperfine's exports of every command (command, mean, stddev, median, user, system, ...), all of
one run; PEAK_KIB is the 100 MB copy's peak resident size, SOURCE_BYTES the size of its source and
PROGRAM_BYTES the stripped Windows program's. Prints a Markdown table in which each ratio is between medians
taken in the same invocation, with the ratio of processor times (user + system) beside it.
"""

import csv
import datetime
import math
import os
import sys


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    path, runs = sys.argv[1], sys.argv[2]
    peak_kib, source_bytes, program_bytes = (int(value) for value in sys.argv[3:6])
    commands = {}
    with open(path, newline="") as exports:
        for record in csv.reader(exports):
            if record and record[0] != "command":
                commands[record[0]] = record

    def median(name):
        return float(commands[name][3])

    def cpu(name):
        return float(commands[name][4]) + float(commands[name][5])

    def cpu_ratio(a, b):
        return f"{cpu(a) / cpu(b):.2f}x"

    def ms(seconds):
        return f"{seconds * 1000:.1f} ms"

    def ratio(a, b):
        # Rounded as printed: the verdict is on the figure the table shows.
        return round(a / b, 2)

    def met(ok):
        return "yes" if ok else "no"

    rows = []

    def row(measure, korbo, reference, ratio_text, target, verdict, cpu_text=""):
        rows.append(f"| {measure} | {korbo} | {reference} | {ratio_text} | {cpu_text} | {target} | {verdict} |")

    def against(measure, name, reference, text, target, limit):
        r = ratio(median(name), median(reference))
        row(measure, ms(median(name)), f"{text}: {ms(median(reference))}", f"{r:.2f}x", target,
            met(r <= limit) if limit else "-", cpu_ratio(name, reference))

    copy = median("korbo-copy")
    against("Versioned copy, 100 MB INI", "korbo-copy", "cat", "`cat src > dst`", "<= 1.5x", 1.5)
    against("Versioned copy, 100 MB INI", "korbo-copy", "cat-sync",
            "`cat src > dst && sync -d dst` (the same durability)", "(none)", None)
    r = ratio(median("sed"), copy)
    row("Versioned copy, 100 MB INI", ms(copy), f"sed rewrite with CR LF output: {ms(median('sed'))}",
        f"{r:.2f}x faster", ">= 3x faster", met(r >= 3), cpu_ratio("sed", "korbo-copy") + " faster")
    row("Versioned copy, typical 4 KB INI", ms(median("korbo-copy-4k")),
        f"`cat src > dst`: {ms(median('cat-4k'))}; with `sync -d dst`: {ms(median('cat-sync-4k'))}",
        f"{ratio(median('korbo-copy-4k'), median('cat-sync-4k')):.2f}x the synced cat", "(none)", "-",
        cpu_ratio("korbo-copy-4k", "cat-sync-4k"))

    peak_mib = round(peak_kib / 1024, 1)
    source_mib = round(source_bytes / 1048576, 1)
    limit_mib = round(2.2 * source_mib + 20, 1)
    row("Peak memory, 100 MB copy", f"{peak_mib:.1f} MiB", f"file: {source_mib:.1f} MiB",
        f"{ratio(peak_mib, source_mib):.2f}x the file", f"<= 2.2x + 20 MiB = {limit_mib:.1f} MiB",
        met(peak_mib <= limit_mib))

    against("Listing, 100,000 entries", "korbo-list", "find",
            "`find DIR -maxdepth 1 -iname 'KorboClient*.ini' \\| sort -rf`", "<= 1.5x", 1.5)
    against("Registry lookup, 50 MB system.reg", "korbo-registry", "grep", "`grep -F` for the key line", "<= 2x", 2)
    against("Window start-up to first paint", "korbo-window", "bare-dialog", "bare QDialog, same 13 controls",
            "<= 1.2x", 1.2)
    against("Windows window start-up to first paint (Wine 8, warm wineserver)", "win32-window", "bare-window",
            "bare Win32 window, same 13 controls", "<= 1.2x", 1.2)
    megabytes = round(program_bytes / 1000000, 2)
    row("Windows program size, stripped (Release)", f"{megabytes:.2f} MB ({program_bytes} bytes)", "", "",
        "<= 2 MB", met(megabytes <= 2))

    def growth(label, unit, ideal, target, steps):
        """The medians at each size and how much the time grew from one size to the next, against the ideal
        growth from size a to size b; met when the last, largest step grows no more than a quarter beyond
        it."""
        figures = [f"{size} {unit}: {ms(median(name))}" for name, size in steps]
        grown = []
        for (name0, a), (name1, b) in zip(steps, steps[1:]):
            grown.append((round(median(name1) / median(name0), 1), round(ideal(a, b), 1)))
        text = "; ".join(f"x{step:.1f} (ideal x{best:.1f})" for step, best in grown)
        step, best = grown[-1]
        row(label, "; ".join(figures), f"time growth per step: {text}", "", target, met(step / best <= 1.25))

    growth("Growth of the copy with file size", "MB", lambda a, b: b / a, "linear",
           [("copy-1", 1), ("copy-10", 10), ("korbo-copy", 100)])
    growth("Growth of the listing with entries", "entries", lambda a, b: b * math.log(b) / (a * math.log(a)),
           "n log n", [("list-1000", 1000), ("list-10000", 10000), ("korbo-list", 100000)])
    growth("Growth of the registry lookup with file size", "MB", lambda a, b: b / a, "linear",
           [("registry-2", 2), ("korbo-registry", 50)])

    model = "unknown"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(": ", 1)[1].strip()
                break
    print(f"Measured {datetime.date.today()} on {len(os.sched_getaffinity(0))} cores of {model}, {runs} runs per command "
          "(medians).")
    print()
    print("| Measure | Korbo | Compared with | Ratio of medians | Processor-time ratio | Target | Met |")
    print("|---|---|---|---|---|---|---|")
    print("\n".join(rows))


if __name__ == "__main__":
    main()
