#!/usr/bin/env python3
"""Start-up alone, in seconds rather than bench/compare.sh's minutes: exec to
the screen covered and exec to the first moved column, for the floor and for
`sinkwell /s`, interleaved, each run on a fresh Xvfb with a picture on its
root, measured as bench/compare.py measures them (`xbench launch`).

    cc -O2 -o /tmp/xbench bench/xbench.c -lX11
    bench/startup.py --xbench /tmp/xbench --sinkwell build/sinkwell [--runs N] [--size WxH] [--pause S]

Each start comes after --pause seconds (2) with nothing running, as a saver
starts on an idle machine: started back to back, the starts find the processor
awake. Prints every run, then the medians and the goals' differences
(sinkwell minus floor), with the load average before and after."""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

import compare
import instructions


def launch(program, size, xbench, sinkwell):
    scratch = tempfile.mkdtemp(prefix="sinkwell-start-")
    server, display = instructions.start_server(size)
    env = dict(os.environ, DISPLAY=display)
    try:
        subprocess.run([xbench, "paint-root"], env=env, check=True)
        command, extra = compare.command_of(program, scratch, xbench, sinkwell)
        with open(os.path.join(scratch, "program.log"), "w") as log:
            out = subprocess.run([xbench, "launch", "--"] + command, env=dict(env, **extra), stdout=subprocess.PIPE,
                                 stderr=log, text=True, check=True).stdout
        pid, first_ms, covered_ms = out.split()
        compare.stop_pids(compare.tree(int(pid)))
    finally:
        compare.stop(server)
        shutil.rmtree(scratch, ignore_errors=True)
    return float(covered_ms), float(first_ms)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--xbench", required=True)
    parser.add_argument("--sinkwell", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--pause", type=float, default=2)
    args = parser.parse_args()
    load_before = compare.read("/proc/loadavg").split()[:3]
    figures = {"floor": [], "sinkwell": []}
    for run in range(args.runs):
        for program in figures:
            time.sleep(args.pause)
            covered, first = launch(program, args.size, args.xbench, args.sinkwell)
            figures[program].append((covered, first))
            print(f"run {run + 1} {program}: covered {covered:.1f} ms, first column {first:.1f} ms", flush=True)
    load_after = compare.read("/proc/loadavg").split()[:3]
    median = {p: [statistics.median(f[i] for f in figures[p]) for i in (0, 1)] for p in figures}
    print(f"{args.size}, medians of {args.runs} runs; load average before {' '.join(load_before)}, "
          f"after {' '.join(load_after)}")
    for i, name, goal in [(0, "covered", 5), (1, "first column", 3)]:
        floor, ours = median["floor"][i], median["sinkwell"][i]
        print(f"  exec to {name}: floor {floor:.1f} ms, sinkwell {ours:.1f} ms, difference {ours - floor:+.1f} ms "
              f"(goal at most +{goal} ms: {'met' if ours - floor <= goal else 'NOT met'})")


if __name__ == "__main__":
    main()
