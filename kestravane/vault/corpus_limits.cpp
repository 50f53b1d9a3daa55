#include "kestravane/vault/corpus_limits.h"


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

}  // namespace kestravane::vault
