/*
 * Answers questions about the local model runtime from the environment, from the text of addresses
 * and model names, and from a pluggable recommender. The loopback test cuts the host out of an
 * address and checks it as a name, as IPv4 and as IPv6, without any name lookup. The recommender
 * and its cached answer share one mutex, which is released before the callback runs. Replacing the
 * recommender clears the cache, so the next cached query asks again.
 */
#include "kestravane/config/local_runtime.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "kestravane/core/env.h"

namespace kestravane::config {

namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool ipv4_loopback(const std::string& host) {
  in_addr a{};
  if (::inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
  return (ntohl(a.s_addr) >> 24) == 127;
}

// nullopt when the text is no IPv6 literal.
std::optional<bool> ipv6_loopback(const std::string& host) {
  in6_addr a{};
  if (::inet_pton(AF_INET6, host.c_str(), &a) != 1) return std::nullopt;
  static const unsigned char loop[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (std::memcmp(a.s6_addr, loop, 16) == 0) return true;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(a.s6_addr, mapped, 12) == 0) return a.s6_addr[12] == 127;
  return false;
}

// The host of an address, or nullopt when it cannot be parsed.
std::optional<std::string> host_of(std::string_view url) {
  std::string_view rest = url;
  if (auto p = rest.find("://"); p != std::string_view::npos) {
    rest = rest.substr(p + 3);
  } else {
    // A bare IPv6 literal ("::1") is a host as it stands.
    std::string whole(rest);
    // Tested before the port split, which would cut "::1" at its first colon and leave an empty
    // host.
    if (ipv6_loopback(whole)) return whole;
  }
  // find gives npos, the largest value, for a missing separator, so min picks the earliest one
  // present or keeps the whole rest.
  rest = rest.substr(0, std::min({rest.find('/'), rest.find('?'), rest.find('#')}));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string_view host;
  std::string_view port;
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = rest.substr(1, close - 1);
    std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    auto colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  // The length check comes before stoul, so a long run of digits cannot make it throw. An empty
  // port, as in "localhost:", passes.
  if (!port.empty() && (!all_digits(port) || port.size() > 5 || std::stoul(std::string(port)) > 65535)) {
    return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  return std::string(host);
}

std::mutex g_mu;
ModelRecommender g_recommender;
std::optional<std::string> g_cached;

}  // namespace

const std::string& default_base_url() {
  static const std::string url = [] {
    auto host = core::getenv("OLLAMA_HOST");
    return host ? *host : std::string("http://localhost:11434");
  }();
  return url;
}

const std::string& keep_alive() {
  static const std::string value = core::getenv("KESTRAVANE_OLLAMA_KEEP_ALIVE").value_or("30m");
  return value;
}

bool is_loopback_url(std::string_view url) {
  auto parsed = host_of(url);
  if (!parsed) return false;
  std::string host = ascii_lower(*parsed);
  // One trailing dot is dropped: "localhost." matches below, "localhost.." does not.
  if (!host.empty() && host.back() == '.') host.pop_back();
  if (host == "localhost") return true;
  if (ipv4_loopback(host)) return true;
  return ipv6_loopback(host).value_or(false);
}

bool is_cloud_model(std::string_view model_name) {
  std::string name = ascii_lower(model_name);
  // For "lib/M:7b-Cloud@x" the cuts leave "m:7b-cloud" and then the tag "7b-cloud", which matches
  // by its suffix.
  if (auto at = name.find('@'); at != std::string::npos) name.resize(at);
  if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  std::string tag = name;
  if (auto colon = name.rfind(':'); colon != std::string::npos) tag = name.substr(colon + 1);
  constexpr std::string_view suffix = "-cloud";
  return tag == "cloud" || (tag.size() >= suffix.size() && tag.compare(tag.size() - suffix.size(), suffix.size(), suffix) == 0);
}

void set_model_recommender(ModelRecommender recommender) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_recommender = std::move(recommender);
  g_cached.reset();
}

std::string best_model_for() {
  ModelRecommender r;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // The copy is called outside the lock, so a recommender that itself calls
    // set_model_recommender does not deadlock on the mutex.
    r = g_recommender;
  }
  if (!r) return "";
  try {
    return r();
  } catch (...) {
    return "";
  }
}

std::string cached_best_model() {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_cached) return *g_cached;
  }
  std::string answer = best_model_for();
  std::lock_guard<std::mutex> lock(g_mu);
  // The lock was released while the recommender ran, so another thread may have stored an answer
  // meanwhile; the first one stored is kept. An empty answer is cached as well.
  if (!g_cached) g_cached = answer;
  return *g_cached;
}

std::string cloud_model_message(std::string_view model_name) {
  return "Das Ollama-Modell '" + std::string(model_name) +
         "' ist ein Cloud-Modell: Der lokale Ollama-Dienst leitet Anfragen damit an " +
         std::string(LOCAL_RUNTIME_CLOUD_DOMAIN) +
         " weiter - der Text wuerde das Geraet verlassen. Kestravane verwendet ueber Ollama nur Modelle, die auf "
         "diesem Geraet laufen. Bitte unter Einstellungen -> KI-Anbieter ein lokales Modell waehlen.";
}

}  // namespace kestravane::config
