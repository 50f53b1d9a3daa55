/*
 * Turns the corpus JSON into one German text, gathered as a vector of lines and joined at the end.
 * The two lists are fetched by list_of, walked backwards by newest and printed through field,
 * which puts fallback text where a value is absent or null. The limit applies to texts and signals
 * separately, while the heading counts all entries.
 */
#include "kestravane/corpus/corpus_preview.h"

#include <vector>

#include "kestravane/core/numbers.h"

namespace kestravane::corpus {

namespace {

using core::Json;

// The result refers into the corpus or to one shared empty array, so a missing or ill-typed list
// reads as empty and the corpus must outlive the reference.
const Json& list_of(const Json& corpus, const char* key) {
  static const Json empty = Json::array();
  if (!corpus.is_object()) return empty;
  auto it = corpus.find(key);
  return it != corpus.end() && it->is_array() ? *it : empty;
}

// A field as text: strings as they are, other scalars in their JSON form,
// absent or null as `missing`.
std::string field(const Json& j, const char* key, const std::string& missing = "") {
  // Elements of "changes" arrive here without a type check, so a non-object has to be caught
  // before the lookup.
  if (!j.is_object()) return missing;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return missing;
  // Taken directly because dump() would add quotes and escapes. An empty string stays empty and
  // does not turn into `missing`.
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_float()) return core::float_repr(it->get<double>());
  // Booleans come out capitalised, unlike JSON's own true and false.
  if (it->is_boolean()) return it->get<bool>() ? "True" : "False";
  return it->dump();
}

// The newest `limit` entries, newest first.
std::vector<const Json*> newest(const Json& list, std::size_t limit) {
  std::vector<const Json*> out;
  // List position stands for age; "ts" is not consulted. Counting from size down to 1 keeps the
  // unsigned index from wrapping: 3 entries with limit 2 give indices 2 and 1.
  for (std::size_t i = list.size(); i > 0 && out.size() < limit; --i) out.push_back(&list[i - 1]);
  return out;
}

}  // namespace

std::string render_preview_text(const Json& corpus, std::size_t limit) {
  const Json& texts = list_of(corpus, "texts");
  const Json& signals = list_of(corpus, "signals");
  std::vector<std::string> lines;
  lines.push_back("Pseudonymisierter Korpus — " + std::to_string(texts.size()) + " Texte, " +
                  std::to_string(signals.size()) + " Signale (Vorschau: letzte " + std::to_string(limit) + ")");
  lines.emplace_back();
  for (const Json* t : newest(texts, limit)) {
    lines.push_back("## " + field(*t, "ts") + " · " + field(*t, "profile") + "/" + field(*t, "provider") + " · " +
                    field(*t, "intent"));
    lines.push_back("mode=" + field(*t, "mode") + " lang=" + field(*t, "lang") + " country=" + field(*t, "country"));
    lines.push_back("Prompt: " + field(*t, "anonymized_prompt"));
    lines.push_back("Antwort: " + field(*t, "anonymized_response"));
    // A null confidence has no "?" fallback and leaves the place after the comma blank.
    if (auto it = t->find("changes"); it != t->end() && it->is_array())
      for (const Json& c : *it)
        lines.push_back("  - " + field(c, "category", "?") + " -> " + field(c, "fake", "?") + " [" +
                        field(c, "source", "?") + ", " + field(c, "confidence") + "]");
    lines.emplace_back();
  }
  if (!signals.empty()) {
    lines.push_back("## Korrektur-Signale");
    for (const Json* s : newest(signals, limit)) {
      std::string shape;
      if (auto f = s->find("value_features"); f != s->end()) shape = field(*f, "shape");
      lines.push_back("- " + field(*s, "ts") + " " + field(*s, "source") + "/" + field(*s, "event") + " shape=\"" +
                      shape + "\"");
    }
  }
  // Tests the totals, not the lines printed, so a limit of 0 on a filled corpus does not bring up
  // this notice.
  if (texts.empty() && signals.empty()) lines.push_back("Noch nichts gesammelt.");
  std::string out;
  // Newlines go between lines only, yet the blank line after the last text still ends the output
  // with one when no signals follow.
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

}  // namespace kestravane::corpus
