"""scripts/e2e: the end-to-end checks of one cell, a desktop and a sound server, on the real program; prints
"N passed, N failed" last. --list names the checks the cell would run, in their order."""
import argparse
import sys

from . import plan
from .cell import REPO, Cell
from .runner import run_cell


def parse(argv):
    """The cell the command line describes, the checks it runs, and whether only to list them."""
    parser = argparse.ArgumentParser(prog="scripts/e2e", description=__doc__)
    parser.add_argument("--desktop", default="x11")
    parser.add_argument("--sound", default="pulseaudio")
    parser.add_argument("--group", action="append",
                        help="check groups, each a list in plan.py: %s (session unless given)" % ", ".join(plan.GROUPS))
    parser.add_argument("--only", nargs="+", default=[], help="checks whose id or name contains one of these")
    parser.add_argument("--program", help="the program to test (a Linux executable, or an .exe under wine)")
    parser.add_argument("--option", action="append", default=[], help="KEY=VALUE for the desktop adapter")
    parser.add_argument("--cell", default="", help="the cell's name, for its artefacts folder (default: desktop-sound)")
    parser.add_argument("--build", default=str(REPO / "build"), help="the Linux build folder with the tools")
    parser.add_argument("--list", action="store_true", help="list the checks and exit")
    args = parser.parse_args(argv)
    bad = [kv for kv in args.option if "=" not in kv]
    if bad:
        parser.error("--option takes KEY=VALUE: %s" % ", ".join(bad))
    cell = Cell(desktop=args.desktop, sound=args.sound, groups=args.group or ["session"], only=args.only,
                program=args.program, options=dict(kv.split("=", 1) for kv in args.option), name=args.cell,
                build=args.build)
    try:
        checks = plan.checks(cell.groups, cell.only)
    except ValueError as e:
        parser.error(str(e))
    return cell, checks, args.list


def main(argv=None):
    unlisted = plan.unlisted()
    if unlisted:
        print("checks written but in no list of plan.py, so never run: %s" % ", ".join(unlisted))
        print("0 passed, 1 failed")
        return 1
    cell, checks, only_list = parse(argv)
    if only_list:
        for group, c in checks:
            print("%-28s %-8s %s" % (c.id, group, c.name))
        return 0
    return run_cell(cell, checks)


if __name__ == "__main__":
    sys.exit(main())
