#!/usr/bin/python3
"""Start-up (exec to the painted main window) and idle memory of build/raziz against its baseline, a plain GTK 3
program with the same 54 controls in the same layout and no sound or images (plain-gtk-strips), and, for
reference, a bare GTK 3 window with and without a label; all started the same way on the same private display
and sound server (bench/e2e_session.py), alternating, in one run.
   bench/startup/compare.py [RUNS] [--sound pulseaudio|pipewire]
RUNS defaults to 7, the sound server to PulseAudio; the build folder is E2E_BUILD, default build/."""
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from e2e_session import Session, default_build, start_raziz  # noqa: E402

PROGRAMS = ("bare", "labelled", "strips", "raziz")
# The bare window's own face as the default theme paints it.
BARE_FACE = "f6f5f4"
STRIP_FACE = "c0c0c0"


def main():
    args = sys.argv[1:]
    sound = "pulseaudio"
    if "--sound" in args:
        at = args.index("--sound")
        sound = args[at + 1] if at + 1 < len(args) else sound
        del args[at:at + 2]
    runs = int(args[0]) if args else 7
    build = default_build()
    tools = build / "bench" / "startup"
    probe, bare, strips = tools / "startup-probe", tools / "bare-gtk-window", tools / "plain-gtk-strips"
    for path in (probe, bare, strips):
        if not os.access(path, os.X_OK):
            print("not built: %s" % path)
            return 1

    with Session("bench-startup", build, sound) as run:
        # Where to look, from the layout the program prints: strip 0's grey face left of its inner area, halfway
        # down. The bare window stands where the main window does, so (400, 200) from the main window's client
        # origin lies well inside its own face.
        app = start_raziz(run)
        panel = app.strip(0).panel
        x, y = run.desktop.control_point(app.window, panel, 2, panel.rect[3] / 2)
        ox, oy = run.desktop.client_origin(app.window)
        run.end_program()
        raziz_at = (x, y, STRIP_FACE)
        bare_at = (ox + 400, oy + 200, BARE_FACE)
        argv = {"bare": (bare_at, [bare]), "labelled": (bare_at, [bare, "label"]), "strips": (raziz_at, [strips]),
                "raziz": (raziz_at, [build / "raziz"])}
        # As the programs start on a desktop without assistive technology: no accessibility bridge.
        env = dict(run.desktop.program_env(), **run.sound.program_env())

        def once(name):
            (px, py, colour), program = argv[name]
            # Settle 1 s before reading the memory: the idle program, not one still starting.
            r = run.work.run([str(probe), str(px), str(py), colour, "1000", "--", *map(str, program)], env=env)
            fields = r.stdout.split()
            if r.returncode != 0 or len(fields) != 4:
                raise SystemExit("startup-probe failed for %s: %s%s" % (name, r.stdout, r.stderr))
            return float(fields[1]), float(fields[3])

        for name in PROGRAMS:  # warm the caches for all four
            once(name)
        results = {name: [] for name in PROGRAMS}
        for _ in range(runs):
            for name in PROGRAMS:
                results[name].append(once(name))

    for column, label in ((0, "start-up to painted window (ms)"), (1, "idle RSS (kB)")):
        b, t, p, r = (statistics.median(v[column] for v in results[name]) for name in PROGRAMS)
        print("%-32s plain GTK 3 strips %8.1f  raziz %8.1f  ratio %.2f (%s 1.15x)   [bare window %.1f, with a label "
              "%.1f: raziz %.2fx bare]; median of %d" % (label, p, r, r / p, "within" if r / p <= 1.15 else "over", b,
                                                         t, r / b, runs))
    print("sound server: %s; load average: %s" % (sound, " ".join(Path("/proc/loadavg").read_text().split()[:3])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
