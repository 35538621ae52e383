#!/usr/bin/python3
"""build/raziz running on a private display and PulseAudio server (bench/e2e_session.py):
 - the CPU of the UI thread while idle (it should sleep in Wait);
 - the output latency PulseAudio reports for its stream (buffer + sink latency), with nine bands sounding;
 - the CPU the process uses with nine bands sounding, and the share of each thread, over SECONDS.
   bench/live/measure.py [SECONDS]     (default 10; the build folder is E2E_BUILD, default build/)"""
import os
import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from e2e_session import Session, start_raziz  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")


def ticks(stat):
    """utime + stime of a /proc stat file, in clock ticks (the name in parentheses may hold spaces)."""
    fields = Path(stat).read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def percent(ticks_used, seconds):
    return 100.0 * ticks_used / HZ / seconds


def threads(pid):
    """{tid: (ticks, name)} of every thread of the process."""
    out = {}
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            out[task.name] = (ticks(task / "stat"), (task / "comm").read_text().strip())
        except OSError:
            pass  # a thread that ended meanwhile
    return out


def stream_latency_ms(run, pid):
    """Buffer plus sink latency of the program's playback stream, as pactl lists it; None when it has none."""
    out = run.sound.pactl("list", "sink-inputs", timeout=5).stdout
    for block in out.split("Sink Input #")[1:]:
        if 'application.process.id = "%d"' % pid not in block:
            continue
        buffer = re.search(r"Buffer Latency:\s*([\d.]+)", block)
        sink = re.search(r"Sink Latency:\s*([\d.]+)", block)
        if buffer and sink:
            return (float(buffer.group(1)) + float(sink.group(1))) / 1000
    return None


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    with Session("bench-live") as run:
        app = start_raziz(run)
        pid = app.process.pid
        ui_stat = "/proc/%d/task/%d/stat" % (pid, pid)

        before = ticks(ui_stat)
        time.sleep(seconds)
        idle_ui = percent(ticks(ui_stat) - before, seconds)

        for band in range(9):
            app.press(band)
        time.sleep(2)
        latencies = []
        for _ in range(5):
            latency = stream_latency_ms(run, pid)
            if latency is not None:
                latencies.append(latency)
            time.sleep(0.5)

        # The whole process, its UI thread and every other thread over the same interval.
        p0, u0, t0 = ticks("/proc/%d/stat" % pid), ticks(ui_stat), threads(pid)
        time.sleep(seconds)
        p1, u1, t1 = ticks("/proc/%d/stat" % pid), ticks(ui_stat), threads(pid)
        heard = sum(1 for line in run.ear.ask("tones", "--last", 200).stdout.splitlines() if line.startswith("tone"))

    # The queue is long by design and rewritten on every change: how soon a click is heard is tone_bench.py's.
    print("output latency reported by PulseAudio (ms): %s   (max %s)"
          % (" ".join("%.1f" % v for v in latencies) or "none", "%.1f" % max(latencies) if latencies else "none"))
    print("CPU with nine bands sounding (%d tones heard): %.2f%% of one core (UI thread %.2f%%); target < 1%%"
          % (heard, percent(p1 - p0, seconds), percent(u1 - u0, seconds)))
    for tid in sorted(t1, key=int):
        if tid in t0:
            print("  thread %-16s %.2f%%" % (t1[tid][1], percent(t1[tid][0] - t0[tid][0], seconds)))
    print("UI thread while idle: %.2f%% of one core over %g s" % (idle_ui, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
