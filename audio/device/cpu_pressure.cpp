/*
 * Reads the start of the kernel's CPU pressure file and reduces it to a share, then to a yes or
 * no. A failure to open, read or parse becomes -1, which machine_is_calm() turns into false.
 */
#include "audio/device/cpu_pressure.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>

namespace raziz::device {

double cpu_waiting_share_of(std::string_view text) {
  // "some avg10=1.23 avg60=0.50 avg300=0.10 total=12345" on the first line.
  constexpr std::string_view kLine = "some ";
  constexpr std::string_view kField = "avg10=";
  if (!text.starts_with(kLine)) return -1;
  text.remove_prefix(kLine.size());
  // Cuts off the later lines, so a field missing from the first is not picked up from them.
  text = text.substr(0, text.find('\n'));
  const std::size_t at = text.find(kField);
  // The field has to start a word, so a longer name ending in "avg10=" is refused.
  if (at == std::string_view::npos || (at > 0 && text[at - 1] != ' ')) return -1;
  const char* first = text.data() + at + kField.size();
  const char* last = text.data() + text.size();
  double percent = -1;
  const auto [end, error] = std::from_chars(first, last, percent);
  // The number must run up to a space or the line's end; "1.23" passes and yields 0.0123.
  if (error != std::errc{} || end == first || (end != last && *end != ' ')) return -1;
  if (percent < 0 || percent > 100) return -1;
  return percent / 100;
}

double cpu_waiting_share() {
  // Read with plain calls: this runs on the stream's loop thread every few hundred milliseconds.
  const int fd = ::open("/proc/pressure/cpu", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[256];
  const ssize_t got = ::read(fd, text, sizeof text);
  ::close(fd);
  if (got <= 0) return -1;
  return cpu_waiting_share_of(std::string_view(text, static_cast<std::size_t>(got)));
}

bool machine_is_calm() {
  const double waiting = cpu_waiting_share();
  return waiting >= 0 && waiting <= kCalmWaitingShare;
}

}  // namespace raziz::device
