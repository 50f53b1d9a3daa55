/*
 * Builds the JSON objects stored in the corpus, one shape for chat turns and one for signals.
 * Texts arrive as UTF-32, are capped by character count and only then encoded as UTF-8, while
 * change records are reduced to a fixed list of keys. Nothing is written here: the caller receives
 * the finished object and may still fill in fields that start out empty.
 */
#include "kestravane/corpus/corpus_entries.h"

#include <algorithm>

#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/corpus/value_features.h"
#include "kestravane/vault/local_time.h"

namespace kestravane::corpus {

namespace {

std::string new_id(const char* prefix) { return std::string(prefix) + "_" + core::random().token_hex(6); }

// Only a JSON boolean true counts; a missing key, null, the number 1 or the string "true" all give
// false.
bool truthy_field(const core::Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

std::string text_field(const core::Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Works as an allowlist: build_text_entry drops every key of a change that is not named here, so a
// new field stays out of the corpus until it is added.
const std::vector<std::string>& TEXT_CHANGE_FIELDS() {
  static const std::vector<std::string> fields = {"category", "category_key", "fake",    "source",
                                                  "confidence", "flagged",    "flag_id", "reused"};
  return fields;
}

// A text of exactly MAX_FIELD_CHARS is kept whole and reported as uncut. Cutting UTF-32 cannot
// split a UTF-8 sequence.
std::pair<std::u32string, bool> cap_text(std::u32string_view text) {
  if (text.size() <= MAX_FIELD_CHARS) return {std::u32string(text), false};
  return {std::u32string(text.substr(0, MAX_FIELD_CHARS)), true};
}

core::Json build_text_entry(const TextEntryInput& in) {
  const auto [prompt, prompt_cut] = cap_text(in.anonymized_prompt);
  const auto [response, response_cut] = cap_text(in.anonymized_response);
  core::Json changes = core::Json::array();
  for (const auto& c : in.changes) {
    core::Json kept = core::Json::object();
    // A change that is not an object still adds an empty object, so the array keeps the length of
    // in.changes.
    if (c.is_object())
      for (const auto& key : TEXT_CHANGE_FIELDS())
        if (auto it = c.find(key); it != c.end()) kept[key] = *it;
    changes.push_back(std::move(kept));
  }
  // A candidate flag without a boolean "resolved" counts as open. Two candidates, one of them
  // resolved, plus a flag from another source give 1.
  const auto open_candidates = static_cast<std::size_t>(std::count_if(
      in.dpo_flags.begin(), in.dpo_flags.end(),
      [](const core::Json& f) { return text_field(f, "source") == "candidate" && !truthy_field(f, "resolved"); }));
  core::Json e = core::Json::object();
  e["id"] = new_id("ct");
  e["ts"] = vault::_now_iso();
  e["kind"] = "chat_turn";
  e["case_ref"] = in.case_ref;
  e["profile"] = in.profile;
  e["provider"] = in.provider;
  e["mode"] = in.mode;
  e["lang"] = in.lang;
  e["text_lang"] = in.text_lang;
  e["country"] = in.country;
  e["intent"] = in.intent;
  e["with_history"] = in.with_history;
  e["anonymized_prompt"] = core::to_utf8(prompt);
  e["anonymized_response"] = core::to_utf8(response);
  e["truncated"] = prompt_cut || response_cut;
  e["changes"] = std::move(changes);
  e["open_candidate_flags"] = open_candidates;
  e["regurgitation_count"] = in.regurgitation_count;
  // One open candidate or one regurgitation is enough to mark the turn.
  e["residual_suspect"] = open_candidates != 0 || in.regurgitation_count != 0;
  e["redactions"] = core::Json::array();
  return e;
}

core::Json build_signal_entry(const SignalInput& in) {
  core::Json e = core::Json::object();
  e["id"] = new_id("cs");
  e["ts"] = vault::_now_iso();
  e["case_ref"] = in.case_ref;
  e["source"] = in.source;
  e["event"] = in.event;
  e["scope"] = in.scope;
  if (in.flag) {
    core::Json f = core::Json::object();
    f["category_guess"] = in.flag->category_guess;
    f["confidence"] = in.flag->confidence;
    // signal_flag_of leaves the source empty when it is missing or not a string; such flags are
    // stored as "low_confidence".
    f["flag_source"] = in.flag->flag_source.empty() ? "low_confidence" : in.flag->flag_source;
    f["replaced"] = in.flag->replaced;
    e["flag"] = std::move(f);
  } else {
    e["flag"] = nullptr;
  }
  e["value_ref"] = in.value_ref;
  e["value_features"] = value_features(in.value);
  e["scrubbed_text_ids"] = core::Json::array();
  return e;
}

SignalFlag signal_flag_of(const core::Json& dpo_flag) {
  SignalFlag f;
  if (!dpo_flag.is_object()) return f;
  f.category_guess = text_field(dpo_flag, "category_guess");
  // Copied with whatever JSON type it has, unlike the neighbouring fields, which keep their
  // defaults on a wrong type.
  if (auto it = dpo_flag.find("confidence"); it != dpo_flag.end()) f.confidence = *it;
  f.flag_source = text_field(dpo_flag, "source");
  if (auto it = dpo_flag.find("replaced"); it != dpo_flag.end() && it->is_boolean()) f.replaced = it->get<bool>();
  return f;
}

}  // namespace kestravane::corpus
