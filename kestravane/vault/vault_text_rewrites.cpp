// Operations that find values inside stored texts and change them: the
// history rewrite that follows a replaced surrogate, and the scrub of a value
// out of the anonymised corpus. Both run under the vault's lock from their
// read to the end of their save.
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/vault/corpus_limits.h"
#include "kestravane/vault/local_time.h"
#include "kestravane/vault/vault.h"

namespace kestravane::vault {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::string string_field(const Json& obj, const char* key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::size_t Vault::rewrite_case_history(const std::string& case_id,
                                        const std::vector<std::pair<std::string, std::string>>& pairs) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  if (pairs.empty()) return 0;
  struct Rule {
    std::shared_ptr<const core::Regex> re;
    std::u32string replacement;
  };
  std::vector<Rule> rules;
  for (const auto& [old_value, new_value] : pairs) {
    if (old_value.empty() || new_value.empty() || old_value == new_value) continue;
    const std::u32string old32 = core::to_u32(old_value);
    rules.push_back({core::Regex::cached(lexicon::pattern(old32), lexicon::flags(old32)), core::to_u32(new_value)});
  }
  if (rules.empty()) return 0;
  // Rewrites one stored text in place; the number of replacements.
  auto rewrite_text = [&](Json& value) -> std::size_t {
    if (!value.is_string()) return 0;
    std::u32string text = core::to_u32(value.get<std::string>());
    std::size_t n = 0;
    for (const auto& rule : rules) {
      auto [out, k] = rule.re->subn([&](const core::Match&) { return rule.replacement; }, text);
      text = std::move(out);
      n += k;
    }
    if (n > 0) value = core::to_utf8(text);
    return n;
  };
  auto rewrite = [&](Json& holder, const char* key) -> std::size_t {
    if (!holder.is_object()) return 0;
    auto it = holder.find(key);
    return it == holder.end() ? 0 : rewrite_text(*it);
  };

  std::size_t total = 0;
  const Json* rec = find(case_id);
  if (rec && rec->is_object() && rec->contains("history") && (*rec)["history"].is_array()) {
    Json history = (*rec)["history"];
    std::size_t in_history = 0;
    for (auto& message : history) in_history += rewrite(message, "content");
    if (in_history > 0) {
      case_record(case_id)["history"] = std::move(history);
      save();
    }
    total += in_history;
  }

  // The case's documents were stored pseudonymised with the same surrogates:
  // their chunks, the search index's copies of them and the party register
  // are rewritten alike, or an old chunk would restore to the value that now
  // owns the replaced surrogate (or a party to no name at all).
  if (!has_case_files_key()) return total;
  CaseFile& cf = case_file(case_id);
  std::size_t in_documents = 0;
  if (auto docs = cf.sections.find("__docs__"); docs != cf.sections.end() && docs->is_array())
    for (auto& chunk : *docs) in_documents += rewrite(chunk, "anon_text");
  if (auto index = cf.sections.find("__index__"); index != cf.sections.end() && index->is_object()) {
    if (auto entries = index->find("entries"); entries != index->end() && entries->is_array())
      for (auto& entry : *entries) in_documents += rewrite(entry, "anon_text");
  }
  // The party register names each party by its surrogate.
  if (auto parties = cf.sections.find("__parties__"); parties != cf.sections.end() && parties->is_object()) {
    if (auto list = parties->find("parties"); list != parties->end() && list->is_object()) {
      for (auto it = list->begin(); it != list->end(); ++it) {
        Json& party = *it;
        in_documents += rewrite(party, "display_name");
        if (auto aliases = party.find("aliases"); aliases != party.end() && aliases->is_array()) {
          for (auto& alias : *aliases) in_documents += rewrite_text(alias);
        }
      }
    }
  }
  if (in_documents > 0) write_case_file(case_id, cf);
  return total + in_documents;
}

std::vector<std::string> Vault::scrub_anon_corpus_value(const std::string& value, const std::string& signal_id) {
  Guard g(mu_);
  Json c = load_anon_corpus();
  std::vector<std::string> changed;
  for (auto& e : c["texts"]) {
    if (!e.is_object()) continue;
    std::size_t n = 0;
    for (const char* field : {"anonymized_prompt", "anonymized_response"}) {
      auto it = e.find(field);
      if (it == e.end() || !it->is_string()) continue;
      auto [text, count] = scrub_value(it->get<std::string>(), value);
      if (count > 0) {
        *it = text;
        n += count;
      }
    }
    if (n == 0) continue;
    if (!e.contains("redactions") || !e["redactions"].is_array()) e["redactions"] = Json::array();
    Json r = Json::object();
    r["signal_id"] = signal_id;
    r["ts"] = _now_iso();
    r["n"] = n;
    e["redactions"].push_back(std::move(r));
    changed.push_back(string_field(e, "id"));
  }
  if (!changed.empty()) save_anon_corpus(c);
  return changed;
}

}  // namespace kestravane::vault
