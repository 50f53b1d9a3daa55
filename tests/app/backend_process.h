// Test helper: runs the real kestravane-backend program as a child process
// and talks to it over raw HTTP on 127.0.0.1.
//
// Used by the integration tests and the benchmark. Not thread-safe per
// object; the HTTP functions are thread-safe.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::testing {

// A request body with its text as written (no \u escapes), as the UI sends it.
inline std::string dump_utf8(const core::Json& j) {
  core::JsonDumpOptions o;
  o.ensure_ascii = false;
  return core::json_dumps(j, o);
}

struct HttpReply {
  int status = 0;
  std::string status_line;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  core::Json json() const { return core::json_loads(body); }
  bool has(const std::string& name) const { return headers.count(name) != 0; }
};

// Sends the bytes as they are and reads the answer until the server closes.
inline HttpReply http_raw(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("connect");
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer and close before reading it all
    sent += static_cast<std::size_t>(n);
  }
  std::string raw;
  char buf[65536];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) raw.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  HttpReply reply;
  auto head_end = raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return reply;
  std::string head = raw.substr(0, head_end);
  reply.body = raw.substr(head_end + 4);
  auto line_end = head.find("\r\n");
  reply.status_line = head.substr(0, line_end);
  reply.status = std::stoi(reply.status_line.substr(9, 3));
  std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    auto end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(pos, end - pos);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      reply.headers[name] = value;
    }
    pos = end + 2;
  }
  return reply;
}

inline HttpReply http_post(int port, const std::string& path, const std::optional<std::string>& token,
                           const std::string& body, const std::vector<std::string>& extra_headers = {}) {
  std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  if (token) req += "X-Auth-Token: " + *token + "\r\n";
  for (const auto& h : extra_headers) req += h + "\r\n";
  req += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return http_raw(port, req);
}

inline HttpReply http_get(int port, const std::string& path, const std::vector<std::string>& extra_headers = {}) {
  std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& h : extra_headers) req += h + "\r\n";
  return http_raw(port, req + "\r\n");
}

class BackendProcess {
 public:
  BackendProcess() = default;
  BackendProcess(const BackendProcess&) = delete;
  ~BackendProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
  }

  // The program to start: the build tree's kestravane-backend unless set
  // (the installed-copy check starts an installed one).
  void set_program(std::filesystem::path program) { program_ = std::move(program); }

  // Starts the program with the data directory and extra environment
  // ("NAME=value"); with `wait_banner` waits (at most 20 s) for the banner.
  void start(const std::filesystem::path& config_dir, std::vector<std::string> args = {},
             std::vector<std::string> env = {}, bool wait_banner = true) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const std::string program =
        program_.empty() ? std::string(KV_BINARY_DIR) + "/kestravane-backend" : program_.string();
    // A partial build without the program fails here at once with the reason,
    // not after every test's wait for a banner that cannot come.
    if (!std::filesystem::exists(program)) throw std::runtime_error("not built: " + program);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::setenv("KESTRAVANE_CONFIG_DIR", config_dir.c_str(), 1);
      ::setenv("KESTRAVANE_TEST_METHODS", "1", 1);
      ::unsetenv("KESTRAVANE_DEBUG");
      ::unsetenv("KESTRAVANE_DEV_ORIGINS");
      for (const auto& e : env) {
        auto eq = e.find('=');
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_fd_ = fds[0];
    config_dir_ = config_dir;
    if (wait_banner) {
      std::string line;
      while (line.find("laeuft auf") == std::string::npos) {
        line = read_line(20000);
        if (line.empty() && !alive()) throw std::runtime_error("backend ended before its banner");
      }
      port_ = std::stoi(line.substr(line.rfind(':') + 1));
      load_runtime_file();
    }
  }

  // Reads server.json (port, token).
  void load_runtime_file() {
    std::string text = read_all(runtime_file());
    core::Json j = core::json_loads(text);
    port_ = j["port"].get<int>();
    token_ = j["token"].get<std::string>();
  }

  // One line of standard output ("" at the end or after the time-out).
  std::string read_line(int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      auto nl = out_.find('\n');
      if (nl != std::string::npos) {
        std::string line = out_.substr(0, nl);
        out_.erase(0, nl + 1);
        all_out_ += line + "\n";
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd p{out_fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
      char buf[4096];
      ssize_t n = ::read(out_fd_, buf, sizeof buf);
      if (n <= 0) return "";
      out_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Everything the program wrote to standard output until it closed it.
  std::string rest_of_output() {
    std::string text = all_out_ + out_;
    out_.clear();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out_fd_, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    all_out_ = text;
    return text;
  }

  bool alive() const { return pid_ > 0 && ::kill(pid_, 0) == 0 && !reaped_; }
  void signal(int sig) { ::kill(pid_, sig); }
  // Waits for the end; the exit status, or 128 + signal.
  int wait_exit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    int pid = pid_;
    pid_ = -1;
    (void)pid;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
  }

  int port() const { return port_; }
  int pid() const { return pid_; }
  const std::string& token() const { return token_; }
  std::filesystem::path runtime_file() const { return config_dir_ / "runtime" / "server.json"; }

  core::Json call(const std::string& method, const std::string& body = "{}") {
    return http_post(port_, "/api/" + method, token_, body).json();
  }

  static std::string read_all(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot read " + p.string());
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  }

 private:
  int pid_ = -1;
  bool reaped_ = false;
  int out_fd_ = -1;
  int port_ = 0;
  std::string token_;
  std::string out_;
  std::string all_out_;
  std::filesystem::path config_dir_;
  std::filesystem::path program_;
};

}  // namespace kestravane::testing
