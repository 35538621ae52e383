"""Whether the program keeps its sound stream fed: a quiet run with a tone sounding counts no underrun, and
a program held still past its stream's buffer counts one, so that the first count means something."""
import os
import signal
import time

from .check import check, expect, heard
from .desktop import Unsupported
from .processes import wait_for
from .server_streams import program_stream
from .steps import cpu_waiting_percent, graph_stalls, stalls


def quiet_run(run):
    """A fresh program sounding 1000 Hz for five seconds; its report of the sound output at exit, the number
    of underruns in it, and the load average just before the exit."""
    app = run.fresh(env={"RAZIZ_AUDIO_REPORT": "1"})
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    app.pause(5)
    load = os.getloadavg()[0]
    run.desktop.close_box(app.window)
    app.exited_with(0)
    report, underruns = app.audio_report()
    return report, underruns, load


@check("a quiet run with a tone sounding reports no underrun of its sound stream")
def no_underruns(run):
    # On PulseAudio the program's queue rides out any stall the machine makes: one run, and an underrun fails.
    if run.sound.name == "pulseaudio":
        start = run.recording.ms()
        report, underruns, _ = quiet_run(run)
        run.figures["underruns in a quiet run"] = report
        held = [late for at, late in stalls(run) if at >= start]
        expect(not underruns, "%s%s" % (report, "; the machine stalled up to %.1f ms" % max(held) if held else ""))
        return
    cores = os.cpu_count() or 1
    disturbed = []
    # PipeWire's server holes in whole quanta under load whatever plays (a reference player as much as the
    # program): a run the machine stalled in was not quiet, and is run again, up to three times in all.
    # Underruns in a run with no such stall fail at once.
    for _ in range(3):
        start = run.recording.ms()
        report, underruns, load = quiet_run(run)
        run.figures["underruns in a quiet run"] = report
        if not underruns:
            return
        if load > 3 * cores:
            raise Unsupported("%s with the load average at %.1f on %d cores" % (report, load, cores))
        held = graph_stalls(run, start)
        expect(held, report)
        disturbed.append("%s, the machine stalled %.1f ms" % (report, max(held)))
    raise Unsupported("no quiet run in three: " + "; ".join(disturbed))


# Longer than any queue the program keeps on a server (200 ms on PulseAudio).
HELD_STILL_S = 0.5


@check("a program held still past its sound stream's buffer reports an underrun, and the tone plays on "
       "(on PipeWire's server with a longer cycle)", needs={"linux"})
def underrun_reported(run):
    # The quiet run's verdict rests on this count: a stream that never counted would pass it always.
    app = run.fresh(env={"RAZIZ_AUDIO_REPORT": "1"})
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    stopped = run.recording.ms()
    os.kill(app.process.pid, signal.SIGSTOP)
    try:
        time.sleep(HELD_STILL_S)
    finally:
        os.kill(app.process.pid, signal.SIGCONT)
    # The gap is this check's own doing, not a fault for the whole-session judgement.
    run.excused.append((stopped - 100, run.recording.ms() + 500))
    run.recording.wait_ms(500)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound again after the program was held still")
    run.excused[-1] = (stopped - 100, run.recording.ms())
    not_back = None
    if run.sound.name == "pipewire":
        # A machine that made the graph run without the program gets its longer cycle for ten seconds at
        # the least, and the short one again once the machine is calm and the tone has stopped.
        latency = lambda: program_stream(run.sound, app)["props"].get("node.latency")  # noqa: E731
        expect(wait_for(lambda: latency() == "2048/48000", 3),
               "after a missed cycle the stream asks for %s, not 2048/48000" % latency())
        # A change of cycle clicks in a sounding tone: it waits for silence, past the calm.
        time.sleep(11)
        expect(latency() == "2048/48000", "11 s after a missed cycle, with the tone sounding, the stream asks "
               "for %s, not 2048/48000" % latency())
        app.press(3)
        silent_from = run.recording.ms()
        if not wait_for(lambda: latency() == "1024/48000", 12, interval=0.25):
            # Another miss starts the calm again: a stall long enough to cause one, or a machine kept busy,
            # keeps the longer cycle by design.
            waiting = cpu_waiting_percent()
            held = graph_stalls(run, silent_from - 10000)
            not_back = "12 s after the tone stopped the stream asks for %s, not 1024/48000; threads waited for a " \
                       "core %s %% of the last 10 s, the machine stalled %s" % (
                           latency(), waiting, "up to %.1f ms" % max(held) if held else "not")
            expect(waiting is None or waiting > 10 or held, not_back)
    run.desktop.close_box(app.window)
    app.exited_with(0)
    report, underruns = app.audio_report()
    expect(underruns >= 1, "held still %.1f s: %s" % (HELD_STILL_S, report))
    if not_back:
        raise Unsupported(not_back)
