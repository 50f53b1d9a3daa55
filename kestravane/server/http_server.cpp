#include "kestravane/server/http_server.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <limits>
#include <thread>

namespace kestravane::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::shared_ptr<HttpServer> HttpServer::bind(unsigned short port, std::shared_ptr<const BridgeRouter> router) {
  return std::make_shared<HttpServer>(port, std::move(router));
}

HttpServer::HttpServer(unsigned short port, std::shared_ptr<const BridgeRouter> router)
    : acceptor_(ioc_), signals_(ioc_), router_(std::move(router)) {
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
}

void HttpServer::accept_next() {
  acceptor_.async_accept([self = shared_from_this()](const boost::system::error_code& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      int fd = socket.release();
      self->threads_->run([self, fd] { self->handle_connection(fd); });
    }
    self->accept_next();
  });
}

namespace {

void write_response(tcp::socket& socket, const BridgeResponse& answer) {
  http::response<http::string_body> res{static_cast<http::status>(answer.status), 10};
  for (const auto& [name, value] : answer.headers) res.set(name, value);
  if (!answer.content_type.empty()) res.set(http::field::content_type, answer.content_type);
  res.body() = answer.body;
  if (answer.status != 204) res.content_length(answer.body.size());
  boost::system::error_code ec;
  http::write(socket, res, ec);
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
void finish(tcp::socket& socket) {
  boost::system::error_code ec;
  socket.shutdown(tcp::socket::shutdown_send, ec);
  socket.non_blocking(true, ec);
  char sink[16384];
  for (int i = 0; i < 64; ++i) {
    std::size_t n = socket.read_some(asio::buffer(sink), ec);
    if (ec || n == 0) break;
  }
  socket.close(ec);
}

std::optional<std::string> header(const http::request<http::string_body>& req, http::field f) {
  auto it = req.find(f);
  if (it == req.end()) return std::nullopt;
  return std::string(it->value());
}

}  // namespace

void HttpServer::handle_connection(int fd) {
  try {
    asio::io_context local;
    tcp::socket socket(local, tcp::v4(), fd);
    beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    parser.header_limit(64 * 1024);
    // The bridge applies its own size rule after the head is judged.
    parser.body_limit((std::numeric_limits<std::uint64_t>::max)());
    boost::system::error_code ec;
    http::read_header(socket, buffer, parser, ec);
    if (ec) {
      if (ec == http::error::bad_content_length) write_response(socket, plain_error(400, "Invalid Content-Length"));
      else if (ec != http::error::end_of_stream && ec != asio::error::eof)
        write_response(socket, plain_error(400, "Bad request"));
      finish(socket);
      return;
    }
    const auto& req = parser.get();
    BridgeRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    if (auto it = req.find("X-Auth-Token"); it != req.end()) request.auth_token = std::string(it->value());
    request.origin = header(req, http::field::origin);
    request.content_length = header(req, http::field::content_length);
    const bool expects_continue = beast::iequals(req[http::field::expect], "100-continue");

    auto read_body = [&](std::size_t n) -> std::string {
      if (expects_continue) {
        static const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::write(socket, asio::buffer(interim));
      }
      boost::system::error_code body_ec;
      http::read(socket, buffer, parser, body_ec);
      if (body_ec) throw std::runtime_error("incomplete body");
      std::string body = std::move(parser.get().body());
      if (body.size() != n) throw std::runtime_error("incomplete body");
      return body;
    };
    BridgeResponse answer = router_->route(request, read_body);
    write_response(socket, answer);
    finish(socket);
    if (answer.shutdown) {
      auto self = shared_from_this();
      std::thread([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        self->stop();
      }).detach();
    }
  } catch (const std::exception&) {
    // A broken connection ends its thread only.
  }
}

}  // namespace kestravane::server
