#!/usr/bin/env python3
"""`sinkwell /s` on a headless sway (the Wayland backend, software rendering)
beside the same saver on Xvfb (the X11 backend), interleaved, and writes
bench/WAYLAND.md. See bench/wayland.sh for how to start it."""

import argparse
import datetime
import os
import pwd
import shutil
import statistics
import subprocess
import tempfile
import time

import compare

TEST_USER = "sinkwell-test"


def as_user():
    """The prefix that runs a program as the unprivileged user sway needs
    when this runs as root (sway refuses root), made on first use."""
    if os.geteuid() != 0:
        return []
    try:
        pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                        "/usr/sbin/nologin", TEST_USER], check=True)
    entry = pwd.getpwnam(TEST_USER)
    return ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--init-groups", "--"]


def wayland_run(size, seconds, sinkwell):
    scratch = tempfile.mkdtemp(prefix="sinkwell-bench-")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    prefix = as_user()
    if prefix:
        entry = pwd.getpwnam(TEST_USER)
        for path in (scratch, runtime):
            os.chown(path, entry.pw_uid, entry.pw_gid)
    ready = os.path.join(scratch, "ready")
    with open(os.path.join(scratch, "sway.config"), "w") as f:
        f.write(f"output HEADLESS-1 mode {size}\nxwayland disable\n"
                f"exec sh -c 'echo \"$WAYLAND_DISPLAY\" > {ready}.part && mv {ready}.part {ready}'\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK")}
    env.update(WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
               XDG_RUNTIME_DIR=runtime, HOME=scratch)
    log = open(os.path.join(scratch, "sway.log"), "w")
    sway = subprocess.Popen(prefix + ["sway", "-c", os.path.join(scratch, "sway.config")], env=env, stdout=log,
                            stderr=log)
    saver = None
    try:
        deadline = time.monotonic() + 20
        while not os.path.exists(ready):
            if time.monotonic() > deadline or sway.poll() is not None:
                raise SystemExit("sway did not start: " + compare.read(os.path.join(scratch, "sway.log")))
            time.sleep(0.05)
        env["WAYLAND_DISPLAY"] = compare.read(ready).strip()
        saver = subprocess.Popen(prefix + [sinkwell, "--backend=wayland", f"--settings-dir={scratch}", "/s"],
                                 env=env, stdout=log, stderr=log)
        time.sleep(2.0)
        c0, s0 = compare.usage(compare.tree(saver.pid)), compare.usage([sway.pid])
        t0 = time.monotonic()
        time.sleep(seconds)
        pids = compare.tree(saver.pid)
        c1, s1 = compare.usage(pids), compare.usage([sway.pid])
        elapsed = time.monotonic() - t0
        peak = max(compare.status_field(compare.read(f"/proc/{p}/status"), "VmHWM") for p in pids) if pids else 0
        alive = saver.poll() is None
    finally:
        for process in (saver, sway):
            if process is not None:
                compare.stop(process)
        log.close()
        shutil.rmtree(scratch, ignore_errors=True)
    ticks = elapsed * 1000 / compare.TICK_MS
    return {
        "alive": alive,
        "client_us": (c1[1] - c0[1]) / 1000 / ticks,
        "server_us": (s1[1] - s0[1]) / 1000 / ticks,
        "total_us": ((c1[1] - c0[1]) + (s1[1] - s0[1])) / 1000 / ticks,
        "wakeups": (c1[2] - c0[2]) / elapsed,
        "peak_mib": peak / 1024,
    }


def x11_run(size, seconds, xbench, sinkwell):
    r = compare.one_run("sinkwell", size, seconds, xbench, sinkwell)
    r["server_us"] = r["x_us"]
    return r


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    parser.add_argument("--xbench", required=True)
    parser.add_argument("--sinkwell", required=True)
    parser.add_argument("--output", default=os.path.join(compare.HERE, "WAYLAND.md"))
    args = parser.parse_args()
    sizes = args.sizes.split(",")
    began = datetime.datetime.now(datetime.timezone.utc)
    load_before = compare.read("/proc/loadavg").split()[:3]
    results = {size: {"x11": [], "wayland": []} for size in sizes}
    for round_number in range(args.rounds):
        for size in sizes:
            for backend in ("x11", "wayland"):  # interleaved: x11, wayland, x11, ...
                r = (x11_run(size, args.seconds, args.xbench, args.sinkwell) if backend == "x11" else
                     wayland_run(size, args.seconds, args.sinkwell))
                if not r["alive"]:
                    raise SystemExit(f"the saver on {backend} at {size} ended before the measurement did")
                results[size][backend].append(r)
                print(f"round {round_number + 1} {size} {backend}: saver {r['client_us']:.0f} us, server "
                      f"{r['server_us']:.0f} us a tick, {r['wakeups']:.1f} wake-ups/s", flush=True)
    load_after = compare.read("/proc/loadavg").split()[:3]
    write_report(args, sizes, results, began, load_before, load_after)


def write_report(args, sizes, results, began, load_before, load_after):
    med = lambda size, backend, key: statistics.median(r[key] for r in results[size][backend])
    spread = lambda size, backend, key: compare.spread([r[key] for r in results[size][backend]])
    sway = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "sway"], capture_output=True, text=True).stdout
    lines = [
        "# Sinkwell on Wayland beside Sinkwell on X11",
        "",
        f"Run on {began:%Y-%m-%d %H:%M} UTC by `bench/wayland.sh`: {compare.machine()}, sway {sway or '?'} "
        "(headless, pixman renderer).",
        f"Load average before {' '.join(load_before)}, after {' '.join(load_after)}.",
        "",
        "The same `build/sinkwell /s`, interleaved: on a fresh Xvfb (the X11 backend, as in",
        f"`bench/compare.sh`) and on a fresh headless sway (the Wayland backend), {args.rounds} rounds of",
        f"{args.seconds:.0f} s at each size. CPU of the saver (all its processes and threads) and of its",
        "display server (Xvfb, or sway, which copies what changed into its software-rendered output) from",
        "`/proc/*/schedstat`, from 2 s after start, per 120 ms tick; the saver's voluntary context",
        "switches a second as its wake-ups; medians with (min-max). Only ratios count on this busy machine.",
        "",
        "| size | backend | saver, us a tick | server, us a tick | both, us a tick | wake-ups a second | peak RSS, MiB |",
        "|---|---|---|---|---|---|---|",
    ]
    for size in sizes:
        for backend in ("x11", "wayland"):
            lines.append(f"| {size} | {backend} | {spread(size, backend, 'client_us')} | "
                         f"{spread(size, backend, 'server_us')} | {spread(size, backend, 'total_us')} | "
                         f"{spread(size, backend, 'wakeups')} | {med(size, backend, 'peak_mib'):.1f} |")
    lines += ["", "Ratios, Wayland to X11 (medians):", ""]
    for size in sizes:
        both = med(size, "wayland", "total_us") / med(size, "x11", "total_us")
        saver = med(size, "wayland", "client_us") / med(size, "x11", "client_us")
        lines.append(f"- {size}: saver and server together {both:.2f}x, the saver alone {saver:.2f}x.")
    with open(args.output, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", args.output)


if __name__ == "__main__":
    main()
