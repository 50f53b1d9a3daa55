/*
 * Turns the backend's runtime file into a checked record and back into JSON for the page.
 * read_backend_info loads the whole file and hands it to parse_backend_info, which checks encoding
 * and structure before from_values checks the four values. A failure at any stage gives an empty
 * result without saying which rule was broken.
 */
#include "src/lib/backend_info.h"

#include <array>
#include <fstream>
#include <set>
#include <sstream>

#include "kestravane/config/paths.h"
#include "kestravane/core/utf.h"

namespace kestravane::desktop {
namespace {

using PlainJson = nlohmann::json;

// A number written with a fraction or exponent is stored as floating point, so 8080.0 is no
// integer here.
bool is_integer(const PlainJson& v) { return v.is_number_integer() || v.is_number_unsigned(); }

std::optional<std::uint16_t> as_port(const PlainJson& v) {
  if (!is_integer(v)) return std::nullopt;
  if (v.is_number_unsigned()) {
    auto n = v.get<std::uint64_t>();
    // Checked before the cast, which would otherwise wrap 65536 to port 0.
    if (n > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(n);
  }
  auto n = v.get<std::int64_t>();
  if (n < 0 || n > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(n);
}

std::optional<std::uint64_t> as_pid(const PlainJson& v) {
  // The parser stores non-negative integers as unsigned, so the full 64-bit range is read here
  // without passing through a signed type.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  return std::nullopt;
}

std::optional<BackendInfo> from_values(const PlainJson& port, const PlainJson& token, const PlainJson& pid,
                                       const PlainJson& url) {
  auto p = as_port(port);
  auto id = as_pid(pid);
  if (!p || !id || !token.is_string() || !url.is_string()) return std::nullopt;
  return BackendInfo{*p, token.get<std::string>(), *id, url.get<std::string>()};
}

}  // namespace

std::filesystem::path server_json_path() { return config::runtime_file(); }

std::optional<BackendInfo> parse_backend_info(std::string_view bytes) {
  if (!core::is_valid_utf8(bytes)) return std::nullopt;
  // The JSON parser skips a byte-order mark; the file format allows only
  // white space around the value.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  // The parser silently keeps the last of several equal keys, so repetition can only be noticed
  // while parsing.
  bool repeated_key = false;
  std::set<std::string> top_keys;
  PlainJson::parser_callback_t watch = [&](int depth, PlainJson::parse_event_t event, PlainJson& parsed) {
    // Depth 1 is the outermost object: {"port":1,"x":{"port":2}} does not count as a repetition.
    if (event == PlainJson::parse_event_t::key && depth == 1) {
      if (!top_keys.insert(parsed.get<std::string>()).second) repeated_key = true;
    }
    return true;
  };
  PlainJson doc = PlainJson::parse(bytes.begin(), bytes.end(), watch, /*allow_exceptions=*/false);
  if (doc.is_discarded() || repeated_key) return std::nullopt;
  if (doc.is_array()) {
    if (doc.size() != 4) return std::nullopt;
    return from_values(doc[0], doc[1], doc[2], doc[3]);
  }
  if (!doc.is_object()) return std::nullopt;
  static constexpr std::array<const char*, 4> keys = {"port", "token", "pid", "url"};
  for (const char* key : keys) {
    if (!doc.contains(key)) return std::nullopt;
  }
  return from_values(doc["port"], doc["token"], doc["pid"], doc["url"]);
}

std::optional<BackendInfo> read_backend_info() {
  std::ifstream in(server_json_path(), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file leaves the text empty, which the parser then rejects.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return parse_backend_info(text.str());
}

core::Json to_json(const BackendInfo& info) {
  core::Json out = core::Json::object();
  out["port"] = info.port;
  out["token"] = info.token;
  out["pid"] = info.pid;
  out["url"] = info.url;
  return out;
}

}  // namespace kestravane::desktop
