"""Help and About: opened with the icon, holding the main window still while they run, closed by OK, their
close box or a link, and the keyboard back in the main window once they close."""
from .check import CheckFailed, check, expect, heard
from .processes import wait_for
from .steps import leave_clean, open_dialog, ready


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
