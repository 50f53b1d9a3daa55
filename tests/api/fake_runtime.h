// A fake local model runtime on 127.0.0.1 (cpp-httplib) that speaks the
// Ollama HTTP API: GET /api/tags answers the configured model list, POST
// /api/chat and POST /api/pull answer from scripts.
//
// A scripted answer is either a whole body or a stream of JSON lines
// (chunked, as the runtime streams). A stream can pause after a given
// number of lines until the test calls release() ("a pause" without any
// sleep), can break off after its lines (the connection is dropped without
// the final chunk), and any answer can hang until the server stops, or be
// a redirect. Every request is recorded with its parsed JSON body.
//
// Used by the AI-provider tests and the backend's integration tests.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::testing {

struct RuntimeReply {
  int status = 200;
  std::string body;                // used when `lines` is empty
  std::vector<std::string> lines;  // streamed, one JSON text each (a "\n" is added)
  int pause_after = -1;            // lines sent before waiting for release()
  bool break_off = false;          // drop the connection after the lines
  bool hang = false;               // wait until the server stops
  std::string location;            // Location header (redirects)
};

struct RuntimeRequest {
  std::string method;
  std::string path;
  core::Json body;  // null when the body is not JSON
};

class FakeRuntime {
 public:
  using Script = std::function<RuntimeReply(const RuntimeRequest&)>;

  FakeRuntime() {
    server_.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { handle("GET", req, res); });
    server_.Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { handle("POST", req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FakeRuntime() { stop(); }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
      released_ = true;
    }
    cv_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  // The installed models of /api/tags: names, or whole entries.
  void set_models(const std::vector<std::string>& names) {
    core::Json list = core::Json::array();
    for (const auto& n : names) list.push_back({{"name", n}, {"model", n}, {"size", 1}});
    set_model_entries(list);
  }
  void set_model_entries(core::Json entries) {
    std::lock_guard<std::mutex> lock(mu_);
    models_ = std::move(entries);
  }
  void set_tags_status(int status) {
    std::lock_guard<std::mutex> lock(mu_);
    tags_status_ = status;
  }
  void on_chat(Script s) {
    std::lock_guard<std::mutex> lock(mu_);
    chat_ = std::move(s);
  }
  void on_pull(Script s) {
    std::lock_guard<std::mutex> lock(mu_);
    pull_ = std::move(s);
  }
  // Lets every paused stream go on (and streams that pause later pass).
  void release() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
  }
  // Paused streams wait again from now on.
  void hold() {
    std::lock_guard<std::mutex> lock(mu_);
    released_ = false;
  }
  // True once a stream has sent its lines up to its pause.
  bool paused() const { return paused_.load(); }

  std::vector<RuntimeRequest> requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  std::size_t count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    std::size_t n = 0;
    for (const auto& r : requests_) n += r.path == path;
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.clear();
    paused_ = false;
  }

  // One line of a streamed chat answer.
  static std::string chat_line(const std::string& piece, bool done = false, int prompt_tokens = 0, int eval_tokens = 0) {
    core::Json j = {{"model", "m"}, {"message", {{"role", "assistant"}, {"content", piece}}}, {"done", done}};
    if (done) {
      j["prompt_eval_count"] = prompt_tokens;
      j["eval_count"] = eval_tokens;
    }
    return j.dump();
  }
  // A whole (not streamed) chat answer.
  static std::string chat_body(const std::string& content, int prompt_tokens = 3, int eval_tokens = 4) {
    return core::Json{{"model", "m"},
                      {"message", {{"role", "assistant"}, {"content", content}}},
                      {"done", true},
                      {"prompt_eval_count", prompt_tokens},
                      {"eval_count", eval_tokens}}
        .dump();
  }

 private:
  void handle(const std::string& method, const httplib::Request& req, httplib::Response& res) {
    RuntimeRequest rec{method, req.path, nullptr};
    try {
      if (!req.body.empty()) rec.body = core::json_loads(req.body);
    } catch (...) {
    }
    RuntimeReply reply;
    {
      std::lock_guard<std::mutex> lock(mu_);
      requests_.push_back(rec);
      if (method == "GET" && req.path == "/api/tags") {
        reply.status = tags_status_;
        reply.body = core::Json{{"models", models_}}.dump();
      } else if (method == "POST" && req.path == "/api/chat" && chat_) {
        reply = chat_(rec);
      } else if (method == "POST" && req.path == "/api/pull" && pull_) {
        reply = pull_(rec);
      } else {
        reply.status = 404;
        reply.body = R"({"error":"not found"})";
      }
    }
    if (reply.hang) {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [this] { return stopping_; });
      res.status = 500;
      return;
    }
    res.status = reply.status;
    if (!reply.location.empty()) res.set_header("Location", reply.location);
    if (reply.lines.empty()) {
      res.set_content(reply.body, "application/json");
      return;
    }
    res.set_chunked_content_provider("application/x-ndjson", [this, reply](size_t, httplib::DataSink& sink) {
      for (std::size_t i = 0; i < reply.lines.size(); ++i) {
        if (reply.pause_after >= 0 && static_cast<int>(i) == reply.pause_after) {
          paused_ = true;
          std::unique_lock<std::mutex> lock(mu_);
          cv_.wait(lock, [this] { return released_ || stopping_; });
        }
        const std::string line = reply.lines[i] + "\n";
        if (!sink.write(line.data(), line.size())) return false;
      }
      if (reply.break_off) return false;
      sink.done();
      return true;
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  bool released_ = false;
  std::atomic<bool> paused_{false};
  core::Json models_ = core::Json::array();
  int tags_status_ = 200;
  Script chat_;
  Script pull_;
  std::vector<RuntimeRequest> requests_;
};

}  // namespace kestravane::testing
