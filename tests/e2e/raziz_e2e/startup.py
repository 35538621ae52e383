"""Start-up and the main window: it starts painted, stands where it asks with its icon and its menu entry's
name, is silent with every lamp green, and says what is wrong with its command line or its display."""
import subprocess

from .check import CheckFailed, check, expect, heard
from .processes import wait_for
from .steps import leave_clean, ready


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
