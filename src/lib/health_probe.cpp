#include "src/lib/health_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kestravane::desktop {
namespace {

// Closes the socket on every path.
class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool connect_with_timeout(int fd, std::uint16_t port, int timeout_ms) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeout_ms) != 1) return false;
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) return false;
  }
  return ::fcntl(fd, F_SETFL, flags) == 0;
}

void set_io_timeouts(int fd, int timeout_ms) {
  timeval tv{};
  tv.tv_sec = timeout_ms / 1000;
  tv.tv_usec = (timeout_ms % 1000) * 1000;
  // A failure to set them is ignored, as the check then still ends with
  // the backend's close or an error.
  (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool is_healthy_response(std::string_view answer) {
  // Only the status line counts; its bytes are ASCII, so judging the raw
  // bytes equals judging their UTF-8 decoding.
  if (answer.size() < 12) return false;
  return answer.substr(0, 12) == "HTTP/1.1 200" || answer.substr(0, 12) == "HTTP/1.0 200";
}

bool probe_health(std::uint16_t port, const ProbeTimeouts& timeouts) {
  Socket socket;
  if (socket.fd() < 0) return false;
  if (!connect_with_timeout(socket.fd(), port, timeouts.connect_ms)) return false;
  set_io_timeouts(socket.fd(), timeouts.io_ms);
  if (!send_all(socket.fd(), HEALTH_REQUEST)) return false;
  // Read until the backend closes; only the beginning is kept, as only the
  // status line is judged.
  std::string head;
  char buf[4096];
  while (true) {
    ssize_t n = ::recv(socket.fd(), buf, sizeof buf, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // error or read time-out
    }
    if (head.size() < 64) head.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), 64 - head.size()));
  }
  return is_healthy_response(head);
}

}  // namespace kestravane::desktop
