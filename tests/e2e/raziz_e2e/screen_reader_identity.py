"""What a screen reader meets of the program as a whole: the application's name it announces, and the way out
through an accessible action, taken with criticals fatal as a distribution's tester runs programs."""
from .check import check, expect
from .processes import wait_for
from .steps import FATAL_CRITICALS, choose_exit_by_screen_reader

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


@check("a screen reader announces the application as \"Raziz\"; its windows keep the desktop id",
       needs={"accessibility"})
def spoken_application_name(run):
    entry, _ = run.menu_entry()
    app = run.fresh(env=run.desktop.identity_env())
    pid = app.process.pid
    ours = wait_for(lambda: [name for name, p in applications(run) if p == pid], 10)
    run.figures["application on the accessibility bus"] = ", ".join(ours or ["none"])
    expect(ours == [SPOKEN_NAME], "the program's application on the accessibility bus is named %s, wanted %r; "
           "all: %s" % (ours, SPOKEN_NAME, applications(run)))
    seen = run.desktop.app_identity(app.window, app.process)
    wrong = {what: name for what, name in seen.items() if name != entry}
    expect(not wrong, "the windows' identity left the desktop id %s: %s" % (entry, wrong))
    # Not reused: a client printing its every request is not the program the next check wants.
    run.end_program()


@check("File > Exit taken by a screen reader's action ends the program with status 0, criticals fatal",
       needs={"accessibility"})
def exit_by_screen_reader(run):
    app = run.fresh(env=FATAL_CRITICALS)
    choose_exit_by_screen_reader(run)
    app.exited_with(0)
    run.end_program()
