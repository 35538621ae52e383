"""The sound server goes away and comes back under the running program, the program starts with no server,
and many dialogs leave nothing behind. Each check builds on the scene the one before leaves when it is
there (a program sounding, the server gone...), and sets that scene up itself when it is not."""
import re
import threading
import time
from pathlib import Path

from .check import check, expect, heard

NETWORK_TABLES = ("tcp", "tcp6", "udp", "udp6", "raw", "raw6")


def scene(run):
    return run.__dict__.setdefault("scene", {})


def sounding(run, bands):
    """A program whose given bands sound, the server up."""
    s = scene(run)
    if s.get("name") == "sounding" and run.app is not None and run.app.running() and s.get("bands") == set(bands):
        return run.app
    if not run.sound.answers():
        run.start_sound("after-%d" % time.monotonic_ns())
    s.clear()
    app = run.fresh()
    for b in bands:
        app.press(b)
    heard(run.ear.tones(*[(app.strip(b).hz, 0.2) for b in bands]), "the bands did not sound")
    s.update(name="sounding", bands=set(bands))
    return app


def outage(run):
    """The server killed under a program with two bands sounding."""
    s = scene(run)
    if s.get("name") == "outage" and run.app is not None and run.app.running():
        return run.app
    app = sounding(run, (3, 6))
    run.recording.stop()
    run.sound.kill()
    s["name"] = "outage"
    return app


def click_latency(run, app, band):
    """Clicks a tone button and returns the milliseconds until its lamp changes colour on the screen."""
    cx, cy = run.desktop.control_point(app.window, app.strip(band).tone)
    lx, ly = run.desktop.control_point(app.window, app.strip(band).lamp)
    done = run.work.run([str(run.latency_tool), str(cx), str(cy), str(lx), str(ly), "2000"],
                        env=run.desktop.program_env(), timeout=10)
    expect(done.returncode == 0, "no answer to the click: %s%s" % (done.stdout, done.stderr))
    return float(done.stdout.split()[0])


@check("the program starts and two bands sound")
def two_bands(run):
    sounding(run, (3, 6))


@check("while it plays it holds no network socket and no file open for writing", needs={"linux"})
def open_descriptors(run):
    app = sounding(run, (3, 6))
    pid = app.process.pid
    network = set()
    for table in NETWORK_TABLES:
        try:
            lines = Path("/proc/net/%s" % table).read_text().splitlines()[1:]
        except OSError:
            continue
        network.update(line.split()[9] for line in lines if len(line.split()) > 9)
    bad, seen = [], []
    for fd in sorted(Path("/proc/%d/fd" % pid).iterdir(), key=lambda p: int(p.name)):
        if fd.name in ("0", "1", "2"):  # the standard streams the harness handed it
            continue
        try:
            target = str(fd.readlink())
        except OSError:
            continue
        seen.append("%s -> %s" % (fd.name, target))
        if target.startswith("socket:"):
            if target.strip("socket:[]") in network:
                bad.append("network socket: fd %s" % fd.name)
        elif target.startswith("/") and not target.startswith(("/dev/", "/memfd:")):
            flags = int(re.search(r"flags:\s*(\d+)", Path("/proc/%d/fdinfo/%s" % (pid, fd.name)).read_text()).group(1), 8)
            if flags & 3:
                bad.append("open for writing: %s" % target)
    expect(not bad, "\n".join(bad + ["its descriptors:"] + seen))


@check("the sound server is killed while two bands sound: the program keeps running")
def server_killed(run):
    app = outage(run)
    time.sleep(0.3)
    expect(app.running(), "the program ended: %s" % app.process.log_text()[-1500:])


@check("without a server each click is answered (the lamp repainted) within 100 ms", needs={"xtest"})
def answers_without_server(run):
    app = outage(run)
    # Five clicks over three seconds, while the device layer retries.
    times = []
    for _ in range(5):
        times.append(click_latency(run, app, 0))
        time.sleep(0.5)
    scene(run)["pressed"] = 5
    run.figures["worst click answer without a server"] = "%.1f ms" % max(times)
    expect(max(times) < 100, "answers in %s ms" % ", ".join("%.1f" % t for t in times))


@check("after five presses without a server band 500 Hz is on")
def five_presses(run):
    app = outage(run)
    for _ in range(5 - scene(run).get("pressed", 0)):
        app.press(0)
    scene(run)["pressed"] = 5
    app.expect_lamp(0, "red")


def watch_server(run, marks, stop):
    """Notes when the server first answers and when the program's stream first shows on it."""
    while not stop.is_set():
        if "ready" not in marks and run.sound.answers():
            marks["ready"] = time.monotonic()
        if "ready" in marks and any("raziz" in n.lower() for n in run.sound.streams()):
            marks["stream"] = time.monotonic()
            return
        time.sleep(0.01)


def server_comes_back(run, tones, what):
    """Restarts the server and waits for tones. A fresh null sink plays nothing for about two seconds after it
    starts (the recorder's first data shows when it begins), so the program is held to two things: its stream
    back on the server within 2 s of the server answering, and the bands heard within 2 s of the sink first
    playing."""
    marks, stop = {}, threading.Event()
    watcher = threading.Thread(target=watch_server, args=(run, marks, stop), daemon=True)
    watcher.start()
    began = time.monotonic()
    try:
        run.start_sound("after-%d" % time.monotonic_ns())
        flowing = time.monotonic()
        heard(run.ear.tones(*tones), "the bands were not heard")
        heard_at = time.monotonic()
        watcher.join(5)
    finally:
        stop.set()
    expect("ready" in marks and "stream" in marks, "no stream of the program seen on the server: %s" % run.sound.streams())
    reconnect = (marks["stream"] - marks["ready"]) * 1000
    heard_ms = (heard_at - max(flowing, marks["stream"])) * 1000
    run.figures[what] = ("server answering %.0f ms after its start; the program's stream on it %.0f ms later; the "
                         "bands heard %.0f ms after the sink played (%.0f ms after the server answered)"
                         % ((marks["ready"] - began) * 1000, reconnect, heard_ms, (heard_at - marks["ready"]) * 1000))
    expect(reconnect <= 2000 and heard_ms <= 2000, run.figures[what])


@check("the server back on the same socket: the program's stream returns and the sounding bands are heard", deadline=90)
def server_back(run):
    app = outage(run)
    bands = [3, 6] + ([0] if scene(run).get("pressed", 0) % 2 else [])
    server_comes_back(run, [(app.strip(b).hz, 0.2) for b in bands], "server back")
    scene(run).update(name="sounding", bands=set(bands))


def program_windows(run):
    """All of the program's X windows, mapped or not."""
    out = run.desktop.x("xdotool", "search", "--class", run.desktop.window_class).stdout
    return len(out.split())


def resident_kb(app):
    return int(re.search(r"VmRSS:\s*(\d+)", Path("/proc/%d/status" % app.process.pid).read_text()).group(1))


def dialog_cycle(run, app, which):
    dialog_layout = run.layout.help if which == 1 else run.layout.about
    app.open_menu(which)
    dialog = app.other_window()
    if which == 1:
        run.desktop.click_control(dialog, dialog_layout.control("OK"))
    else:
        run.desktop.close_box(dialog)
    expect(app.wait_windows(1), "the dialog stayed")


@check("Help and About opened and closed 20 times each leave no X window and under 1 MB of memory behind",
       needs={"xtest", "linux"}, deadline=300)
def dialogs_leave_nothing(run):
    app = run.app if run.app is not None and run.app.running() else run.fresh()
    # The first twenty dialogs grow the toolkit's caches by about 2 MB; after them memory stays within a few kB.
    for _ in range(10):
        dialog_cycle(run, app, 1)
        dialog_cycle(run, app, 2)
    windows, rss = program_windows(run), resident_kb(app)
    for _ in range(20):
        dialog_cycle(run, app, 1)
        dialog_cycle(run, app, 2)
    growth = "X windows %d -> %d, resident %d -> %d kB" % (windows, program_windows(run), rss, resident_kb(app))
    run.figures["40 dialogs after 20 more"] = growth
    expect(program_windows(run) == windows and resident_kb(app) - rss < 1024, growth)


def ends_cleanly(run):
    app = run.app
    expect(app is not None and app.running(), "no program running to end")
    run.desktop.close_box(app.window)
    app.exited_with(0)
    log = app.process.log_text()
    expect(not re.search(r"sanitizer|runtime error|segmentation|terminate called|assert", log, re.I),
           "the program's log:\n%s" % log[-2000:])
    run.app = None


@check("after the outage it ends with status 0 and reported nothing")
def ends_after_outage(run):
    if run.app is None or not run.app.running():
        server_back(run)
    ends_cleanly(run)


def silent_start_scene(run):
    s = scene(run)
    if s.get("name") == "no server" and run.app is not None and run.app.running():
        return run.app
    if run.sound.answers():
        run.recording.stop()
        run.sound.kill()
    s.clear()
    app = run.fresh()
    s["name"] = "no server"
    return app


@check("with no server at start-up the program starts, silent, and a click is answered within 100 ms", needs={"xtest"})
def silent_start(run):
    app = silent_start_scene(run)
    ms = click_latency(run, app, 2)
    scene(run)["band 2"] = True
    run.figures["click answer with no server from the start"] = "%.1f ms" % ms
    expect(ms < 100, "a click answered in %.1f ms" % ms)
    app.expect_lamp(2, "red")


@check("a server that appears later is used: the program's stream arrives and the band is heard", deadline=90)
def sound_arrives(run):
    app = silent_start_scene(run)
    if not scene(run).get("band 2"):
        app.press(2)
        scene(run)["band 2"] = True
    server_comes_back(run, [(app.strip(2).hz, 0.2)], "no server at start-up, then one")
    scene(run).clear()


@check("after a late server it ends with status 0 and reported nothing")
def ends_after_late_server(run):
    if run.app is None or not run.app.running():
        sound_arrives(run)
    ends_cleanly(run)
