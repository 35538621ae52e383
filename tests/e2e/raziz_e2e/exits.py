"""The two ways out, the close box and File > Exit: status 0, the window gone at once, the tone fading out
without a click."""
import time

from .check import check, expect, heard
from .steps import ready


def fades_out(run, mark):
    """The tone ends in the program's fade, not in a cut."""
    run.recording.wait_ms(200)
    problem = run.ear.ending(mark - 100)
    end = run.ear.last_sound_ms()
    expect(end > mark, "no sound after the exit began")
    expect(problem is None, "the tone stopped dead: %s" % problem)
    problem = run.ear.clicks(end - 40, end + 40)
    expect(problem is None, "the exit clicks: %s" % problem)


# The window goes while its tone fades: within the tenth of a second in which an answer still feels
# immediate, however long the sound output takes to close.
GONE_MS = 100


def gone_at_once(run, app, path, timed, untimed):
    """Takes the exit path, timing the window's leaving where the desktop can (window_timing), and the
    process's end after it."""
    if "window_timing" not in run.desktop.capabilities:
        untimed()
        app.exited_with(0)
        return
    ms = timed()
    window_gone = time.monotonic()
    run.figures["window gone after %s" % path] = "%.1f ms" % ms if ms is not None else "not within 2 s"
    expect(ms is not None and ms <= GONE_MS, "the window stayed %s after %s" %
           ("%.1f ms" % ms if ms is not None else "2 s and more", path))
    app.exited_with(0)
    # The fade still plays after the window has gone; what the process waits for beyond it is only cost.
    run.figures["process ended after the window, %s" % path] = "%.0f ms" % ((time.monotonic() - window_gone) * 1000)


@check("the close box ends the program with status 0, the window gone at once, the tone fading out without "
       "a click")
def close_box_exit(run):
    app = ready(run)
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    mark = run.recording.ms()
    gone_at_once(run, app, "the close box", lambda: run.desktop.close_box_timed(app.window),
                 lambda: run.desktop.close_box(app.window))
    heard(run.ear.silence(), "not silent after the exit")
    fades_out(run, mark)


@check("File > Exit ends the program with status 0, the window gone at once, the tone fading out without a "
       "click")
def exit_item(run):
    app = ready(run)
    app.press(0)
    heard(run.ear.alone(500, 0.2), "500 Hz did not sound")
    mark = run.recording.ms()
    gone_at_once(run, app, "File > Exit", lambda: run.desktop.open_menu_item_timed(app.window, 3),
                 lambda: app.open_menu(3))
    heard(run.ear.silence(), "not silent after the exit")
    fades_out(run, mark)
