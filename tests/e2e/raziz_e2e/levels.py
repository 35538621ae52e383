"""A band's level: set by the slider's keys, by the mouse, by a screen reader and by the level field, heard at
that level, with the slider and the field following each other."""
from .check import check, heard
from .steps import LEVEL_UNIT, a11y, field_is, field_reader, ready, slider_is, wait_equal


def percent_shown(slider_value):
    """The level field's whole percent for a slider value."""
    level = slider_value / LEVEL_UNIT
    return 0 if level < 0.02 else int(min(level, 1.0) * 100)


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
