"""The keyboard in the main window: Enter in a field, F6 from strip to strip, a clicked lamp handing Tab and
Enter on, Escape doing nothing, Tab kept inside a strip."""
from .check import check, expect, heard
from .steps import a11y, leave_clean, open_dialog, ready


@check("Enter in a strip's field presses its tone button", needs={"keys"})
def enter_in_field(run):
    app = ready(run)
    app.click(0, "frequency")
    run.desktop.press_keys("Return")
    heard(run.ear.alone(500, 0.2), "Enter in the frequency field did not switch 500 Hz on")
    if "screenshots" in run.desktop.capabilities:
        app.expect_lamp(0, "red")
    app.click(0, "level")
    run.desktop.press_keys("Return")
    heard(run.ear.silence(), "Enter in the level field did not switch it off")
    if "screenshots" in run.desktop.capabilities:
        app.expect_lamp(0, "green")
    leave_clean(run)


@check("F6 takes the keyboard from strip to strip: eight from the 500 Hz field reach 3150 Hz, one more wraps",
       needs={"keys"})
def f6_between_strips(run):
    app = ready(run)
    last = len(run.layout.main.strips) - 1
    app.click(0, "frequency")
    run.desktop.press_keys(*["F6"] * last)
    if a11y(run):
        focus = run.a11y.focused()
        expect(focus is not None and focus[:2] == ("push button", app.strip(last).tone.name),
               "F6 x%d from the 500 Hz field went to %s" % (last, focus))
    run.desktop.press_keys("Return")
    heard(run.ear.alone(app.strip(last).hz, 0.2), "Enter after F6 x%d did not switch 3150 Hz on" % last)
    if "screenshots" in run.desktop.capabilities:
        app.expect_lamp(last, "red")
    # The focus stays on that tone button; the next F6 wraps round to the first strip's.
    run.desktop.press_keys("Return", "F6", "Return")
    heard(run.ear.alone(app.strip(0).hz, 0.2), "F6 from the last strip did not wrap round to 500 Hz")
    run.desktop.press_keys("Return", "shift+F6", "Return")
    heard(run.ear.alone(app.strip(last).hz, 0.2), "Shift+F6 from the first strip did not wrap back to 3150 Hz")
    run.desktop.press_keys("Return")
    heard(run.ear.silence(), "not silent")
    leave_clean(run)


@check("a clicked lamp hands Tab and Enter to its strip: Tab goes on to the tone button, Enter presses it",
       needs={"keys", "pointer"})
def lamp_hands_keys_on(run):
    app = ready(run)
    hz = app.strip(2).hz
    app.click(2, "lamp")
    run.desktop.press_keys("Return")
    heard(run.ear.alone(hz, 0.2), "Enter on the lamp did not press the strip's tone button")
    app.click(2, "lamp")
    run.desktop.press_keys("Tab")
    if a11y(run):
        focus = run.a11y.focused()
        expect(focus is not None and focus[:2] == ("push button", app.strip(2).tone.name),
               "Tab from the lamp went to %s" % (focus,))
    run.desktop.press_keys("space")  # the focused tone button
    heard(run.ear.silence(), "Tab from the lamp did not reach the tone button")
    leave_clean(run)


@check("Escape does nothing, in a field, on a tone button or in Help", needs={"keys", "pointer"})
def escape_does_nothing(run):
    app = ready(run)
    app.click(1, "frequency")
    run.desktop.press_keys("Escape")
    app.press(1)  # on, with the focus on the tone button
    run.desktop.press_keys("Escape")
    heard(run.ear.alone(app.strip(1).hz, 0.2), "Escape changed what is heard")
    dialog, dialog_layout = open_dialog(run, app, 1)
    run.desktop.press_keys("Escape")
    app.pause(0.3)
    expect(len(app.windows()) == 2, "Escape closed Help")
    run.desktop.raise_window(dialog)
    run.desktop.click_control(dialog, dialog_layout.control("OK"))
    expect(app.wait_windows(1), "OK did not close Help")
    app.press(1)
    heard(run.ear.silence(), "not silent")
    leave_clean(run)


@check("Tab stays inside a strip and rests on its slider", needs={"keys", "accessibility"})
def tab_stays_in_strip(run):
    app = ready(run)
    strip = app.strip(3)
    panel = run.a11y.must(strip.panel.name)
    left, _, width, _ = run.a11y.extents(panel)
    app.click(3, "frequency")
    focus = None
    for i in range(1, 7):
        run.desktop.press_keys("Tab")
        focus = run.a11y.focused()
        expect(focus is not None and focus[2] is not None and left <= focus[2][0] < left + width,
               "Tab %d went to %s, outside strip %s (x %d..%d)" % (i, focus, strip.hz, left, left + width))
    expect(focus[:2] == ("slider", strip.slider.name), "ended on %s, not the slider" % (focus,))
    leave_clean(run)
