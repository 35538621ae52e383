#!/usr/bin/python3
"""The CPU the machine spends on a player: what it adds to its own process and to the sound server's
processes (PulseAudio; or PipeWire, its PulseAudio face and its session manager), counted as the player
running against the player gone, in alternation over the same minutes, so that a player whose per-cycle work
runs inside the server (pacat) is weighed as fairly as one that does it in its own process.

  players   each program given (two to compare builds) with nine bands sounding, and with no band sounding
            once its stream rests; pacat at its default buffering playing a 1000 Hz sine.
  figure    per round: (player + servers) over SECONDS while it plays, less the servers over SECONDS with no
            player, in % of one core; the median of ROUNDS rounds, and each against pacat's.

The machine is shared: only figures from one run, side by side, mean anything; each round alternates every
player with the servers alone.

  bench/live/machine_cpu.py [--sound pulseaudio|pipewire] [--seconds S] [--rounds N] [--program PATH]...
"""
import argparse
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "bench"))
sys.path.insert(0, str(REPO / "bench/live"))

from e2e_session import Session  # noqa: E402
from raziz_e2e.cell import Cell  # noqa: E402
from raziz_e2e.processes import wait_for  # noqa: E402
from raziz_e2e.run import Run  # noqa: E402
from raziz_e2e.server_streams import REST_SECONDS, program_stream  # noqa: E402
from raziz_e2e.sound_server import CHANNELS, RATE  # noqa: E402
from tone_bench import run_ns  # noqa: E402


def parse():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sound", default="pulseaudio")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", default=str(REPO / "build"))
    parser.add_argument("--program", action="append", help="a program to measure (default: BUILD/raziz)")
    return parser.parse_args()


def start_pacat(run):
    """pacat at its default buffering on the default sink (the program's), playing a 1000 Hz sine looped; the
    process and the pacat's own pid."""
    tone = run.work.path("machine-cpu-tone.raw")
    if not tone.exists():
        t = numpy.arange(RATE) / RATE  # one second: a whole number of cycles, so it loops seamlessly
        wave = (0.2 * numpy.sin(2 * numpy.pi * 1000 * t)).astype("<f4")
        tone.write_bytes(numpy.repeat(wave, CHANNELS).tobytes() * 60)
    shell = run.work.spawn("pacat-machine-cpu", [
        "sh", "-c", 'while :; do cat "$0"; done | exec pacat --playback --format=float32le --rate=%d --channels=%d'
        % (RATE, CHANNELS), str(tone)], env=run.sound.program_env())
    pid = wait_for(lambda: subprocess.run(["pgrep", "-P", str(shell.pid), "-x", "pacat"], capture_output=True,
                                          text=True).stdout.split(), 5)
    return shell, int(pid[0])


def server_pids(sound):
    if hasattr(sound, "servers"):
        return [p.pid for p in sound.servers]
    return [sound.process.pid]


def spent_ns(pids, seconds, parts=None):
    """Run time of the processes over the next `seconds`, in ns; a process gone meanwhile counts what it ran.
    `parts`, when given, gets each process's own."""
    before = {pid: run_ns_or_0(pid) for pid in pids}
    time.sleep(seconds)
    spent = {pid: run_ns_or_0(pid) - before[pid] for pid in pids}
    if parts is not None:
        parts.update(spent)
    return sum(spent.values())


def run_ns_or_0(pid):
    try:
        return run_ns(pid)
    except OSError:
        return 0


def percent(ns, seconds):
    return 100.0 * ns / 1e9 / seconds


def program_figures(run, seconds):
    """The program run (as the cell's program) with nine bands, then with none once rested, then gone: the
    process and servers' run time in each, in ns, and whether it rested."""
    servers = server_pids(run.sound)
    app = run.fresh()
    for band in range(9):
        app.press(band)
    time.sleep(2)
    nine = spent_ns([app.process.pid] + servers, seconds)
    for band in range(9):
        app.press(band)
    rested = wait_for(lambda: program_stream(run.sound, app)["corked"], REST_SECONDS + 4)
    parts = {}
    none = spent_ns([app.process.pid] + servers, seconds, parts)
    own = parts[app.process.pid]
    run.desktop.close_box(app.window)
    app.exited_with(0)
    run.app = None
    time.sleep(1)
    gone = spent_ns(servers, seconds)
    return nine, none, own, rested, gone


def pacat_figures(run, seconds):
    servers = server_pids(run.sound)
    shell, pacat = start_pacat(run)
    time.sleep(2)
    playing = spent_ns([pacat] + servers, seconds)
    shell.stop()
    time.sleep(1)
    return playing, spent_ns(servers, seconds)


def main():
    options = parse()
    programs = [Path(p).absolute() for p in options.program or [Path(options.build) / "raziz"]]
    session = Session("bench-machine-cpu", build=options.build, sound=options.sound)
    figures = {}
    seconds = options.seconds
    with session as run:
        for _ in range(options.rounds):
            for program in programs:
                run.program = program
                nine, none, own, rested, gone = program_figures(run, seconds)
                mine = figures.setdefault(str(program), {"nine bands": [], "no band": []})
                mine["nine bands"].append(percent(nine - gone, seconds))
                mine["no band"].append(percent(none - gone, seconds) if rested else float("nan"))
                print("%s: nine bands %.3f %%, no band %.3f %% (its own process %.3f %%; rested: %s), servers "
                      "alone %.3f %%" % (program, mine["nine bands"][-1], mine["no band"][-1], percent(own, seconds),
                                        "yes" if rested else "no", percent(gone, seconds)), flush=True)
            playing, gone = pacat_figures(run, seconds)
            figures.setdefault("pacat", []).append(percent(playing - gone, seconds))
            print("pacat: %.3f %%, servers alone %.3f %%" % (figures["pacat"][-1], percent(gone, seconds)), flush=True)
    pacat = statistics.median(figures["pacat"])
    print("machine CPU added (%% of one core, median of %d rounds of %.0f s, %s); pacat at its default %.3f %%:"
          % (options.rounds, seconds, options.sound, pacat))
    for program in programs:
        for what, values in figures[str(program)].items():
            value = statistics.median(values)
            print("  %-40s %-10s %.3f %%, %.2f x pacat" % (program, what, value, value / pacat if pacat else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
