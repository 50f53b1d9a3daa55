/*
 * Makes single HTTP requests with libcurl and lets them reach loopback addresses only. The public
 * functions all go through perform(), which has pin() check and resolve the address, sets up the
 * handle and drives it in a poll loop on the calling thread. curl calls on_header and on_data from
 * within that loop; they share one Transfer with it, where they collect the body or hand out lines
 * and note why they stopped. After the loop those notes are read before curl's own result code,
 * because a callback that stops a transfer looks like a mere write error to curl.
 */
#include "kestravane/api/local_runtime_http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "kestravane/config/local_runtime.h"
#include "kestravane/core/unicode.h"

namespace kestravane::api {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t MAX_BODY_BYTES = 64u << 20;   // a whole answer
constexpr std::size_t MAX_LINE_BYTES = 16u << 20;   // one line of a streamed answer
constexpr std::size_t MAX_ERROR_BYTES = 64u << 10;  // the body of an error answer
constexpr long POLL_MS = 100;                       // how often cancel and idle are looked at

void global_init() {
  static std::once_flag once;
  // curl's global set-up must run once before other curl calls; call_once makes threads that
  // arrive together wait until it is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string strip_trailing_slashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

// A numeric address as curl or getaddrinfo writes it.
bool loopback_ip(const std::string& ip) { return !ip.empty() && config::is_loopback_url(ip); }

// An address of another family leaves the buffer empty, and loopback_ip("") is false, so pin()
// refuses it.
std::string numeric_host(const sockaddr* sa) {
  char buf[INET6_ADDRSTRLEN] = {0};
  if (sa->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, buf, sizeof buf);
  } else if (sa->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, buf, sizeof buf);
  }
  return buf;
}

bool is_ip_literal(const std::string& host) {
  in_addr a4{};
  in6_addr a6{};
  return inet_pton(AF_INET, host.c_str(), &a4) == 1 || inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

// Where one request goes: the URL, and for a host name the pinned
// CURLOPT_RESOLVE entry ("localhost:11434:127.0.0.1,[::1]").
struct Pinned {
  std::string url;
  std::string resolve;
};

[[noreturn]] void refuse(std::string_view base) {
  throw LocalHttpError(LocalHttpFailure::host_refused, not_loopback_message(strip_trailing_slashes(base)));
}

// Returns an empty string when the part is missing or cannot be read. The text is copied because
// curl allocates it and it must be released with curl_free.
std::string url_part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(u, part, &value, flags) != CURLUE_OK || !value) return "";
  std::string out(value);
  curl_free(value);
  return out;
}

// Checks the address twice: first as a whole, then by the host that curl's own parser finds in the
// finished URL, so that the host checked is the one curl will connect to. An IP literal needs no
// lookup and leaves resolve empty; a name gets a pinned entry.
Pinned pin(const std::string& base_url, std::string_view path) {
  const std::string base = normalize_local_url(base_url);
  if (!config::is_loopback_url(base)) refuse(base_url);
  Pinned p;
  p.url = base + std::string(path);
  std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, p.url.c_str(), 0) != CURLUE_OK) refuse(base_url);
  const std::string scheme = core::lower(url_part(u.get(), CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") refuse(base_url);
  std::string host = url_part(u.get(), CURLUPART_HOST);
  const std::string port = url_part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  // curl returns an IPv6 host in brackets, but inet_pton accepts only the bare form: "[::1]"
  // becomes "::1".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty() || port.empty()) refuse(base_url);
  if (is_ip_literal(host)) {
    if (!loopback_ip(host)) refuse(base_url);
    return p;
  }
  // A name: resolved now, every address checked, the connection pinned.
  // The request is made to the name's canonical form (lower case, no
  // trailing dot), which is also the key of the pinned entry.
  host = core::lower(host);
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty() || curl_url_set(u.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK) refuse(base_url);
  p.url = url_part(u.get(), CURLUPART_URL);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // One socket type keeps getaddrinfo from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // A name that does not resolve counts as unreachable, not as refused: nothing shows that it
  // points off the device.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    throw LocalHttpError(LocalHttpFailure::unreachable, "Could not resolve host: " + host);
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> guard(found, freeaddrinfo);
  std::vector<std::string> addresses;
  std::set<std::string> seen;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    const std::string ip = numeric_host(a->ai_addr);
    // A single address outside loopback refuses the whole name; it is not just left out of the
    // list.
    if (!loopback_ip(ip)) refuse(base_url);
    // The set drops duplicates while the vector keeps the resolver's order. IPv6 addresses are put
    // in brackets because their colons would clash with the separators of the entry.
    if (seen.insert(ip).second) addresses.push_back(a->ai_family == AF_INET6 ? "[" + ip + "]" : ip);
  }
  p.resolve = host + ":" + port + ":" + core::join(",", addresses);
  return p;
}

// State of one request, shared by perform() and the curl callbacks. The callbacks run inside
// curl_multi_perform on the same thread, so it needs no lock. A last_data still at its default
// value means that neither a connection nor data has been noted.
struct Transfer {
  const std::function<bool(std::string_view)>* on_line = nullptr;
  std::string body;     // whole answer, or the error body
  std::string pending;  // streamed bytes of an unfinished line
  std::string phrase;   // reason phrase of the last status line
  long status = 0;
  bool status_known = false;
  bool peer_checked = false;
  bool peer_bad = false;
  bool too_large = false;
  bool stopped = false;  // on_line asked to stop
  SteadyClock::time_point last_data;
  CURL* easy = nullptr;
};

// Looks up the connected address once and keeps the verdict for later calls. A missing address
// counts as bad. Both callbacks ask before they use any bytes, so nothing from another host is
// taken in.
bool peer_ok(Transfer* t) {
  if (!t->peer_checked) {
    t->peer_checked = true;
    char* ip = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_PRIMARY_IP, &ip);
    t->peer_bad = !ip || !loopback_ip(ip);
  }
  return !t->peer_bad;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  t->last_data = SteadyClock::now();
  if (!peer_ok(t)) return 0;
  std::string_view line(data, len);
  if (line.rfind("HTTP/", 0) == 0) {
    // "HTTP/1.1 404 Not Found": the phrase after the code.
    const auto first = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13, and
    // strip removes the line break. Without a second space the phrase is empty. A later status
    // line, as after an interim answer, overwrites the earlier phrase.
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    t->phrase = second == std::string_view::npos ? "" : core::strip(std::string(line.substr(second + 1)));
  }
  return len;
}

// Hands out the complete lines in pending and keeps the rest for the next chunk. With "a\nb\nc" it
// delivers "a" and "b", start ends at 4, and "c" stays. Only '\n' is cut off, so a '\r' before it
// reaches on_line. False makes on_data abort the transfer; stopped or too_large tells why.
bool deliver_lines(Transfer* t) {
  std::size_t start = 0;
  for (std::size_t nl; (nl = t->pending.find('\n', start)) != std::string::npos; start = nl + 1) {
    if (!(*t->on_line)(std::string_view(t->pending).substr(start, nl - start))) {
      t->stopped = true;
      return false;
    }
  }
  t->pending.erase(0, start);
  // Measured after the complete lines are gone, so the limit applies to the unfinished line and
  // not to the length of the stream.
  if (t->pending.size() > MAX_LINE_BYTES) {
    t->too_large = true;
    return false;
  }
  return true;
}

size_t on_data(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  t->last_data = SteadyClock::now();
  if (!peer_ok(t)) return 0;
  if (!t->status_known) {
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
    t->status_known = true;
  }
  // Only a 2xx body goes to on_line; an error body is collected even for a streamed request, so
  // that the thrown error can carry it.
  const bool success = t->status >= 200 && t->status < 300;
  if (success && t->on_line) {
    t->pending.append(data, len);
    return deliver_lines(t) ? len : 0;
  }
  if (success) {
    if (t->body.size() + len > MAX_BODY_BYTES) {
      t->too_large = true;
      return 0;
    }
    t->body.append(data, len);
  } else if (t->body.size() < MAX_ERROR_BYTES) {
    // Bytes beyond the limit are dropped, but len is still returned: a smaller number would make
    // curl abort, and the caller would get a write error in place of the HTTP status.
    t->body.append(data, std::min(len, MAX_ERROR_BYTES - t->body.size()));
  }
  return len;
}

// CURLE_OPERATION_TIMEDOUT belongs here because the connect time-out is the only one given to
// curl; the idle time-out is kept by the loop in perform().
bool unreachable_code(CURLcode rc) {
  return rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY ||
         rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL ||
         rc == CURLE_SSL_CONNECT_ERROR;
}

long millis(double seconds) { return seconds <= 0 ? 0L : static_cast<long>(seconds * 1000.0 + 0.5); }

// Runs one request; returns the 2xx answer or throws LocalHttpError.
LocalHttpAnswer perform(const std::string& base_url, std::string_view path, const std::string* post_body,
                        const LocalRequestLimits& limits, const std::function<bool(std::string_view)>* on_line) {
  global_init();
  const Pinned target = pin(base_url, path);
  std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!easy || !multi) throw LocalHttpError(LocalHttpFailure::failed, "HTTP client not available");
  Transfer t;
  t.on_line = on_line;
  t.easy = easy.get();

  // curl does not copy these lists, so they must outlive the transfer. They are declared before
  // detach and therefore freed after it.
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> resolve(nullptr, curl_slist_free_all);
  CURL* c = easy.get();
  curl_easy_setopt(c, CURLOPT_URL, target.url.c_str());
  if (!target.resolve.empty()) {
    resolve.reset(curl_slist_append(nullptr, target.resolve.c_str()));
    curl_easy_setopt(c, CURLOPT_RESOLVE, resolve.get());
  }
  if (post_body) {
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty value removes the header curl may add to larger posts, which would make it wait for
    // a "100 Continue" before sending the body.
    list = curl_slist_append(list, "Expect:");
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps only the pointer; the body belongs to the caller and must stay unchanged until
    // perform() returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post_body->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
  }
  curl_easy_setopt(c, CURLOPT_PROXY, "");     // never through a proxy
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for time-outs, which does not work with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // At least 1 ms, because curl reads 0 as its own default time-out and not as "at once".
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, millis(limits.connect_timeout_seconds)));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

  curl_multi_add_handle(multi.get(), c);
  // Takes the easy handle out of the multi handle on every way out, exceptions included. As the
  // last of these objects declared it is destroyed first, before either handle is cleaned up.
  struct Detach {
    CURLM* m;
    CURL* e;
    ~Detach() { curl_multi_remove_handle(m, e); }
  } detach{multi.get(), c};

  const auto idle = std::chrono::milliseconds(millis(limits.idle_timeout_seconds));
  bool connected = false;
  std::optional<LocalHttpFailure> aborted;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      aborted = LocalHttpFailure::failed;
      break;
    }
    // Looked at before the cancel flag, so a request that has already finished keeps its result.
    if (!running) break;
    if (limits.cancel && limits.cancel->load()) {
      aborted = LocalHttpFailure::cancelled;
      break;
    }
    if (!connected) {
      curl_off_t connect_us = 0;
      curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connect_us);
      if (connect_us > 0) {
        connected = true;
        // The idle clock starts at the connection, so time spent connecting does not count, while
        // the wait for the first byte does. If data has already arrived, its later time is kept.
        if (t.last_data == SteadyClock::time_point{}) t.last_data = SteadyClock::now();
      }
    }
    if (connected && idle.count() > 0 && SteadyClock::now() - t.last_data > idle) {
      aborted = LocalHttpFailure::idle_timeout;
      break;
    }
    // Returns early when the socket has something to do; otherwise it wakes after POLL_MS, so a
    // silent runtime cannot hold up the cancel and idle checks.
    curl_multi_poll(multi.get(), nullptr, 0, POLL_MS, nullptr);
  }

  if (aborted == LocalHttpFailure::cancelled) throw LocalHttpError(LocalHttpFailure::cancelled, "cancelled");
  if (aborted == LocalHttpFailure::idle_timeout)
    throw LocalHttpError(LocalHttpFailure::idle_timeout, "no data within the idle time-out");
  // These three cases come before the result code is read, since each made a callback return 0. A
  // stop wanted by on_line is a normal end, with the status but no body.
  if (t.peer_bad) refuse(base_url);
  if (t.stopped) return {static_cast<int>(t.status), ""};
  if (t.too_large) throw LocalHttpError(LocalHttpFailure::failed, "answer too large");

  CURLcode rc = CURLE_OK;
  if (aborted) {
    // The loop broke off because curl_multi_perform itself failed, so there is no result message
    // to read; this code is reported as failed, not as unreachable.
    rc = CURLE_RECV_ERROR;
  } else {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) rc = msg->data.result;
    }
  }
  if (rc != CURLE_OK) {
    const std::string reason = curl_easy_strerror(rc);
    throw LocalHttpError(unreachable_code(rc) ? LocalHttpFailure::unreachable : LocalHttpFailure::failed, reason);
  }
  if (!peer_ok(&t)) refuse(base_url);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status < 400) {
    // Redirects are not followed, so curl gives here the URL it would have gone to. The string
    // belongs to the handle and is copied before the throw.
    char* location = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    const std::string where = location ? location : "";
    throw LocalHttpError(LocalHttpFailure::redirect, redirect_message(where), static_cast<int>(status), t.phrase, "",
                         where);
  }
  if (status < 200 || status >= 300) {
    throw LocalHttpError(LocalHttpFailure::http_status, "HTTP " + std::to_string(status), static_cast<int>(status),
                         t.phrase, t.body);
  }
  // The last line may lack its line break and is then still in pending. The request is over, so
  // the return value no longer matters.
  if (on_line && !t.pending.empty()) (*on_line)(t.pending);
  return {static_cast<int>(status), std::move(t.body)};
}

}  // namespace

std::string not_loopback_message(std::string_view address) {
  return "OLLAMA_HOST (" + std::string(address) +
         ") ist kein Loopback-Host. Kestravane verschickt keine Anfragen ausserhalb des Geraets an die lokale KI.";
}

std::string redirect_message(std::string_view target) {
  // Both wordings refuse the redirect; the target only decides whether the message speaks of a
  // host outside the device.
  if (!target.empty() && config::is_loopback_url(target)) {
    return "Die lokale KI (Ollama) hat mit einer Weiterleitung nach " + std::string(target) +
           " geantwortet. Kestravane folgt keiner Weiterleitung.";
  }
  return "Ollama-Antwort kam nach einer Weiterleitung von einem nicht-lokalen Host (" + std::string(target) +
         "). Kestravane folgt keiner Umleitung ausserhalb des Geraets.";
}

std::string normalize_local_url(std::string_view address) {
  std::string url = strip_trailing_slashes(address);
  if (url.find("://") == std::string::npos) url = "http://" + url;
  return url;
}

LocalHttpAnswer local_get(const std::string& base_url, std::string_view path, const LocalRequestLimits& limits) {
  return perform(base_url, path, nullptr, limits, nullptr);
}

LocalHttpAnswer local_post_json(const std::string& base_url, std::string_view path, const std::string& body,
                                const LocalRequestLimits& limits) {
  return perform(base_url, path, &body, limits, nullptr);
}

void local_post_lines(const std::string& base_url, std::string_view path, const std::string& body,
                      const LocalRequestLimits& limits, const std::function<bool(std::string_view line)>& on_line) {
  // The returned answer is dropped: its body is empty, because the text has gone out line by line.
  perform(base_url, path, &body, limits, &on_line);
}

}  // namespace kestravane::api
