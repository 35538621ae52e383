#include "audio/device/realtime.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <type_traits>

namespace raziz::device {
namespace {

// Sound servers take priority 5 from the broker; the feeding thread stays under it, so the server is
// never kept from mixing what we hand it.
constexpr int kPriority = 3;
// The broker grants real-time only to processes that cap the CPU time a real-time thread may take
// without blocking; it allows at most 200 ms. The thread blocks every few milliseconds.
constexpr rlim_t kMaxRealtimeMicroseconds = 200000;
constexpr int kBrokerTimeoutMs = 500;

// The parts of the D-Bus client library used here, declared by hand: it is opened only when the direct
// way fails, so the program neither links it nor needs its headers.
struct Bus {
  using Connection = void;
  using Message = void;
  Connection* (*bus_get_private)(int type, void* error) = nullptr;
  void (*connection_set_exit_on_disconnect)(Connection*, unsigned) = nullptr;
  void (*connection_close)(Connection*) = nullptr;
  void (*connection_unref)(Connection*) = nullptr;
  Message* (*message_new_method_call)(const char*, const char*, const char*, const char*) = nullptr;
  unsigned (*message_append_args)(Message*, int, ...) = nullptr;
  Message* (*send_with_reply_and_block)(Connection*, Message*, int, void*) = nullptr;
  void (*message_unref)(Message*) = nullptr;
};
constexpr int kSystemBus = 1;
constexpr int kTypeUint64 = 't';
constexpr int kTypeUint32 = 'u';
constexpr int kTypeInvalid = 0;

bool load(Bus& bus) {
  void* handle = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  bool all = true;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    all = all && fn != nullptr;
  };
  get(bus.bus_get_private, "dbus_bus_get_private");
  get(bus.connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect");
  get(bus.connection_close, "dbus_connection_close");
  get(bus.connection_unref, "dbus_connection_unref");
  get(bus.message_new_method_call, "dbus_message_new_method_call");
  get(bus.message_append_args, "dbus_message_append_args");
  get(bus.send_with_reply_and_block, "dbus_connection_send_with_reply_and_block");
  get(bus.message_unref, "dbus_message_unref");
  // The library stays loaded: it keeps global state that does not survive being unloaded.
  return all;
}

bool ask_broker(std::uint64_t thread) {
  Bus bus;
  if (!load(bus)) return false;
  Bus::Connection* connection = bus.bus_get_private(kSystemBus, nullptr);
  if (!connection) return false;
  bus.connection_set_exit_on_disconnect(connection, 0);
  bool granted = false;
  if (Bus::Message* call = bus.message_new_method_call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                                       "org.freedesktop.RealtimeKit1", "MakeThreadRealtime")) {
    std::uint32_t priority = kPriority;
    if (bus.message_append_args(call, kTypeUint64, &thread, kTypeUint32, &priority, kTypeInvalid)) {
      if (Bus::Message* reply = bus.send_with_reply_and_block(connection, call, kBrokerTimeoutMs, nullptr)) {
        granted = true;
        bus.message_unref(reply);
      }
    }
    bus.message_unref(call);
  }
  bus.connection_close(connection);
  bus.connection_unref(connection);
  return granted;
}

}  // namespace

bool make_thread_realtime(long thread) {
  if (thread == 0) thread = static_cast<long>(syscall(SYS_gettid));
  sched_param param{};
  param.sched_priority = kPriority;
  // Children started from this thread do not inherit it.
  if (sched_setscheduler(static_cast<pid_t>(thread), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return true;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kMaxRealtimeMicroseconds) {
    limit.rlim_cur = limit.rlim_max = kMaxRealtimeMicroseconds;
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
  }
  return ask_broker(static_cast<std::uint64_t>(thread));
}

}  // namespace raziz::device
