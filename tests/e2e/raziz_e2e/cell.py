"""What one run is, as plain data: the desktop and sound server it starts, the check groups it runs, the
program it tests and where the build's tools are. scripts/e2e reads one from its command line; the demo and
the benchmarks write theirs down."""
from dataclasses import dataclass, field
from pathlib import Path
from typing import Optional

REPO = Path(__file__).resolve().parents[3]


@dataclass
class Cell:
    desktop: str = "x11"              # a desktop of desktops/__init__.py's table
    sound: str = "pulseaudio"         # a sound server of sound/__init__.py's table
    groups: tuple = ("session",)      # the check groups of plan.py, run in the order plan.GROUPS has them
    only: tuple = ()                  # when given, only the checks whose id or name contains one of these
    program: Optional[Path] = None    # the program to test; the desktop's build of it when None
    options: dict = field(default_factory=dict)  # KEY=VALUE for the desktop adapter (dpi, scale, theme...)
    name: str = ""                    # names the artefacts folder, build/e2e/<name>; desktop-sound[-groups] if empty
    build: Path = REPO / "build"      # the Linux build folder with the tools

    def __post_init__(self):
        self.groups, self.only = tuple(self.groups), tuple(self.only)
        self.build = Path(self.build).resolve()
        if not self.name:
            groups = "" if self.groups == ("session",) else "-" + "-".join(self.groups)
            self.name = "%s-%s%s" % (self.desktop, self.sound, groups)
