#!/usr/bin/env python3
"""The table of scripts/bench-compare, from what it measured.

usage: bench_table.py CSV RUNS [--peak-kib KIB --source-bytes BYTES] [--program-bytes BITS=BYTES]...
                      [--pairs NAME=FILE]...

CSV holds hyperfine's exports of every command (command, mean, stddev, median, user, system, ...), all of
one run; --peak-kib is the 100 MB copy's peak resident size, --source-bytes the size of its source and
--program-bytes the size of a stripped Windows program (64 or 32 bits); --pairs names what paired_runs.py wrote
for a start-up row (korbo-window, korbo-window-8, korbo-window-none, korbo-window-late, korbo-window-steam150,
korbo-window-steam150-cold, bundle). Prints a
Markdown table in which each ratio is between medians taken in the same invocation, or is the median of the
pairs' ratios, with the ratio of processor times (user + system) beside it; a row whose commands were not
measured is left out.
"""

import argparse
import csv
import datetime
import math
import os
import statistics


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("csv")
    parser.add_argument("runs")
    parser.add_argument("--peak-kib", type=int)
    parser.add_argument("--source-bytes", type=int)
    parser.add_argument("--program-bytes", action="append", default=[])
    parser.add_argument("--pairs", action="append", default=[])
    args = parser.parse_args()
    commands = {}
    with open(args.csv, newline="") as exports:
        for record in csv.reader(exports):
            if record and record[0] != "command":
                commands[record[0]] = record

    def measured(*names):
        return all(name in commands for name in names)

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

    if measured("korbo-copy", "cat", "cat-sync", "sed", "korbo-copy-4k", "cat-4k", "cat-sync-4k"):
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

    if args.peak_kib is not None and args.source_bytes is not None:
        peak_mib = round(args.peak_kib / 1024, 1)
        source_mib = round(args.source_bytes / 1048576, 1)
        limit_mib = round(2.2 * source_mib + 20, 1)
        row("Peak memory, 100 MB copy", f"{peak_mib:.1f} MiB", f"file: {source_mib:.1f} MiB",
            f"{ratio(peak_mib, source_mib):.2f}x the file", f"<= 2.2x + 20 MiB = {limit_mib:.1f} MiB",
            met(peak_mib <= limit_mib))

    if measured("korbo-list", "find"):
        against("Listing, 100,000 entries", "korbo-list", "find",
                "`find DIR -maxdepth 1 -iname 'KorboClient*.ini' \\| sort -rf`", "<= 1.5x", 1.5)
    if measured("korbo-registry", "grep"):
        against("Registry lookup, 50 MB system.reg", "korbo-registry", "grep", "`grep -F` for the key line",
                "<= 2x", 2)
    if measured("win32-window", "bare-window"):
        against("Windows window start-up to first paint (Wine 8, warm wineserver)", "win32-window", "bare-window",
                "bare Win32 window, same 13 controls", "<= 1.2x", 1.2)
    if measured("korbo-search-1000", "korbo-one-prefix", "find-system-reg"):
        search = median("korbo-search-1000")
        row("Registry lookup without `WINEPREFIX`, 1,000 prefixes (4 KB `system.reg` each, the game in the last)",
            ms(search), f"the same lookup in the one prefix `WINEPREFIX` names: {ms(median('korbo-one-prefix'))}; "
            f"`find HOME -name system.reg`: {ms(median('find-system-reg'))}",
            f"{ratio(search, median('find-system-reg')):.2f}x the find", "(none)", "-",
            cpu_ratio("korbo-search-1000", "find-system-reg"))
    for program in args.program_bytes:
        bits, size = program.split("=")
        megabytes = round(int(size) / 1000000, 2)
        row(f"Windows program size, stripped (Release, {bits}-bit)", f"{megabytes:.2f} MB ({int(size):,} bytes)",
            "", "", "<= 2 MB", met(megabytes <= 2))

    timings = {}
    for pairs in args.pairs:
        name, path = pairs.split("=", 1)
        with open(path) as lines:
            timings[name] = [[int(n) / 1e9 for n in line.split()] for line in lines if line.strip()]

    def paired(measure, name, text, target, limit=None, seconds=None):
        """A row of start-ups timed in pairs: the medians of each side, and the median of the pairs' ratios,
        of wall-clock and of processor time; met within `limit` times the baseline or `seconds`."""
        if name not in timings:
            return
        pairs = timings[name]
        wall = round(statistics.median(a / b for a, b, _, _ in pairs), 2)
        processor = statistics.median(a / b for _, _, a, b in pairs)
        korbo = statistics.median(a for a, _, _, _ in pairs)
        verdict = korbo <= seconds if seconds else wall <= limit
        row(measure, ms(korbo), f"{text}: {ms(statistics.median(b for _, b, _, _ in pairs))}",
            f"{wall:.2f}x (median of {len(pairs)} pairwise ratios)", target, met(verdict), f"{processor:.2f}x")

    bare = "bare QDialog, same 13 controls"
    paired("Window start-up to first paint", "korbo-window", bare, "<= 1.15x", 1.15)
    paired("Window start-up to first paint, no `WINEPREFIX`, 8 candidate prefixes (2 MB `system.reg` each, the "
           "game in the last)", "korbo-window-8", bare, "<= 1.15x", 1.15)
    paired("Window start-up to first paint where no place holds the game (8 prefixes of 2 MB without the key, a "
           "Steam library without it, no native game)", "korbo-window-none", bare, "<= 1.15x", 1.15)
    paired("Window start-up to first paint, the 8 prefixes and a Steam library on storage that does not answer",
           "korbo-window-late", bare, "<= 1.5 s", seconds=1.5)
    paired("Window start-up to first paint, no `WINEPREFIX`, Steam's prefixes of 150 other games (1.7 MB "
           "`system.reg` each) and the game in Steam's library", "korbo-window-steam150", bare, "<= 1.15x", 1.15)
    paired("The same from a cold disk read at 80 MB/s, up to the game's files shown", "korbo-window-steam150-cold",
           f"{bare}, from the same disk", "the game shown", seconds=float("inf"))
    paired("Start-up to first paint of the Linux tarball's program (Qt from the tarball, Xvfb)", "bundle",
           "the same program on Debian's Qt, as the .deb's", "<= 1.2x", 1.2)

    def growth(label, unit, ideal, target, steps):
        """The medians at each size and how much the time grew from one size to the next, against the ideal
        growth from size a to size b; met when the last, largest step grows no more than a quarter beyond
        it."""
        if not measured(*(name for name, _ in steps)):
            return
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

    print_table(args.runs, rows)


def print_table(runs, rows):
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
