/*
 * Builds and repairs the list of parties that a case's change records mention. merge_change turns
 * a record's category into a kind and perhaps a role, looks for the exact display name by its
 * hashed id, then for one party whose name tokens contain or are contained in the new ones, and
 * appends a new party only when both searches fail. The compact functions apply the same subset
 * idea to the whole list, using tokens or words from real names. The dictionary functions store
 * and reload the list, and role_evidence_text reads back the evidence sentence that set_field_role
 * writes.
 */
#include "kestravane/case/parties.h"

#include <algorithm>
#include <numeric>

#include "kestravane/case/case_texts.h"
#include "kestravane/case/conflicts.h"
#include "kestravane/case/table_values.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/categories.h"

namespace kestravane::cases {
namespace {

// name_tokens looks words up here after lower-casing them and turning punctuation into blanks, so
// an entry has to be lower-case and without a dot: "Dr. Muster" becomes "dr" and "muster", and
// only "muster" stays.
const std::set<std::string>& display_title_words() {
  static const std::set<std::string> words = {"dr", "fr", "hr", "ing", "dipl", "frau", "herr", "prof", "herrn", "herren"};
  return words;
}

// std::includes needs both ranges sorted the same way, which std::set guarantees. An empty `small`
// is a subset of everything, so callers rule out empty token sets first.
bool is_subset(const std::set<std::string>& small, const std::set<std::string>& big) {
  return std::includes(big.begin(), big.end(), small.begin(), small.end());
}

bool is_proper_subset(const std::set<std::string>& small, const std::set<std::string>& big) {
  return small.size() < big.size() && is_subset(small, big);
}

void add_alias(Party& p, const std::string& alias) {
  if (std::find(p.aliases.begin(), p.aliases.end(), alias) == p.aliases.end()) p.aliases.push_back(alias);
}

// Head and tail are both written into stored evidence and matched again by role_evidence_text. If
// either changes, evidence stored earlier no longer matches and is shown untranslated.
const char* FIELD_EVIDENCE_HEAD = "Feld '";
const char* FIELD_EVIDENCE_TAIL = "' im Dokument";

void set_field_role(Party& p, const std::string& category, const std::string& role) {
  p.role = role;
  p.role_source = ROLE_FROM_FIELD;
  p.role_evidence = FIELD_EVIDENCE_HEAD + category + FIELD_EVIDENCE_TAIL;
}

}  // namespace

const std::vector<std::string>& SUBJECT_KINDS() {
  static const std::vector<std::string> kinds = {"natural", "legal", "authority", "service_provider"};
  return kinds;
}

// ---- Party ---------------------------------------------------------------------------

core::Json Party::to_dict() const {
  core::Json d = core::Json::object();
  d["party_id"] = party_id;
  d["display_name"] = display_name;
  d["subject_kind"] = subject_kind;
  d["role"] = role;
  d["role_source"] = role_source;
  d["role_evidence"] = role_evidence;
  d["aliases"] = aliases;
  d["mentions"] = mentions;
  // The qualification is needed: inside this member, a plain to_dict would find Party::to_dict
  // instead of the free function for a SourceRef.
  d["first_seen"] = first_seen ? cases::to_dict(*first_seen) : core::Json(nullptr);
  return d;
}

Party Party::from_dict(const core::Json& d) {
  Party p;
  if (!d.is_object()) return p;
  p.party_id = table_text(d, "party_id");
  p.display_name = table_text(d, "display_name");
  p.subject_kind = table_text(d, "subject_kind", "natural");
  // The fallback above covers a missing or null value; a stored empty string comes back as it is
  // and needs this second default.
  if (p.subject_kind.empty()) p.subject_kind = "natural";
  p.role = table_text(d, "role");
  p.role_source = table_text(d, "role_source");
  p.role_evidence = table_text(d, "role_evidence");
  p.aliases = table_strings(d, "aliases");
  // A whole number is taken first; a fractional count is cut towards zero, so 2.7 reads as 2. With
  // neither, the count stays 0.
  if (auto n = table_int(d, "mentions")) p.mentions = *n;
  else if (auto f = table_number(d, "mentions")) p.mentions = static_cast<long long>(*f);
  auto it = d.find("first_seen");
  if (it != d.end() && it->is_object()) p.first_seen = cases::from_dict(*it);
  if (p.party_id.empty() && !p.display_name.empty()) p.party_id = party_id_for(p.display_name);
  return p;
}

// ---- CasePartyIndex ----------------------------------------------------------------

const Party* CasePartyIndex::get(const std::string& party_id) const {
  auto it = std::find_if(parties_.begin(), parties_.end(), [&](const Party& p) { return p.party_id == party_id; });
  return it == parties_.end() ? nullptr : &*it;
}

Party* CasePartyIndex::get(const std::string& party_id) {
  // Casting const away is allowed because this overload runs on a non-const index; it keeps the
  // search in one place.
  return const_cast<Party*>(static_cast<const CasePartyIndex*>(this)->get(party_id));
}

void CasePartyIndex::add(Party party) {
  if (Party* existing = get(party.party_id)) {
    *existing = std::move(party);
    return;
  }
  parties_.push_back(std::move(party));
}

void CasePartyIndex::remove(const std::string& party_id) {
  parties_.erase(std::remove_if(parties_.begin(), parties_.end(), [&](const Party& p) { return p.party_id == party_id; }),
                 parties_.end());
}

// Merges a party into another of the same kind when exactly one party has a strictly larger token
// set containing its own. With "Muster", "Max Muster" and "Eva Muster", the first has two
// candidates and stays. Equal token sets are not merged, as neither is a proper subset.
std::size_t CasePartyIndex::compact_with(const std::function<std::set<std::string>(const Party&)>& tokens_of) {
  const std::size_t n = parties_.size();
  std::vector<std::set<std::string>> tokens(n);
  // Token sets are computed once, by position in parties_. That list must keep its order and size
  // until the loop is done, which is why merged parties are only marked in `gone`.
  for (std::size_t i = 0; i < n; ++i) tokens[i] = tokens_of(parties_[i]);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Smallest sets go first, so each name is judged while all its wider names are still present.
  // For {a}, {a,b} and {a,b,c}, {a} sees two candidates and stays, then {a,b} merges into {a,b,c}.
  // In the reverse order {a} would see only one.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return tokens[a].size() < tokens[b].size(); });
  std::vector<bool> gone(n, false);
  std::size_t merged = 0;
  for (std::size_t i : order) {
    if (gone[i] || tokens[i].empty()) continue;
    std::optional<std::size_t> target;
    bool several = false;
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i || gone[j] || parties_[j].subject_kind != parties_[i].subject_kind) continue;
      if (!is_proper_subset(tokens[i], tokens[j])) continue;
      if (target) several = true;
      target = j;
    }
    if (!target || several) continue;
    Party& into = parties_[*target];
    const Party& from = parties_[i];
    into.mentions += from.mentions;
    add_alias(into, from.display_name);
    for (const auto& a : from.aliases) add_alias(into, a);
    // The three role fields move together so that source and evidence still describe the role; a
    // role the wider party already has is kept.
    if (into.role.empty() && !from.role.empty()) {
      into.role = from.role;
      into.role_source = from.role_source;
      into.role_evidence = from.role_evidence;
    }
    if (!into.first_seen) into.first_seen = from.first_seen;
    gone[i] = true;
    ++merged;
  }
  if (merged == 0) return 0;
  std::vector<Party> kept;
  for (std::size_t i = 0; i < n; ++i)
    if (!gone[i]) kept.push_back(std::move(parties_[i]));
  parties_ = std::move(kept);
  return merged;
}

std::size_t CasePartyIndex::compact() {
  return compact_with([](const Party& p) { return name_tokens(p.display_name); });
}

std::size_t CasePartyIndex::compact_by_real_name(const std::function<std::string(const Party&)>& real_name_of) {
  return compact_with([&](const Party& p) {
    std::set<std::string> words;
    const std::string real = real_name_of(p);
    // An empty set makes compact_with skip the party, so one without a real name is neither merged
    // away nor a target for others.
    if (real.empty()) return words;
    for (auto& w : core::split(normalize_name(real))) words.insert(std::move(w));
    return words;
  });
}

core::Json CasePartyIndex::to_dict() const {
  core::Json parties = core::Json::object();
  for (const auto& p : parties_) parties[p.party_id] = p.to_dict();
  core::Json d = core::Json::object();
  d["parties"] = std::move(parties);
  return d;
}

CasePartyIndex CasePartyIndex::from_dict(const core::Json& d) {
  CasePartyIndex index;
  if (!d.is_object()) return index;
  auto it = d.find("parties");
  if (it == d.end() || !it->is_object()) return index;
  for (const auto& [key, record] : it->items()) {
    Party p = Party::from_dict(record);
    // The dictionary key serves as id when the record has neither an id nor a display name to
    // derive one from.
    if (p.party_id.empty()) p.party_id = key;
    // The first record with an id wins, which keeps ids unique for get and add.
    if (!index.get(p.party_id)) index.parties_.push_back(std::move(p));
  }
  return index;
}

// ---- names and merging ---------------------------------------------------------------

std::string party_id_for(const std::string& display_name) {
  // The id depends on the exact bytes of the name, so "Muster" and "MUSTER" get different ids;
  // merge_partial brings such variants together by their tokens. Whoever changes display_name has
  // to recompute the id.
  return "p_" + core::sha256_hex(display_name).substr(0, 12);
}

std::set<std::string> name_tokens(const std::string& display_name) {
  std::u32string t = core::lower(core::to_u32_lenient(display_name));
  for (auto& c : t)
    if (!core::is_word_char(c) && !core::is_space(c) && c != U'-') c = U' ';
  std::set<std::string> out;
  for (const auto& tok : core::split(t)) {
    // Size is counted in code points because the text is still UTF-32 here; this drops initials,
    // which would otherwise match too many names.
    if (tok.size() < 2) continue;
    std::string word = core::to_utf8(tok);
    if (display_title_words().count(word)) continue;
    out.insert(std::move(word));
  }
  return out;
}

std::optional<CategoryPartyRule> party_rule_for(const std::string& category) {
  if (category == "P") return CategoryPartyRule{"natural", ""};
  if (category == "FIRMA") return CategoryPartyRule{"legal", ""};
  if (category == "AGEB") return CategoryPartyRule{"legal", "arbeitgeber"};
  if (category == "UFB") return CategoryPartyRule{"legal", "unfallbetrieb"};
  return std::nullopt;
}

namespace {

// Merges the partial mention `display` of kind `kind` into one existing
// party; that party, or nullptr.
Party* merge_partial(CasePartyIndex& index, const std::string& display, const std::string& kind) {
  const std::set<std::string> tokens = name_tokens(display);
  // The empty set is a subset of every name, so a mention made only of titles or initials would
  // otherwise match all parties of its kind.
  if (tokens.empty()) return nullptr;
  std::vector<std::string> wider, narrower;
  for (const auto& p : index.parties()) {
    if (p.subject_kind != kind) continue;
    const std::set<std::string> own = name_tokens(p.display_name);
    // Equal token sets count as wider too: "Herr Muster" joins an existing "Muster" as an alias.
    if (is_subset(tokens, own)) wider.push_back(p.party_id);
    else if (is_proper_subset(own, tokens)) narrower.push_back(p.party_id);
  }
  if (!wider.empty()) {
    // Several wider names leave the mention ambiguous; the caller then opens a party of its own
    // for it.
    if (wider.size() != 1) return nullptr;
    Party* p = index.get(wider.front());
    add_alias(*p, display);
    return p;
  }
  if (narrower.size() != 1) return nullptr;
  // The new mention is the fuller form, so "Muster" turns into "Max Muster". The party is copied
  // because remove destroys the stored one, and removal must use the old id before it is replaced
  // below. The old name stays as an alias, and the party moves to the end of the list.
  Party renamed = *index.get(narrower.front());
  index.remove(renamed.party_id);
  add_alias(renamed, renamed.display_name);
  renamed.party_id = party_id_for(display);
  renamed.display_name = display;
  index.add(std::move(renamed));
  return index.get(party_id_for(display));
}

}  // namespace

// The returned pointer leads into the index's vector and holds only until the index next changes.
const Party* merge_change(CasePartyIndex& index, const std::string& category, const std::string& fake,
                          const std::optional<SourceRef>& ref) {
  const auto rule = party_rule_for(category);
  if (!rule) return nullptr;
  const std::string display = core::strip(fake);
  if (display.empty()) return nullptr;
  const std::string id = party_id_for(display);
  Party* party = index.get(id);
  if (!party) {
    if (Party* merged = merge_partial(index, display, rule->subject_kind)) {
      merged->mentions += 1;
      return merged;
    }
    Party fresh;
    fresh.party_id = id;
    fresh.display_name = display;
    fresh.subject_kind = rule->subject_kind;
    if (!rule->field_role.empty()) set_field_role(fresh, category, rule->field_role);
    fresh.first_seen = ref;
    index.add(std::move(fresh));
    // Fetched again because `fresh` was moved into the vector. Its count is still 0, and the
    // shared increment below makes it 1.
    party = index.get(id);
  } else if (!rule->field_role.empty() && party->role_source != ROLE_SET) {
    // The latest field wins among roles from fields: a name seen under AGEB and then under UFB
    // ends as "unfallbetrieb".
    set_field_role(*party, category, rule->field_role);
  }
  party->mentions += 1;
  if (!party->first_seen && ref) party->first_seen = ref;
  return party;
}

std::string role_evidence_text(const Party& p, std::string_view lang) {
  const std::string l = case_text_language(lang);
  const std::string& evidence = p.role_evidence;
  if (l == "de" || evidence.empty()) return evidence;
  if (p.role_source == ROLE_SET && evidence == ROLE_SET_BY_USER) return say(l, "party.evidence.user");
  if (p.role_source == ROLE_SET && evidence == ROLE_FROM_CLIENT) return say(l, "party.evidence.client");
  const std::string head = FIELD_EVIDENCE_HEAD, tail = FIELD_EVIDENCE_TAIL;
  // The strict size test ensures a non-empty code and keeps the length below from underflowing
  // when head and tail overlap. For "Feld 'AGEB' im Dokument" the length is 23 - 6 - 13 = 4,
  // giving "AGEB".
  if (p.role_source == ROLE_FROM_FIELD && evidence.size() > head.size() + tail.size() && evidence.starts_with(head) &&
      evidence.ends_with(tail)) {
    const std::string code = evidence.substr(head.size(), evidence.size() - head.size() - tail.size());
    const engine::Category* category = engine::categories().find(code);
    // A code without a known category is shown itself in place of a label.
    return say(l, "party.evidence.field", {{"category", category ? category->label_for(l) : code}});
  }
  return evidence;  // written by another version: shown as stored
}

}  // namespace kestravane::cases
