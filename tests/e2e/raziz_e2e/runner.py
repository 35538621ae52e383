"""Runs a cell's checks in the plan's order, each to its own deadline, and prints what each saw and "N passed,
N failed" last. A failed check ends its program; a recording that had stopped starts again for the next."""
import os
import signal
import time
import traceback

from . import toolkit_warnings
from .check import CheckFailed
from .desktop import Unsupported
from .run import Run


class DeadlinePassed(Exception):
    pass


def run_check(run, check):
    def overdue(signum, frame):
        raise DeadlinePassed("deadline of %d s passed" % check.deadline)
    previous = signal.signal(signal.SIGALRM, overdue)
    signal.alarm(int(check.deadline))
    try:
        check.func(run)
        toolkit_warnings.judge(run)
        return None
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)


def after_failure(run):
    run.end_program()
    # Not left for the next check to be blamed for, but told with this one.
    printed = toolkit_warnings.take(run)
    if printed:
        print("      the program also printed toolkit warnings:\n        " + "\n        ".join(printed[:20]), flush=True)
    try:
        mended = run.mend_sound()
    except Exception as e:
        mended = "the sound server could not be started again: %s" % e
    if mended:
        print("      " + mended.replace("\n", "\n      "), flush=True)


def left_out_because(run, c):
    """Why this cell leaves the check out, or None."""
    missing = [n for n in c.needs if n not in run.desktop.capabilities]
    return c.left_out.get(run.cell.desktop) or ("needs %s" % ", ".join(sorted(missing)) if missing else None)


def run_cell(cell, checks):
    """Runs the checks (plan.checks) in the cell; returns the exit status, 1 when any failed."""
    run = Run(cell)
    why = run.missing()
    if why:
        print("cell %s left out: %s" % (cell.name, why))
        print("0 passed, 0 failed")
        return 0
    passed = failed = 0
    left_out = []
    began = time.monotonic()
    try:
        try:
            run.start()
        except Exception as e:  # the cell could not start at all: one failure, with the reason
            print("FAIL  the %s desktop with %s starts: %s" % (cell.desktop, cell.sound, e))
            print("0 passed, 1 failed")
            failed = 1
            return 1
        for _, c in checks:
            reason = left_out_because(run, c)
            if reason:
                left_out.append(c)
                print("--    %s: left out (%s)" % (c.name, reason))
                continue
            start = time.monotonic()
            at = run.recording.ms() / 1000 if run.recording else 0
            run.peak_load = max(run.peak_load, os.getloadavg()[0])
            try:
                run_check(run, c)
                passed += 1
                print("ok    %s (%.1f s, from %.1f s of the recording)" % (c.name, time.monotonic() - start, at),
                      flush=True)
            except Unsupported as e:
                left_out.append(c)
                print("--    %s: left out (%s)" % (c.name, e), flush=True)
            except (CheckFailed, DeadlinePassed, AssertionError) as e:
                failed += 1
                print("FAIL  %s (%.1f s, from %.1f s of the recording)\n      %s" % (c.name, time.monotonic() - start, at,
                                                     str(e).replace("\n", "\n      ")), flush=True)
                after_failure(run)
            except Exception:
                failed += 1
                print("FAIL  %s (%.1f s)\n      %s" % (c.name, time.monotonic() - start,
                                                     traceback.format_exc().replace("\n", "\n      ")), flush=True)
                after_failure(run)
        # What the last program printed as it was ended belongs to no check, but is judged all the same.
        run.end_program()
        printed = toolkit_warnings.take(run)
        if printed:
            failed += 1
            print("FAIL  the program printed no toolkit warning at its end\n      %s" % "\n      ".join(printed[:20]),
                  flush=True)
    finally:
        run.close(keep_logs=failed > 0)
    for what, figure in run.figures.items():
        print("figure: %s: %s" % (what, figure))
    print("cell %s: %d checks passed, %d left out, in %.0f s" % (cell.name, passed, len(left_out),
                                                                time.monotonic() - began))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0
