"""The end-to-end scenario: what a user does with the program and what must follow, written once for every
desktop and sound server. Each check starts from the state it needs: a fresh program where that is cheap,
or the program a previous check left in exactly that state (run.clean says so)."""
import time

from .app import CheckFailed, expect, heard
from .desktop import Unsupported
from .check import check
from .processes import wait_for

LEVEL_UNIT = 199.92  # slider value 200 is full scale


def ready(run):
    """A running program in its start-up state, reused when the last check left it so."""
    if run.app is not None and run.app.running() and getattr(run, "clean", False):
        run.clean = False
        return run.app
    run.clean = False
    return run.fresh()


def leave_clean(run):
    run.clean = True


def a11y(run):
    return run.a11y if "accessibility" in run.desktop.capabilities else None


def wait_equal(read, wanted, timeout, what):
    seen = wait_for(lambda: read() == wanted, timeout)
    if not seen:
        raise CheckFailed("%s is %r, wanted %r" % (what, read(), wanted))


def field_is(run, name, text, timeout=3):
    wait_equal(lambda: run.a11y.text(name), text, timeout, name)


def slider_is(run, name, value, timeout=3):
    """The slider's value as a screen reader reads it: the level the field shows, 0 to 100."""
    wait_equal(lambda: round(run.a11y.value(name)), value, timeout, name)


def percent_shown(slider_value):
    """The level field's whole percent for a slider value."""
    level = slider_value / LEVEL_UNIT
    return 0 if level < 0.02 else int(min(level, 1.0) * 100)


def tone_reader(run, name):
    """Reads a tone button as this desktop's screen reader hears it: "on" while pressed, else "off"."""
    if a11y(run):
        def read():
            states = run.a11y.must(name, "push button").getState()
            pressed = states.contains(run.a11y.pyatspi.STATE_PRESSED)
            checked = states.contains(run.a11y.pyatspi.STATE_CHECKED)
            return "on" if pressed and checked else "off" if not (pressed or checked) else "pressed %s, checked %s" % (
                pressed, checked)
        return read
    if "msaa" in run.desktop.capabilities:
        return lambda: "on" if run.desktop.accessible_pressed(name) else "off"
    raise Unsupported("%s has no screen reader" % run.desktop.name)


def level_reader(run, name):
    """Reads a level slider as this desktop's screen reader hears it."""
    if a11y(run):
        return lambda: round(run.a11y.value(name))
    if "msaa" in run.desktop.capabilities:
        return lambda: int(run.desktop.accessible_value(name) or -1)
    raise Unsupported("%s has no screen reader" % run.desktop.name)


def field_reader(run, name):
    """Reads a text field as this desktop's screen reader does."""
    if a11y(run):
        return lambda: run.a11y.text(name)
    if "msaa" in run.desktop.capabilities:
        return lambda: run.desktop.accessible_value(name)
    raise Unsupported("%s has no screen reader to read a field with" % run.desktop.name)


# --- start-up and the main window ---------------------------------------------------------------------

@check("starts and shows its window, all nine strips painted")
def starts(run):
    run.fresh()
    if "screenshots" in run.desktop.capabilities:
        run.shot("main-window")
        run.keep("main-window")
    leave_clean(run)


@check("the client area holds the layout below the menu bar")
def client_area_holds_layout(run):
    app = ready(run)
    w, h = run.desktop.client_size(app.window)
    ew, eh = (round(v * run.desktop.layout_scale) for v in run.layout.main.extent)
    run.figures["main client area"] = "%d x %d, the layout needs %d x %d" % (w, h, ew, eh)
    expect(w >= ew and h >= eh, "client area %d x %d, the layout needs %d x %d" % (w, h, ew, eh))
    leave_clean(run)


@check("the main window's frame stands where the program asks", needs={"positions"})
def main_frame_placed(run):
    app = ready(run)
    x, y, w, h = run.desktop.frame_rect(app.window)
    fx, fy, fw, fh = (run.desktop.to_screen(v) for v in run.layout.main.frame)
    expect((x, y) == (fx, fy), "frame at (%d, %d), asked for (%d, %d)" % (x, y, fx, fy))
    if run.desktop.frames_sized_by_program:
        expect((w, h) == (fw, fh), "frame %d x %d, asked for %d x %d" % (w, h, fw, fh))
    leave_clean(run)


@check("the main window shows the program's icon", needs={"icon"})
def main_icon(run):
    app = ready(run)
    problem = run.desktop.has_icon(app.window)
    expect(problem is None, problem)
    leave_clean(run)


@check("the window names its menu entry: app_id, WM_CLASS and StartupWMClass are the entry's name",
       left_out={"wine": "a Windows window has no menu-entry name"})
def names_its_menu_entry(run):
    entry, startup_class = run.menu_entry()
    expect(startup_class == entry, "the menu entry %s.desktop has StartupWMClass=%s" % (entry, startup_class))
    app = run.fresh(env=run.desktop.identity_env())
    seen = run.desktop.app_identity(app.window, app.process)
    run.figures["identity"] = ", ".join("%s %s" % kv for kv in sorted(seen.items()))
    wrong = {what: name for what, name in seen.items() if name != entry}
    expect(not wrong, "the menu entry is %s.desktop, the window says %s" % (entry, wrong))
    # Not reused: a client printing its every request is not the program the next check wants.
    run.end_program()


@check("an unknown option is named in one line on standard error and the program starts as usual",
       needs={"linux"})
def unknown_option(run):
    app = run.fresh(args=["--no-such-option"])
    warnings = [line for line in app.process.log_text().splitlines() if "--no-such-option" in line]
    expect(warnings == ["raziz: ignoring unknown option '--no-such-option'; see --help"],
           "the program said: %s" % (app.process.log_text()[-1000:] or "nothing"))
    expect(app.running(), "the program ended")
    run.end_program()


@check("without a display it says so and ends with status 1", needs={"linux"})
def no_display(run):
    env = run.work.environment(dict(run.program_env(), DISPLAY=None, WAYLAND_DISPLAY=None))
    import subprocess
    done = subprocess.run([str(run.program)], env=env, cwd=run.launch_folder(), capture_output=True, text=True,
                          timeout=10, start_new_session=True)
    expect(done.returncode == 1 and "cannot open a display" in done.stderr,
           "status %d, said: %s" % (done.returncode, done.stderr.strip()))


@check("silent at start, all nine lamps green")
def silent_and_green(run):
    app = ready(run)
    heard(run.ear.silence(), "not silent")
    if "screenshots" in run.desktop.capabilities:
        # Under load wine may show the window before every strip's pixels are on the screen.
        if not wait_for(lambda: app.lamps("start") == ["green"] * 9, 10, interval=0.2):
            raise CheckFailed("lamps: %s" % app.lamps("start"))
    leave_clean(run)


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


for _band, _hz in enumerate((500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150)):
    check("band %d Hz: on at level 0.2 with a red lamp, off with a green one" % _hz)(band_toggle(_band))


# --- typing, keys and the slider ----------------------------------------------------------------------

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


@check("slider keys (Home, End, Up, Down) set the level heard and the level field; Tab stays on the slider",
       needs={"keys"})
def slider_keys(run):
    app = ready(run)
    field = app.strip(3).level.name
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    app.click(3, "frequency")
    run.desktop.press_keys("Tab", "Tab", "Tab", "Tab")  # level field, SQUARE, TRIANGLE, slider
    run.desktop.press_keys("Home")
    heard(run.ear.alone(1000, 1.0), "Home did not give full level")
    if a11y(run):
        field_is(run, field, "100")
    run.desktop.press_keys("End")
    heard(run.ear.silence(), "End did not silence it")
    if a11y(run):
        field_is(run, field, "0")
    run.desktop.press_keys("Up", "Up", "Up", "Up")  # value 5
    heard(run.ear.alone(1000, round(5 / LEVEL_UNIT, 5)), "Up x4 did not give value 5")
    if a11y(run):
        field_is(run, field, "2")
    run.desktop.press_keys("Tab")  # alone in its well: the focus stays on the slider
    run.desktop.press_keys("Down")
    heard(run.ear.alone(1000, round(4 / LEVEL_UNIT, 5)), "Tab then Down did not lower the slider to 4")


def thumb_point(run, app, band, value):
    """Screen point of the middle of the slider's thumb at value."""
    strip = app.strip(band)
    x, y, w, h = strip.slider.rect
    low, high = strip.slider_range
    top, bottom = run.desktop.slider_insets
    dy = top + (high - value) / (high - low) * (h - top - bottom)
    return run.desktop.control_point(app.window, strip.slider, None, dy)


@check("slider mouse (drag, click in the groove) sets the level heard", needs={"pointer"})
def slider_mouse(run):
    app = ready(run)
    strip = app.strip(3)
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    x, y = thumb_point(run, app, 3, strip.slider_value)
    top_x, top_y = run.desktop.control_point(app.window, strip.slider, None, 0)
    run.desktop.drag(x, y, x, top_y - 40)
    heard(run.ear.alone(1000, 1.0), "dragging the thumb to the top did not give full level")
    if a11y(run):
        slider_is(run, strip.slider.name, 100)
        field_is(run, strip.level.name, "100")
    # A click in the groove below the thumb pages down.
    app.click(3, "slider", None, strip.slider.rect[3] * 0.75)
    page = run.desktop.page_down_from_top
    if a11y(run):
        slider_is(run, strip.slider.name, percent_shown(page))
    heard(run.ear.alone(1000, round(page / LEVEL_UNIT, 5)), "the click in the groove did not page down to %d" % page)


@check("after the level field sets 150, a click on the slider's thumb makes the field read 100",
       needs={"pointer", "keys"})
def thumb_after_out_of_range_field(run):
    app = ready(run)
    strip = app.strip(3)
    read = field_reader(run, strip.level.name)
    app.replace_text(3, "level", "150")
    wait_equal(read, "150", 3, strip.level.name)
    app.pause(0.3)
    # The thumb stands at the top; the slider's last value is 301 until its next notification.
    run.desktop.click(*thumb_point(run, app, 3, strip.slider_range[1]))
    wait_equal(read, "100", 3, strip.level.name + " after the click on the thumb")
    app.press(3)
    heard(run.ear.alone(1000, 1.0), "not heard at full level")
    app.press(3)
    heard(run.ear.silence(), "not silent")


@check("a screen reader moves a slider: the level heard and the level field follow", needs={"accessibility"})
def slider_by_screen_reader(run):
    app = ready(run)
    strip = app.strip(3)
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    # It asks in the field's percent; the thumb goes as far along the slider's 1..200.
    for asked, value in ((100, 200), (50, 101)):
        run.a11y.set_value(strip.slider.name, asked)
        heard(run.ear.alone(1000, round(min(value / LEVEL_UNIT, 1.0), 5)), "slider at %d not heard" % value)
        field_is(run, strip.level.name, str(asked))
        slider_is(run, strip.slider.name, asked)
    app.press(3)
    heard(run.ear.silence(), "not silent")


@check("the level field sets the level heard and moves the slider, whose move stays silent")
def level_field(run):
    app = ready(run)
    strip = app.strip(3)
    app.press(3)
    heard(run.ear.alone(1000, 0.2), "1000 Hz did not sound")
    app.replace_text(3, "level", "50")
    heard(run.ear.alone(1000, 0.49995), "level 50 not heard")
    if a11y(run):
        slider_is(run, strip.slider.name, 50)
        # 150 puts the thumb past its top end; the program's own move of the slider must not come back as a
        # slider action, which would rewrite the field to 100. A screen reader hears the slider at its top.
        app.replace_text(3, "level", "150")
        slider_is(run, strip.slider.name, 100)
        app.pause(0.3)
        field_is(run, strip.level.name, "150", timeout=0)
        app.replace_text(3, "level", "50")
    app.press(3)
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


# --- Help and About -----------------------------------------------------------------------------------

def open_dialog(run, app, which):
    """Opens Help (1) or About (2) from the File menu; returns (window, its layout) once it stands where the
    program asked and shows its OK button."""
    dialog_layout = run.layout.help if which == 1 else run.layout.about
    app.open_menu(which)
    dialog = app.other_window()
    if "positions" in run.desktop.capabilities:
        fx, fy = (run.desktop.to_screen(v) for v in dialog_layout.frame[:2])
        if not wait_for(lambda: run.desktop.frame_rect(dialog)[:2] == (fx, fy), 5):
            raise CheckFailed("the dialog's frame is at %s, not at (%d, %d)" % (run.desktop.frame_rect(dialog)[:2], fx, fy))
    if a11y(run):
        expect(wait_for(lambda: run.a11y.showing("push button", "OK"), 5), "the dialog shows no OK button")
    return dialog, dialog_layout


def swallows_presses(run, app, dialog, name):
    if "screenshots" in run.desktop.capabilities:
        run.shot(name)
        run.keep(name)
    if "icon" in run.desktop.capabilities:
        problem = run.desktop.has_icon(dialog)
        expect(problem is None, "(the %s window) %s" % (name, problem))
    app.press(6)  # swallowed while the dialog runs
    app.click(6, "square")
    app.pause(0.3)  # give a wrongly handled press time to be heard
    heard(run.ear.silence(), "a press on the main window was acted on")


@check("Help opens with the icon, swallows presses on the main window and closes by OK")
def help_dialog(run):
    app = ready(run)
    dialog, dialog_layout = open_dialog(run, app, 1)
    swallows_presses(run, app, dialog, "help")
    run.desktop.raise_window(dialog)  # the clicks on the main window raised it above the dialog
    run.desktop.click_control(dialog, dialog_layout.control("OK"))
    expect(app.wait_windows(1), "OK did not close Help")
    # The box clicked meanwhile stays as it was, the sound unchanged.
    app.click(6, "square")
    app.press(6)
    heard(run.ear.alone(2000, 0.2), "2000 Hz is not a sine at 0.2 after Help")
    app.press(6)
    heard(run.ear.silence(), "not silent")


@check("About opens with the icon, swallows presses and closes by its close box, opening nothing")
def about_dialog(run):
    app = ready(run)
    dialog, _ = open_dialog(run, app, 2)
    swallows_presses(run, app, dialog, "about")
    run.desktop.raise_window(dialog)
    run.desktop.close_box(dialog)
    expect(app.wait_windows(1), "the close box did not close About")
    expect(app.running(), "the program ended")
    expect(not run.opened(), "an address was opened: %s" % run.opened())


@check("an About link hands exactly one address to the desktop's handler and closes About")
def about_link(run):
    app = ready(run)
    before = len(run.opened())
    dialog, dialog_layout = open_dialog(run, app, 2)
    link = dialog_layout.links()[-1]
    run.desktop.click_control(dialog, link)
    expect(wait_for(lambda: len(run.opened()) > before, 10), "no address reached the handler")
    expect(app.wait_windows(1), "About stayed open")
    app.pause(0.5)  # a second address would come now
    expect(run.opened()[before:] == [link.address], "opened: %s, wanted %s" % (run.opened()[before:], link.address))
    leave_clean(run)


@check("the main window's close box with Help open closes only Help")
def main_close_box_with_help(run):
    app = ready(run)
    open_dialog(run, app, 1)
    run.desktop.close_box(app.window)
    expect(app.wait_windows(1), "Help stayed")
    expect(app.running(), "the program ended")
    expect([w.id for w in app.windows()] == [app.window.id], "the main window went")
    leave_clean(run)


@check("when Help or About closes, the keyboard goes to the main window at once", needs={"keys"})
def keyboard_back_after_dialogs(run):
    app = ready(run)
    for which, name in ((1, "Help"), (2, "About")):
        dialog, dialog_layout = open_dialog(run, app, which)
        run.desktop.click_control(dialog, dialog_layout.control("OK"))
        expect(app.wait_windows(1), "OK did not close %s" % name)
        if not wait_for(lambda: run.desktop.keyboard_window() == app.window.id, 3):
            raise CheckFailed("after %s the keyboard goes to window %s, not the main window %s"
                              % (name, run.desktop.keyboard_window(), app.window.id))
        if "msaa" in run.desktop.capabilities:
            focus = run.desktop.win32_focus()
            expect(focus.get("active") == app.layout.main.title and focus.get("focus", [""])[0] == "RazizWindow",
                   "after %s: %s" % (name, focus))
    leave_clean(run)


# --- a screen reader ----------------------------------------------------------------------------------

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


# --- the two ways out ---------------------------------------------------------------------------------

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


# The press's own time and the recorder's hand-over (up to 50 ms a fragment) vary from press to press.
FIRST_CHANGE_SLACK_MS = 100


# The sound stream kept fed, what the program opens, then the recording of all that was heard, last.
from . import underruns  # noqa: E402,F401
from . import security  # noqa: E402,F401
from . import sinks  # noqa: E402,F401
from . import windows_output  # noqa: E402,F401
from . import whole_recording  # noqa: E402,F401
from . import faults  # noqa: E402,F401
from . import purity  # noqa: E402,F401
from . import screens  # noqa: E402,F401
