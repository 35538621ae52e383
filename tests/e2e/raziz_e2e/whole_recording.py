"""The whole session's recording, judged last: no click or gap anywhere in all that was heard."""
import os

from .check import check, expect
from .desktop import Unsupported
from .steps import stalls


def judged_stretches(spans, end, shortest=50):
    """The stretches of 0..end outside every span (spans may overlap or nest), each longer than shortest ms."""
    stretches, start = [], 0
    for a, b in sorted(spans):
        if a - start > shortest:
            stretches.append((start, min(a, end)))
        start = max(start, b)
    if end - start > shortest:
        stretches.append((start, end))
    return [(a, b) for a, b in stretches if b - a > shortest]


def disturbed_spans(stalls, together=1000, before=100, after=300):
    """The spans of the recording the machine disturbed: each stall from before ms ahead of it to after ms
    past it, stalls less than together ms apart joined into one span. Stalls come in bursts (the disk
    writing back, another program's start), and the milliseconds between two of them are no quieter than
    the stalls the watch caught: it sees only wake-ups STALL_MS or more late."""
    spans = []
    for at in sorted(at for at, _ in stalls):
        if spans and at - spans[-1][1] + after < together:
            spans[-1][1] = at + after
        else:
            spans.append([at - before, at + after])
    return [tuple(s) for s in spans]


@check("no click or gap anywhere in the session's recording", left_out={
    "wine": "wine's bridge to the sound server drops a few milliseconds when the machine is busy; "
            "the exits are judged around their fade"})
def session_recording(run):
    run.end_program()
    end = run.recording.ms()
    # Around each place where the harness itself ended a sounding program, the cut is the harness's; the
    # excused spans are a known fault reported elsewhere and the session under strace, which slows the program
    # down beyond keeping its stream fed. A watch runs beside the session and says when the machine kept
    # real-time threads waiting: on PulseAudio that is only a diagnostic, since the program's queue rides out
    # any such stall; PipeWire's server holes in whole quanta under load whatever plays, so there a gap near a
    # stall is the server's.
    seen = stalls(run)
    run.figures["machine stalls of %d ms or more" % run.stall_ms] = "none" if not seen else \
        "%d, longest %.1f ms, at %s ms" % (len(seen), max(late for _, late in seen),
                                           ", ".join("%d" % at for at, _ in seen))
    spans = [(c - 300, c + 300) for c in run.cuts] + run.excused
    if run.sound.name != "pulseaudio":
        # Past three runnable threads a core, other real-time audio on the machine starves the sound threads.
        cores = os.cpu_count() or 1
        if run.peak_load > 3 * cores:
            raise Unsupported("the load average reached %.1f on %d cores during the session"
                              % (run.peak_load, cores))
        spans += disturbed_spans(seen)
    problems = []
    for start, stop in judged_stretches(spans, end):
        problem = run.ear.clicks(start, stop)
        if problem:
            problems.append("%d..%d ms: %s" % (start, stop, problem))
    expect(not problems, "\n".join(problems))
