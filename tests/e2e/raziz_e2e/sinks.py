"""The program in the desktop's sound settings: moved to another output there (pactl move-sink-input does
what the settings do), it goes on playing on it, and started again it comes back to it, remembered by the
server's stream-restore from the properties its stream carries."""
import threading
import time

import numpy

from .check import check, expect, heard
from .desktop import Unsupported
from .listen import Ear
from .processes import wait_for
from .server_streams import REST_SECONDS, on_sink, program_stream, sink_names, stream_of
from .sound_server import CHANNELS, FRAME_BYTES, RATE
from .steps import graph_stalls, load

OTHER = "e2e-other"
# Each recorder hears its sink this much later, give or take; the two readings of the gap carry both.
RECORDER_SLACK_S = 0.06


def sounding_span(ear, from_ms, level_db=-40):
    """(first, last) ms after from_ms at which the recording rises above level_db on its first channel, or
    None."""
    first = from_ms * RATE // 1000
    data = numpy.fromfile(ear.recording.path, "<f4", offset=first * FRAME_BYTES)[0::CHANNELS]
    loud = numpy.nonzero(numpy.abs(data) > 10 ** (level_db / 20))[0]
    if len(loud) == 0:
        return None
    return (first + int(loud[0])) * 1000 // RATE, (first + int(loud[-1])) * 1000 // RATE


def timed_move(run, other, stream_index, begun, other_from):
    """Moves a sounding stream from the default sink to OTHER, recorded by `other`. Returns how long pactl took,
    how long until the server showed the stream on OTHER, how long the sound paused between the two
    recordings (in seconds), and where in `other` the sound began (ms). begun and other_from: where in each
    recording to look for it."""
    sound = run.sound
    other_index = next(index for index, name in sink_names(sound).items() if name == OTHER)
    # Readings of both recordings every 5 ms, from before the move to well after it, place its two ends in time.
    reading = threading.Event()

    def read_both():
        while not reading.is_set():
            run.recording.ms()
            other.ms()
            time.sleep(0.005)
    reader = threading.Thread(target=read_both)
    reader.start()
    try:
        time.sleep(0.3)
        # The move cuts the tone on the first output: that cut is the harness's, not a click of the program.
        run.note_cut()
        start = time.monotonic()
        moved = sound.pactl("move-sink-input", stream_index, OTHER)
        asked = time.monotonic() - start
        expect(moved.returncode == 0, "pactl move-sink-input: %s" % moved.stderr.strip())
        # PulseAudio has moved the stream when pactl returns; PipeWire's server hands the move to its session
        # manager, which links the stream to the other output a moment later. The move ends when the server
        # shows the stream there.
        expect(wait_for(lambda: on_sink(sound, stream_index) == other_index, 3, interval=0.002),
               "the server does not show the stream on %s" % OTHER)
        took = time.monotonic() - start
        time.sleep(0.5)
    finally:
        reading.set()
        reader.join()
    before, after = sounding_span(run.ear, begun), sounding_span(Ear(run.sound_tool, other), other_from)
    expect(before and after, "no sound on one of the outputs: %s, %s" % (before, after))
    stopped, resumed = run.recording.time_of(before[1]), other.time_of(after[0])
    expect(stopped is not None and resumed is not None, "the move fell outside the readings")
    return asked, took, resumed - stopped, after[0]


def reference_move(run, other):
    """timed_move of pacat playing 1000 Hz with about the program's queue on PipeWire's server."""
    sound = run.sound
    t = numpy.arange(RATE * 5) / RATE
    fade = numpy.clip(t / 0.005, 0, 1)  # faded in: its start is no click in the session's recording
    tone = (0.2 * fade * numpy.sin(2 * numpy.pi * 1000 * t)).astype("<f4")
    raw = run.work.path("reference-tone.raw")
    numpy.repeat(tone, CHANNELS).tofile(str(raw))
    begun, other_from = run.recording.ms(), other.ms()
    player = run.work.spawn("pacat", ["pacat", "--format=float32le", "--rate=%d" % RATE,
                                      "--channels=%d" % CHANNELS, "--raw", "--latency-msec=53", str(raw)],
                            env=sound.program_env())
    try:
        stream = wait_for(lambda: stream_of(sound, player.popen.pid), 5)
        expect(stream, "the reference player's stream is not on the server")
        heard(run.ear.alone(1000, 0.2), "the reference player did not sound")
        return timed_move(run, other, stream["index"], begun, other_from)
    finally:
        player.popen.kill()
        player.popen.wait()


@check("moved to another output it plays on there with no gap longer than the move, and comes back to it",
       needs={"linux"}, deadline=120)
def follows_the_sound_settings(run):
    entry, _ = run.menu_entry()
    sound = run.sound
    run.end_program()
    modules = [load(sound, "module-null-sink", "sink_name=%s" % OTHER, "format=float32le", "rate=%d" % RATE,
                    "channels=%d" % CHANNELS, "sink_properties=device.description=%s" % OTHER)]
    if sound.name == "pulseaudio":  # PipeWire's own session manager restores streams already
        modules.append(load(sound, "module-stream-restore", "restore_device=true"))
    other = None
    try:
        other = sound.record(run.work.path("other.raw"), sink=OTHER)
        other_ear = Ear(run.sound_tool, other)
        app = run.fresh()
        app.press(3)
        heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
        begun = run.recording.ms()
        stream = program_stream(sound, app)
        props = stream["props"]
        wanted = {"application.name": "Raziz", "application.id": entry, "application.icon_name": entry,
                  "media.name": "Test tones"}
        wrong = {k: props.get(k) for k, v in wanted.items() if props.get(k) != v}
        expect(not wrong and "media.role" not in props,
               "the stream says %s%s, wanted %s and no media.role" % (wrong, " with media.role=%s" % props[
                   "media.role"] if "media.role" in props else "", wanted))

        asked, took, gap, after = timed_move(run, other, stream["index"], begun, 0)
        heard(other_ear.alone(1000, 0.2), "not heard on %s after the move" % OTHER)
        heard(run.ear.silence(), "still heard on the first output after the move")
        mark = other.ms()
        run.figures["move between two outputs"] = "pactl took %.0f ms, the move %.0f ms, the sound paused %.0f ms" % (
            asked * 1000, took * 1000, gap * 1000)
        other.wait_ms(1000)
        problem = other_ear.clicks(after + 100, mark + 1000)
        expect(problem is None, "on %s after the move: %s" % (OTHER, problem))
        app.press(3)
        heard(other_ear.silence(), "not silent")
        excused, reference = took, ""
        if gap > took + RECORDER_SLACK_S and sound.name != "pulseaudio":
            # PipeWire's server leaves a player silent a while after its session manager has relinked it: a
            # reference player moved the same way in the same session shows how long.
            _, reference_took, reference_gap, _ = reference_move(run, other)
            run.figures["move of a reference player (pacat, 53 ms)"] = "the move %.0f ms, the sound paused %.0f ms" % (
                reference_took * 1000, reference_gap * 1000)
            excused = max(took, reference_gap)
            reference = ", a reference player paused %.0f ms" % (reference_gap * 1000)
        expect(gap <= excused + RECORDER_SLACK_S,
               "the sound paused %.0f ms, the move took %.0f ms%s" % (gap * 1000, took * 1000, reference))

        # Started again, it plays where the user put it.
        run.end_program()
        app = run.fresh()
        app.press(3)
        heard(other_ear.alone(1000, 0.2), "started again, the program did not come back to %s" % OTHER)
        heard(run.ear.silence(), "started again, the program played on the first output too")
        expect(program_stream(sound, app)["sink"] == OTHER, "started again, the stream is not on %s" % OTHER)
        app.press(3)
        heard(other_ear.silence(), "not silent")
    finally:
        run.end_program()
        if other is not None:
            other.stop()
        # Unloaded, the other sink takes the remembered place with it: the checks after this one play to
        # the default sink again.
        for module in reversed(modules):
            sound.pactl("unload-module", module)


@check("with every band off a while the stream rests on the server, and the next click still sounds",
       needs={"linux"})
def rests_when_silent(run):
    wakes = 2
    disturbed = []
    # Waking from a rest is no underrun: counting one per wake would hide the real ones among them. On
    # PipeWire's server a stall of the machine holes whatever plays (see the quiet run): a run it stalled in is
    # run again, up to three times in all.
    for _ in range(3):
        start = run.recording.ms()
        report, underruns = rest_and_wake(run, wakes)
        if underruns < wakes:
            return
        held = graph_stalls(run, start)
        expect(run.sound.name == "pipewire" and held, "woken %d times: %s" % (wakes, report))
        disturbed.append("%s, the machine stalled %.1f ms" % (report, max(held)))
    raise Unsupported("no undisturbed run in three: " + "; ".join(disturbed))


def rest_and_wake(run, wakes):
    """A fresh program left to rest and woken by a click, `wakes` times; its report at exit, and the number
    of underruns in it."""
    app = run.fresh(env={"RAZIZ_AUDIO_REPORT": "1"})
    sound = run.sound
    for _ in range(wakes):
        resting = wait_for(lambda: program_stream(sound, app)["corked"], REST_SECONDS + 4)
        expect(resting, "%d s after every band went off the stream still plays: %s"
               % (REST_SECONDS + 4, program_stream(sound, app)))
        app.press(3)
        heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound after the stream rested")
        expect(program_stream(sound, app)["corked"] is False, "sounding, the stream still rests")
        app.press(3)
        heard(run.ear.silence(), "not silent")
    run.desktop.close_box(app.window)
    app.exited_with(0)
    return app.audio_report()
