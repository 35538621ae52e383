"""A screen reader: it finds every control by name, presses a tone button, hears whether a band sounds and
the slider's level; on Windows it finds the controls by the names they have on Linux."""
from .check import check, expect, heard
from .steps import leave_clean, level_reader, ready, tone_reader, wait_equal


@check("a screen reader finds the buttons, fields, boxes and sliders by name and presses a tone button",
       needs={"accessibility"})
def screen_reader(run):
    app = ready(run)
    strips = run.layout.main.strips
    a = run.a11y
    present = {(o.getRoleName(), o.name) for o in a.walk()}
    for part in ("tone", "frequency", "level", "slider", "square", "triangle"):
        for s in strips:
            c = getattr(s, part)
            expect((c.role, c.name) in present, "no %s named %r; the tree:\n%s" % (c.role, c.name, a.dump()))
    tone = strips[7].tone
    a.press(tone.name)
    heard(run.ear.alone(strips[7].hz, 0.2), "the screen reader's press was not heard")
    if "screenshots" in run.desktop.capabilities:
        app.expect_lamp(7, "red")
    a.press(tone.name)
    heard(run.ear.silence(), "not silent")
    leave_clean(run)


@check("a screen reader hears whether a band sounds, and the slider at the level the field shows (0 to 100)")
def screen_reader_hears_state(run):
    app = ready(run)
    strip = app.strip(6)
    tone, level = tone_reader(run, strip.tone.name), level_reader(run, strip.slider.name)
    wait_equal(tone, "off", 3, "the 2000 Hz tone button at start-up")
    wait_equal(level, 50, 3, "the 2000 Hz slider at start-up")
    app.press(6)
    heard(run.ear.alone(2000, 0.2), "2000 Hz did not sound")
    wait_equal(tone, "on", 3, "the sounding 2000 Hz tone button")
    # The field's percent, not the slider's 1..200; past 100 the slider stands at its top.
    for text, heard_level, read in (("75", 0.74993, 75), ("150", None, 100), ("50", 0.49995, 50)):
        app.replace_text(6, "level", text)
        if heard_level:
            heard(run.ear.alone(2000, heard_level), "level %s not heard" % text)
        wait_equal(level, read, 3, "the slider after the field's %s" % text)
    app.press(6)
    heard(run.ear.silence(), "not silent")
    wait_equal(tone, "off", 3, "the silent 2000 Hz tone button")
    leave_clean(run)


@check("a Windows screen reader finds every strip's controls by the names they have on Linux", needs={"msaa"})
def msaa_names(run):
    ready(run)
    names = {name for role, name, value, states in run.desktop.accessible_objects()}
    missing = [c.name for s in run.layout.main.strips
               for c in (s.panel, s.tone, s.frequency, s.level, s.slider, s.square, s.triangle) if c.name not in names]
    expect(not missing, "no object named %s; the names seen: %s" % (missing, sorted(names)))
    leave_clean(run)
