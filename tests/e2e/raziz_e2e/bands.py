"""Each band as a user plays it: on and off with its lamp, its frequency typed while it sounds, its waveform,
several at once, a double click, and the first band switched on as soon as the window shows."""
from .check import check, expect, heard
from .processes import wait_for
from .steps import a11y, leave_clean, ready

BAND_HZ = (500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150)
# The press's own time and the recorder's hand-over (up to 50 ms a fragment) vary from press to press.
FIRST_CHANGE_SLACK_MS = 100


def band_toggle(band):
    def toggle(run):
        app = ready(run)
        hz = app.strip(band).hz
        app.press(band)
        heard(run.ear.alone(hz, 0.2), "not %d Hz alone at 0.2" % hz)
        if "screenshots" in run.desktop.capabilities:
            app.expect_lamp(band, "red")
        app.press(band)
        heard(run.ear.silence(), "not silent after the second press")
        if "screenshots" in run.desktop.capabilities:
            app.expect_lamp(band, "green")
        leave_clean(run)
    toggle.__name__ = "band_%d" % band
    return toggle


# One check a band, band_0 (500 Hz) to band_8 (3150 Hz).
TOGGLES = [check("band %d Hz: on at level 0.2 with a red lamp, off with a green one" % hz)(band_toggle(band))
           for band, hz in enumerate(BAND_HZ)]


@check("typed frequencies are heard keystroke by keystroke, and the button's caption follows")
def typed_frequency(run):
    app = ready(run)
    app.replace_text(0, "frequency", "750")
    if a11y(run):
        expect(wait_for(lambda: run.a11y.showing("push button", "750"), 3), "the button caption did not follow")
    app.press(0)
    heard(run.ear.alone(750, 0.2), "not 750 Hz")
    # While it sounds, each keystroke retunes it: 1, 12, 125, 1250.
    if "keys" in run.desktop.capabilities:
        # Retuning through an empty field (silence) and 1 or 7 Hz steps the waveform: the program's own
        # clicks, known and reported, not judged by the session's recording check.
        start = run.recording.ms()
        app.click(0, "frequency")
        run.desktop.press_keys("ctrl+a", "BackSpace")
        run.desktop.type_text("1250")
        heard(run.ear.alone(1250, 0.2), "not 1250 Hz after typing it")
        app.replace_text(0, "frequency", "750")  # through 7 and 75 Hz
        heard(run.ear.alone(750, 0.2), "not 750 Hz again")
        run.excused.append((start, run.recording.ms()))
    app.press(0)
    heard(run.ear.silence(), "not silent")


@check("square and triangle are heard on the next press, with their harmonic series")
def waveforms(run):
    app = ready(run)
    b, hz = 4, app.strip(4).hz
    ear = run.ear
    app.click(b, "square")
    heard(ear.silence(), "ticking SQUARE made a sound")
    app.press(b)
    heard(ear.hear("--harmonic", "%d:3:0.33333" % hz, "--harmonic", "%d:5:0.2" % hz, "--harmonic", "%d:2:0" % hz),
          "no square wave")
    app.click(b, "triangle")  # takes effect on the next press only
    heard(ear.hear("--harmonic", "%d:3:0.33333" % hz, "--harmonic", "%d:5:0.2" % hz), "changed before the next press")
    app.press(b)
    heard(ear.silence(), "not silent")
    app.press(b)
    heard(ear.hear("--harmonic", "%d:3:0.11111" % hz, "--harmonic", "%d:5:0.04" % hz, "--harmonic", "%d:2:0" % hz),
          "no triangle wave")
    app.press(b)
    heard(ear.silence(), "not silent")
    app.click(b, "triangle")  # both boxes clear: a sine again
    app.press(b)
    heard(ear.alone(hz, 0.2), "not a sine again")
    app.press(b)
    heard(ear.silence(), "not silent")
    leave_clean(run)


@check("several bands sound at once, their lamps red")
def several_bands(run):
    app = ready(run)
    bands = (2, 5, 8)
    for b in bands:
        app.press(b)
    heard(run.ear.tones(*[(app.strip(b).hz, 0.2) for b in bands]), "not the three bands")
    if "screenshots" in run.desktop.capabilities:
        lamps = app.lamps("several")
        run.keep("several")
        expect(all(lamps[b] == "red" for b in bands), "lamps: %s" % lamps)
    for b in bands:
        app.press(b)
    heard(run.ear.silence(), "not silent")
    leave_clean(run)


@check("a double click on a tone button counts as two clicks, a triple click as three", needs={"pointer"})
def double_click_is_two(run):
    app = ready(run)
    strip = app.strip(5)
    point = run.desktop.control_point(app.window, strip.tone)
    run.desktop.double_click(*point)
    app.pause(0.5)
    heard(run.ear.silence(), "a double click left the band sounding")
    if "screenshots" in run.desktop.capabilities:
        app.expect_lamp(5, "green")
    run.desktop.double_click(*point, clicks=3)
    heard(run.ear.alone(strip.hz, 0.2), "a triple click did not leave the band sounding")
    app.press(5)
    heard(run.ear.silence(), "not silent")
    leave_clean(run)


@check("a band switched on as soon as the window shows sounds as soon as one switched on later")
def first_change_at_once(run):
    # Both delays carry the click's own time and the recorder's; what the program adds to the first is what
    # is left between them. A queue filled before it was counted once held the first back 200 ms. The button
    # is found before the click is timed: on Wayland that search goes over the accessibility bus, and took
    # some 50 ms longer in a fresh program.
    app = run.fresh()
    delays = []
    for _ in range(2):
        click = run.desktop.control_clicker(app.window, app.strip(3).tone)
        mark = run.recording.ms()
        click()
        heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
        delays.append(run.ear.first_sound_ms(mark) - mark)
        app.press(3)
        heard(run.ear.silence(), "1000 Hz went on sounding")
    first, later = delays
    run.figures["a band switched on at once, and later (from the click, its own time and the recorder's included)"] = (
        "%d ms, %d ms" % (first, later))
    expect(first <= later + FIRST_CHANGE_SLACK_MS,
           "the band switched on at once sounded %d ms after the press, one switched on later %d ms" % (first, later))
