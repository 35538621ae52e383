// The graph's own floor for a click: the least a PipeWire player can do between a click and its sound. A
// plain X window whose click flips one atomic flag, and a native playback stream that renders a 1000 Hz sine
// in its process callback while the flag is up, straight on and straight off (no fade, no queue, no thread
// of its own). raziz-bench-click-to-sound times it exactly as it times the program's tone button.
//
//   raziz-bench-native-stream [LATENCY]     LATENCY as the stream asks its cycle, e.g. 1024/48000
//
// Prints "ready X Y" (the window's middle on the screen) once the window is shown and the stream plays.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include <unistd.h>

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr double kHz = 1000.0;
constexpr float kLevel = 0.2f;  // the program's default level
constexpr int kSize = 120;

struct Player {
  pw_thread_loop* loop = nullptr;
  pw_stream* stream = nullptr;
  std::atomic<bool> on{false};
  std::atomic<bool> streaming{false};
  double phase = 0.0;  // in cycles; the process callback's alone
};

void on_process(void* user) {
  auto* player = static_cast<Player*>(user);
  pw_buffer* buffer = pw_stream_dequeue_buffer(player->stream);
  if (!buffer) return;
  spa_data& data = buffer->buffer->datas[0];
  auto* out = static_cast<float*>(data.data);
  if (!out) return;
  const std::uint32_t stride = kChannels * sizeof(float);
  std::uint32_t frames = data.maxsize / stride;
  if (buffer->requested && buffer->requested < frames) frames = static_cast<std::uint32_t>(buffer->requested);
  const bool on = player->on.load(std::memory_order_relaxed);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const float sample = on ? kLevel * static_cast<float>(std::sin(2 * std::numbers::pi * player->phase)) : 0.0f;
    player->phase += kHz / kRate;
    if (player->phase >= 1.0) player->phase -= 1.0;
    for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = sample;
  }
  data.chunk->offset = 0;
  data.chunk->stride = static_cast<std::int32_t>(stride);
  data.chunk->size = frames * stride;
  pw_stream_queue_buffer(player->stream, buffer);
}

void on_state(void* user, pw_stream_state, pw_stream_state state, const char*) {
  static_cast<Player*>(user)->streaming.store(state == PW_STREAM_STATE_STREAMING);
}

const pw_stream_events kEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.process = on_process;
  events.state_changed = on_state;
  return events;
}();

bool start_stream(Player& player, const char* latency) {
  player.loop = pw_thread_loop_new("native-stream", nullptr);
  if (!player.loop) return false;
  pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                           PW_KEY_MEDIA_ROLE, "Music", PW_KEY_NODE_NAME, "native-stream", nullptr);
  if (latency) pw_properties_set(props, PW_KEY_NODE_LATENCY, latency);
  player.stream = pw_stream_new_simple(pw_thread_loop_get_loop(player.loop), "native stream", props, &kEvents, &player);
  if (!player.stream) return false;
  std::uint8_t pod[256];
  spa_pod_builder builder{};
  spa_pod_builder_init(&builder, pod, sizeof pod);
  spa_audio_info_raw info{};
  info.format = SPA_AUDIO_FORMAT_F32;
  info.rate = kRate;
  info.channels = kChannels;
  info.position[0] = SPA_AUDIO_CHANNEL_FL;
  info.position[1] = SPA_AUDIO_CHANNEL_FR;
  const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
  const auto flags =
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
  if (pw_stream_connect(player.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) return false;
  return pw_thread_loop_start(player.loop) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  pw_init(&argc, &argv);
  Player player;
  if (!start_stream(player, argc > 1 ? argv[1] : nullptr)) {
    std::fprintf(stderr, "no PipeWire stream\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSize, kSize, 0, 0,
                                            WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, "native stream");
  XSelectInput(display, window, ButtonPressMask | ExposureMask | StructureNotifyMask);
  Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &close, 1);
  XMapWindow(display, window);
  bool announced = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ButtonPress) {
      player.on.store(!player.on.load());
    } else if (event.type == Expose && !announced) {
      for (int i = 0; i < 500 && !player.streaming.load(); ++i) usleep(10'000);
      int x = 0, y = 0;
      Window child = 0;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), kSize / 2, kSize / 2, &x, &y, &child);
      std::printf("ready %d %d\n", x, y);
      std::fflush(stdout);
      announced = true;
    } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == close) {
      break;
    }
  }
  pw_thread_loop_stop(player.loop);
  pw_stream_destroy(player.stream);
  pw_thread_loop_destroy(player.loop);
  XCloseDisplay(display);
  return 0;
}
