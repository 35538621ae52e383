#!/usr/bin/python3
"""How pure the mixer's tones are once a sound server has put them through a sink of another format: a
private PulseAudio server with a null sink of FORMAT at RATE, each tone played to it with pacat in several
ways and recorded from the sink's monitor in the sink's own format, so the recording adds nothing.
   bench/live/sink_purity.py [--format s16le] [--rate 44100] [--volume 1.0] [--seconds 6]
Ways of playing (raziz-render from E2E_BUILD, default build/):
 - float at 48 kHz: what a stream that ignores the sink's rate sends, resampled by the server;
 - float at the sink's rate: converted to the sink's format by the server (no dither);
 - 16 bits at the sink's rate with triangular dither: quantised here, as the program would.
--volume is the sink's linear gain (the server applies it in the sink's format)."""
import argparse
import subprocess
import sys
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from e2e_session import default_build  # noqa: E402
from raziz_e2e.processes import Work  # noqa: E402
from raziz_e2e.sound.pulseaudio import PulseAudio  # noqa: E402
from raziz_e2e.tone_figures import Spectrum, odd_harmonics, thd_plus_noise_db  # noqa: E402

SINK = "measured"
TONES = [("sine", 1000, 0.5), ("sine", 1000, 0.01), ("square", 3150, 0.5), ("triangle", 3150, 0.5),
         ("square", 500, 0.5), ("triangle", 500, 0.5)]


def render(tone, rate, seconds):
    wave, hz, level = tone
    out = subprocess.run([str(default_build() / "raziz-render"), "--rate", str(rate), "--seconds", str(seconds),
                          "--tone", "%d:%s:%s" % (hz, wave, level)], capture_output=True, check=True).stdout
    return numpy.frombuffer(out, "<f4").astype(numpy.float64)


def tpdf_16(x, seed=1):
    """x (interleaved float) to 16-bit samples with triangular dither of two steps peak to peak."""
    noise = numpy.random.default_rng(seed)
    dither = noise.random(len(x)) - noise.random(len(x))
    return numpy.clip(numpy.floor(x * 32767.0 + dither + 0.5), -32768, 32767).astype("<i2")


def play_and_record(work, server, data, sample_format, rate, sink_format, sink_rate, seconds):
    """Plays data (bytes) to the sink with pacat and returns the monitor's first channel, as float, from
    a second after the tone began, for the given seconds."""
    env = work.environment(server.program_env())
    path = work.path("recording.raw")
    with open(path, "wb") as out:
        recorder = subprocess.Popen(["parec", "-d", SINK + ".monitor", "--format=" + sink_format,
                                     "--rate=%d" % sink_rate, "--channels=2", "--latency-msec=50"],
                                    env=env, stdout=out, start_new_session=True)
        try:
            subprocess.run(["pacat", "-d", SINK, "--format=" + sample_format, "--rate=%d" % rate, "--channels=2",
                            "--playback"], input=data, env=env, check=True, timeout=seconds + 30,
                           start_new_session=True)
        finally:
            recorder.terminate()
            recorder.wait()
    kind = "<i2" if sink_format == "s16le" else "<f4"
    scale = 32768.0 if sink_format == "s16le" else 1.0
    x = numpy.fromfile(path, kind)[0::2].astype(numpy.float64) / scale
    onset = int(numpy.argmax(numpy.abs(x) > 0))
    start = onset + sink_rate
    x = x[start:start + seconds * sink_rate]
    if len(x) < seconds * sink_rate:
        raise SystemExit("the recording holds %.1f s of tone, not %d" % (len(x) / sink_rate, seconds))
    return x


def figures(x, tone, rate):
    wave, hz, level = tone
    spectrum = Spectrum(x, rate)
    wanted = (1,) if wave == "sine" else odd_harmonics(hz, rate)
    at, spur = spectrum.worst_spur(hz, wanted)
    parts = ["spur %6.1f dBc at %5.0f Hz" % (spur, at)]
    if wave == "sine":
        harmonics = spectrum.harmonics_dbc(hz)
        parts.insert(0, "THD+N %6.1f dB" % thd_plus_noise_db(x, hz, rate))
        parts.append("h2-6 %6.1f..%6.1f dBc" % (max(harmonics.values()), min(harmonics.values())))
        parts.append("harmonics over noise %+5.1f dB" % spectrum.harmonics_over_noise_db(hz))
    return ", ".join(parts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--format", default="s16le", choices=["s16le", "float32le"])
    parser.add_argument("--rate", type=int, default=44100)
    parser.add_argument("--volume", type=float, default=1.0)
    parser.add_argument("--seconds", type=int, default=6)
    options = parser.parse_args()
    work = Work("sink-purity")
    try:
        server = PulseAudio(work)
        server.start()
        server.pactl("load-module", "module-null-sink", "sink_name=" + SINK, "rate=%d" % options.rate,
                     "format=" + options.format, "channels=2")
        # pactl takes a raw volume: the cube root of the linear gain, in 65536ths.
        server.pactl("set-sink-volume", SINK, str(round(options.volume ** (1 / 3) * 65536)))
        print("sink %s at %d Hz, gain %.2f; %d s of each tone" % (options.format, options.rate, options.volume,
                                                                  options.seconds))
        seconds = options.seconds + 3
        for tone in TONES:
            print("%s %d Hz at %s:" % tone)
            native = render(tone, options.rate, seconds)
            ways = [("float at 48000", render(tone, 48000, seconds).astype("<f4").tobytes(), "float32le", 48000),
                    ("float at %d" % options.rate, native.astype("<f4").tobytes(), "float32le", options.rate),
                    ("16-bit TPDF at %d" % options.rate, tpdf_16(native).tobytes(), "s16le", options.rate)]
            for name, data, sample_format, rate in ways:
                x = play_and_record(work, server, data, sample_format, rate, options.format, options.rate,
                                    options.seconds)
                print("  %-22s %s" % (name, figures(x, tone, options.rate)), flush=True)
    finally:
        work.close()


if __name__ == "__main__":
    main()
