#include "kestravane/vault/corpus_limits.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::vault {

using core::Json;

Json empty_corpus() {
  Json c = Json::object();
  c["schema_version"] = 1;
  c["texts"] = Json::array();
  c["signals"] = Json::array();
  return c;
}

namespace {

Json last_n(const Json& corpus, const char* key, std::size_t n) {
  Json out = Json::array();
  if (!corpus.is_object()) return out;
  auto it = corpus.find(key);
  if (it == corpus.end() || !it->is_array()) return out;
  const std::size_t size = it->size();
  for (std::size_t i = size > n ? size - n : 0; i < size; ++i) out.push_back((*it)[i]);
  return out;
}

}  // namespace

Json trim_namespace(const Json& corpus) {
  Json out = Json::object();
  Json version = 1;
  if (corpus.is_object()) {
    auto it = corpus.find("schema_version");
    if (it != corpus.end() && !it->is_null()) version = *it;
  }
  out["schema_version"] = version;
  out["texts"] = last_n(corpus, "texts", MAX_TEXT_ENTRIES);
  out["signals"] = last_n(corpus, "signals", MAX_SIGNAL_ENTRIES);
  if (core::json_dumps_compact(out, false).size() <= MAX_NAMESPACE_BYTES) return out;

  // Drop the oldest texts until it fits: measure each text once instead of
  // serialising the whole map per step.
  std::size_t total = core::json_dumps_compact(out, false).size();
  Json& texts = out["texts"];
  std::size_t drop = 0;
  while (drop < texts.size() && total > MAX_NAMESPACE_BYTES) {
    std::size_t entry = core::json_dumps_compact(texts[drop], false).size();
    // The separator "," between entries goes with the entry (none for the last).
    total -= entry + (texts.size() - drop > 1 ? 1 : 0);
    ++drop;
  }
  if (drop > 0) texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(drop));
  return out;
}

std::pair<std::string, std::size_t> scrub_value(const std::string& text, const std::string& value) {
  const std::u32string v = core::strip(core::to_u32(value));
  if (v.size() < 3) return {text, 0};
  const std::u32string pat = U"(?<!\\w)" + core::regex_escape(v) + U"(?:['\u2019]?s)?(?!\\w)";
  const auto re = core::Regex::cached(pat, core::RE_IGNORECASE);
  auto [out, n] = re->subn([](const core::Match&) { return std::u32string(U"[[KQ_MISS]]"); }, core::to_u32(text));
  return {core::to_utf8(out), n};
}

}  // namespace kestravane::vault
