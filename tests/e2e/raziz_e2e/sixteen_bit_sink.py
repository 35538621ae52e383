"""The tone at the output's own rate and format: on a 44.1 kHz 16-bit sink (the server's default on many
systems) the program's stream runs at 44.1 kHz in 16 bits, so the server neither resamples nor converts it,
and the samples are dithered. Judged from the sink's monitor, recorded in the sink's own format, against a
sine quantised with triangular dither here and played to the same sink."""
import re

import numpy

from .check import check, expect
from .processes import wait_for
from .server_streams import program_stream
from .sink_recording import SinkRecording, silent_ms, steady_at, transients_dbfs
from .steps import load
from .tone_figures import Spectrum, odd_harmonics, thd_plus_noise_db

SINK16 = "e2e-s16"
RATE16 = 44100
HZ = 1000
HALF = 50 / 100.01    # the level field's 50
QUIET = 1 / 100.01    # and its 1: -40 dBFS
SPUR_DBC = -90
# How far the strongest harmonic of the quiet tone may stand above the noise between harmonics: the most that
# noise alone reached here was +2 dB over 6 s; rounding without dither left harmonics +10 dB above it.
HARMONICS_OVER_NOISE_DB = 4.0
WAVES = ("square", "triangle")
# The one field of `pactl list` whose value reads "<format> <n>ch <rate>Hz".
FORMAT_LINE = re.compile(r"^\s*[\w ]+:\s*(\w+ \d+ch \d+Hz)\s*$")


def tpdf_reference(level, seconds):
    """A sine of HZ at level as 16-bit samples with triangular dither of two steps peak to peak, stereo."""
    n = numpy.arange(int(seconds * RATE16))
    x = level * numpy.sin(2 * numpy.pi * ((n * HZ) % RATE16) / RATE16)
    fade = numpy.clip(n / (0.01 * RATE16), 0, 1) * numpy.clip((len(n) - n) / (0.01 * RATE16), 0, 1)
    noise = numpy.random.default_rng(35)
    dither = noise.random(len(n)) - noise.random(len(n))
    samples = numpy.clip(numpy.floor(x * fade * 32767.0 + dither + 0.5), -32768, 32767).astype("<i2")
    return numpy.repeat(samples, 2)


def reference_thd_plus_noise(run, sink_recording, seconds=4):
    """THD+N of the dithered reference at HALF as the same sink plays it."""
    raw = run.work.path("tpdf-reference.raw")
    # A fresh sink may hold a first stream back for up to 2 s.
    tpdf_reference(HALF, seconds + 4).tofile(str(raw))
    player = run.work.spawn("pacat-reference", [
        "pacat", "--device=%s" % SINK16, "--format=s16le", "--rate=%d" % RATE16, "--channels=2", "--raw",
        str(raw)], env=run.sound.program_env())
    try:
        x = sink_recording.record(seconds, settle=2.5)
    finally:
        player.stop()
        run.work.forget(player)
    steady_at(x, RATE16, HALF)
    return thd_plus_noise_db(x, HZ, RATE16)


def stream_format(run, app):
    """The program's stream's sample format, channels and rate as the server lists them ("s16le 2ch 44100Hz")."""
    index = program_stream(run.sound, app)["index"]
    block = run.sound.pactl("list", "sink-inputs").stdout.split("Sink Input #%s" % index, 1)[1]
    for line in block.splitlines():
        found = FORMAT_LINE.match(line)
        if found:
            return found.group(1)
    return None


def set_level(app, band, percent):
    app.replace_text(band, "level", str(percent))


def on_the_sink(run):
    """Loads the 16-bit sink, makes it the default and starts its recording; returns (module, recording)."""
    run.end_program()
    module = load(run.sound, "module-null-sink", "sink_name=%s" % SINK16, "format=s16le", "rate=%d" % RATE16,
                  "channels=2", "sink_properties=device.description=%s" % SINK16)
    run.sound.pactl("set-default-sink", SINK16)
    return module, SinkRecording(run, SINK16, "s16le", RATE16)


def off_the_sink(run, module, recording):
    run.end_program()
    recording.stop()
    run.sound.pactl("set-default-sink", "e2e")
    run.sound.pactl("unload-module", module)


@check("on a 44.1 kHz 16-bit sink the stream takes its rate and format; a sine at 0.5 is as pure as dithered "
       "16 bits and one at 0.01 has no harmonic above the dither", needs={"linux"}, deadline=120)
def pure_sine_on_16_bits(run):
    module, recording = on_the_sink(run)
    try:
        reference = reference_thd_plus_noise(run, recording)
        app = run.fresh()
        set_level(app, 3, 50)
        app.press(3)
        heard_as = wait_for(lambda: stream_format(run, app), 5)
        expect(heard_as == "s16le 2ch %dHz" % RATE16, "the program's stream is %s on a s16le 44100 Hz sink" % heard_as)
        x = recording.record(4)
        steady_at(x, RATE16, HALF)
        thdn = thd_plus_noise_db(x, HZ, RATE16)
        at, spur = Spectrum(x, RATE16).worst_spur(HZ)
        run.figures["16-bit 44.1 kHz sink, 1000 Hz at 0.5"] = (
            "THD+N %.1f dB (dithered reference %.1f dB), worst spur %.1f dBc at %.0f Hz" % (thdn, reference, spur, at))
        expect(thdn <= reference + 1, "THD+N %.1f dB, the dithered reference %.1f dB" % (thdn, reference))
        expect(spur <= SPUR_DBC, "a spur at %.0f Hz stands at %.1f dBc" % (at, spur))

        set_level(app, 3, 1)
        x = recording.record(6)
        steady_at(x, RATE16, QUIET, tolerance_db=1.0)
        spectrum = Spectrum(x, RATE16)
        over = spectrum.harmonics_over_noise_db(HZ)
        harmonics = spectrum.harmonics_dbc(HZ)
        run.figures["16-bit 44.1 kHz sink, 1000 Hz at 0.01"] = (
            "harmonics 2-6 %.1f..%.1f dBc, strongest harmonic %+.1f dB over the noise, THD+N %.1f dB"
            % (max(harmonics.values()), min(harmonics.values()), over, thd_plus_noise_db(x, HZ, RATE16)))
        expect(over <= HARMONICS_OVER_NOISE_DB,
               "a harmonic stands %.1f dB above the noise: the 16-bit samples are not dithered" % over)
        app.press(3)
    finally:
        off_the_sink(run, module, recording)


@check("on a 44.1 kHz 16-bit sink square and triangle at 0.5 hold nothing but their harmonics in every band",
       needs={"linux"}, deadline=240)
def band_limited_on_16_bits(run):
    module, recording = on_the_sink(run)
    try:
        app = run.fresh()
        worst = []
        for band in range(9):
            hz = app.strip(band).hz
            set_level(app, band, 50)
            # A box takes effect as the tone is switched on; checking one unchecks the other.
            for wave in WAVES:
                app.click(band, wave)
                app.press(band)
                x = recording.record(1.5)
                app.press(band)
                at, spur = Spectrum(x, RATE16).worst_spur(hz, odd_harmonics(hz, RATE16))
                worst.append((spur, at, hz, wave))
            app.click(band, WAVES[-1])
        spur, at, hz, wave = max(worst)
        run.figures["16-bit 44.1 kHz sink, square and triangle at 0.5"] = (
            "worst component not a harmonic %.1f dBc (%s %d Hz, at %.0f Hz)" % (spur, wave, hz, at))
        bad = ["%s %d Hz: %.1f dBc at %.0f Hz" % (w, h, s, a) for s, a, h, w in worst if s > SPUR_DBC]
        expect(not bad, "components that are not harmonics above %d dBc: %s" % (SPUR_DBC, "; ".join(bad)))
    finally:
        off_the_sink(run, module, recording)


@check("moved to a 44.1 kHz 16-bit sink while it sounds, the stream opens again there at the sink's rate and "
       "format, and the tone dips without a click", needs={"linux"}, deadline=90)
def reopens_when_moved(run):
    run.end_program()
    module = load(run.sound, "module-null-sink", "sink_name=%s" % SINK16, "format=s16le", "rate=%d" % RATE16,
                  "channels=2", "sink_properties=device.description=%s" % SINK16)
    recording = SinkRecording(run, SINK16, "s16le", RATE16)
    try:
        app = run.fresh()
        set_level(app, 3, 50)
        app.press(3)
        expect(wait_for(lambda: stream_format(run, app) == "float32le 2ch 48000Hz", 5),
               "on the 48 kHz float sink the stream is %s" % stream_format(run, app))
        recording.record(1)
        start = recording.frames()
        run.note_cut()  # the move takes the tone off the session's sink: the harness's cut
        moved = run.sound.pactl("move-sink-input", program_stream(run.sound, app)["index"], SINK16)
        expect(moved.returncode == 0, "pactl move-sink-input: %s" % moved.stderr.strip())
        heard_as = wait_for(lambda: stream_format(run, app) == "s16le 2ch %dHz" % RATE16 and stream_format(run, app), 5)
        expect(heard_as, "after the move the stream is %s" % stream_format(run, app))
        expect(program_stream(run.sound, app)["sink"] == SINK16, "the stream opened again elsewhere than %s" % SINK16)
        recording.record(1)
        x = recording.since(start)
        steady_at(recording.last(0.5), RATE16, HALF)
        app.press(3)
        # Where the moved stream itself reaches the new sink before it is opened again there, the server starts it
        # at full level: that step, the first sound, is the server's.
        onset = int(numpy.argmax(numpy.abs(x) > HALF / 10))
        expect(onset > 0 or abs(x[0]) > HALF / 10, "nothing was heard on %s after the move" % SINK16)
        x = x[onset + 3 * RATE16 // 1000:]
        click, dip = transients_dbfs(x, RATE16), silent_ms(x, RATE16, HALF)
        run.figures["moved to a 16-bit 44.1 kHz sink"] = (
            "opened again as %s; the tone dipped for %d ms; highest transient above 5 kHz %.1f dBFS"
            % (heard_as, dip, click))
        expect(click <= -60, "a click of %.1f dBFS as the stream opened again" % click)
    finally:
        run.end_program()
        recording.stop()
        run.sound.pactl("unload-module", module)
