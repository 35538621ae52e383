"""A Wayland compositor that offers no keyboard (a kiosk, a headless desktop): the program starts there and
leaves through File > Exit, criticals fatal, printing nothing of the toolkit.

The cell's own weston has a seat (its X11 backend's keyboard); this check starts a second, private one on
weston's headless backend, which has no input device and so announces no wl_seat at all. The program on it
is driven through the cell's accessibility bus, which does not depend on the display."""
from .check import check, expect
from .processes import wait_for
from .steps import FATAL_CRITICALS, choose_exit_by_screen_reader

SOCKET = "raziz-e2e-seatless"
WAYLAND_ONLY = "an X server always has a core keyboard; a seat without one is a Wayland compositor's choice"


def start_headless_weston(run):
    desktop = run.desktop
    ini = desktop.dir / "weston.ini"  # the cell's: require-input=false lets weston start without input
    process = run.work.spawn("weston-seatless", [
        "weston", "--backend=headless-backend.so", "--width=1024", "--height=768", "--socket=%s" % SOCKET,
        "--config=%s" % ini, "--idle-time=0"], env=dict(desktop.weston_env(), WAYLAND_DISPLAY=None))
    socket = desktop.runtime / SOCKET
    expect(wait_for(lambda: socket.exists() or not process.running(), 15) and process.running(),
           "the headless weston did not start: %s" % process.log_text()[-1500:])
    return process, socket


@check("on a Wayland compositor without a keyboard the program starts and leaves by File > Exit, criticals "
       "fatal", needs={"accessibility", "linux"}, left_out={"x11": WAYLAND_ONLY, "wine": WAYLAND_ONLY})
def starts_without_keyboard(run):
    run.end_program()  # one program on the accessibility bus at a time
    weston, socket = start_headless_weston(run)
    try:
        env = dict(run.program_env(), **FATAL_CRITICALS)
        # The client library prints every event, the compositor's globals among them: the proof of no seat.
        env.update(WAYLAND_DISPLAY=str(socket), GDK_BACKEND="wayland", DISPLAY=None, WAYLAND_DEBUG="client")
        program = run.work.spawn("raziz", [str(run.program)], env=env, cwd=run.launch_folder())
        try:
            last_slider = run.layout.main.strips[8].slider.name
            shown = wait_for(lambda: run.a11y.showing("slider", last_slider) or not program.running(),
                             run.desktop.start_timeout, interval=0.1)
            said = program.log_text()
            expect(program.running() and shown, "the program did not come up: status %s; it said: %s"
                   % (program.popen.poll(), said[-1500:]))
            globals_seen = [line for line in said.splitlines() if "wl_registry" in line and ".global(" in line]
            expect(globals_seen, "WAYLAND_DEBUG printed no global of the compositor")
            expect(not any('"wl_seat"' in line for line in globals_seen),
                   "the headless compositor announced a seat after all")
            choose_exit_by_screen_reader(run)
            status = program.wait(run.desktop.exit_timeout)
            expect(status == 0, "File > Exit ended it with status %s, wanted 0; it said: %s"
                   % (status, program.log_text()[-1500:]))
            run.figures["start without a keyboard"] = "%d globals, no wl_seat; File > Exit: status 0" % len(
                globals_seen)
        finally:
            program.stop()
            run.work.forget(program)
    finally:
        weston.stop()
        run.work.forget(weston)
