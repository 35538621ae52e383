// How long a window stays on the screen after the user's last step towards closing it: clicks or presses a
// key through the XTEST extension, then waits for the window's frame (the window itself where no window
// manager frames it) to be destroyed, or unmapped and not mapped again. Prints the milliseconds from the
// input to that.
//
//   raziz-e2e-window-gone WINDOW click X Y [TIMEOUT_MS]
//   raziz-e2e-window-gone WINDOW key KEYSYM [TIMEOUT_MS]
//
// Timed in process, since a tool started for the input takes tens of milliseconds of its own. Exit status 0
// when the window went, 1 when it was still there at the time-out (default 2000 ms), 2 on a usage or
// display error or a window not on the screen to begin with.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The window is expected to vanish while this runs: requests about it then fail, which is no error here.
int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// The child of the root holding the window: the window manager's frame, or the window itself.
Window TopLevelOf(Display* display, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

enum class Change { none, unmapped, mapped, destroyed };

Change ChangeOf(const XEvent& event, Window frame) {
  if (event.type == UnmapNotify && event.xunmap.window == frame) return Change::unmapped;
  if (event.type == MapNotify && event.xmap.window == frame) return Change::mapped;
  if (event.type == DestroyNotify && event.xdestroywindow.window == frame) return Change::destroyed;
  return Change::none;
}

// How long an unmapped window must stay off the screen to count as gone: an unmap that a map follows at
// once (a window taken down and put up again by its toolkit) is no exit.
constexpr auto kStaysGone = std::chrono::milliseconds(150);

int Usage() {
  std::fprintf(stderr,
               "usage: raziz-e2e-window-gone WINDOW click X Y [TIMEOUT_MS]\n"
               "       raziz-e2e-window-gone WINDOW key KEYSYM [TIMEOUT_MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const std::string action = argv[2];
  const bool click = action == "click";
  if (!click && action != "key") return Usage();
  const int after = click ? 5 : 4;  // the index of the time-out, if given
  if (click && argc < 5) return Usage();
  const int timeout_ms = argc > after ? std::atoi(argv[after]) : 2000;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "raziz-e2e-window-gone: cannot open the display\n");
    return 2;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "raziz-e2e-window-gone: the display has no XTEST\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window frame = TopLevelOf(display, window);
  XWindowAttributes attributes;
  if (!frame || !XGetWindowAttributes(display, frame, &attributes) || attributes.map_state != IsViewable) {
    std::fprintf(stderr, "raziz-e2e-window-gone: window 0x%lx is not on the screen\n", window);
    return 2;
  }
  XSelectInput(display, frame, StructureNotifyMask);

  if (click) {
    XTestFakeMotionEvent(display, -1, std::atoi(argv[3]), std::atoi(argv[4]), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  } else {
    const KeySym symbol = XStringToKeysym(argv[3]);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (!code) {
      std::fprintf(stderr, "raziz-e2e-window-gone: no key %s\n", argv[3]);
      return 2;
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  XSync(display, False);
  const Clock::time_point input = Clock::now();

  const auto since_input = [&](Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - input).count();
  };
  std::optional<Clock::time_point> unmapped;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      const Change change = ChangeOf(event, frame);
      if (change == Change::destroyed) {
        std::printf("%.1f\n", since_input(unmapped.value_or(Clock::now())));
        return 0;
      }
      if (change == Change::unmapped && !unmapped) unmapped = Clock::now();
      if (change == Change::mapped) unmapped.reset();
    }
    if (unmapped && Clock::now() - *unmapped >= kStaysGone) {
      std::printf("%.1f\n", since_input(*unmapped));
      return 0;
    }
    const Clock::duration left = unmapped ? kStaysGone - (Clock::now() - *unmapped)
                                          : std::chrono::milliseconds(timeout_ms) - (Clock::now() - input);
    if (!unmapped && left <= Clock::duration::zero()) {
      std::printf("window 0x%lx still on the screen after %d ms\n", window, timeout_ms);
      return 1;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max<Clock::duration>(left, {}));
    poll(&connection, 1, static_cast<int>(wait.count()));
  }
}
