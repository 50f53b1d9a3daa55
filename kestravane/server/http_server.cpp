#include "kestravane/server/http_server.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <csignal>
#include <limits>
#include <sstream>
#include <thread>

namespace kestravane::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;

namespace {

constexpr std::size_t HEADER_LIMIT = 64 * 1024;

std::optional<std::uint64_t> positive_number(const core::Environment& env, std::string_view name) {
  auto raw = env.get(name);
  if (!raw || raw->empty() || raw->size() > 12) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : *raw) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n == 0) return std::nullopt;
  return n;
}

std::size_t default_max_waiting() {
  rlimit lim{};
  std::uint64_t soft = 1024;
  if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) soft = lim.rlim_cur;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(soft / 2, 32, 1024));
}

bool out_of_descriptors(const boost::system::error_code& ec) {
  if (ec.category() != boost::system::system_category()) return false;
  const int v = ec.value();
  return v == EMFILE || v == ENFILE || v == ENOBUFS || v == ENOMEM;
}

}  // namespace

ServerLimits ServerLimits::from(const core::Environment& env) {
  ServerLimits l;
  if (auto v = positive_number(env, "KESTRAVANE_HTTP_IDLE_TIMEOUT_MS")) l.idle_timeout = ms(*v);
  if (auto v = positive_number(env, "KESTRAVANE_HTTP_HEADER_TIMEOUT_MS")) l.header_timeout = ms(*v);
  if (auto v = positive_number(env, "KESTRAVANE_HTTP_BODY_TIMEOUT_MS")) l.body_timeout = ms(*v);
  if (auto v = positive_number(env, "KESTRAVANE_HTTP_WRITE_TIMEOUT_MS")) l.write_timeout = ms(*v);
  if (auto v = positive_number(env, "KESTRAVANE_HTTP_MAX_WAITING")) l.max_waiting = static_cast<std::size_t>(*v);
  if (auto v = positive_number(env, "KESTRAVANE_HTTP_MAX_THREADS")) l.max_threads = static_cast<std::size_t>(*v);
  return l;
}

// The parsed head of a request and the bytes read past it; handed from the
// serving loop to the connection thread.
struct HttpServer::Head {
  beast::flat_buffer buffer;
  http::request_parser<http::string_body> parser;
  Head() {
    parser.header_limit(HEADER_LIMIT);
    // The bridge applies its own size rule after the head is judged.
    parser.body_limit((std::numeric_limits<std::uint64_t>::max)());
  }
};

// A connection whose head is still being read, on the serving loop.
struct HttpServer::Waiting {
  tcp::socket socket;
  asio::steady_timer timer;
  Clock::time_point head_deadline;
  std::shared_ptr<Head> head = std::make_shared<Head>();
  std::list<std::shared_ptr<Waiting>>::iterator place;
  bool done = false;
  Waiting(tcp::socket s, asio::io_context& ioc) : socket(std::move(s)), timer(ioc) {}
};

std::shared_ptr<HttpServer> HttpServer::bind(unsigned short port, std::shared_ptr<const BridgeRouter> router,
                                             ServerLimits limits) {
  return std::make_shared<HttpServer>(port, std::move(router), limits);
}

HttpServer::HttpServer(unsigned short port, std::shared_ptr<const BridgeRouter> router, ServerLimits limits)
    : limits_(limits),
      acceptor_(ioc_),
      signals_(ioc_),
      accept_pause_(ioc_),
      router_(std::move(router)) {
  if (limits_.max_waiting == 0) limits_.max_waiting = default_max_waiting();
  threads_ = ConnectionThreads::create(limits_.max_threads);
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  acceptor_.open(endpoint.protocol());
  // SO_REUSEADDR only lets a restart bind while old connections linger in
  // TIME_WAIT; it never lets two live sockets share the port.
  acceptor_.set_option(tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  port_ = acceptor_.local_endpoint().port();
}

void HttpServer::stop_on_signals(std::function<void()> note) {
  signals_.add(SIGINT);
  signals_.add(SIGTERM);
  signals_.async_wait([this, note = std::move(note)](const boost::system::error_code& ec, int) {
    if (ec) return;
    if (note) note();
    ioc_.stop();
  });
}

void HttpServer::run() {
  accept_next();
  ioc_.run();
}

void HttpServer::stop() { ioc_.stop(); }

void HttpServer::close() {
  boost::system::error_code ec;
  acceptor_.close(ec);
  signals_.cancel(ec);
  accept_pause_.cancel();
  while (drop_oldest()) {
  }
  // The cancelled operations end now, and with them the handlers that keep
  // this server alive.
  ioc_.restart();
  ioc_.poll();
}

void HttpServer::accept_next() {
  acceptor_.async_accept([self = shared_from_this()](const boost::system::error_code& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
      self->accept_failed(ec);
      return;
    }
    self->pause_ = ms(0);
    self->start_waiting(std::move(socket));
    self->accept_next();
  });
}

void HttpServer::accept_failed(const boost::system::error_code& ec) {
  // Out of descriptors: the oldest silent connection makes room for the
  // one the system holds for us. That is progress, so the next accept
  // follows at once; only when nothing could be freed (or on any other
  // failure) the loop pauses, 10 ms doubling up to one second.
  if (out_of_descriptors(ec) && !waiting_.empty()) {
    // The bound was too high for the descriptors there are: from now on it
    // stays below what the waiting connections held now, with room for
    // the requests being answered and the files they open.
    constexpr std::size_t ROOM = 16;
    limits_.max_waiting = std::max<std::size_t>(ROOM, waiting_.size() > ROOM ? waiting_.size() - ROOM : ROOM);
    while (waiting_.size() >= limits_.max_waiting && drop_oldest()) {
    }
    drop_oldest();
    accept_next();
    return;
  }
  pause_ = pause_.count() == 0 ? ms(10) : std::min(pause_ * 2, ms(1000));
  accept_pause_.expires_after(pause_);
  accept_pause_.async_wait([self = shared_from_this()](const boost::system::error_code& wait_ec) {
    if (!wait_ec) self->accept_next();
  });
}

void HttpServer::start_waiting(tcp::socket socket) {
  // The bound on waiting connections: the oldest gives way to the newest.
  while (waiting_.size() >= limits_.max_waiting && drop_oldest()) {
  }
  auto w = std::make_shared<Waiting>(std::move(socket), ioc_);
  w->head_deadline = Clock::now() + limits_.header_timeout;
  waiting_.push_back(w);
  w->place = std::prev(waiting_.end());
  read_head(w);
}

void HttpServer::read_head(const std::shared_ptr<Waiting>& w) {
  // Each read waits at most the idle time-out, and never past the end of
  // the head's time. The bytes go to the parser as they come, so the idle
  // time-out counts from the last byte, not from the start of the head.
  w->timer.expires_at(std::min(Clock::now() + limits_.idle_timeout, w->head_deadline));
  w->timer.async_wait([self = shared_from_this(), w](const boost::system::error_code& ec) {
    if (!ec && !w->done) self->drop(w);
  });
  w->socket.async_read_some(
      w->head->buffer.prepare(4096), [self = shared_from_this(), w](const boost::system::error_code& ec, std::size_t n) {
        if (w->done) return;
        w->timer.cancel();
        if (ec) {
          // Closed or broken before the head was complete: nobody to answer.
          self->drop(w);
          return;
        }
        auto& head = *w->head;
        head.buffer.commit(n);
        boost::system::error_code parse_ec;
        head.buffer.consume(head.parser.put(head.buffer.data(), parse_ec));
        if (parse_ec == http::error::need_more) parse_ec = {};
        if (parse_ec || head.parser.is_header_done()) {
          self->hand_over(w, parse_ec);
          return;
        }
        self->read_head(w);
      });
}

void HttpServer::drop(const std::shared_ptr<Waiting>& w) {
  if (w->done) return;
  w->done = true;
  boost::system::error_code ec;
  w->timer.cancel();
  w->socket.close(ec);
  waiting_.erase(w->place);
}

bool HttpServer::drop_oldest() {
  if (waiting_.empty()) return false;
  drop(waiting_.front());
  return true;
}

void HttpServer::hand_over(const std::shared_ptr<Waiting>& w, boost::system::error_code head_error) {
  w->done = true;
  waiting_.erase(w->place);
  boost::system::error_code ec;
  const int fd = w->socket.release(ec);
  if (ec) {
    w->socket.close(ec);
    return;
  }
  threads_->run([self = shared_from_this(), fd, head = w->head, head_error] {
    self->handle_connection(fd, head, head_error);
  });
}

namespace {

// The connection thread talks to its socket with plain calls and poll():
// it needs no descriptor of its own (an I/O context would take two), so
// it still answers when the process is at its descriptor limit.

// Waits until the socket is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  while (true) {
    const auto left = std::chrono::duration_cast<ms>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (r > 0) return true;  // also on an error or hang-up: the next call reports it
    if (r == 0 || errno != EINTR) return false;
  }
}

bool send_all(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string serialize(const BridgeResponse& answer) {
  http::response<http::string_body> res{static_cast<http::status>(answer.status), 10};
  for (const auto& [name, value] : answer.headers) res.set(name, value);
  if (!answer.content_type.empty()) res.set(http::field::content_type, answer.content_type);
  res.body() = answer.body;
  if (answer.status != 204) res.content_length(answer.body.size());
  std::ostringstream out;
  out << res;
  return out.str();
}

BridgeResponse plain_error(int status, const std::string& message) {
  BridgeResponse r;
  r.status = status;
  r.content_type = "application/json; charset=utf-8";
  r.body = R"({"ok": false, "error": ")" + message + R"("})";
  return r;
}

// Ends the connection: our side is done; whatever the client still sends
// and is already here is read away first, so that closing does not reset
// the connection before the client has read the answer.
void finish(int fd) {
  ::shutdown(fd, SHUT_WR);
  char sink[16384];
  for (int i = 0; i < 64; ++i) {
    const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (n <= 0) break;
  }
  ::close(fd);
}

std::optional<std::string> header(const http::request<http::string_body>& req, http::field f) {
  auto it = req.find(f);
  if (it == req.end()) return std::nullopt;
  return std::string(it->value());
}

}  // namespace

void HttpServer::handle_connection(int fd, std::shared_ptr<Head> head, boost::system::error_code head_error) {
  const auto write_answer = [&](const BridgeResponse& answer) {
    send_all(fd, serialize(answer), Clock::now() + limits_.write_timeout);
  };
  bool finished = false;
  try {
    if (head_error) {
      if (head_error == http::error::bad_content_length)
        write_answer(plain_error(400, "Invalid Content-Length"));
      else if (head_error == http::error::header_limit)
        write_answer(plain_error(431, "Request header too large"));
      else
        write_answer(plain_error(400, "Bad request"));
      finished = true;
      finish(fd);
      return;
    }
    auto& parser = head->parser;
    auto& buffer = head->buffer;
    const auto& req = parser.get();
    BridgeRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    if (auto it = req.find("X-Auth-Token"); it != req.end()) request.auth_token = std::string(it->value());
    request.origin = header(req, http::field::origin);
    request.content_length = header(req, http::field::content_length);
    request.host = header(req, http::field::host);
    request.port = port_;
    const bool expects_continue = beast::iequals(req[http::field::expect], "100-continue");

    auto read_body = [&](std::size_t n) -> std::string {
      if (expects_continue && !send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n", Clock::now() + limits_.write_timeout))
        throw std::runtime_error("incomplete body");
      // The body under its own time bound, and no read silent for longer
      // than the idle time-out.
      const auto body_deadline = Clock::now() + limits_.body_timeout;
      while (!parser.is_done()) {
        if (buffer.size() > 0) {
          boost::system::error_code ec;
          const std::size_t used = parser.put(buffer.data(), ec);
          buffer.consume(used);
          if (ec && ec != http::error::need_more) throw std::runtime_error("incomplete body");
          if (used > 0) continue;
        }
        if (!wait_ready(fd, POLLIN, std::min(Clock::now() + limits_.idle_timeout, body_deadline)))
          throw std::runtime_error("incomplete body");
        auto space = buffer.prepare(65536);
        const ssize_t got = ::recv(fd, space.data(), space.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) throw std::runtime_error("incomplete body");
        buffer.commit(static_cast<std::size_t>(got));
      }
      std::string body = std::move(parser.get().body());
      if (body.size() != n) throw std::runtime_error("incomplete body");
      return body;
    };
    BridgeResponse answer = router_->route(request, read_body);
    write_answer(answer);
    finished = true;
    finish(fd);
    if (answer.shutdown) {
      auto self = shared_from_this();
      std::thread([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        self->stop();
      }).detach();
    }
  } catch (const std::exception&) {
    // A broken connection ends its job only.
    if (!finished) ::close(fd);
  }
}

}  // namespace kestravane::server
