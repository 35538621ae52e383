"""A sink's monitor recorded in the sink's own format and rate, and what the checks read from such a
recording: a tone held steady, a click, a dip."""
import numpy

from .check import expect
from .processes import wait_for


class SinkRecording:
    """A sink's monitor in the sink's own format (16-bit samples, or float), recorded by parec while the check
    runs."""

    SAMPLES = {"s16le": ("<i2", 32768.0), "float32le": ("<f4", 1.0)}

    def __init__(self, run, sink, sample, rate):
        self.dtype, self.full_scale = self.SAMPLES[sample]
        self.frame = 2 * numpy.dtype(self.dtype).itemsize
        self.rate = rate
        self.sink = sink
        self.path = run.work.path("%s-%s-%d.raw" % (sink, sample, rate))
        open(self.path, "wb").close()
        self.process = run.work.spawn("parec-" + sink, [
            "parec", "--device=%s.monitor" % sink, "--format=%s" % sample, "--rate=%d" % rate, "--channels=2",
            "--raw", "--latency-msec=50", str(self.path)], env=run.sound.program_env())
        self.work = run.work

    def frames(self):
        return self.path.stat().st_size // self.frame

    def since(self, first):
        """What was recorded from frame first on, first channel, as float (full scale 1)."""
        data = numpy.fromfile(self.path, self.dtype, count=(self.frames() - first) * 2, offset=first * self.frame)
        return data[0::2].astype(numpy.float64) / self.full_scale

    def last(self, seconds):
        """The last seconds recorded, first channel, as float (full scale 1)."""
        return self.since(max(0, self.frames() - int(seconds * self.rate)))

    def record(self, seconds, settle=0.5):
        """Waits settle seconds for a change to be heard, then returns the next seconds of recording."""
        start = self.frames() + int(settle * self.rate)
        expect(wait_for(lambda: self.frames() >= start + seconds * self.rate, seconds + settle + 5, interval=0.05),
               "the recording of %s did not grow" % self.sink)
        data = numpy.fromfile(self.path, self.dtype, count=int(seconds * self.rate) * 2, offset=start * self.frame)
        return data[0::2].astype(numpy.float64) / self.full_scale

    def stop(self):
        self.process.stop()
        self.work.forget(self.process)


def steady_at(x, rate, level, tolerance_db=0.2):
    """The tone holds its sine level in every 10 ms of x: nothing missing, nothing ramping."""
    window = rate // 100
    blocks = x[:len(x) // window * window].reshape(-1, window)
    rms = numpy.sqrt(numpy.mean(blocks ** 2, axis=1)) / (level / numpy.sqrt(2))
    worst = float(numpy.max(numpy.abs(20 * numpy.log10(rms + 1e-30))))
    expect(worst <= tolerance_db, "the tone strays %.2f dB from its level %.4f within the recording" % (worst, level))


TAPS = 129  # the click filter's length: 3 ms at 44.1 kHz


def high_passed(x, rate, above_hz=5000, taps=TAPS):
    """What of x lies above above_hz, where a click is a broadband step while a tone's raised-cosine fade keeps
    within a few hundred hertz of it. A short windowed-sinc high-pass (3 ms, tones below 4 kHz 86 dB down)
    keeps a step's ringing within 1.5 ms of it; the filter's first and last taps are left out, so sample i of
    the answer is centred on x[i + taps // 2]."""
    n = numpy.arange(taps) - (taps - 1) / 2
    low = numpy.sinc(2 * above_hz / rate * n) * numpy.kaiser(taps, 8.6)
    high = -low / low.sum()
    high[(taps - 1) // 2] += 1
    return numpy.convolve(x, high, "valid")


def transients_dbfs(x, rate):
    """The highest peak of x above 5 kHz, in dBFS (see high_passed)."""
    return 20 * numpy.log10(max(float(numpy.max(numpy.abs(high_passed(x, rate)))), 1e-10))


def silent_ms(x, rate, level, below_db=-40):
    """How long the tone stood more than below_db under its level, in 1 ms windows."""
    window = rate // 1000
    blocks = x[:len(x) // window * window].reshape(-1, window)
    peaks = numpy.max(numpy.abs(blocks), axis=1)
    return int(numpy.sum(peaks < level * 10 ** (below_db / 20)))
