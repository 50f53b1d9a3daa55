// Test helper: waits until a file that another process appends to holds a
// given line. The wait follows the file's changes (inotify on its folder),
// so it ends as soon as the line is there and never sleeps; the bound only
// ends a wait for something that never comes.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kestravane::testing {

inline bool file_has_line(const std::filesystem::path& file, const std::string& wanted) {
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (line == wanted) return true;
  return false;
}

// Whether `file` holds the line `wanted` within `bound` (a generous limit
// for a loaded machine, not a timing the test depends on).
inline bool wait_for_line(const std::filesystem::path& file, const std::string& wanted,
                          std::chrono::milliseconds bound = std::chrono::seconds(60)) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return file_has_line(file, wanted);
  // Watched before the first look: a write after that look is an event.
  ::inotify_add_watch(fd, file.parent_path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool found = file_has_line(file, wanted);
  while (!found) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char events[4096];
    while (::read(fd, events, sizeof events) > 0) {
    }
    found = file_has_line(file, wanted);
  }
  ::close(fd);
  return found;
}

}  // namespace kestravane::testing
