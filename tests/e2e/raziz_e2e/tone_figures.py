"""Figures of a steady recorded tone at any sample rate: THD+N, harmonics, the strongest component that is
not wanted, and how far harmonics stand above the noise. Spectra are Kaiser-windowed (beta 20, sidelobes far
below anything measured) over one-second parts and averaged, so bins are 1 Hz wide; a component's power is
the sum over its window's main lobe."""
import numpy

LOBE = 8          # bins each side of a component's centre that hold its main lobe
CLEAR = 2 * LOBE + 1  # bins each side of a wanted component that an unwanted one keeps its lobe clear of
LOWEST_HZ = 20    # below this, what is left is DC and the window's own skirt


def thd_plus_noise_db(x, hz, rate):
    """Everything but the fitted sinusoid (harmonics, noise, DC), re the sinusoid's power."""
    n = numpy.arange(len(x))
    phase = 2 * numpy.pi * ((n * hz) % rate) / rate
    basis = numpy.stack([numpy.sin(phase), numpy.cos(phase), numpy.ones(len(x))], 1)
    coef = numpy.linalg.lstsq(basis, x, rcond=None)[0]
    residue = x - basis @ coef
    power = (coef[0] ** 2 + coef[1] ** 2) / 2
    return 10 * numpy.log10(max(numpy.mean(residue ** 2), 1e-300) / power)


class Spectrum:
    """The averaged power spectrum of x's whole seconds (at least one)."""

    def __init__(self, x, rate):
        self.rate = rate
        parts = len(x) // rate
        if parts < 1:
            raise ValueError("less than a second to analyse")
        window = numpy.kaiser(rate, 20.0)
        power = numpy.zeros(rate // 2 + 1)
        for i in range(parts):
            power += numpy.abs(numpy.fft.rfft(x[i * rate:(i + 1) * rate] * window)) ** 2
        self.power = power / parts
        # Every bin's lobe sum at once: what a component centred there would read.
        self.lobes = numpy.convolve(self.power, numpy.ones(2 * LOBE + 1), "same")

    def bin(self, hz):
        return int(round(hz))  # a second's transform: bins 1 Hz apart

    def lobe(self, hz):
        return self.lobes[self.bin(hz)]

    def dbc(self, hz, fundamental_hz):
        return 10 * numpy.log10(max(self.lobe(hz), 1e-300) / self.lobe(fundamental_hz))

    def harmonics_dbc(self, hz, first=2, last=6):
        """Harmonics first..last (those below half the rate) re the fundamental."""
        top = min(last, int((self.rate / 2 - LOBE) // hz))
        return {h: self.dbc(h * hz, hz) for h in range(first, top + 1)}

    def worst_spur(self, hz, wanted=(1,)):
        """(frequency, dBc) of the strongest component that is not a wanted multiple of hz: the highest lobe
        sum at a local peak of the spectrum, away from DC and from every wanted component."""
        keep = numpy.ones(len(self.power), bool)
        keep[:self.bin(LOWEST_HZ) + 1] = False
        keep[-LOBE:] = False
        for h in wanted:
            k = self.bin(h * hz)
            keep[max(0, k - CLEAR):k + CLEAR + 1] = False
        peaks = numpy.zeros(len(self.power), bool)
        peaks[1:-1] = (self.power[1:-1] >= self.power[:-2]) & (self.power[1:-1] >= self.power[2:])
        candidates = numpy.flatnonzero(keep & peaks)
        k = candidates[numpy.argmax(self.lobes[candidates])]
        return float(k), 10 * numpy.log10(self.lobes[k] / self.lobe(hz))

    def harmonics_over_noise_db(self, hz, last=20):
        """The strongest of harmonics 2..last re the median noise halfway between harmonics."""
        top = min(last, int((self.rate / 2 - LOBE) // hz))
        noise = numpy.median([self.lobe((h + 0.5) * hz) for h in range(1, top)])
        return max(10 * numpy.log10(self.lobe(h * hz) / noise) for h in range(2, top + 1))


def odd_harmonics(hz, rate):
    """The harmonic numbers a band-limited square or triangle of hz holds at this rate."""
    return tuple(range(1, int((rate / 2) // hz) + 1, 2))
