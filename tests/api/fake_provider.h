// A fake AI provider on 127.0.0.1 (cpp-httplib) for the integration tests.
//
// It accepts POSTs on any path, records each request (path, headers, body)
// and answers from a queue of scripted replies (the last one repeats). A
// reply may "hang": the handler then waits until the server is stopped, so
// a client time-out can be tested without any sleep in the test.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestravane::api::testing {

struct FakeReply {
  FakeReply(int status_ = 200, std::string body_ = "", bool hang_ = false, std::string location_ = "")
      : status(status_), body(std::move(body_)), hang(hang_), location(std::move(location_)) {}
  int status;
  std::string body;
  bool hang;             // wait until the server stops
  std::string location;  // sent as Location header (redirect replies)
};

struct RecordedRequest {
  std::string path;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

class FakeProvider {
 public:
  FakeProvider() {
    server_.Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FakeProvider() { stop(); }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string base_url(const std::string& suffix = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + suffix;
  }
  int port() const { return port_; }

  // Computes the reply from the request (takes precedence over the queue).
  void respond_with(std::function<FakeReply(const RecordedRequest&)> fn) {
    std::lock_guard<std::mutex> lock(mu_);
    responder_ = std::move(fn);
  }
  void reply(FakeReply r) {
    std::lock_guard<std::mutex> lock(mu_);
    replies_.push_back(std::move(r));
  }
  std::vector<RecordedRequest> requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }

 private:
  void handle(const httplib::Request& req, httplib::Response& res) {
    FakeReply r;
    {
      std::unique_lock<std::mutex> lock(mu_);
      RecordedRequest rec{req.path, {}, req.body};
      for (const auto& [k, v] : req.headers) {
        std::string key = k;
        for (auto& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        rec.headers[key] = v;
      }
      requests_.push_back(std::move(rec));
      if (responder_) {
        r = responder_(requests_.back());
      } else if (!replies_.empty()) {
        r = replies_.front();
        if (replies_.size() > 1) replies_.pop_front();
      }
      if (r.hang) cv_.wait(lock, [this] { return stopping_; });
    }
    res.status = r.status;
    if (!r.location.empty()) res.set_header("Location", r.location);
    res.set_content(r.body, "application/json");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::deque<FakeReply> replies_;
  std::function<FakeReply(const RecordedRequest&)> responder_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace kestravane::api::testing
