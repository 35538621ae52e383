#!/usr/bin/python3
"""The tone as a user hears it on a busy machine, beside pacat on the same private server, in one run:

  holes     runs of exact zeros of 1 ms or more inside a 1000 Hz tone played for MINUTES while every core runs
            a busy loop at normal priority and a disk writer flushes: build/raziz (band 4), pacat asking for
            20 ms (the program's old queue) and pacat at its default buffering, each on a null sink of its
            own, each sink's monitor recorded;
  response  once the machine is calm again (as a user clicks; the program keeps a wider margin while threads
            have been waiting for cores), a click on the tone button (XTEST from raziz-bench-click-to-sound's
            own process) to the tone in the recording, and a second click to silence, median of ROUNDS (on
            PipeWire's server the tool
            records through PipeWire's own stream, so that its recorder leaves the graph's cycle as the program
            set it); and the program's own figure
            (from a change reaching its audio layer to its first sample playing), from its report at exit;
  cpu       the program's run time (every thread, /proc schedstat) against pacat at its default buffering on
            the same server over the same seconds: nine bands sounding, the same while one band's slider is
            dragged up and down (xdotool, 100 moves a second), and no band sounding; each also without the
            main thread, whose work is the window's (the toolkit's drawing and events), to show the sound's own
            part.

  bench/live/tone_bench.py [--sound pulseaudio|pipewire] [--minutes M] [--rounds N] [--cpu-seconds S]

Uses the end-to-end package's adapters (a private X display and sound server) and build/ (scripts/build).
"""
import argparse
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import numpy

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "bench"))
sys.path.insert(0, str(REPO / "bench/live"))

from e2e_session import Session  # noqa: E402
from raziz_e2e.check import CheckFailed  # noqa: E402
from raziz_e2e.processes import wait_for  # noqa: E402
from raziz_e2e.server_streams import REST_SECONDS, program_stream  # noqa: E402
from raziz_e2e.sound_server import CHANNELS, RATE, SINK  # noqa: E402
from raziz_e2e.steps import cpu_waiting_percent  # noqa: E402
from recording_holes import first_channel, holes as cuts  # noqa: E402

BAND = 3  # 1000 Hz
LEVEL = 0.2  # the program's default level


def parse():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sound", default="pulseaudio")
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--cpu-seconds", type=float, default=20.0)
    parser.add_argument("--build", default=str(REPO / "build"))
    return parser.parse_args()


class Player:
    """pacat playing a 1000 Hz sine at LEVEL, looped, into a null sink of its own, that sink recorded."""

    def __init__(self, run, name, latency_ms):
        self.run, self.name = run, name
        sound = run.sound
        sound.pactl("load-module", "module-null-sink", "sink_name=%s" % name, "rate=%d" % RATE,
                    "format=float32le", "channels=%d" % CHANNELS)
        self.path = run.work.path(name + ".raw")
        self.recorder = run.work.spawn("parec-" + name, [
            "parec", "--device=%s.monitor" % name, "--format=float32le", "--rate=%d" % RATE,
            "--channels=%d" % CHANNELS, "--raw", "--latency-msec=50", str(self.path)], env=sound.program_env())
        subprocess.run(["chrt", "-r", "-p", "10", str(self.recorder.pid)], capture_output=True)
        tone = run.work.path("tone.raw")
        if not tone.exists():
            t = numpy.arange(RATE) / RATE  # one second: a whole number of cycles, so it loops seamlessly
            wave = (LEVEL * numpy.sin(2 * numpy.pi * 1000 * t)).astype("<f4")
            tone.write_bytes(numpy.repeat(wave, CHANNELS).tobytes() * 60)
        latency = ["--latency-msec=%d" % latency_ms] if latency_ms else []
        self.player = run.work.spawn("pacat-" + name, [
            "sh", "-c", 'while :; do cat "$0"; done | exec pacat --playback --device=%s --format=float32le '
            '--rate=%d --channels=%d %s' % (name, RATE, CHANNELS, " ".join(latency)), str(tone)],
            env=sound.program_env())

    def pid(self):
        """The pacat process itself (the shell's child)."""
        out = subprocess.run(["pgrep", "-P", str(self.player.pid), "-x", "pacat"], capture_output=True, text=True)
        return int(out.stdout.split()[0])

    def stop(self):
        self.player.stop()
        self.recorder.stop()


def holes(path, start_s=2.0, end_trim_s=1.0):
    """The holes inside the tone (from start_s past its onset to end_trim_s before its end): their count, the
    longest in ms, and the seconds judged."""
    x = first_channel(str(path))
    loud = numpy.nonzero(numpy.abs(x) > 1e-3)[0]
    if len(loud) == 0:
        return None
    x = x[loud[0] + int(start_s * RATE): loud[-1] - int(end_trim_s * RATE)]
    found = cuts(x)
    return len(found), max((ms for _, ms in found), default=0.0), len(x) / RATE


class Load:
    """A busy loop per core at normal priority, and a writer flushing to the disk."""

    def __init__(self, run):
        self.processes = [run.work.spawn("spin-%d" % i, ["sh", "-c", "while :; do :; done"])
                          for i in range(os.cpu_count() or 1)]
        target = run.work.path("disk-load")
        self.processes.append(run.work.spawn("disk", [
            "sh", "-c", 'while :; do dd if=/dev/zero of="$0" bs=1M count=256 conv=fsync 2>/dev/null; done',
            str(target)]))

    def stop(self):
        for p in self.processes:
            p.stop()


def wait_for_calm(limit_s=90):
    """Waits until the kernel's share of the last ten seconds in which a runnable thread waited for a core is
    below a twentieth (the program's own line for calm is a tenth); returns the seconds waited."""
    began = time.monotonic()
    while time.monotonic() - began < limit_s:
        percent = cpu_waiting_percent()
        if percent is None or percent < 5:
            break
        time.sleep(1)
    return time.monotonic() - began


def run_ns(pid):
    total = 0
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


WINDOW_THREAD = "window"


def threads_ns(pid):
    """{thread name: run time in ns} of a process. The main thread, which runs the window, is WINDOW_THREAD:
    PipeWire's data thread goes by the process's own name too."""
    found = {}
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            name = WINDOW_THREAD if task.name == str(pid) else (task / "comm").read_text().strip()
            found[name] = found.get(name, 0) + int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return found


def cpu_side_by_side(pids, seconds):
    """% of one core each process used over the same seconds, and the first one's by thread."""
    before = [run_ns(p) for p in pids]
    threads_before = threads_ns(pids[0])
    t0 = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    threads_after = threads_ns(pids[0])
    by_thread = {name: 100 * (ns - threads_before.get(name, 0)) / 1e9 / elapsed for name, ns in threads_after.items()}
    return [100 * (run_ns(p) - b) / 1e9 / elapsed for p, b in zip(pids, before)], by_thread


def drag_slider(run, app, band, seconds):
    """Starts dragging the band's slider between a fifth and four fifths of its height, a sweep a second,
    in one xdotool process (one per move would cost 100 ms each)."""
    slider = app.strip(band).slider
    x, top = run.desktop.control_point(app.window, slider, dy=slider.rect[3] * 0.2)
    _, bottom = run.desktop.control_point(app.window, slider, dy=slider.rect[3] * 0.8)
    moves = ["mousemove", str(x), str(bottom), "mousedown", "1"]
    for i in range(int(seconds * 100)):
        f = 1 - abs(1 - 2 * (i % 100) / 100)
        moves += ["mousemove", str(x), str(round(bottom + (top - bottom) * f)), "sleep", "0.01"]
    return subprocess.Popen(["xdotool"] + moves + ["mouseup", "1"], env=dict(os.environ, **run.desktop.program_env()))


def ratio(value, reference):
    return value / reference if reference else float("nan")


def report_line(app):
    try:
        return app.audio_report()[0]
    except CheckFailed as failed:
        return str(failed)


def main():
    options = parse()
    tool = Path(options.build) / "bench/live/raziz-bench-click-to-sound"
    if not tool.exists():
        print("not built: %s" % tool)
        return 1
    with Session("bench-tone-%s" % options.sound, options.build, options.sound) as run:
        measure(run, options, tool)
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    return 0


def measure(run, options, tool):
    load = None
    players = []
    try:
        print("server: %s, %d cores" % (options.sound, os.cpu_count() or 1), flush=True)
        # Holes: the program on the e2e sink (recorded by the run), pacat at 20 ms and at its default.
        app = run.fresh(env={"RAZIZ_AUDIO_REPORT": "1"})
        app.press(BAND)
        players = [Player(run, "pacat20", 20), Player(run, "pacatdefault", None)]
        time.sleep(3)
        load = Load(run)
        time.sleep(options.minutes * 60)
        load.stop()
        load = None
        time.sleep(1)
        print("holes (1 ms or more of exact zeros) in %.1f min under load:" % options.minutes)
        for name, path in [("raziz", run.recording.path)] + [(p.name, p.path) for p in players]:
            found = holes(path)
            print("  %-13s %s" % (name, "no tone recorded" if found is None else
                                  "%d holes, longest %.1f ms, in %.0f s" % found), flush=True)
        for p in players:
            p.stop()
        players = []

        print("calm again after %.0f s" % wait_for_calm(), flush=True)
        # Response: the band is on; a click turns it off first, so every round starts from off.
        app.press(BAND)
        time.sleep(0.5)
        x, y = run.desktop.control_point(app.window, app.strip(BAND).tone)
        server = ["--pipewire"] if options.sound == "pipewire" else []
        if server:
            # A cycle missed under load keeps the longer one until the machine is calm again.
            props = program_stream(run.sound, app)["props"]
            print("the program's cycle when timed: %s" % props.get("node.latency"), flush=True)
        done = run.work.run([str(tool), str(x), str(y), str(options.rounds), "%s.monitor" % SINK] + server,
                            env=dict(run.desktop.program_env(), **run.sound.program_env()),
                            timeout=60 + 2 * options.rounds)
        print("response:\n  " + (done.stdout + done.stderr).strip().replace("\n", "\n  "), flush=True)

        # CPU: nine bands, then none, against pacat at its default buffering.
        reference = Player(run, "pacatcpu", None)
        players = [reference]
        time.sleep(2)
        for band in range(9):
            app.press(band)
        time.sleep(2)
        nine = cpu_side_by_side([app.process.pid, reference.pid()], options.cpu_seconds)
        dragging = drag_slider(run, app, BAND, options.cpu_seconds + 1)
        time.sleep(0.5)
        drag = cpu_side_by_side([app.process.pid, reference.pid()], options.cpu_seconds)
        dragging.wait()
        for band in range(9):
            app.press(band)
        # No band: measured once the stream rests, as it does a while after the last sound.
        rested = wait_for(lambda: program_stream(run.sound, app)["corked"], REST_SECONDS + 4)
        print("the stream rested before the no-band figure: %s" % ("yes" if rested else "no"), flush=True)
        none = cpu_side_by_side([app.process.pid, reference.pid()], options.cpu_seconds)
        print("cpu (%% of one core over %.0f s), raziz against pacat at its default:" % options.cpu_seconds)
        for what, ((r, p), by_thread) in (("nine bands", nine), ("drag", drag), ("no band", none)):
            print("  %-10s raziz %.3f %%, pacat %.3f %%, ratio %.2f" % (what, r, p, ratio(r, p)))
            print("             raziz by thread: " + ", ".join("%s %.3f %%" % kv for kv in sorted(
                by_thread.items(), key=lambda kv: -kv[1]) if kv[1] >= 0.005))
            # What the sound itself costs, beside what the toolkit spends on the window.
            sound = sum(v for name, v in by_thread.items() if name != WINDOW_THREAD)
            print("             raziz without the window's thread %.3f %%, ratio %.2f" % (sound, ratio(sound, p)))
        run.desktop.close_box(app.window)
        app.exited_with(0)
        print("the program's report: " + report_line(app))
        run.app = None
    finally:
        if load:
            load.stop()
        for p in players:
            p.stop()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
