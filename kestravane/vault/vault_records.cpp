// The record operations on the vault's store: case sessions and history,
// documents and indexes, salts and keyed references, learning stores, shared
// stores, the anonymised corpus, template candidates, the deletion log and
// API keys. Every operation runs under the vault's lock from its lock check
// to the end of its save; results are copies of the stored values.
#include <algorithm>
#include <set>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/vault/corpus_limits.h"
#include "kestravane/vault/local_time.h"
#include "kestravane/vault/safe_cut.h"
#include "kestravane/vault/template_candidates.h"
#include "kestravane/vault/vault.h"

namespace kestravane::vault {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The session fields of a case record, in stored order.
const std::vector<std::string>& case_record_fields() {
  // Each name serves both as the argument to field_to_json and as the key in the stored record, so
  // renaming an entry here also changes the stored format.
  static const std::vector<std::string> names = {
      "case_id", "mode", "text_lang", "assisted_ever", "rechnung", "counters", "real_to_fake", "fake_to_real",
      "mapping_sources", "statistics", "persona_map", "persona_counter", "persona_space_version", "org_map",
      "org_counter", "combination_risks", "regurgitation_hits", "dpo_flags", "client_gender", "date_shift_days",
      "bound_client_id", "active_mcp_connectors", "retired", "retired_by", "role_title_evidence", "country",
      "confirmed_name_parts", "purged_name_parts", "real_categories", "history_rewrites", "person_index"};
  return names;
}

// The reduced session record of the company knowledge base.
const std::vector<std::string>& brain_session_fields() {
  // Compared with the case record, this list leaves out the name-part fields and the person index,
  // among others, so those do not survive a save and load of this session.
  static const std::vector<std::string> names = {
      "case_id", "mode", "rechnung", "counters", "real_to_fake", "fake_to_real", "statistics", "persona_map",
      "persona_counter", "persona_space_version", "org_map", "org_counter", "combination_risks",
      "regurgitation_hits", "dpo_flags", "client_gender", "date_shift_days"};
  return names;
}

bool is_reserved(const std::string& id) { return id.rfind(_RESERVED_PREFIX, 0) == 0; }

// Only persons whose every real name part is confirmed are kept.
Json confirmed_person_index(const session::Session& s) {
  Json all = session::field_to_json(s, "person_index");
  Json confirmed = session::field_to_json(s, "confirmed_name_parts");
  std::set<std::string> ok;
  if (confirmed.is_array())
    for (const auto& p : confirmed)
      if (p.is_string()) ok.insert(p.get<std::string>());
  Json out = Json::object();
  if (!all.is_object()) return out;
  for (const auto& [name, entry] : all.items()) {
    // An entry without a real_parts array is dropped. With real_parts ["Anna", "Berg"] and only
    // "Anna" confirmed, the person is dropped as well; an empty array has nothing unconfirmed and
    // is kept.
    bool keep = entry.is_object() && entry.contains("real_parts") && entry["real_parts"].is_array();
    if (keep)
      for (const auto& part : entry["real_parts"]) keep = keep && part.is_string() && ok.count(part.get<std::string>());
    if (keep) out[name] = entry;
  }
  return out;
}

// Canonical form of a value (the learned-word form of the lexicon).
std::string canon(const std::string& value) { return core::to_utf8(lexicon::canon(core::to_u32(value))); }

// Only a missing key gives the default. A stored value is returned as it is, whatever its JSON
// type, so callers cannot rely on getting an array or object.
Json copy_or(const Json* v, Json empty) { return v ? *v : std::move(empty); }

// Gives an empty string for a non-object, a missing key and a value that is not a string alike.
// Callers that must tell "absent" from "empty" need a separate contains() test.
std::string string_field(const Json& obj, const char* key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---- shared helpers -----------------------------------------------------------

void Vault::check_id(const std::string& case_id) const {
  // Case records share the top level of the store with the vault's own namespaces, so a case id
  // with the reserved prefix could overwrite one of them.
  if (is_reserved(case_id)) throw VaultError(msg_reserved_id(case_id));
}

// The pointer leads into the live store. Use it or copy from it before the store is changed, and
// do not hand it out beyond the lock.
const Json* Vault::find(const std::string& key) const {
  auto it = store_.find(key);
  return it == store_.end() ? nullptr : &*it;
}

// Creates the key if it is missing and replaces a value of the wrong type with an empty object, so
// the caller can index the result at once. Meant for writing paths; readers use find(), which
// leaves the store as it was.
Json& Vault::ns_object(const std::string& key) {
  Json& v = store_[key];
  if (!v.is_object()) v = Json::object();
  return v;
}

Json& Vault::ns_array(const std::string& key) {
  Json& v = store_[key];
  if (!v.is_array()) v = Json::array();
  return v;
}

Json& Vault::case_record(const std::string& case_id) { return ns_object(case_id); }

// The default is returned both when the namespace is missing or not an object and when it has no
// entry for the id. The second argument is just a key: load_template_candidates passes a profile
// name here.
Json Vault::per_case_copy(const char* ns, const std::string& case_id, Json empty) {
  const Json* n = find(ns);
  if (!n || !n->is_object()) return empty;
  auto it = n->find(case_id);
  return it == n->end() ? std::move(empty) : *it;
}

// An empty record counts as no session. Otherwise from_json does the work, and default_id is
// handed over as the fallback id.
std::optional<session::Session> Vault::session_from_record(const Json& record, const std::string& default_id) const {
  if (!record.is_object() || record.empty()) return std::nullopt;
  session::Session s = session::from_json(record, default_id);
  auto it = record.find("persona_space_version");
  const bool stored_ok = it != record.end() && it->is_number_integer() &&
                         (it->get<std::int64_t>() == 1 || it->get<std::int64_t>() == 2);
  // Without a valid stored version (1 or 2) it is derived from use: a record with persona_counter
  // 5 or a filled persona_map gets 1, and one that has not assigned any persona yet gets 2. The
  // order matters, since the test reads the map and counter that from_json has just filled.
  if (!stored_ok) s.persona_space_version = (!s.persona_map.empty() || s.persona_counter != 0) ? 1 : 2;
  return s;
}

// ---- case sessions, flags and history -------------------------------------------

std::vector<std::string> Vault::list_cases() {
  Guard g(mu_);
  lock_check();
  std::vector<std::string> out;
  for (const auto& [k, v] : store_.items()) out.push_back(k);
  touch();
  return out;
}

void Vault::save_session(const std::string& case_id, const session::Session& s) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  // The record is updated in place, field by field. History, history_meta, summary and ui_flags
  // live in the same object and would be lost if it were replaced by a new one.
  Json& rec = case_record(case_id);
  for (const auto& name : case_record_fields())
    rec[name] = name == "person_index" ? confirmed_person_index(s) : session::field_to_json(s, name);
  save();
}

std::optional<session::Session> Vault::load_session(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  // Loading answers a reserved id with "no session", whereas save_session throws for it.
  if (is_reserved(case_id)) return std::nullopt;
  const Json* rec = find(case_id);
  if (!rec) return std::nullopt;
  auto s = session_from_record(*rec, case_id);
  if (s) touch();
  return s;
}

bool Vault::get_case_flag(const std::string& case_id, const std::string& flag) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  const Json* rec = find(case_id);
  if (!rec || !rec->is_object()) return false;
  auto flags = rec->find("ui_flags");
  if (flags == rec->end() || !flags->is_object()) return false;
  auto it = flags->find(flag);
  // A flag counts as set only if it is stored as the boolean true; a missing case, a missing flag
  // and a value of another type all read as false.
  return it != flags->end() && it->is_boolean() && it->get<bool>();
}

void Vault::set_case_flag(const std::string& case_id, const std::string& flag, bool value) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  // A flag for an unknown case is dropped silently. Creating a record here would make load_session
  // find a non-empty record and report a session for a case that was never saved.
  if (!find(case_id)) return;
  Json& rec = case_record(case_id);
  if (!rec.contains("ui_flags") || !rec["ui_flags"].is_object()) rec["ui_flags"] = Json::object();
  rec["ui_flags"][flag] = value;
  save();
}

Json Vault::update_case_history_meta(const std::string& case_id, const std::optional<std::string>& first_message,
                                     const std::optional<std::string>& last_response) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  Json& rec = case_record(case_id);
  if (!rec.contains("history_meta") || !rec["history_meta"].is_object()) rec["history_meta"] = Json::object();
  Json& meta = rec["history_meta"];
  // The first message is written once and then kept, while the last response is overwritten
  // whenever one is given.
  if (first_message && !meta.contains("first_message")) meta["first_message"] = *first_message;
  if (last_response) meta["last_response"] = *last_response;
  std::int64_t count = 0;
  if (meta.contains("message_count") && meta["message_count"].is_number_integer())
    count = meta["message_count"].get<std::int64_t>();
  // Counts calls, not texts: a call adds 1 whether it brings both texts, one or none. A missing or
  // non-integer count starts from 0, so the first call stores 1.
  meta["message_count"] = count + 1;
  Json result = meta;
  save();
  return result;
}

// Shared by the two public append methods. It takes no lock and makes no lock check itself, so a
// caller must hold the mutex and have run lock_check() first. All messages of one call are stored
// with a single save.
void Vault::append_history(const std::string& case_id,
                           const std::vector<std::pair<std::string, std::string>>& messages, const std::string& intent,
                           const std::vector<std::string>& protected_values) {
  check_id(case_id);
  std::vector<std::u32string> protect;
  for (const auto& p : protected_values) protect.push_back(core::to_u32(p));
  Json& rec = case_record(case_id);
  if (!rec.contains("history") || !rec["history"].is_array()) rec["history"] = Json::array();
  Json& history = rec["history"];
  // Taken once before the loop, so a question and its answer carry the same timestamp; their order
  // in the array tells them apart.
  const double now = core::clock().time();
  for (const auto& [role, content] : messages) {
    std::u32string text = core::to_u32(content);
    std::string stored = content;
    // The limit counts code points, not bytes, so a text with many umlauts is not cut earlier than
    // a plain one. The protected values go to safe_cut, which chooses the cut position. Trailing
    // white space is removed before the mark is added, and the mark itself comes on top of the cut
    // text.
    if (text.size() > HISTORY_MAX_FIELD_CHARS) {
      const std::size_t cut = safe_cut(text, HISTORY_MAX_FIELD_CHARS, protect);
      stored = core::to_utf8(core::rstrip(std::u32string_view(text).substr(0, cut))) + HISTORY_FIELD_TRUNCATED_MARK;
    }
    Json m = Json::object();
    m["role"] = role;
    m["content"] = stored;
    m["ts"] = now;
    m["intent"] = intent;
    history.push_back(std::move(m));
  }
  if (history.size() > HISTORY_MAX_STORED_MESSAGES) {
    // Drops the oldest messages from the front. If the array was full and a pair was appended,
    // extra is 2 and the two oldest entries go.
    const auto extra = static_cast<std::ptrdiff_t>(history.size() - HISTORY_MAX_STORED_MESSAGES);
    history.erase(history.begin(), history.begin() + extra);
  }
  save();
}

void Vault::append_case_history(const std::string& case_id, const std::string& role, const std::string& content,
                                const std::string& intent, const std::vector<std::string>& protected_values) {
  Guard g(mu_);
  lock_check();
  append_history(case_id, {{role, content}}, intent, protected_values);
}

void Vault::append_case_history_pair(const std::string& case_id, const std::string& user_content,
                                     const std::string& assistant_content, const std::string& intent,
                                     const std::vector<std::string>& protected_values) {
  Guard g(mu_);
  lock_check();
  // If the answer is empty or only white space, neither message is stored, so the history gets no
  // question without an answer from here.
  if (core::strip(core::to_u32(assistant_content)).empty()) return;
  append_history(case_id, {{"user", user_content}, {"assistant", assistant_content}}, intent, protected_values);
}

// An unknown case gives an empty array, not an error, and so does a record whose history is not an
// array.
Json Vault::load_case_history(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  const Json* rec = find(case_id);
  if (!rec || !rec->is_object()) return Json::array();
  auto it = rec->find("history");
  return it != rec->end() && it->is_array() ? *it : Json::array();
}

void Vault::save_case_summary(const std::string& case_id, const std::string& text) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  Json summary = Json::object();
  summary["text"] = text;
  summary["updated_at"] = core::clock().time();
  case_record(case_id)["summary"] = std::move(summary);
  save();
}

Json Vault::load_case_meta(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  Json out = Json::object();
  // The defaults fix the shape of the result: all three keys are present even for an unknown case,
  // with a null summary and a length of 0. Only the number of messages is returned, not their
  // text.
  out["summary"] = nullptr;
  out["history_meta"] = Json::object();
  out["history_len"] = 0;
  const Json* rec = find(case_id);
  if (!rec || !rec->is_object()) return out;
  if (auto it = rec->find("summary"); it != rec->end()) out["summary"] = *it;
  if (auto it = rec->find("history_meta"); it != rec->end()) out["history_meta"] = *it;
  if (auto it = rec->find("history"); it != rec->end() && it->is_array()) out["history_len"] = it->size();
  return out;
}

// ---- documents, indexes and parties ----------------------------------------------
// Kept in the case's own file (vault_case_files.cpp), except the party
// hashes, which the conflict check reads for all cases at once.

void Vault::save_documents(const std::string& case_id, const Json& chunks) {
  // Replaces the case's whole chunk list and does not look for duplicates; add_documents is the
  // method that merges.
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  set_case_section("__docs__", case_id, chunks);
}

std::size_t Vault::add_documents(const std::string& case_id, const Json& chunks) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  Json list = case_section_copy("__docs__", case_id, Json::array());
  if (!list.is_array()) list = Json::array();
  // Two chunks are the same if both sha256 and index agree. Each value is dumped as JSON, so the
  // number 1 and the string "1" stay different. A chunk that is no object, or has neither field,
  // gets the key "null|null", so at most one such chunk is added.
  auto key_of = [](const Json& c) {
    if (!c.is_object()) return std::string("null|null");
    return core::json_dumps_compact(c.value("sha256", Json())) + "|" + core::json_dumps_compact(c.value("index", Json()));
  };
  std::set<std::string> seen;
  for (const auto& c : list) seen.insert(key_of(c));
  std::size_t skipped = 0;
  if (chunks.is_array()) {
    for (const auto& c : chunks) {
      // The set also takes in the new chunks as they come, so repeats within one call are skipped
      // too. With ("ab", 0) stored and ("ab", 0), ("ab", 1), ("ab", 1) passed in, one chunk is
      // added and 2 is returned.
      if (!seen.insert(key_of(c)).second) {
        ++skipped;
        continue;
      }
      list.push_back(c);
    }
  }
  set_case_section("__docs__", case_id, std::move(list));
  return skipped;
}

Json Vault::load_documents(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  Json out = case_section_copy("__docs__", case_id, Json::array());
  touch();
  return out;
}

std::size_t Vault::remove_document(const std::string& case_id, const std::string& source_path) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  Json list = case_section_copy("__docs__", case_id, Json::array());
  if (!list.is_array()) return 0;
  Json kept = Json::array();
  std::size_t removed = 0;
  for (const auto& c : list) {
    // string_field gives an empty string for a missing field, so without the contains() test an
    // empty source_path would also remove chunks that have no source_path at all.
    if (string_field(c, "source_path") == source_path && c.is_object() && c.contains("source_path")) {
      ++removed;
      continue;
    }
    kept.push_back(c);
  }
  // The section is written only if something was removed; a path that matches nothing leaves the
  // case's file alone.
  if (removed > 0) set_case_section("__docs__", case_id, std::move(kept));
  return removed;
}

bool Vault::delete_documents(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  // The case data lies in two places: these sections in the case's own file, the party hashes in
  // the main store. The index section is not in this list; delete_index removes it.
  bool removed = erase_case_sections(case_id, {"__docs__", "__casedocs__", "__parties__"});
  auto it = store_.find("__party_hmacs__");
  if (it != store_.end() && it->is_object() && it->erase(case_id) > 0) {
    removed = true;
    // Only the change to the main store needs this save, so it is skipped when the case had no
    // party hashes there.
    save();
  }
  return removed;
}

void Vault::save_case_parties(const std::string& case_id, const Json& index) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  set_case_section("__parties__", case_id, index);
}

Json Vault::load_case_parties(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  Json out = case_section_copy("__parties__", case_id, Json::object());
  touch();
  return out;
}

void Vault::save_case_documents(const std::string& case_id, const Json& index) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  set_case_section("__casedocs__", case_id, index);
}

Json Vault::load_case_documents(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  Json out = case_section_copy("__casedocs__", case_id, Json::object());
  touch();
  return out;
}

void Vault::save_party_hashes(const std::string& case_id, const Json& hashes) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  ns_object("__party_hmacs__")[case_id] = hashes;
  save();
}

// Returns the hashes of all cases but one, keyed by case id. Leaving out the case being checked
// keeps it from matching its own parties.
Json Vault::load_party_hashes(const std::string& exclude_case_id) {
  Guard g(mu_);
  lock_check();
  Json out = Json::object();
  if (const Json* ns = find("__party_hmacs__"); ns && ns->is_object())
    for (const auto& [id, map] : ns->items())
      if (id != exclude_case_id) out[id] = map;
  touch();
  return out;
}

void Vault::save_index(const std::string& case_id, const Json& index) {
  Guard g(mu_);
  lock_check();
  set_case_section("__index__", case_id, index);
}

std::optional<Json> Vault::load_index(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  touch();
  // Tested before case_file() is called: without a key for the case files the answer is the same
  // as for a case that has no index.
  if (!has_case_files_key()) return std::nullopt;
  const CaseFile& cf = case_file(case_id);
  auto it = cf.sections.find("__index__");
  if (it == cf.sections.end()) return std::nullopt;
  return *it;
}

bool Vault::delete_index(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  return erase_case_sections(case_id, {"__index__"});
}

// ---- salts and keyed references ---------------------------------------------------

std::string Vault::salt_for(const char* key) {
  Guard g(mu_);
  lock_check();
  const std::string stored = string_field(store_, key);
  if (stored.size() == 64) {
    try {
      return core::hex_decode(stored);
    } catch (const std::exception&) {
      // A damaged salt is replaced like a missing one.
    }
  }
  const std::string salt = core::random().bytes(32);
  store_[key] = core::hex_encode(salt);
  // Saved before the salt is returned, so that no reference is computed with a salt that the store
  // has not been asked to keep.
  save();
  return salt;
}

std::string Vault::conflict_salt() { return salt_for("__conflict_salt__"); }
std::string Vault::learning_salt() { return salt_for("__learning_salt__"); }
std::string Vault::corpus_salt() { return salt_for("__anon_corpus_salt__"); }
std::string Vault::mirror_salt() { return salt_for("__mirror_salt__"); }

// Takes no lock of its own; salt_for does the locking and the lock check. Because the mutex is
// recursive, a method that already holds it can call this.
std::string Vault::learning_case_hmac(const std::string& case_id) {
  return core::hmac_sha256_hex(learning_salt(), case_id);
}

std::string Vault::corpus_case_ref(const std::string& case_id) {
  // An empty id gives an empty reference and returns before corpus_salt() could create a salt.
  // Code that compares references must not treat two empty ones as the same case.
  if (case_id.empty()) return {};
  return core::hmac_sha256_hex(corpus_salt(), case_id);
}

std::string Vault::corpus_value_ref(const std::string& value) {
  if (value.empty()) return {};
  // The value is brought to its canonical form before hashing, so spellings with the same
  // canonical form share one reference. Changing canon would cut the link to references already
  // stored.
  return core::hmac_sha256_hex(corpus_salt(), canon(value));
}

// ---- learning stores ---------------------------------------------------------------

void Vault::save_learned_patterns(const Json& patterns) {
  Guard g(mu_);
  lock_check();
  store_["__learned_patterns__"] = patterns;
  save();
}

Json Vault::load_learned_patterns() {
  Guard g(mu_);
  lock_check();
  Json out = copy_or(find("__learned_patterns__"), Json::array());
  touch();
  return out;
}

void Vault::save_learned_categories(const Json& categories) {
  Guard g(mu_);
  lock_check();
  store_["__learned_categories__"] = categories;
  save();
}

Json Vault::load_learned_categories() {
  Guard g(mu_);
  lock_check();
  Json out = copy_or(find("__learned_categories__"), Json::array());
  touch();
  return out;
}

void Vault::save_case_learning(const std::string& case_id, const Json& entries) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  Json& ns = ns_object("__case_learning__");
  // An empty list, or a value that is not an array, removes the case's entry, so the namespace
  // does not fill up with empty lists.
  if (!entries.is_array() || entries.empty()) {
    ns.erase(case_id);
  } else {
    ns[case_id] = entries;
  }
  save();
}

Json Vault::load_case_learning(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  Json out = per_case_copy("__case_learning__", case_id, Json::array());
  touch();
  return out;
}

std::pair<std::size_t, bool> Vault::record_learning_repeat(const std::string& category, const std::string& value,
                                                           const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  check_id(case_id);
  // Computed before any reference into the store is taken, because the first use of the learning
  // salt adds a key to the store and saves it.
  const std::string hmac = learning_case_hmac(case_id);
  // Stripping and lower-casing make " Foo " and "foo" share one entry within a category.
  // mark_learning_repeat_suggested builds the same key; the two must stay alike, or marks would
  // miss their entry.
  const std::string key = category + ":" + core::lower(core::strip(value));
  Json& ns = ns_object("__learning_repeat__");
  Json& entry = ns[key];
  if (!entry.is_object()) entry = Json::object();
  if (!entry.contains("case_hmacs") || !entry["case_hmacs"].is_array()) entry["case_hmacs"] = Json::array();
  if (!entry.contains("suggested") || !entry["suggested"].is_boolean()) entry["suggested"] = false;
  Json& hmacs = entry["case_hmacs"];
  // Each case counts once, however often it repeats the value. Calls from case A, A again and then
  // B return the counts 1, 1 and 2. Only the keyed hash of the case id is stored, not the id.
  if (std::find(hmacs.begin(), hmacs.end(), Json(hmac)) == hmacs.end()) hmacs.push_back(hmac);
  const std::pair<std::size_t, bool> result{hmacs.size(), entry["suggested"].get<bool>()};
  save();
  return result;
}

// Changes an existing entry only. For a category and value that were never recorded it does
// nothing and does not save.
void Vault::mark_learning_repeat_suggested(const std::string& category, const std::string& value) {
  Guard g(mu_);
  lock_check();
  const std::string key = category + ":" + core::lower(core::strip(value));
  auto ns = store_.find("__learning_repeat__");
  if (ns == store_.end() || !ns->is_object()) return;
  auto it = ns->find(key);
  if (it == ns->end() || !it->is_object()) return;
  (*it)["suggested"] = true;
  save();
}

std::pair<std::size_t, std::size_t> Vault::clear_learning_stores() {
  Guard g(mu_);
  lock_check();
  std::size_t entries = 0;
  std::size_t repeats = 0;
  const Json* cl = find("__case_learning__");
  const Json* rep = find("__learning_repeat__");
  if (cl && cl->is_object())
    for (const auto& [id, list] : cl->items()) entries += list.is_array() ? list.size() : 0;
  if (rep && rep->is_object()) repeats = rep->size();
  // Looks at whether the stores hold anything, not at the two counts. A store with one case and an
  // empty list counts 0 entries but is still cleared and saved.
  const bool any = (cl && !cl->empty()) || (rep && !rep->empty());
  if (any) {
    store_["__case_learning__"] = Json::object();
    store_["__learning_repeat__"] = Json::object();
    save();
  }
  return {entries, repeats};
}

// ---- shared stores ------------------------------------------------------------------

void Vault::save_mcp_connectors(const Json& connectors) {
  Guard g(mu_);
  lock_check();
  store_["__mcp_connectors__"] = connectors;
  save();
}

Json Vault::load_mcp_connectors() {
  Guard g(mu_);
  lock_check();
  Json out = copy_or(find("__mcp_connectors__"), Json::array());
  touch();
  return out;
}

Json Vault::get_name_overrides() {
  Guard g(mu_);
  lock_check();
  Json out = copy_or(find("__name_overrides__"), Json::object());
  touch();
  return out;
}

void Vault::save_name_overrides(const Json& record) {
  Guard g(mu_);
  lock_check();
  store_["__name_overrides__"] = record;
  save();
}

Json Vault::get_custom_patterns() {
  Guard g(mu_);
  lock_check();
  Json out = copy_or(find("__custom_patterns__"), Json::object());
  touch();
  return out;
}

void Vault::save_custom_patterns(const Json& record) {
  Guard g(mu_);
  lock_check();
  store_["__custom_patterns__"] = record;
  save();
}

void Vault::save_clients(const Json& clients) {
  Guard g(mu_);
  lock_check();
  store_["__clients__"] = clients;
  save();
}

Json Vault::load_clients() {
  Guard g(mu_);
  lock_check();
  Json out = copy_or(find("__clients__"), Json::object());
  touch();
  return out;
}

void Vault::save_brain(const Json& store) {
  Guard g(mu_);
  lock_check();
  store_["__company_brain__"] = store;
  save();
}

// A missing store gives nullopt, unlike the neighbouring loaders that return an empty array or
// object, so the caller can tell "never saved" from "saved but empty".
std::optional<Json> Vault::load_brain() {
  Guard g(mu_);
  lock_check();
  touch();
  const Json* v = find("__company_brain__");
  if (!v) return std::nullopt;
  return *v;
}

void Vault::save_brain_session(const session::Session& s) {
  Guard g(mu_);
  lock_check();
  // Starts from an empty object and replaces the whole record, unlike save_session: anything
  // outside the field list is gone after this save.
  Json rec = Json::object();
  for (const auto& name : brain_session_fields()) rec[name] = session::field_to_json(s, name);
  store_["__company_brain_session__"] = std::move(rec);
  save();
}

std::optional<session::Session> Vault::load_brain_session() {
  Guard g(mu_);
  lock_check();
  touch();
  const Json* rec = find("__company_brain_session__");
  if (!rec) return std::nullopt;
  // Uses the same conversion as case sessions, including the derived persona space version and
  // nullopt for an empty record.
  return session_from_record(*rec, "__company_brain__");
}

// ---- anonymised corpus -----------------------------------------------------------------

Json Vault::load_anon_corpus() {
  Guard g(mu_);
  lock_check();
  touch();
  const Json* c = find("__anon_corpus__");
  if (!c || !c->is_object()) return empty_corpus();
  // Rebuilt from three known keys, so the other corpus methods can use both lists without checking
  // them. A missing or null schema version reads as 1, a list of the wrong type as an empty one,
  // and other keys are not passed on.
  Json out = Json::object();
  auto v = c->find("schema_version");
  out["schema_version"] = v != c->end() && !v->is_null() ? *v : Json(1);
  auto t = c->find("texts");
  out["texts"] = t != c->end() && t->is_array() ? *t : Json::array();
  auto s = c->find("signals");
  out["signals"] = s != c->end() && s->is_array() ? *s : Json::array();
  return out;
}

void Vault::save_anon_corpus(const Json& corpus) {
  Guard g(mu_);
  lock_check();
  // Whatever is saved goes through trim_namespace first, and the append methods end up here too,
  // so what is stored can differ from the corpus passed in.
  store_["__anon_corpus__"] = trim_namespace(corpus);
  save();
}

// The outer guard covers loading, changing and saving as one step; without it another thread could
// save in between and lose its entry. The lock check happens inside load_anon_corpus, and the
// recursive mutex permits the nested locking.
void Vault::append_anon_corpus_text(const Json& entry) {
  Guard g(mu_);
  Json c = load_anon_corpus();
  c["texts"].push_back(entry);
  save_anon_corpus(c);
}

void Vault::append_anon_corpus_signal(const Json& entry) {
  Guard g(mu_);
  Json c = load_anon_corpus();
  c["signals"].push_back(entry);
  save_anon_corpus(c);
}

bool Vault::remove_anon_corpus_entry(const std::string& entry_id) {
  Guard g(mu_);
  Json c = load_anon_corpus();
  bool removed = false;
  for (const char* key : {"texts", "signals"}) {
    Json kept = Json::array();
    for (const auto& e : c[key]) {
      // Both lists are searched to the end, so every entry with this id goes, in texts as well as
      // in signals. An id stored as a number does not match its text form.
      if (e.is_object() && e.contains("id") && e["id"] == Json(entry_id)) {
        removed = true;
        continue;
      }
      kept.push_back(e);
    }
    c[key] = std::move(kept);
  }
  if (removed) save_anon_corpus(c);
  return removed;
}

std::pair<std::size_t, std::size_t> Vault::clear_anon_corpus() {
  Guard g(mu_);
  const Json c = load_anon_corpus();
  const std::pair<std::size_t, std::size_t> counts{c["texts"].size(), c["signals"].size()};
  // Nothing is written if both lists are already empty. The counts were taken from the copy loaded
  // above, so resetting the store does not change them.
  if (counts.first > 0 || counts.second > 0) {
    store_["__anon_corpus__"] = empty_corpus();
    save();
  }
  return counts;
}

std::size_t Vault::purge_anon_corpus_for_case(const std::string& case_id) {
  Guard g(mu_);
  lock_check();
  return purge_anon_corpus_locked(case_id);
}

// Removes the case's corpus entries without saving. Never creates the
// corpus salt: without a salt no entry can carry the case's reference.
std::size_t Vault::purge_anon_corpus_locked(const std::string& case_id) {
  // An empty id has an empty reference, which would match every entry that has no case_ref.
  if (case_id.empty()) return 0;
  auto c = store_.find("__anon_corpus__");
  if (c == store_.end() || !c->is_object()) return 0;
  if (string_field(store_, "__anon_corpus_salt__").empty()) return 0;
  const std::string ref = corpus_case_ref(case_id);
  std::size_t removed = 0;
  for (const char* key : {"texts", "signals"}) {
    auto list = c->find(key);
    if (list == c->end() || !list->is_array()) continue;
    Json kept = Json::array();
    for (const auto& e : *list) {
      // The reference is a full hash here and so never empty; entries without a case_ref read as
      // an empty string and are therefore kept.
      if (string_field(e, "case_ref") == ref) {
        ++removed;
        continue;
      }
      kept.push_back(e);
    }
    *list = std::move(kept);
  }
  return removed;
}

// ---- template candidates, deletion log, API keys ------------------------------------

void Vault::save_template_candidates(const std::string& profile, const Json& candidates) {
  Guard g(mu_);
  lock_check();
  ns_object("__template_candidates__")[profile] = candidates;
  save();
}

Json Vault::load_template_candidates(const std::string& profile) {
  Guard g(mu_);
  lock_check();
  const Json stored = per_case_copy("__template_candidates__", profile, Json::array());
  Json kept = drop_expired_candidates(stored);
  // Written back only if something expired, so an ordinary load does not rewrite the vault. The
  // caller gets the filtered list in both cases.
  if (stored.is_array() && kept.size() < stored.size()) {
    ns_object("__template_candidates__")[profile] = kept;
    save();
  }
  touch();
  return kept;
}

std::optional<std::string> Vault::log_deletion(const std::string& case_id, const Json& statistics,
                                               const std::vector<std::string>& real_keys) {
  Guard g(mu_);
  lock_check();
  std::optional<std::string> proof;
  if (!real_keys.empty()) {
    std::vector<std::string> keys = real_keys;
    // Sorting makes the proof independent of the order in which the keys arrive: {"b", "a"} and
    // {"a", "b"} both hash "a\nb". The line break keeps {"ab", "c"} apart from {"a", "bc"}.
    // Duplicates are not removed, so they change the hash.
    std::sort(keys.begin(), keys.end());  // byte order of UTF-8 is code-point order
    std::string joined;
    for (std::size_t i = 0; i < keys.size(); ++i) joined += (i ? "\n" : "") + keys[i];
    proof = core::sha256_hex(joined);
  }
  Json rec = Json::object();
  rec["case_id"] = case_id;
  rec["timestamp"] = local_iso_micro(core::clock().time());
  rec["statistics"] = statistics;
  // Without real keys there is no proof; the log entry is still written, with a null proof_hash.
  rec["proof_hash"] = proof ? Json(*proof) : Json(nullptr);
  ns_array("__deletion_log__").push_back(std::move(rec));
  save();
  return proof;
}

Json Vault::get_deletion_log() {
  Guard g(mu_);
  lock_check();
  return copy_or(find("__deletion_log__"), Json::array());
}

void Vault::store_api_key(const std::string& key, const std::string& provider) {
  Guard g(mu_);
  lock_check();
  ns_object("__api_keys__")[provider] = key;
  // The key for "claude" is held in two places, in the provider map and in a single older-style
  // slot. get_api_key falls back to that slot, so both are kept in step here.
  if (provider == "claude") store_["__api_key__"] = key;
  save();
}

std::optional<std::string> Vault::get_api_key(const std::string& provider) {
  Guard g(mu_);
  lock_check();
  touch();
  // The provider map comes first. A missing or non-string entry there falls through to the single
  // slot, which is consulted for "claude" only.
  if (const Json* keys = find("__api_keys__"); keys && keys->is_object()) {
    auto it = keys->find(provider);
    if (it != keys->end() && it->is_string()) return it->get<std::string>();
  }
  if (provider == "claude") {
    if (const Json* legacy = find("__api_key__"); legacy && legacy->is_string()) return legacy->get<std::string>();
  }
  return std::nullopt;
}

Json Vault::list_api_keys() {
  Guard g(mu_);
  lock_check();
  Json out = Json::object();
  const Json* keys = find("__api_keys__");
  // Reports only whether a key exists, never the key itself. The four names are fixed here, so a
  // key stored for another provider does not appear in the result, though get_api_key still finds
  // it.
  for (const char* provider : {"claude", "openai", "gemini", "mistral"}) {
    bool has = false;
    if (keys && keys->is_object()) has = !string_field(*keys, provider).empty();
    out[provider] = has;
  }
  if (const Json* legacy = find("__api_key__"); legacy && legacy->is_string()) out["claude"] = true;
  return out;
}

bool Vault::delete_api_key(const std::string& provider) {
  Guard g(mu_);
  lock_check();
  bool removed = false;
  auto keys = store_.find("__api_keys__");
  if (keys != store_.end() && keys->is_object() && keys->erase(provider) > 0) removed = true;
  // Both places have to be cleared; if the single slot stayed, get_api_key would go on returning
  // the key after its deletion.
  if (provider == "claude" && store_.erase("__api_key__") > 0) removed = true;
  if (removed) save();
  return removed;
}

}  // namespace kestravane::vault
