#!/usr/bin/python3
"""A click's time to sound and to silence on PipeWire's server, build/raziz against the graph's own floor: a
minimal native stream (raziz-bench-native-stream) that renders in its process callback, asking the same cycle
the program's stream asks, clicked and recorded the same way (raziz-bench-click-to-sound), in alternating
blocks in one run on the same private server and display.

  bench/live/graph_floor.py [--rounds N] [--blocks B] [--build DIR]

Prints each block's medians, then the median of all rounds for each player and the program's excess over
the floor (the target: within 3 ms).
"""
import argparse
import re
import statistics
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "bench"))

from e2e_session import Session, start_raziz  # noqa: E402
from raziz_e2e.processes import wait_for  # noqa: E402
from raziz_e2e.server_streams import program_stream  # noqa: E402
from raziz_e2e.sound_server import SINK  # noqa: E402

BAND = 3  # 1000 Hz, like the native stream
ROUND = re.compile(r"^on ([\d.]+) ms, off ([\d.]+) ms$", re.M)


def parse():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=10, help="clicks on and off a block")
    parser.add_argument("--blocks", type=int, default=3, help="blocks for each player, alternating")
    parser.add_argument("--build", default=str(REPO / "build"))
    return parser.parse_args()


def start_native(run, tool, latency):
    """The native stream's process and the point to click (the middle of its window)."""
    process = run.work.spawn("native-stream", [str(tool), latency],
                             env=dict(run.desktop.program_env(), **run.sound.program_env()))
    ready = wait_for(lambda: re.search(r"^ready (\d+) (\d+)$", process.log.read_text(), re.M), 10)
    if not ready:
        raise SystemExit("the native stream did not start: %s" % process.log.read_text())
    return process, (int(ready.group(1)), int(ready.group(2)))


def block(run, clicker, point, rounds):
    """[(on ms, off ms)] for `rounds` clicks on and off at `point`, which must start off."""
    done = run.work.run([str(clicker), str(point[0]), str(point[1]), str(rounds), "%s.monitor" % SINK, "--pipewire"],
                        env=dict(run.desktop.program_env(), **run.sound.program_env()), timeout=60 + 3 * rounds)
    found = [(float(on), float(off)) for on, off in ROUND.findall(done.stdout)]
    if done.returncode != 0 or len(found) != rounds:
        raise SystemExit("click-to-sound failed: %s%s" % (done.stdout, done.stderr))
    return found


def main():
    options = parse()
    tools = Path(options.build) / "bench/live"
    clicker, native = tools / "raziz-bench-click-to-sound", tools / "raziz-bench-native-stream"
    for tool in (clicker, native):
        if not tool.exists():
            print("not built: %s" % tool)
            return 1
    with Session("bench-graph-floor", options.build, "pipewire") as run:
        app = start_raziz(run)
        # The cycle the program's stream asks: the native stream asks the same.
        app.press(BAND)
        time.sleep(0.5)
        latency = program_stream(run.sound, app)["props"].get("node.latency")
        app.press(BAND)
        if not latency:
            raise SystemExit("the program's stream names no cycle")
        print("cycle asked by both: %s" % latency, flush=True)
        _, native_point = start_native(run, native, latency)
        points = {"raziz": run.desktop.control_point(app.window, app.strip(BAND).tone), "native": native_point}
        rounds = {name: [] for name in points}
        for b in range(options.blocks):
            for name, point in points.items():
                found = block(run, clicker, point, options.rounds)
                rounds[name] += found
                print("block %d %-6s on %.1f ms, off %.1f ms" % (
                    b + 1, name, statistics.median(r[0] for r in found), statistics.median(r[1] for r in found)),
                      flush=True)
        medians = {name: (statistics.median(r[0] for r in found), statistics.median(r[1] for r in found))
                   for name, found in rounds.items()}
        for name, (on, off) in medians.items():
            print("%-6s median of %d: click to sound %.1f ms, click to silence %.1f ms" % (
                name, len(rounds[name]), on, off))
        excess = [medians["raziz"][i] - medians["native"][i] for i in range(2)]
        print("raziz over the floor: sound %+.1f ms, silence %+.1f ms (within 3 ms: %s)" % (
            excess[0], excess[1], "yes" if max(excess) <= 3 else "no"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
