"""The tone at the graph's rate on PipeWire: forced to 44.1 kHz while a tone sounds (as a user's settings or
another program may force it), the graph runs the program's node at that rate, so the graph's converter never
resamples the tone, and the change is heard as a dip, not a click. Judged from the sink's monitor, recorded at
44.1 kHz in float; the graph's rate is set back afterwards."""
import json

import numpy

from .check import check, expect
from .processes import wait_for
from .sink_recording import TAPS, SinkRecording, high_passed, silent_ms, steady_at, transients_dbfs
from .sound_server import RATE, SINK
from .tone_figures import Spectrum, thd_plus_noise_db

FORCED = 44100
HZ = 1000
HALF = 50 / 100.01    # the level field's 50
SPUR_DBC = -90
# Float samples at the graph's own rate keep the renderer's residue (a sine written by numpy measured -153.8 dB
# here); the graph's converter, taking 48 kHz to the forced 44.1 kHz, left it at -144.2 dB.
THDN_DB = -150
CLICK_DBFS = -60


def servers_step(x, rate, level):
    """Where the server's own step as the graph changed rate ends in x, in samples; 0 when there was none. The
    graph's driver starts again at the new rate, either after a gap of about 11 ms (the step down and the
    step back up) or straight on with a jump in the sine, for every stream alike; it comes before the program
    can hear of the change, so the first step in x is the server's."""
    high = numpy.abs(high_passed(x, rate))
    loud = numpy.flatnonzero(high > 10 ** (CLICK_DBFS / 20))
    if not len(loud):
        return 0
    window = rate // 1000
    at = (int(loud[0]) + TAPS // 2) // window
    peaks = numpy.max(numpy.abs(x[:len(x) // window * window].reshape(-1, window)), axis=1)
    quiet = peaks < level / 100
    # A gap that begins at the step lasts until the graph runs again.
    gap = numpy.flatnonzero(quiet[at:at + 3])
    if len(gap):
        at += int(gap[0])
        at += int(numpy.argmax(~quiet[at:]))
    return (at + 3) * window


def force_rate(run, rate):
    """Sets the graph's forced rate in the server's settings, and reads it back; 0 lets the graph choose again."""
    done = run.work.run(["pw-metadata", "-n", "settings", "0", "clock.force-rate", str(rate)],
                        env=run.sound.program_env())
    expect(done.returncode == 0, "pw-metadata clock.force-rate %d: %s" % (rate, done.stderr.strip()))
    now = run.work.run(["pw-metadata", "-n", "settings", "0", "clock.force-rate"], env=run.sound.program_env())
    expect("value:'%d'" % rate in now.stdout, "the graph's forced rate reads %s" % now.stdout.strip())


def node_rate(run, app):
    """The rate of the format the program's node plays in, as pw-dump lists it; None while it has none."""
    done = run.work.run(["pw-dump"], env=run.sound.program_env())
    for obj in json.loads(done.stdout or "[]"):
        info = obj.get("info") or {}
        pid = str((info.get("props") or {}).get("application.process.id"))
        if obj.get("type") != "PipeWire:Interface:Node" or pid != str(app.process.pid):
            continue
        formats = (info.get("params") or {}).get("Format") or []
        if formats and "rate" in formats[0]:
            return formats[0]["rate"]
    return None


@check("with PipeWire's graph forced to 44.1 kHz under a sounding tone, the program's node plays at 44.1 kHz, "
       "the tone is as pure as float allows, and the change does not click", deadline=90)
def follows_the_graph_rate(run):
    expect(run.sound.name == "pipewire", "the graph's rate is PipeWire's; this cell's server is %s" % run.sound.name)
    run.end_program()
    recording = SinkRecording(run, SINK, "float32le", FORCED)
    try:
        app = run.fresh()
        app.replace_text(3, "level", "50")
        app.press(3)
        expect(wait_for(lambda: node_rate(run, app) == RATE, 5),
               "at the graph's %d Hz the program's node plays at %s Hz" % (RATE, node_rate(run, app)))
        recording.record(1)
        start = recording.frames()
        force_rate(run, FORCED)
        followed = wait_for(lambda: node_rate(run, app) == FORCED, 5)
        x = recording.record(4)
        steady_at(x, FORCED, HALF)
        thdn = thd_plus_noise_db(x, HZ, FORCED)
        at, spur = Spectrum(x, FORCED).worst_spur(HZ)
        around = recording.since(start)
        step = servers_step(around, FORCED, HALF)
        server, after = around[:step], around[step:]
        click, dip = transients_dbfs(after, FORCED), silent_ms(after, FORCED, HALF)
        run.figures["graph forced to 44.1 kHz, 1000 Hz at 0.5"] = (
            "node at %s Hz; THD+N %.1f dB, worst spur %.1f dBc at %.0f Hz; the server's own step %.1f dBFS (a gap "
            "of %d ms); after it the tone dipped for %d ms, highest transient above 5 kHz %.1f dBFS"
            % (node_rate(run, app), thdn, spur, at, transients_dbfs(server, FORCED), silent_ms(server, FORCED, HALF),
               dip, click))
        expect(followed, "with the graph at %d Hz the program's node plays at %s Hz" % (FORCED, node_rate(run, app)))
        expect(thdn <= THDN_DB, "THD+N %.1f dB: the tone was resampled on its way" % thdn)
        expect(spur <= SPUR_DBC, "a spur at %.0f Hz stands at %.1f dBc" % (at, spur))
        expect(click <= CLICK_DBFS, "a click of %.1f dBFS as the graph changed rate" % click)
        app.press(3)
    finally:
        run.end_program()
        recording.stop()
        force_rate(run, 0)
