#!/usr/bin/python3
"""A slider drag's CPU, thread by thread: build/raziz with nine bands sounding while band 4's level slider is
dragged, against a plain GTK 3 scale of the same range and size (build/bench/startup/plain-gtk-scale) dragged
the same way, on the same private display and sound server, in alternation over one run.

  drag      xdotool, 100 moves a second, the pointer swept between four fifths and a fifth of the slider's
            height and back once a second, pressed all along (one xdotool process for the whole drag);
  window    raziz's main thread (the toolkit's events and drawing, and the handlers) against the plain
            scale's whole process, over the same seconds of drag;
  sound     raziz's every other thread while dragged, against the same threads with the nine bands sounding
            and nothing dragged.

Run time comes from each thread's /proc/PID/task/TID/schedstat (nanoseconds; stat's clock ticks are 10 ms,
too coarse for figures of a few per cent). In bench/live rather than bench/startup: the sound's part needs
the nine bands playing through a sound server, which these sessions start.

  bench/live/slider_drag.py [--sound pulseaudio|pipewire] [--seconds S] [--rounds N]
"""
import argparse
import os
import statistics
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "bench"))
sys.path.insert(0, str(REPO / "bench/live"))

from e2e_session import Session  # noqa: E402
from raziz_e2e.processes import wait_for  # noqa: E402
from tone_bench import WINDOW_THREAD, run_ns, threads_ns  # noqa: E402

BAND = 3  # the 1000 Hz strip
MOVES_PER_SECOND = 100


def parse():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sound", default="pulseaudio")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default=str(REPO / "build"))
    return parser.parse_args()


def start_plain_scale(run, program):
    """The plain scale's process and its scale's rectangle on the screen (x, y, width, height)."""
    # Right of raziz's window (809 pixels wide at x 100), so that neither covers the other.
    process = run.work.spawn("plain-gtk-scale", [str(program), "1000", "100"], env=run.desktop.program_env())
    log = run.work.path("plain-gtk-scale.log")

    def place():
        for line in log.read_text().splitlines() if log.exists() else []:
            if line.startswith("scale "):
                return tuple(int(v) for v in line.split()[1:5])
        return None

    rect = wait_for(place, 10)
    if not rect:
        process.stop()
        raise SystemExit("plain-gtk-scale never showed its scale")
    return process, rect


def drag(run, x, y, height, seconds):
    """Starts a drag down a slider whose top is at (x, y): pressed at four fifths of its height, swept to a fifth
    and back once a second for `seconds`, then released."""
    top, bottom = y + round(height * 0.2), y + round(height * 0.8)
    moves = ["mousemove", str(x), str(bottom), "mousedown", "1"]
    for i in range(int(seconds * MOVES_PER_SECOND)):
        f = 1 - abs(1 - 2 * (i % MOVES_PER_SECOND) / MOVES_PER_SECOND)
        moves += ["mousemove", str(x), str(round(bottom + (top - bottom) * f)), "sleep", "%g" % (1 / MOVES_PER_SECOND)]
    return run.work.spawn("xdotool-drag", ["xdotool"] + moves + ["mouseup", "1"], env=run.desktop.program_env())


def threads_over(pid, seconds):
    """% of one core each thread of the process used over the next `seconds`, the main one as WINDOW_THREAD."""
    before = threads_ns(pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    return {name: 100 * (ns - before.get(name, 0)) / 1e9 / elapsed for name, ns in threads_ns(pid).items()}


def process_over(pid, seconds):
    before = run_ns(pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    return 100 * (run_ns(pid) - before) / 1e9 / (time.monotonic() - t0)


def sound_part(by_thread):
    return sum(v for name, v in by_thread.items() if name != WINDOW_THREAD)


def dragged(run, rect, seconds, measure):
    """`measure(seconds)` while the slider at rect is dragged; the drag starts half a second before."""
    x, y, w, h = rect
    mover = drag(run, x + w // 2, y, h, seconds + 1)
    time.sleep(0.5)
    figure = measure(seconds)
    mover.popen.wait()
    return figure


def main():
    options = parse()
    plain = Path(options.build) / "bench/startup/plain-gtk-scale"
    if not plain.exists():
        print("not built: %s" % plain)
        return 1
    seconds = options.seconds
    figures = {"window": [], "plain": [], "sound dragged": [], "sound still": []}
    with Session("bench-slider-drag-%s" % options.sound, options.build, options.sound) as run:
        app = run.fresh()
        for band in range(9):
            app.press(band)
        scale, plain_rect = start_plain_scale(run, plain)
        slider = app.strip(BAND).slider
        x, y = run.desktop.control_point(app.window, slider, dx=0, dy=0)
        scale_by = run.desktop.layout_scale
        raziz_rect = (x, y, round(slider.rect[2] * scale_by), round(slider.rect[3] * scale_by))
        time.sleep(2)
        try:
            for _ in range(options.rounds):
                still = threads_over(app.process.pid, seconds)
                moving = dragged(run, raziz_rect, seconds, lambda s: threads_over(app.process.pid, s))
                reference = dragged(run, plain_rect, seconds, lambda s: process_over(scale.pid, s))
                figures["sound still"].append(sound_part(still))
                figures["sound dragged"].append(sound_part(moving))
                figures["window"].append(moving.get(WINDOW_THREAD, 0.0))
                figures["plain"].append(reference)
                print("round: raziz window thread %.2f %% (plain scale %.2f %%); sound part %.2f %% dragged, "
                      "%.2f %% still; raziz by thread dragged: %s" % (
                          figures["window"][-1], reference, figures["sound dragged"][-1], figures["sound still"][-1],
                          ", ".join("%s %.2f" % kv for kv in sorted(moving.items(), key=lambda kv: -kv[1]))),
                      flush=True)
        finally:
            scale.stop()
        run.desktop.close_box(app.window)
        app.exited_with(0)
        run.app = None
    m = {k: statistics.median(v) for k, v in figures.items()}
    print("slider drag, %s, %d moves a second, median of %d rounds of %.0f s (%% of one core):"
          % (options.sound, MOVES_PER_SECOND, options.rounds, seconds))
    print("  window thread  raziz %.2f %%  plain GTK 3 scale %.2f %%  ratio %.2f (%s 1.2x)" % (
        m["window"], m["plain"], m["window"] / m["plain"], "within" if m["window"] <= 1.2 * m["plain"] else "over"))
    print("  sound part     dragged %.2f %%  nine bands still %.2f %%  ratio %.2f (%s 1.2x)" % (
        m["sound dragged"], m["sound still"], m["sound dragged"] / m["sound still"],
        "within" if m["sound dragged"] <= 1.2 * m["sound still"] else "over"))
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
