// A fake AI provider on 127.0.0.1 (cpp-httplib) that speaks one provider's
// wire format, for the integration tests of the preview and the send.
//
// Every request is recorded with its system prompt and message texts as
// the provider would read them, and with a sequence number at arrival and
// at reply, so tests can assert ordering and overlap of requests without
// any timing threshold. The answer text comes from a responder function;
// replies can be held back (hold_for_seconds: each reply waits that long
// inside the fake; hold_until_requests: every reply waits until that many
// requests have arrived, or the time-out passes).
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::testing {

struct AiRequest {
  std::string path;
  core::Json body;
  std::string system_prompt;
  std::vector<std::pair<std::string, std::string>> messages;  // role, text
  int arrived = 0;   // sequence number when it came in
  int replied = -1;  // sequence number when its answer went out
  std::string last_user() const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->first == "user") return it->second;
    return "";
  }
};

class FakeAiServer {
 public:
  using Responder = std::function<std::string(const AiRequest&)>;

  // wire: "claude", "openai" (also Mistral) or "gemini".
  explicit FakeAiServer(std::string wire) : wire_(std::move(wire)) {
    server_.Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FakeAiServer() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // The base URL the backend's client is given.
  std::string base_url() const {
    const std::string root = "http://127.0.0.1:" + std::to_string(port_);
    if (wire_ == "openai") return root + "/v1";
    if (wire_ == "gemini") return root + "/v1beta";
    return root;
  }

  void respond(Responder r) {
    std::lock_guard<std::mutex> lock(mu_);
    responder_ = std::move(r);
  }
  void hold_for_seconds(double s) {
    std::lock_guard<std::mutex> lock(mu_);
    hold_seconds_ = s;
  }
  void hold_until_requests(int n, double timeout_seconds) {
    std::lock_guard<std::mutex> lock(mu_);
    hold_until_ = n;
    hold_seconds_ = timeout_seconds;
  }
  std::vector<AiRequest> requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  std::size_t count() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_.size();
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.clear();
  }

 private:
  void read_request(AiRequest& r) const {
    const core::Json& b = r.body;
    if (wire_ == "claude") {
      if (b.contains("system")) r.system_prompt = b["system"].get<std::string>();
      for (const auto& m : b["messages"]) r.messages.emplace_back(m["role"], m["content"].get<std::string>());
    } else if (wire_ == "openai") {
      for (const auto& m : b["messages"]) {
        if (m["role"] == "system") r.system_prompt = m["content"].get<std::string>();
        else r.messages.emplace_back(m["role"], m["content"].get<std::string>());
      }
    } else {
      if (b.contains("systemInstruction")) r.system_prompt = b["systemInstruction"]["parts"][0]["text"];
      for (const auto& m : b["contents"])
        r.messages.emplace_back(m["role"] == "model" ? "assistant" : "user", m["parts"][0]["text"].get<std::string>());
    }
  }

  std::string wrap(const std::string& text) const {
    using core::Json;
    if (wire_ == "claude")
      return Json{{"content", Json::array({{{"type", "text"}, {"text", text}}})},
                  {"usage", {{"input_tokens", 10}, {"output_tokens", 5}}}}
          .dump();
    if (wire_ == "openai")
      return Json{{"choices", Json::array({{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}}})},
                  {"usage", {{"prompt_tokens", 10}, {"completion_tokens", 5}}}}
          .dump();
    return Json{{"candidates", Json::array({{{"content", {{"role", "model"}, {"parts", Json::array({{{"text", text}}})}}}}})},
                {"usageMetadata", {{"promptTokenCount", 10}, {"candidatesTokenCount", 5}}}}
        .dump();
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    AiRequest r;
    r.path = req.path;
    r.body = core::json_loads(req.body);
    read_request(r);
    std::size_t index;
    std::string answer;
    {
      std::unique_lock<std::mutex> lock(mu_);
      r.arrived = ++sequence_;
      requests_.push_back(r);
      index = requests_.size() - 1;
      cv_.notify_all();
      answer = responder_ ? responder_(r) : "OK";
      if (hold_seconds_ > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(hold_seconds_);
        if (hold_until_ > 0)
          cv_.wait_until(lock, until, [&] { return stopping_ || static_cast<int>(requests_.size()) >= hold_until_; });
        else
          cv_.wait_until(lock, until, [&] { return stopping_; });
      }
      requests_[index].replied = ++sequence_;
    }
    res.status = 200;
    res.set_content(wrap(answer), "application/json");
  }

  std::string wire_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  Responder responder_;
  double hold_seconds_ = 0;
  int hold_until_ = 0;
  int sequence_ = 0;
  std::vector<AiRequest> requests_;
};

}  // namespace kestravane::testing
