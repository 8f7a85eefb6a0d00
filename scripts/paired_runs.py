#!/usr/bin/env python3
"""Times two commands in pairs, for scripts/bench-compare.

usage: paired_runs.py [--cold] RUNS OUT COMMAND_A COMMAND_B

Each command is a shell-quoted line that may start with NAME=VALUE assignments or `env`. After two warm-up
runs of each, runs them RUNS times in pairs, each pair in the other order than the last, so that a change
of the machine's load falls on both sides of a pair rather than on one command's block of runs. Writes a
line per pair to OUT: the wall-clock times of A and B, then their processor times (user + system), in
nanoseconds. A command that fails ends the script with a message that names it and its status. With --cold
(as root), the page cache is dropped before each run, so that every run reads the disk as after a boot.
"""

import os
import shlex
import subprocess
import sys
import time


def drop_caches():
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as caches:
        caches.write("3")


def timed(argv, cold=False):
    if cold:
        drop_caches()
    start = time.perf_counter_ns()
    with subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as child:
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter_ns() - start
    if child.returncode != 0:
        sys.exit(f"paired_runs: {shlex.join(argv)} ended with {child.returncode}")
    return wall, round((usage.ru_utime + usage.ru_stime) * 1e9)


def main():
    args = sys.argv[1:]
    cold = args[:1] == ["--cold"]
    args = args[1:] if cold else args
    if len(args) != 4:
        sys.exit(__doc__)
    runs, out = int(args[0]), args[1]
    a, b = (["env", *shlex.split(command)] for command in args[2:4])
    for _ in range(2):
        timed(a, cold)
        timed(b, cold)
    with open(out, "w") as lines:
        for i in range(runs):
            if i % 2 == 0:
                (a_wall, a_cpu), (b_wall, b_cpu) = timed(a, cold), timed(b, cold)
            else:
                (b_wall, b_cpu), (a_wall, a_cpu) = timed(b, cold), timed(a, cold)
            lines.write(f"{a_wall} {b_wall} {a_cpu} {b_cpu}\n")


if __name__ == "__main__":
    main()
