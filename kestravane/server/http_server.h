// The bridge's HTTP server on Boost.Beast: 127.0.0.1 only, one thread per
// connection, one request per connection (answered in HTTP/1.0 form and
// closed), the request head parsed and judged before any body byte is read.
//
// run() accepts on the calling thread until stop(); each connection is
// handled on a thread of its own (ConnectionThreads: a finished thread
// waits for the next connection instead of ending) with its own I/O
// context, so a long request never holds up another. The listening socket never sets
// SO_REUSEPORT, so no second process can share the port.
//
// Thread-safety: stop() may be called from any thread. Connection threads
// keep the server alive through a shared_ptr, so they may outlive run().
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>

#include "kestravane/server/bridge_router.h"
#include "kestravane/server/connection_threads.h"

namespace kestravane::server {

class HttpServer : public std::enable_shared_from_this<HttpServer> {
 public:
  // Binds 127.0.0.1:port (0: any free port). Throws std::exception when the
  // port cannot be bound.
  static std::shared_ptr<HttpServer> bind(unsigned short port, std::shared_ptr<const BridgeRouter> router);

  unsigned short port() const { return port_; }
  // From now on SIGINT and SIGTERM call `note` and stop the serving loop.
  void stop_on_signals(std::function<void()> note);
  // Serves until stop(); returns on the calling thread.
  void run();
  void stop();
  // Closes the listening socket.
  void close();

  HttpServer(unsigned short port, std::shared_ptr<const BridgeRouter> router);

 private:
  void accept_next();
  void handle_connection(int fd);

  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::signal_set signals_;
  std::shared_ptr<const BridgeRouter> router_;
  std::shared_ptr<ConnectionThreads> threads_ = ConnectionThreads::create();
  unsigned short port_ = 0;
};

}  // namespace kestravane::server
