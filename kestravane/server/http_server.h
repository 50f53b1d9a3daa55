// The bridge's HTTP server on Boost.Beast: 127.0.0.1 only, one request per
// connection (answered in HTTP/1.0 form and closed), the request head
// parsed and judged before any body byte is read.
//
// Two stages. Until its head is complete a connection costs no thread: the
// serving loop (run(), on the calling thread) reads the heads of all
// waiting connections at once, each under an idle time-out (longest
// silence) and a head time-out (the whole head). At most `max_waiting`
// connections wait for their head; a new one beyond that closes the
// oldest waiting one, so silent connections can never lock out a caller
// that sends its request. A complete head goes to a connection thread
// (ConnectionThreads, at most `max_threads` at once, later ones wait in
// turn), which reads the body and writes the answer with plain socket
// calls under time-outs of their own (no descriptor of its own, so it
// answers also at the descriptor limit); a long request never holds up
// another. When `accept` fails for want of descriptors the bound on
// waiting connections is lowered below what they held, the oldest ones
// are closed to make room, and accepting goes on; any other failure of
// `accept` is retried after a pause that doubles up to a second, never in
// a busy loop.
// The listening socket never sets SO_REUSEPORT, so no second process can
// share the port.
//
// Thread-safety: stop() may be called from any thread. Connection threads
// keep the server alive through a shared_ptr, so they may outlive run().
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "kestravane/core/env.h"
#include "kestravane/server/bridge_router.h"
#include "kestravane/server/connection_threads.h"

namespace kestravane::server {

struct ServerLimits {
  using ms = std::chrono::milliseconds;
  ms idle_timeout{10000};    // longest silence while a request is read
  ms header_timeout{20000};  // the whole head, from the accept
  ms body_timeout{60000};    // the whole body, from the end of the head
  ms write_timeout{60000};   // the whole answer
  // Connections waiting for their head; 0: half the process's descriptor
  // limit, between 32 and 1024.
  std::size_t max_waiting = 0;
  std::size_t max_threads = ConnectionThreads::DEFAULT_MAX_THREADS;

  // The defaults, each replaced by its variable when set to a positive
  // whole number: KESTRAVANE_HTTP_IDLE_TIMEOUT_MS, _HEADER_TIMEOUT_MS,
  // _BODY_TIMEOUT_MS, _WRITE_TIMEOUT_MS, _MAX_WAITING, _MAX_THREADS.
  static ServerLimits from(const core::Environment& env);
};

class HttpServer : public std::enable_shared_from_this<HttpServer> {
 public:
  // Binds 127.0.0.1:port (0: any free port). Throws std::exception when the
  // port cannot be bound.
  static std::shared_ptr<HttpServer> bind(unsigned short port, std::shared_ptr<const BridgeRouter> router,
                                          ServerLimits limits = {});

  unsigned short port() const { return port_; }
  const ServerLimits& limits() const { return limits_; }
  // From now on SIGINT and SIGTERM call `note` and stop the serving loop.
  void stop_on_signals(std::function<void()> note);
  // Serves until stop(); returns on the calling thread.
  void run();
  void stop();
  // Closes the listening socket and every connection still waiting for
  // its head.
  void close();

  HttpServer(unsigned short port, std::shared_ptr<const BridgeRouter> router, ServerLimits limits);

 private:
  struct Waiting;
  struct Head;

  void accept_next();
  void accept_failed(const boost::system::error_code& ec);
  void start_waiting(boost::asio::ip::tcp::socket socket);
  void read_head(const std::shared_ptr<Waiting>& w);
  void drop(const std::shared_ptr<Waiting>& w);
  bool drop_oldest();
  void hand_over(const std::shared_ptr<Waiting>& w, boost::system::error_code head_error);
  void handle_connection(int fd, std::shared_ptr<Head> head, boost::system::error_code head_error);

  ServerLimits limits_;
  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::signal_set signals_;
  boost::asio::steady_timer accept_pause_;
  std::chrono::milliseconds pause_{0};
  std::shared_ptr<const BridgeRouter> router_;
  std::shared_ptr<ConnectionThreads> threads_;
  // Oldest first; touched only on the serving loop's thread.
  std::list<std::shared_ptr<Waiting>> waiting_;
  unsigned short port_ = 0;
};

}  // namespace kestravane::server
