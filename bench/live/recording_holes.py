#!/usr/bin/python3
"""Holes in a recording of the program's sound: runs of exact zeros of 1 ms or more that cut into a tone
and out of it again, as an underrun leaves them. A tone switched off fades to nothing first, so its
silence is no hole; nor is the silence after a cut that never resumes.

    bench/live/recording_holes.py RECORDING [RECORDING...]

RECORDING: a FLAC or WAV file (the end-to-end cells keep build/e2e/<cell>/recording.flac), or raw
interleaved float32 stereo at 48 kHz (*.raw). Prints, for each, the holes (where and how long) and a count."""
import subprocess
import sys

import numpy

RATE = 48000
SHORTEST = RATE // 1000      # 1 ms
EDGE = RATE // 2000          # the half millisecond either side of a run that tells a cut from a fade
CONTEXT = RATE // 100        # the 10 ms that give the tone's level
ABRUPT = 0.3                 # the edge holds this much of the tone's peak: it was cut, not faded
RESUMES_WITHIN = RATE // 2   # sound again within half a second: the tone went on after the hole


def first_channel(path):
    if path.endswith(".raw"):
        return numpy.fromfile(path, "<f4")[0::2]
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1",
                          "-r", str(RATE), "-", "remix", "1"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, "<f4")


def zero_runs(x):
    """(start, end) of each run of exact zeros, end exclusive."""
    zero = numpy.concatenate(([False], x == 0, [False])).astype(numpy.int8)
    edges = numpy.diff(zero)
    return zip(numpy.nonzero(edges == 1)[0], numpy.nonzero(edges == -1)[0])


def abrupt(side, context):
    peak = numpy.max(numpy.abs(context)) if len(context) else 0.0
    return peak > 1e-4 and numpy.max(numpy.abs(side)) > ABRUPT * peak


def holes(x):
    found = []
    for start, end in zero_runs(x):
        if end - start < SHORTEST or start < CONTEXT or end + CONTEXT > len(x):
            continue
        before, after = x[start - CONTEXT:start], x[end:end + CONTEXT]
        if not abrupt(x[start - EDGE:start], before):
            continue
        if end - start > RESUMES_WITHIN or not abrupt(x[end:end + EDGE], after):
            continue
        found.append((start * 1000 / RATE, (end - start) * 1000 / RATE))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for path in sys.argv[1:]:
        x = first_channel(path)
        found = holes(x)
        for at, ms in found:
            print("%s: hole at %.1f s, %.1f ms" % (path, at / 1000, ms))
        longest = max((ms for _, ms in found), default=0)
        print("%s: %d holes in %.0f s, longest %.1f ms" % (path, len(found), len(x) / RATE, longest))


if __name__ == "__main__":
    main()
