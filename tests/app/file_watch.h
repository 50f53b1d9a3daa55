// Test helper: waits until another process has changed a folder as
// expected (a line in a file it appends to, a file it writes). The wait
// follows the folder's changes (inotify), so it ends as soon as the state
// is there and never sleeps; the bound only ends a wait for something that
// never comes.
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

// Whether `done()` holds within `bound`, looked at afresh after every
// change in `folder` (a generous limit for a loaded machine, not a timing
// the test depends on).
template <typename Done>
bool wait_for_change(const std::filesystem::path& folder, Done done,
                     std::chrono::milliseconds bound = std::chrono::seconds(60)) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return done();
  // Watched before the first look: a change after that look is an event.
  ::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool found = done();
  while (!found) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char events[4096];
    while (::read(fd, events, sizeof events) > 0) {
    }
    found = done();
  }
  ::close(fd);
  return found;
}

// Whether `file` holds the line `wanted` within `bound`.
inline bool wait_for_line(const std::filesystem::path& file, const std::string& wanted,
                          std::chrono::milliseconds bound = std::chrono::seconds(60)) {
  return wait_for_change(file.parent_path(), [&] { return file_has_line(file, wanted); }, bound);
}

}  // namespace kestravane::testing
