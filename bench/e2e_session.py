"""The live benchmarks' session, from the end-to-end package (tests/e2e/raziz_e2e): a private X11 display with
openbox and a private PulseAudio server with its 48 kHz float null sink (the same adapters the end-to-end
checks use), the recording of that sink, and the layout the program prints (build/tests/e2e/raziz-layout).
Imported by the benchmarks' scripts, which Debian's /usr/bin/python3 runs (pyatspi, numpy)."""
import os
import shutil
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))
os.environ.setdefault("PYTHONDONTWRITEBYTECODE", "1")
sys.dont_write_bytecode = True

from raziz_e2e.app import App  # noqa: E402
from raziz_e2e.cell import Cell  # noqa: E402
from raziz_e2e.run import Run  # noqa: E402


def default_build():
    """The build folder: E2E_BUILD, or build/ of this checkout."""
    return Path(os.environ.get("E2E_BUILD", REPO / "build"))


class Session:
    """`with Session("bench-live") as run:` a started Run (desktop, sound server, recording, layout); everything
    it started is stopped at the end and its work folder and artefacts removed."""

    def __init__(self, name, build=None, sound="pulseaudio"):
        build = Path(build or default_build())
        self.program = build / "raziz"
        self.run = Run(Cell(desktop="x11", sound=sound, program=self.program, name=name, build=build))

    def __enter__(self):
        why = self.run.missing()
        if why:
            raise SystemExit("%s: %s" % (self.run.cell.name, why))
        if not self.program.exists():
            raise SystemExit("%s: not built: %s" % (self.run.cell.name, self.program))
        try:
            self.run.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self.run

    def __exit__(self, *exc):
        self.run.close()
        if self.run.artefacts.exists():
            shutil.rmtree(self.run.artefacts)
        return False


def start_raziz(run):
    """build/raziz started as the end-to-end checks start it: returns the App once all nine strips are painted."""
    run.app = App.start(run)
    return run.app
