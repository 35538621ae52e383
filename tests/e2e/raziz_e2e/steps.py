"""What the checks share: a program in its start-up state and leaving it so, a dialog opened, controls read
as a screen reader reads them, and the machine's own stalls and waits for a core. Check modules import these;
never each other."""
from .check import CheckFailed, expect
from .desktop import Unsupported
from .processes import wait_for

LEVEL_UNIT = 199.92  # slider value 200 is full scale
# Held this long, a real-time thread means PipeWire's own graph thread may have been held as long: a quantum
# or two gone, through no fault of the program's.
GRAPH_STALL_MS = 15


# --- the program's state between checks -------------------------------------------------------------------

def ready(run):
    """A running program in its start-up state, reused when the last check left it so."""
    if run.app is not None and run.app.running() and run.clean:
        run.clean = False
        return run.app
    run.clean = False
    return run.fresh()


def leave_clean(run):
    """Says the program is back in its start-up state: the next check may take it as it is."""
    run.clean = True


# --- Help and About --------------------------------------------------------------------------------------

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


# --- leaving through a screen reader --------------------------------------------------------------------

# How a distribution's tester runs programs: a critical aborts the program instead of only being printed.
FATAL_CRITICALS = {"G_DEBUG": "fatal-criticals"}


def choose_exit_by_screen_reader(run):
    """Chooses File > Exit by the item's accessible action, the File menu left closed."""
    menu = run.a11y.by_name("File", "menu")
    expect(menu is not None, "no File menu on the accessibility bus")
    items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    items = [item for item in items if item is not None and item.name == "Exit"]
    expect(len(items) == 1, "the File menu holds %d items named Exit" % len(items))
    actions = items[0].queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    expect("click" in names, "Exit has no click action, only %s" % names)
    actions.doAction(names.index("click"))


# --- what a screen reader reads ----------------------------------------------------------------------------

def a11y(run):
    """The accessibility bus's view of the program, or None where the desktop has none."""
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


# --- the machine under the run -----------------------------------------------------------------------------

def stalls(run):
    """(ms of the recording, ms late) of each time the machine held a real-time thread run.stall_ms or more
    past its wake-up while this recording ran. A reading of the recording is taken first: a stall after the
    last one would otherwise fall outside the readings and go unmapped (a check that ends in a pause)."""
    run.recording.ms()
    found = []
    for line in run.stall_watch.log_text().splitlines():
        try:
            t, _, late = (float(x) for x in line.split())
        except ValueError:
            continue
        at = run.recording.ms_at(t)
        if at is not None:
            found.append((at, late))
    return found


def graph_stalls(run, since):
    """How late (ms) the machine held a real-time thread, for each stall from `since` (ms of the recording)
    on that was long enough to cost PipeWire's graph a quantum."""
    return [late for at, late in stalls(run) if at >= since and late >= GRAPH_STALL_MS]


def cpu_waiting_percent():
    """The kernel's figure for the share of the last ten seconds some runnable thread waited for a core, or
    None where it keeps none."""
    try:
        with open("/proc/pressure/cpu") as pressure:
            first = pressure.readline().split()
    except OSError:
        return None
    fields = dict(field.split("=", 1) for field in first[1:] if "=" in field)
    return float(fields["avg10"]) if first[:1] == ["some"] and "avg10" in fields else None


def load(sound, *args):
    """Loads a module into the sound server (a null sink, say); returns its index, for unload-module."""
    done = sound.pactl("load-module", *args)
    expect(done.returncode == 0, "pactl load-module %s: %s" % (" ".join(args), done.stderr.strip()))
    return done.stdout.strip()
