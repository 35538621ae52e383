"""One cell's run: its desktop, sound server, accessibility buses, recording and program, from the cell's
description (cell.py). What a check does with them is the check's; running the checks is runner.py's."""
import os
import shutil
import subprocess
from pathlib import Path

from . import layout
from .accessibility import Accessibility, Buses
from .app import App
from .cell import REPO
from .check import expect
from .desktops import DESKTOPS
from .listen import Ear
from .processes import Work
from .sound import SOUND_SERVERS

# The name the program gives its application on the accessibility bus, the one a screen reader says.
APP_NAME = "Raziz"
# A wake-up this late on a CPU can cost PipeWire's server a quantum (5 to 11 ms here), whatever plays; on
# PulseAudio the watch is only a diagnostic beside a failure (steps.stalls reads it).
STALL_MS = 6


def adapter(table, what, name):
    """The adapter class a cell names, from its package's table."""
    if name not in table:
        raise SystemExit("no %s named %s: %s" % (what, name, ", ".join(sorted(table))))
    return table[name]


class Run:
    def __init__(self, cell):
        self.cell = cell
        self.build = cell.build
        self.artefacts = self.build / "e2e" / cell.name
        self.desktop_class = adapter(DESKTOPS, "desktop", cell.desktop)
        self.sound_class = adapter(SOUND_SERVERS, "sound server", cell.sound)
        self.work = None
        self.desktop = None
        self.recording = None
        self.buses = None
        self.clean = False
        self.peak_load = 0.0     # the highest 1-minute load average seen at a check's start
        self.figures = {}       # measured figures the checks report, printed at the end
        self.app = None
        self.cuts = []          # recording times (ms) where the harness cut the program's sound
        self.excused = []       # (from, to) ms of the recording not judged for clicks, with the reason where set
        self.a11y = None
        self.stall_watch = None
        self.stall_ms = STALL_MS
        self.restarts = 0       # times the sound server and recording were started again after a loss

    def missing(self):
        for part in (self.desktop_class, self.sound_class):
            why = part.missing()
            if why:
                return why
        for tool in (self.build / "tests/e2e/raziz-layout", self.build / "tests/e2e/raziz-e2e-sound",
                     self.build / "tests/e2e/raziz-e2e-stall-watch", self.build / "tests/e2e/raziz-e2e-shot"):
            if not tool.exists():
                return "%s is not built" % tool
        return None

    def start(self):
        # What earlier work left for the disk goes there now, not while the session's sound threads run: on
        # a kernel without preemption, writing back a build's gigabytes holds CPUs for milliseconds at a time.
        os.sync()
        self.work = Work(self.cell.name, keep=bool(os.environ.get("E2E_KEEP_WORK")))
        self.desktop = self.desktop_class(self.work, self.cell.options)
        self.sound = self.sound_class(self.work)
        # Not resolved: a link (an installed bin/raziz) is started as the link, as a user starts it.
        self.program = Path(self.cell.program).absolute() if self.cell.program else self.desktop.default_program(REPO)
        self.layout = layout.load(self.build / "tests/e2e/raziz-layout")
        self.sound_tool = self.build / "tests/e2e/raziz-e2e-sound"
        self.latency_tool = self.build / "tests/e2e-faults/raziz-e2e-click-latency"
        if self.artefacts.exists():
            shutil.rmtree(self.artefacts)
        self.artefacts.mkdir(parents=True)
        self.desktop.layout = self.layout
        self.desktop.shot_tool = self.build / "tests/e2e/raziz-e2e-shot"
        self.desktop.gone_tool = self.build / "tests/e2e/raziz-e2e-window-gone"
        # Built only where XTest's headers are (the test set installs them, the demonstration's does not):
        # without it the exit checks take their paths untimed.
        if not self.desktop.gone_tool.exists():
            self.desktop.capabilities = self.desktop.capabilities - {"window_timing"}
        self.stall_watch = self.work.spawn("stall-watch", [str(self.build / "tests/e2e/raziz-e2e-stall-watch"),
                                                           str(self.stall_ms)])
        self.desktop.start()
        if "accessibility" in self.desktop.capabilities:
            self.buses = Buses(self.work)
            self.buses.start(self.desktop.program_env())
            self.a11y = Accessibility(self.buses, APP_NAME)
            self.desktop.accessibility = self.a11y
        self.opened_log = self.work.path("opened.txt")
        self.opened_log.write_text("")
        self.desktop.register_url_handler(self.opened_log)
        self.start_sound()

    def start_sound(self, record_as="session"):
        self.sound.start()
        self.record(record_as)

    def record(self, name):
        self.recording = self.sound.record(self.work.path(name + ".raw"))
        self.ear = Ear(self.sound_tool, self.recording)

    def mend_sound(self):
        """After a failed check, its program ended: when the recording had stopped (the recorder or the server
        gone), says so and starts both again, so that one lost server fails one check and not every check after
        it. What the session judges as a whole (cuts, excused spans) starts again with the new recording."""
        if self.recording is None:
            return None
        why = self.recording.stopped()
        if why is None:
            return None
        words = self.sound.last_words()
        at = self.recording.ms() / 1000
        self.recording.stop()
        try:
            if self.sound.answers():
                self.sound.stop()
            else:
                self.sound.kill()
        except Exception:  # already gone
            pass
        self.restarts += 1
        self.start_sound("session-%d" % self.restarts)
        self.cuts, self.excused = [], []
        return "the recording had stopped at %.1f s: %s%s\nthe sound server and the recording started again" % (
            at, why, "\nthe sound server said: " + words if words else "")

    def program_env(self):
        env = dict(self.sound.program_env())
        if self.buses:
            env.update(self.buses.env())
        return env

    def launch_folder(self):
        folder = self.work.path("launch")
        folder.mkdir(exist_ok=True)
        return folder

    def menu_entry(self):
        """(name, StartupWMClass) of the menu entry the build made: its file name less .desktop is the id."""
        entries = sorted((self.build / "packaging").glob("*.desktop"))
        expect(len(entries) == 1, "the build made %d menu entries: %s" % (len(entries), [e.name for e in entries]))
        keys = dict(line.split("=", 1) for line in entries[0].read_text().splitlines() if "=" in line)
        return entries[0].name[:-len(".desktop")], keys.get("StartupWMClass")

    def opened(self):
        return [line for line in self.opened_log.read_text().splitlines() if line.strip()]

    def shot(self, name):
        path = self.work.path(name + ".png")
        self.desktop.screenshot(path)
        return path

    def keep(self, name):
        """Copies a screenshot of the work folder to the cell's artefacts."""
        source = self.work.path(name + ".png")
        if source.exists():
            shutil.copy(source, self.artefacts / source.name)

    def note_cut(self):
        self.cuts.append(self.recording.ms())

    # --- the program -----------------------------------------------------------------------------------

    def fresh(self, **kwargs):
        """A newly started program, any earlier one ended first."""
        self.end_program()
        self.app = App.start(self, **kwargs)
        return self.app

    def end_program(self):
        if self.app is not None:
            self.app.stop()
            self.app = None

    def close(self, keep_logs=False):
        self.end_program()
        if self.recording is not None:
            self.recording.stop()
            # What was heard last, kept beside the screenshots.
            subprocess.run(["sox", "-V1", "-t", "raw", "-e", "floating-point", "-b", "32", "-r", "48000", "-c", "2",
                            str(self.recording.path), str(self.artefacts / "recording.flac")], capture_output=True)
        if self.work is not None:
            self.desktop.stop()
            if keep_logs:
                # What every process said, beside the screenshots, for whoever reads the failure.
                logs = self.artefacts / "logs"
                logs.mkdir(parents=True, exist_ok=True)
                for log in self.work.folder.glob("*.log"):
                    shutil.copy(log, logs / log.name)
            self.work.close()
