// Shared helpers of the desktop shell's tests: a scratch folder with a
// controlled environment, a recording event sink and log, and a tiny
// loopback server that answers health probes as scripted.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "src/lib/events.h"

namespace kestravane::desktop::testing {

namespace fs = std::filesystem;

// Supplies the desktop tests with an isolated environment, a record of what the code under test
// reported, and a scripted HTTP peer. The fixture creates its folder first, installs an
// environment pointing into it, and puts the earlier one back before deleting the folder. The
// recorder and the server are both used across threads: the recorder wakes waiting tests on each
// new entry, and the server answers from its own thread while the test changes the script.
// runtime_json() can describe such a server's port in the text that write_runtime_file() stores.
inline fs::path make_scratch(const std::string& name) {
  // mkdtemp() overwrites the six X characters in place, so the template has to be a modifiable
  // string.
  std::string tmpl = (fs::temp_directory_path() / ("kv-desktop-" + name + "-XXXXXX")).string();
  return fs::path(::mkdtemp(tmpl.data()));
}

// A scratch folder; the data directory, HOME and XDG_CONFIG_HOME point into it.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = make_scratch("test");
    install({});
  }
  void TearDown() override {
    core::set_environment(previous_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(root_, ec);
  }
  void install(std::map<std::string, std::string> extra) {
    // emplace() leaves an existing key alone, so a value the test passes in `extra` wins over
    // these defaults.
    extra.emplace("KESTRAVANE_CONFIG_DIR", (root_ / "data").string());
    extra.emplace("HOME", (root_ / "home").string());
    auto prev = core::set_environment(std::make_shared<core::MapEnvironment>(std::move(extra)));
    // Only the first call keeps the replaced environment. A test that calls install() again
    // replaces the fixture's own one, and saving that would make TearDown() restore the wrong
    // environment.
    if (!previous_) previous_ = prev;
  }
  fs::path runtime_file() const { return root_ / "data" / "runtime" / "server.json"; }
  void write_runtime_file(const std::string& text) {
    core::ensure_dir(runtime_file().parent_path());
    core::atomic_write(runtime_file(), text);
  }

  fs::path root_;
  std::shared_ptr<const core::Environment> previous_;
};

// Owns its name, because emit() receives only a view that need not outlive the call.
struct Recorded {
  std::string name;
  core::Json payload;
};

// Records events and log lines from any thread.
class Recorder final : public EventSink {
 public:
  // The event is recorded even after refuse_events(); only the returned value changes, so a test
  // can still see what was offered.
  bool emit(std::string_view name, const core::Json& payload) override {
    std::lock_guard lock(mu_);
    events_.push_back({std::string(name), payload});
    cv_.notify_all();
    return accept_;
  }
  void log(const std::string& line) {
    std::lock_guard lock(mu_);
    lines_.push_back(line);
    cv_.notify_all();
  }
  auto logger() {
    // Captures the recorder by pointer, so it must outlive every copy of the returned function.
    return [this](const std::string& line) { log(line); };
  }
  void refuse_events() { accept_ = false; }

  std::vector<Recorded> events() const {
    std::lock_guard lock(mu_);
    return events_;
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& e : events_) out.push_back(e.name);
    return out;
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }
  // Waits (at most 20 s) until the predicate over the recorded state holds.
  template <typename Pred>
  bool wait_until(Pred pred) {
    std::unique_lock lock(mu_);
    // The predicate runs with mu_ held and must use its two arguments; calling events() or lines()
    // from it would lock the mutex twice. It is tested before the first wait, so entries recorded
    // earlier count, and a timeout returns its last result.
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return pred(events_, lines_); });
  }
  bool wait_event(const std::string& name) {
    return wait_until([&](const auto& events, const auto&) {
      for (const auto& e : events) {
        if (e.name == name) return true;
      }
      return false;
    });
  }
  bool wait_line_starting(const std::string& prefix) {
    return wait_until([&](const auto&, const auto& lines) {
      for (const auto& l : lines) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (l.rfind(prefix, 0) == 0) return true;
      }
      return false;
    });
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Recorded> events_;
  std::vector<std::string> lines_;
  // Atomic because refuse_events() writes it without taking mu_.
  std::atomic<bool> accept_{true};
};

// A loopback server that answers every connection with the set answer and
// then closes it (or, with `hold_open`, keeps it open until the server
// ends). It keeps the first line of every request.
class ScriptedServer {
 public:
  explicit ScriptedServer(const char* address = "127.0.0.1", std::uint16_t port = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    // A failed bind is remembered instead of thrown, so a caller that needs a particular port can
    // check bound() and try another.
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // With port 0 the kernel picks a free port, which is known only after asking the socket for
    // its address.
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 16);
    // Started in the constructor's body, when the members declared after thread_ exist and the
    // socket is listening.
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedServer() {
    done_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    // The thread must end before the descriptors are closed: it polls fd_ and adds to held_
    // without a lock.
    thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
  }
  void set_answer(std::string answer, bool hold_open = false) {
    // Answer and hold flag change under one lock, so a connection sees either the old pair or the
    // new one.
    std::lock_guard lock(mu_);
    answer_ = std::move(answer);
    hold_open_ = hold_open;
  }
  std::uint16_t port() const { return port_; }
  bool bound() const { return bound_; }
  int connections() const { return connections_; }
  std::vector<std::string> request_lines() const {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  void serve() {
    while (!done_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms limit makes the loop look at done_ again even when nobody connects.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      // Counted before the request is read, so connections() can briefly be ahead of
      // request_lines().
      ++connections_;
      char buf[2048];
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      std::string head(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
      std::string answer;
      bool hold;
      {
        std::lock_guard lock(mu_);
        // Keeps the text before the first CRLF, such as "GET /health HTTP/1.1". Without a CRLF the
        // whole text is kept, and a connection that sent nothing adds an empty line.
        requests_.push_back(head.substr(0, head.find("\r\n")));
        // Copied under the lock so that the send below runs without holding it.
        answer = answer_;
        hold = hold_open_;
      }
      (void)::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      if (hold) {
        held_.push_back(c);
      } else {
        ::close(c);
      }
    }
  }
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::atomic<int> connections_{0};
  bool bound_ = false;
  mutable std::mutex mu_;
  std::vector<std::string> requests_;
  // The length 2 matches the body "{}"; a replacement answer has to carry its own correct headers.
  std::string answer_ = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}";
  bool hold_open_ = false;
  std::vector<int> held_;
};

// The port goes in twice, as a number and inside the URL, so both fields name the same server; the
// token is 64 letters "a".
inline std::string runtime_json(std::uint16_t port) {
  return "{\"port\": " + std::to_string(port) + ", \"token\": \"" + std::string(64, 'a') +
         "\", \"pid\": 4242, \"started_at\": 1700000000.5, \"url\": \"http://127.0.0.1:" + std::to_string(port) +
         "\"}";
}

}  // namespace kestravane::desktop::testing
