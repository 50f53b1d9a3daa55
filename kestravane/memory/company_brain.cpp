#include "kestravane/memory/company_brain.h"

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/core/random.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/vault/local_time.h"

namespace kestravane::memory {
namespace {

// The knowledge base's own pseudonymisation options.
api::AnonymizeOptions brain_options(const session::Session& s) {
  api::AnonymizeOptions o;
  o.mode = s.mode;
  o.pattern_groups = BRAIN_PATTERN_GROUPS;
  return o;
}

std::u32string pseudonymise(const std::string& text, session::Session& s, const api::AnonymizeOptions& o) {
  return engine::anonymize(core::to_u32_lenient(text), &s, api::to_engine_options(o)).text;
}

}  // namespace

session::Session new_brain_session() {
  session::Session s;
  s.case_id = BRAIN_STORE_KEY;
  s.mode = "fake";
  return s;
}

std::shared_ptr<const Embedder> get_brain_embedder() {
  static const auto shared = std::make_shared<const HashingEmbedder>(HashingEmbedder::DEFAULT_DIM);
  return shared;
}

std::string new_entry_id() {
  std::string b = core::random().bytes(16);
  b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0f) | 0x40);
  b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3f) | 0x80);
  return core::hex_encode(b);
}

BrainEntry add_entry(BrainStore& store, session::Session& brain_session, const Embedder& embedder,
                     const std::string& content, const std::vector<std::string>& tags,
                     const std::string& source_case_id) {
  const std::u32string anon = pseudonymise(content, brain_session, brain_options(brain_session));
  BrainEntry e;
  e.id = new_entry_id();
  e.vector = round_vector(embedder.embed({anon}).front());
  e.anon_text = core::to_utf8(anon);
  e.tags = tags;
  e.created_at = vault::_now_iso();
  e.source_case_id = source_case_id;
  if (store.dim == 0) store.dim = embedder.dim();
  store.entries.push_back(e);
  return e;
}

std::vector<BrainEntry> search_entries(const BrainStore& store, const session::Session& brain_session,
                                       const Embedder& embedder, const std::string& query, long k) {
  std::vector<BrainEntry> out;
  if (store.empty()) return out;
  session::Session scratch = brain_session;
  const std::u32string anon = pseudonymise(query, scratch, brain_options(scratch));
  for (const auto& [index, score] : store.search(embedder.embed({anon}).front(), k))
    out.push_back(store.entries[index]);
  return out;
}

std::u32string _apply_known_reals(std::u32string_view text, const session::Session& case_session) {
  std::u32string out(text);
  if (case_session.real_to_fake.empty()) return out;
  std::vector<std::pair<std::u32string, std::u32string>> pairs;
  for (const auto& [real, fake] : case_session.real_to_fake)
    if (real.size() >= engine::_MIN_LEN && !fake.empty() && fake != real) pairs.emplace_back(real, fake);
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [real, fake] : pairs) {
    if (out.find(real) == std::u32string::npos) continue;
    const auto re = core::Regex::compile(U"(?<!\\w)" + core::regex_escape(real) + U"(?!\\w)");
    out = re->sub([&fake = fake](const core::Match&) { return fake; }, out);
  }
  return out;
}

std::u32string project_into_case(const std::vector<BrainEntry>& hits, const session::Session& brain_session,
                                 session::Session& case_session, const api::AnonymizeOptions& rules) {
  api::AnonymizeOptions o = rules;
  if (!o.pattern_groups || o.pattern_groups->empty()) o.pattern_groups = BRAIN_PATTERN_GROUPS;
  std::vector<std::u32string> lines;
  for (const auto& hit : hits) {
    const std::u32string real =
        engine::deanonymize_text(core::to_u32_lenient(hit.anon_text), &brain_session);
    o.mode = case_session.mode;
    const std::u32string anon = engine::anonymize(real, &case_session, api::to_engine_options(o)).text;
    const std::u32string snippet = _apply_known_reals(core::strip(anon), case_session);
    if (!snippet.empty()) lines.push_back(U"- " + snippet);
  }
  return _apply_known_reals(core::join(U"\n", lines), case_session);
}

}  // namespace kestravane::memory
