"""What a screen reader meets of the program as a whole: the application's name it announces, and the way out
through an accessible action, taken with criticals fatal as a distribution's tester runs programs."""
from .check import check, expect
from .processes import wait_for
from .steps import FATAL_CRITICALS, choose_exit_by_screen_reader, leave_clean, ready

# What people hear when they switch to the program; the desktop id stays the windows' and the menu entry's.
SPOKEN_NAME = "Raziz"


def applications(run):
    """(name, process id) of every application on the cell's accessibility bus."""
    a11y = run.a11y
    a11y.application()  # lets the cache take in what the programs sent
    desktop = a11y.pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None:
            try:
                found.append((app.name, app.get_process_id()))
            except Exception:  # an application that went away while being asked
                continue
    return found


@check("a screen reader announces the application as \"Raziz\"", needs={"accessibility"})
def spoken_application_name(run):
    # The windows keep the desktop id as their app_id and WM_CLASS: startup.names_its_menu_entry holds that.
    app = ready(run)
    pid = app.process.pid
    ours = wait_for(lambda: [name for name, p in applications(run) if p == pid], 10)
    run.figures["application on the accessibility bus"] = ", ".join(ours or ["none"])
    expect(ours == [SPOKEN_NAME], "the program's application on the accessibility bus is named %s, wanted %r; "
           "all: %s" % (ours, SPOKEN_NAME, applications(run)))
    leave_clean(run)


@check("File > Exit taken by a screen reader's action ends the program with status 0, criticals fatal",
       needs={"accessibility"})
def exit_by_screen_reader(run):
    app = run.fresh(env=FATAL_CRITICALS)
    choose_exit_by_screen_reader(run)
    app.exited_with(0)
    run.end_program()
