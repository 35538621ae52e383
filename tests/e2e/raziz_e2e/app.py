"""The program under test, running in a cell: started, found, driven and read back through the cell's
desktop, with the layout telling where each control stands."""
import time

from . import images
from .check import CheckFailed, expect
from .processes import wait_for


class App:
    def __init__(self, run, process):
        self.run = run
        self.process = process
        self.desktop = run.desktop
        self.layout = run.layout
        self.window = None

    @classmethod
    def start(cls, run, cwd=None, wrapper=(), timeout=None, env=None, args=()):
        """Starts the program and returns once its main window is painted with all nine strips. env: variables
        added to the cell's for this start only; args: its command line."""
        cwd = cwd or run.launch_folder()
        process = run.desktop.launch(run.program, dict(run.program_env(), **(env or {})), cwd, wrapper, args)
        app = cls(run, process)
        timeout = timeout or run.desktop.start_timeout
        windows = wait_for(lambda: app.desktop.windows(process), timeout)
        if not windows:
            raise CheckFailed("no window within %d s; the program said: %s"
                              % (timeout, process.log_text()[-1500:] or "nothing"))
        app.window = windows[0]
        app.wait_painted(timeout)
        return app

    def wait_painted(self, timeout):
        # The start paints the lamps before it makes the sliders, and a click in between waits for the rest of
        # the start (170 ms and more under wine): the program is ready once the last well shows its dark
        # backdrop instead of the strip's light grey. Without screenshots, the last slider is made last.
        if "screenshots" in self.desktop.capabilities:
            def painted():
                lamp, well = self.last_strip_seen()
                return lamp == "green" and sum(well) < 3 * 128
            if not wait_for(painted, timeout, interval=0.1):
                raise CheckFailed("the strips were not painted: lamp 9 is %s, well 9 %s" % self.last_strip_seen())
        else:
            a11y = self.run.a11y
            if not wait_for(lambda: a11y.showing("slider", self.strip(8).slider.name), timeout, interval=0.1):
                raise CheckFailed("the last strip's slider never showed")

    def last_strip_seen(self):
        """The last strip's lamp colour, and the mean colour of its well beside the slider (which stands 9
        units into the well)."""
        shot = self.client_shot("start")
        strip = self.strip(8)
        x, y, w, h = strip.well.rect
        return self.lamp_seen(shot, strip), self.area_colour(shot, (x + 3, y + h / 4, 5, h / 2))

    # --- the main window -------------------------------------------------------------------------------

    def strip(self, band):
        return self.layout.main.strips[band]

    def click(self, band, part, dx=None, dy=None):
        self.desktop.click_control(self.window, getattr(self.strip(band), part), dx, dy)

    def press(self, band):
        self.click(band, "tone")

    def replace_text(self, band, part, text):
        self.desktop.replace_text(self.window, getattr(self.strip(band), part), text)

    def screenshot(self, name="screen"):
        return self.run.shot(name)

    def lamps(self, name="lamps"):
        """Each band's lamp colour in one screenshot: red, green or other(r,g,b)."""
        shot = self.client_shot(name)
        return [self.lamp_seen(shot, strip) for strip in self.layout.main.strips]

    def lamp_seen(self, shot, strip):
        # The lamp's middle, away from its rim.
        x, y, w, h = strip.lamp.rect
        return images.lamp_colour(self.area_colour(shot, (x + w / 2 - 8, y + h / 2 - 4, 16, 16)))

    def client_shot(self, name):
        """A screenshot, and where the main window's client area starts in it."""
        return images.load(self.screenshot(name)), self.desktop.client_origin(self.window)

    def area_colour(self, shot, rect):
        """The mean colour of a rectangle of a client_shot, given in layout units of the client area."""
        pixels, (ox, oy) = shot
        scale = self.desktop.layout_scale
        x, y, w, h = rect
        return images.mean_colour(pixels, round(ox + x * scale), round(oy + y * scale), round(w * scale),
                                  round(h * scale))

    def lamp(self, band):
        return self.lamps("lamp")[band]

    def expect_lamp(self, band, colour):
        seen = self.lamp(band)
        expect(seen == colour, "lamp of band %d is %s, wanted %s" % (band, seen, colour))

    def open_menu(self, index):
        self.desktop.open_menu_item(self.window, index)

    def windows(self):
        return self.desktop.windows(self.process)

    def other_window(self, timeout=5):
        """The program's window that is not the main one, once it shows."""
        found = wait_for(lambda: [w for w in self.windows() if w.id != self.window.id], timeout)
        expect(found, "no dialog window; windows: %s" % self.windows())
        return found[0]

    def wait_windows(self, count, timeout=5):
        return wait_for(lambda: len(self.windows()) == count, timeout)

    def running(self):
        return self.process.running()

    def exited_with(self, status, timeout=None):
        timeout = timeout or self.desktop.exit_timeout
        rc = self.process.wait(timeout)
        expect(rc is not None, "still running %d s later" % timeout)
        expect(rc == status, "exit status %s, wanted %s; it said: %s" % (rc, status, self.process.log_text()[-1000:]))

    def audio_report(self):
        """The report of its sound output the ended program gave (run with RAZIZ_AUDIO_REPORT), and the
        number of underruns in it."""
        said = self.process.log_text()
        reports = [line for line in said.splitlines() if line.startswith("raziz audio:")]
        expect(reports, "no report of the sound output at exit; it said: %s" % said[-1000:])
        return reports[-1], int(reports[-1].split()[2])

    def stop(self):
        """Ends the program if it still runs; what it sounded is cut (the run notes the cut)."""
        if self.process.running():
            self.run.note_cut()
            self.process.stop()
            self.desktop.program_stopped(self.process)
        self.run.work.forget(self.process)

    def pause(self, seconds):
        time.sleep(seconds)
