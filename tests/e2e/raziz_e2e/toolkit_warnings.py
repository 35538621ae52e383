"""The rule over what the program prints: no GLib, GDK or GTK CRITICAL or WARNING on its standard error, in any
check of any cell. A critical is a wrong call the toolkit happened to catch, and under G_DEBUG=fatal-criticals
(what a distribution's tester runs) the program would abort on it.

Every start of the program in a cell writes its own log (raziz.log, raziz-2.log, ...: the desktop's launch
names the process "raziz"); after each check the runner reads what the logs gained during it, so a warning
fails the check in which it was printed. Under wine the log is wine's standard error around raziz.exe: a
Windows program has no GLib, so a line in GLib's form there would come from a library wine loaded (its
GStreamer backend uses GLib) on the program's behalf, and is judged all the same. Wine's own fixme/err
channels are off (WINEDEBUG=-all) and are not the toolkit's words either way.

The toolkit prints a few warnings for reasons outside the program (the machine, the display server, the
accessibility bus of the cell): those are excused below one by one, matched exactly, each with its reason."""
import re

from .check import CheckFailed

# GLib's default log handler: "(raziz:1234): Gtk-CRITICAL **: 12:34:56.789: message", the part in brackets
# left out when the program name is unknown and the time added since GLib 2.56. Any domain: GLib, GLib-GObject,
# GLib-GIO, Gdk, Gtk, Pango, GdkPixbuf, atk-bridge, dbind, all print through the same handler.
LINE = re.compile(r"^(?:\([^)]*:\d+\): )?(?P<domain>[A-Za-z][\w.-]*)-(?P<level>CRITICAL|WARNING) \*\*: "
                  r"(?:\d\d:\d\d:\d\d\.\d\d\d: )?(?P<message>.*)$")

# (domain, level, message) of the warnings printed for reasons outside the program, with why. Empty while the
# program and the cells give none.
EXCUSED = {}


def warnings_in(text):
    """The toolkit's CRITICAL and WARNING lines in text that are not excused, as printed."""
    found = []
    for line in text.splitlines():
        m = LINE.match(line.strip())
        if m and (m["domain"], m["level"], m["message"]) not in EXCUSED:
            found.append(line.strip())
    return found


def program_logs(run):
    return sorted(run.work.folder.glob("raziz*.log")) if run.work is not None else []


def take(run):
    """The unexcused warnings the program's logs gained since the last look, each with its log's name."""
    read = run.__dict__.setdefault("toolkit_log_read", {})
    found = []
    for log in program_logs(run):
        try:
            data = log.read_bytes()
        except OSError:
            continue
        start = read.get(log.name, 0)
        # Only whole lines: one being written now is read on the next look.
        end = data.rfind(b"\n", start) + 1
        if end <= start:
            continue
        read[log.name] = end
        found += ["%s: %s" % (log.name, line) for line in warnings_in(data[start:end].decode(errors="replace"))]
    return found


def judge(run):
    """Fails the check that just ran when the program printed a toolkit warning during it."""
    found = take(run)
    if found:
        raise CheckFailed("the program printed %d toolkit warning(s):\n%s" % (len(found), "\n".join(found[:20])))
