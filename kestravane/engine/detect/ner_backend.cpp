/*
 * Answers person-name requests through one shared backend slot and turns a model's answer into
 * positions in the text. set_backend fills the slot that the status calls and detect_names read.
 * spans_from_answer gathers the names of a parsed answer and leaves the search to locate_spans, so
 * positions come from the text itself, never from the model.
 */
#include "kestravane/engine/detect/ner_backend.h"

#include <algorithm>
#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/backend_slot.h"

namespace kestravane::engine::ner {
namespace {

// Built on first use, so a call made while other statics are still being initialised finds the
// slot ready.
BackendSlot<NERBackend>& slot() {
  static BackendSlot<NERBackend> s;
  return s;
}

bool blank(std::u32string_view text) { return core::strip(text).empty(); }

}  // namespace

void set_backend(std::shared_ptr<NERBackend> backend) { slot().set(std::move(backend)); }

void disable() { set_backend(nullptr); }

bool is_configured() { return slot().configured(); }

bool is_available() { return slot().available(); }

// Blank text returns before the slot is asked, so it costs no backend call; an ask without a
// result becomes an empty list.
std::vector<NameSpan> detect_names(std::u32string_view text) {
  if (blank(text)) return {};
  return slot().ask([&](NERBackend& b) { return b.detect(text); }).value_or(std::vector<NameSpan>{});
}

std::vector<NameSpan> locate_spans(std::u32string_view text, const std::vector<std::u32string>& values,
                                   double confidence) {
  std::vector<std::u32string> wanted;
  std::set<std::u32string> seen;
  for (const auto& v : values) {
    std::u32string t = core::strip(v);
    if (!t.empty() && seen.insert(t).second) wanted.push_back(std::move(t));
  }
  // Length decides who wins an overlap: in "Anna Berg", the full name takes [0, 9) and "Anna" at 0
  // is then skipped; the reverse order would lose the surname.
  std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::vector<NameSpan> spans;
  std::vector<std::pair<std::size_t, std::size_t>> taken;
  for (const auto& value : wanted) {
    for (std::size_t pos = text.find(value); pos != std::u32string_view::npos; pos = text.find(value, pos + 1)) {
      const std::size_t end = pos + value.size();
      // Ends are exclusive, so spans that only touch, [0, 4) and [4, 8), both stay.
      const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                        [&](const auto& t) { return pos < t.second && t.first < end; });
      if (overlaps) continue;
      taken.emplace_back(pos, end);
      spans.push_back({value, static_cast<std::int64_t>(pos), static_cast<std::int64_t>(end), confidence});
    }
  }
  std::stable_sort(spans.begin(), spans.end(), [](const NameSpan& a, const NameSpan& b) { return a.start < b.start; });
  return spans;
}

// Asks for names exactly as written because locate_spans compares code points: a name returned in
// other capitals yields no span.
std::string name_prompt(std::u32string_view text) {
  return "Extrahiere ALLE Personennamen (Vor- und/oder Nachnamen realer Menschen) aus dem folgenden Text. Keine "
         "Firmen, Orte, Behörden oder Produkte. Gib die Namen exakt so zurück, wie sie im Text stehen.\n"
         "\n"
         "=== Text ===\n" +
         core::to_utf8(text);
}

const core::Json& names_schema() {
  static const core::Json schema = core::json_loads(
      R"({"type": "object", "properties": {"names": {"type": "array", "items": {"type": "string"}}},
          "required": ["names"]})");
  return schema;
}

std::vector<NameSpan> spans_from_answer(std::u32string_view text, const core::Json& answer, double confidence) {
  if (!answer.is_object() || !answer.contains("names") || !answer["names"].is_array()) return {};
  std::vector<std::u32string> names;
  for (const core::Json& n : answer["names"]) {
    if (n.is_string()) {
      names.push_back(core::to_u32_lenient(n.get<std::string>()));
    } else if (n.is_number()) {
      // A bare number is searched for as its JSON text, 42 as "42"; other non-string items are
      // dropped.
      names.push_back(core::to_u32(n.dump()));
    }
  }
  return locate_spans(text, names, confidence);
}

}  // namespace kestravane::engine::ner
