#!/usr/bin/env python3
"""Runs the floor, `sinkwell /s` and the peer side by side on Xvfb and writes
bench/RESULTS.md. See bench/compare.sh for how to start it."""

import argparse
import datetime
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import instructions

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TICK_MS = 120
PROGRAMS = ["floor", "sinkwell", "peer"]
PEER_HELPERS = "/usr/libexec/xscreensaver"
HZ = os.sysconf("SC_CLK_TCK")


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def tree(pid):
    """The process and all its descendants, as found in /proc now."""
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        if not os.path.exists(f"/proc/{p}"):
            continue
        found.append(p)
        for task in os.listdir(f"/proc/{p}/task") if os.path.exists(f"/proc/{p}/task") else []:
            todo += [int(c) for c in read(f"/proc/{p}/task/{task}/children").split()]
    return found


def status_field(text, name):
    m = re.search(rf"^{name}:\s+(\d+)", text, re.M)
    return int(m.group(1)) if m else 0


def usage(pids):
    """CPU (utime+stime, clock ticks), CPU (schedstat, ns), voluntary context
    switches, summed over the processes and their threads."""
    ticks = ns = switches = 0
    for p in pids:
        stat = read(f"/proc/{p}/stat")
        if not stat:
            continue
        fields = stat.rsplit(")", 1)[1].split()
        ticks += int(fields[11]) + int(fields[12])
        for task in os.listdir(f"/proc/{p}/task") if os.path.exists(f"/proc/{p}/task") else []:
            sched = read(f"/proc/{p}/task/{task}/schedstat").split()
            ns += int(sched[0]) if sched else 0
            switches += status_field(read(f"/proc/{p}/task/{task}/status"), "voluntary_ctxt_switches")
    return ticks, ns, switches


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def stop_pids(pids):
    for p in pids:
        try:
            os.kill(p, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.time() + 3
    while time.time() < deadline and any(os.path.exists(f"/proc/{p}") and "Z" not in read(f"/proc/{p}/stat").split()[2:3] for p in pids):
        time.sleep(0.05)
    for p in pids:
        try:
            os.kill(p, signal.SIGKILL)
        except ProcessLookupError:
            pass


def command_of(program, scratch, xbench, sinkwell):
    if program == "floor":
        return [xbench, "floor"], {}
    if program == "sinkwell":
        return [sinkwell, f"--settings-dir={scratch}", "/s"], {"XDG_RUNTIME_DIR": scratch}
    home = os.path.join(scratch, "home")
    os.makedirs(os.path.join(home, "images"), exist_ok=True)
    with open(os.path.join(home, ".xscreensaver"), "w") as f:
        f.write("grabDesktopImages: True\ngrabVideoFrames: False\nchooseRandomImages: False\n"
                f"imageDirectory: {home}/images\n")
    return (["decayscreen", "-root", "-delay", "120000", "-mode", "melt"],
            {"HOME": home, "PATH": PEER_HELPERS + ":" + os.environ["PATH"]})


def one_run(program, size, seconds, xbench, sinkwell):
    scratch = tempfile.mkdtemp(prefix="sinkwell-bench-")
    server, display = instructions.start_server(size)
    env = dict(os.environ, DISPLAY=display)
    try:
        subprocess.run([xbench, "paint-root"], env=env, check=True)
        x_rss_before = status_field(read(f"/proc/{server.pid}/status"), "VmRSS")
        command, extra = command_of(program, scratch, xbench, sinkwell)
        launcher = [xbench, "launch"] + (["--map-root"] if program == "peer" else []) + ["--"] + command
        started = time.monotonic()
        # The program keeps the launcher's stderr: a file, so that nothing waits on it.
        with open(os.path.join(scratch, "program.log"), "w") as log:
            out = subprocess.run(launcher, env=dict(env, **extra), stdout=subprocess.PIPE, stderr=log, text=True,
                                 check=True).stdout
        pid, first_ms, covered_ms = out.split()
        pid, first_ms, covered_ms = int(pid), float(first_ms), float(covered_ms)
        time.sleep(max(0.0, 2.0 - (time.monotonic() - started)))
        pids = tree(pid)
        c0, x0 = usage(pids), usage([server.pid])
        t0 = time.monotonic()
        time.sleep(seconds)
        pids = tree(pid)
        c1, x1 = usage(pids), usage([server.pid])
        elapsed = time.monotonic() - t0
        peak = max(status_field(read(f"/proc/{p}/status"), "VmHWM") for p in pids) if pids else 0
        x_rss_after = status_field(read(f"/proc/{server.pid}/status"), "VmRSS")
        alive = bool(pids)
        stop_pids(pids)
    finally:
        stop(server)
        shutil.rmtree(scratch, ignore_errors=True)
    ticks = elapsed * 1000 / TICK_MS
    return {
        "alive": alive,
        "client_us": (c1[1] - c0[1]) / 1000 / ticks,
        "x_us": (x1[1] - x0[1]) / 1000 / ticks,
        "total_us": ((c1[1] - c0[1]) + (x1[1] - x0[1])) / 1000 / ticks,
        "total_ticks_us": ((c1[0] - c0[0]) + (x1[0] - x0[0])) / HZ * 1e6 / ticks,
        "wakeups": (c1[2] - c0[2]) / elapsed,
        "x_wakeups": (x1[2] - x0[2]) / elapsed,
        "peak_mib": peak / 1024,
        "x_growth_mib": (x_rss_after - x_rss_before) / 1024,
        "first_ms": first_ms,
        "covered_ms": covered_ms,
    }


def input_to_exit(size, times, xbench, sinkwell):
    scratch = tempfile.mkdtemp(prefix="sinkwell-bench-")
    server, display = instructions.start_server(size)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=scratch)
    try:
        subprocess.run([xbench, "paint-root"], env=env, check=True)
        with open(os.path.join(scratch, "program.log"), "w") as log:
            out = subprocess.run([xbench, "input-to-exit", str(times), "--", sinkwell, f"--settings-dir={scratch}",
                                  "/s"], env=env, stdout=subprocess.PIPE, stderr=log, text=True, check=True).stdout
    finally:
        stop(server)
        shutil.rmtree(scratch, ignore_errors=True)
    return [float(v) for v in out.split()]


def headless(size, runs, sinkwell):
    times = []
    for _ in range(runs):
        scratch = tempfile.mkdtemp(prefix="sinkwell-bench-")
        t = time.monotonic()
        status = subprocess.run([sinkwell, "--backend=headless", f"--screen={size}", "--time-limit=600000",
                                 f"--settings-dir={scratch}", "/s"], env=dict(os.environ, XDG_RUNTIME_DIR=scratch),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        times.append(time.monotonic() - t)
        shutil.rmtree(scratch, ignore_errors=True)
        if status != 124:
            raise SystemExit(f"the headless run ended with {status}, not at its time limit")
    return times


def spread(values, digits=0):
    f = f"{{:.{digits}f}}"
    return f"{f.format(statistics.median(values))} ({f.format(min(values))}-{f.format(max(values))})"


def machine():
    cpu = re.search(r"^model name\s*:\s*(.*)$", read("/proc/cpuinfo"), re.M)
    # Xvfb has no version option; its Debian package says which server it is.
    package = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "xvfb"], capture_output=True, text=True)
    return (f"{os.cpu_count()} cores ({cpu.group(1) if cpu else 'unknown CPU'}), Linux {platform.release()}, "
            f"Xvfb {package.stdout.strip() or 'of an unknown version'} (Debian's xvfb package)")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    parser.add_argument("--xbench", required=True)
    parser.add_argument("--sinkwell", required=True)
    parser.add_argument("--bench-sinkwell", required=True,
                        help="the sinkwell of a build with -DSINKWELL_BENCH=ON, for the instruction counts")
    parser.add_argument("--count-seconds", type=float, default=10)
    parser.add_argument("--starts", type=int, default=15,
                        help="starts of the floor and of sinkwell, interleaved, for the start-up goals")
    parser.add_argument("--start-pause", type=float, default=2,
                        help="seconds with nothing running before each of those starts")
    parser.add_argument("--output", default=os.path.join(HERE, "RESULTS.md"))
    args = parser.parse_args()
    sizes = args.sizes.split(",")
    began = datetime.datetime.now(datetime.timezone.utc)
    load_before = read("/proc/loadavg").split()[:3]

    results = {size: {p: [] for p in PROGRAMS} for size in sizes}
    for round_number in range(args.rounds):
        for size in sizes:
            for program in PROGRAMS:  # A B C A B C ...
                r = one_run(program, size, args.seconds, args.xbench, args.sinkwell)
                results[size][program].append(r)
                print(f"round {round_number + 1} {size} {program}: {r['total_us']:.0f} us a tick, "
                      f"{r['wakeups']:.1f} wake-ups/s, first change {r['first_ms']:.0f} ms", flush=True)
    # A start takes a second rather than a round's half minute: the start-up
    # goals get a median of many, as bench/startup.py takes them. A saver
    # starts on a machine that has been idle; started back to back, the
    # starts find the processor awake and the saver looks faster than it is.
    import startup
    starts = {size: {p: [] for p in ["floor", "sinkwell"]} for size in sizes}
    for _ in range(args.starts):
        for size in sizes:
            for program in starts[size]:
                time.sleep(args.start_pause)
                starts[size][program].append(startup.launch(program, size, args.xbench, args.sinkwell))
    print("starts (covered, first column):", starts, flush=True)
    counts = {size: {p: instructions.per_tick(p, size, args.count_seconds, args.xbench, args.bench_sinkwell)
                     for p in ["floor", "sinkwell"]} for size in sizes}
    print("instructions a tick:", counts, flush=True)
    exits = {size: input_to_exit(size, 10, args.xbench, args.sinkwell) for size in sizes}
    print("input to exit:", exits, flush=True)
    quiet = {size: headless(size, 5, args.sinkwell) for size in ["1024x768", "3840x2160"]}
    print("headless:", quiet, flush=True)
    load_after = read("/proc/loadavg").split()[:3]
    write_report(args, sizes, results, starts, counts, exits, quiet, began, load_before, load_after)


def write_report(args, sizes, results, starts, counts, exits, quiet, began, load_before, load_after):
    med = lambda size, program, key: statistics.median(r[key] for r in results[size][program])
    lines = [
        "# Sinkwell against its floor and its peer",
        "",
        f"Run on {began:%Y-%m-%d %H:%M} UTC by `bench/compare.sh`: {machine()}.",
        f"Load average before {' '.join(load_before)}, after {' '.join(load_after)}.",
        "",
        "Other engineers build and test on this machine at the same time, so the three programs run",
        f"interleaved (floor, sinkwell, peer, floor, ...), {args.rounds} rounds of {args.seconds:.0f} s at each size,",
        "and every goal is a ratio of figures from this one run. Each program gets a fresh Xvfb with a",
        "picture on its root; figures are medians over the rounds with (min-max).",
        "",
        "- **floor**: `bench/xbench.c floor`, one tick's work straight on a window that shows the desktop:",
        "  two columns, each one copy and one fill, one flush, one sleep per 120 ms.",
        "- **sinkwell**: `build/sinkwell /s`.",
        "- **peer**: Debian's xscreensaver-data-extra `decayscreen -root -delay 120000 -mode melt`",
        "  (its mode that melts straight downward), with its grab helper on PATH and a scratch HOME whose",
        "  `~/.xscreensaver` asks for desktop images; the bench sends it a MapNotify about the root 300 ms",
        "  after start, which is what its grab waits for.",
        "",
        "Measured from outside: CPU of the program (all its processes and threads) and of the X server from",
        "`/proc/*/schedstat` (and `utime+stime`, in clock ticks, as a cross-check), from 2 s after start for",
        f"{args.seconds:.0f} s, per 120 ms tick; voluntary context switches of the program per second as its",
        "wake-ups; the peak RSS (VmHWM) of its largest process; the X server's RSS growth from before",
        "start to the end; exec to the first changed pixel on the screen (a watcher polls a band of rows",
        "at the top and every 1/17 of the height); exec to the screen covered as the first window as",
        "large as the screen mapped on the root (the floor's window; the saver's backdrop in the",
        "compositing overlay); input to exit as 10 px of pointer motion after the resting move, until the",
        "process has ended.",
        "",
        f"The start-up goals take the medians of {args.starts} further starts of the floor and of sinkwell",
        f"each, interleaved, each after {args.start_pause:g} s with nothing running (a saver starts on an idle",
        "machine), measured the same way (`bench/startup.py`'s way): the watcher sees a change up to a",
        "few milliseconds late, so the rounds' three starts give a median that moves by about as much as",
        "the goals allow. The tables below show the rounds' starts.",
        "",
        "Instructions a tick: user-space instructions of the floor's process and of the saver's own",
        f"process (the guardian's child) under callgrind, counted for {args.count_seconds:.0f} s from 8 s after start,",
        "per 120 ms tick, by `bench/instructions.py`. valgrind cannot follow the guardian's start of its",
        "child by /proc/self/exe, so this count runs the `sinkwell` of a build made for the bench",
        "(`-DSINKWELL_BENCH=ON`, in build-bench), whose guardian starts the child through",
        "`SINKWELL_BENCH_CHILD_PREFIX` by the program's real path; the tick's code is the same. Counts do",
        "not depend on the load, so they need no interleaving.",
        "",
    ]
    rows = [
        ("CPU per tick, program + X server (µs)", "total_us", 0),
        ("  of it the program (µs)", "client_us", 0),
        ("  of it the X server (µs)", "x_us", 0),
        ("CPU per tick from utime+stime (µs)", "total_ticks_us", 0),
        ("wake-ups of the program a second", "wakeups", 1),
        ("peak RSS of the program (MiB)", "peak_mib", 1),
        ("X server RSS growth (MiB)", "x_growth_mib", 1),
        ("exec to first changed pixel (ms)", "first_ms", 1),
        ("exec to the screen covered (ms)", "covered_ms", 1),
    ]
    for size in sizes:
        lines += [f"## {size}", "", "| figure | floor | sinkwell | peer |", "|---|---|---|---|"]
        for name, key, digits in rows:
            cells = [spread([r[key] for r in results[size][p]], digits) for p in PROGRAMS]
            lines.append(f"| {name} | " + " | ".join(cells) + " |")
        lines.append(f"| user-space instructions a tick (callgrind) | {counts[size]['floor']:.0f} | "
                     f"{counts[size]['sinkwell']:.0f} | |")
        lines.append(f"| input to exit (ms, 10 tries) | | {spread(exits[size], 1)} | |")
        lines.append("")

    goals = []

    def goal(text, value, limit, passed):
        goals.append(f"| {text} | {value} | {limit} | {'pass' if passed else 'miss'} |")

    for size in sizes:
        f, s, p = (med(size, x, "total_us") for x in PROGRAMS)
        goal(f"CPU per tick / floor's, {size}", f"{s / f:.2f}", "≤ 1.05", s / f <= 1.05)
        goal(f"CPU per tick / peer's, {size}", f"{s / p:.2f}", "≤ 0.33", s / p <= 1 / 3)
    for size in sizes:
        n = counts[size]["sinkwell"]
        goal(f"user-space instructions a tick of the saver's process, {size} (floor {counts[size]['floor']:.0f})",
             f"{n:.0f}", "≤ 3000", n <= 3000)
    for size in sizes:
        w = [r["wakeups"] for r in results[size]["sinkwell"]]
        goal(f"wake-ups a second, {size} (median, max)", f"{statistics.median(w):.2f}, {max(w):.2f}",
             "8.3, never > 9", max(w) <= 9)
    big = sizes[-1]
    rss = med(big, "sinkwell", "peak_mib")
    goal(f"peak RSS of sinkwell at {big}", f"{rss:.1f} MiB", "≤ 16 MiB", rss <= 16)
    for size in sizes:
        w, h = (int(v) for v in size.split("x"))
        image = w * h * 4 / 2**20
        g = med(size, "sinkwell", "x_growth_mib")
        goal(f"X server growth / one screen image, {size}", f"{g / image:.2f}", "≤ 1.00", g <= image)
    start = lambda size, program, i: statistics.median(s[i] for s in starts[size][program])
    for i, name, limit in [(0, "the screen covered", 5), (1, "first column", 3)]:
        for size in sizes:
            d = start(size, "sinkwell", i) - start(size, "floor", i)
            goal(f"exec to {name} − floor's, {size} (medians of {args.starts} starts: floor {start(size, 'floor', i):.1f}, "
                 f"sinkwell {start(size, 'sinkwell', i):.1f} ms)", f"{d:+.1f} ms", f"≤ +{limit} ms", d <= limit)
    for size in sizes:
        e = statistics.median(exits[size])
        goal(f"input to exit / one tick, {size}", f"{e / TICK_MS:.2f}", "< 1.00", e < TICK_MS)
    for size, limit in (("1024x768", 0.2), ("3840x2160", 1.0)):
        t = statistics.median(quiet[size])
        goal(f"headless ten virtual minutes, {size} (median of 5)", f"{t:.3f} s ({t / limit:.2f} of the limit)",
             f"< {limit} s", t < limit)
    lines += ["## Goals", "", "| goal | measured | limit | verdict |", "|---|---|---|---|"] + goals + [""]
    with open(args.output, "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
