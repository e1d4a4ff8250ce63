#!/usr/bin/env python3
"""Counts the user-space instructions a tick of the saver's own process and of
the floor under callgrind, on Xvfb, while the picture sinks with no dialog.

    bench/instructions.py --xbench XBENCH --sinkwell BENCH-BUILD/sinkwell [--sizes ...] [--seconds S] [--keep DIR]

The saver's program runs in the guardian's child, which the guardian starts
by /proc/self/exe: valgrind cannot follow that. A build made for the bench
(cmake -DSINKWELL_BENCH=ON, see platform/lock/bench_start.h; bench/compare.sh
makes one in build-bench) starts the child through $SINKWELL_BENCH_CHILD_PREFIX
by the program's real path; any other build ignores the variable and refuses
such a child. The count starts a few seconds after start (callgrind_control -z)
and ends S seconds later (-d), so start-up is not in it; a tick is 120 ms."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

TICK_MS = 120
START_SECONDS = 8  # valgrind is slow to start the saver; then it sinks


def start_server(size):
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(r)
    return server, ":" + number.decode().strip()


def children(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children") as f:
            found += [int(c) for c in f.read().split()]
    return found


def control(option, pid):
    subprocess.run(["callgrind_control", option, str(pid)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)


def counted(dump):
    with open(dump) as f:
        for line in f:
            m = re.match(r"(summary|totals):\s+(\d+)", line)
            if m:
                return int(m.group(2))
    raise SystemExit(f"no count in {dump}")


def per_tick(program, size, seconds, xbench, sinkwell, keep=None):
    """Instructions a tick of the floor's process or of the saver's child."""
    scratch = tempfile.mkdtemp(prefix="sinkwell-bench-")
    server, display = start_server(size)
    valgrind = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={scratch}/callgrind.%p"]
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=scratch)
    try:
        subprocess.run([xbench, "paint-root"], env=env, check=True)
        with open(os.path.join(scratch, "program.log"), "w") as log:
            if program == "floor":
                started = subprocess.Popen(valgrind + [xbench, "floor"], env=env, stdout=log, stderr=log)
            else:
                env[ "SINKWELL_BENCH_CHILD_PREFIX"] = " ".join(valgrind)
                started = subprocess.Popen([sinkwell, f"--settings-dir={scratch}", "/s"], env=env, stdout=log,
                                           stderr=log)
        time.sleep(START_SECONDS)
        counted_pid = started.pid if program == "floor" else children(started.pid)[0]
        control("-z", counted_pid)
        time.sleep(seconds)
        control("-d", counted_pid)
        dump = os.path.join(scratch, f"callgrind.{counted_pid}.1")
        deadline = time.time() + 10
        while not os.path.exists(dump) and time.time() < deadline:
            time.sleep(0.1)
        instructions = counted(dump)
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(dump, os.path.join(keep, f"callgrind.{program}.{size}"))
        for pid in [counted_pid, started.pid]:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        started.wait(10)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    return instructions / (seconds * 1000 / TICK_MS)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--xbench", required=True)
    parser.add_argument("--sinkwell", required=True, help="the sinkwell of a build with -DSINKWELL_BENCH=ON")
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--keep", metavar="DIR", help="keep the callgrind dumps there, for callgrind_annotate")
    args = parser.parse_args()
    for size in args.sizes.split(","):
        for program in ["floor", "sinkwell"]:
            print(f"{size} {program}: {per_tick(program, size, args.seconds, args.xbench, args.sinkwell, args.keep):.0f} "
                  "instructions a tick", flush=True)


if __name__ == "__main__":
    main()
