/*
 * Converts a Session to JSON and back, and adds name parts and role title words to it without
 * repeats. Writing walks the list of field names and lets one dispatcher pick the converter for
 * each. Reading starts from a default Session, and each reader touches its field only when the
 * JSON holds a value of the right type, so damage stays confined to the value it sits in. A stored
 * field therefore needs the same key in three places: the name list, the dispatcher and the
 * reading function.
 */
#include "kestravane/session/session.h"

#include <algorithm>

#include "kestravane/core/utf.h"

namespace kestravane::session {

using core::Json;

// NamePartList::push_back ignores a part it already holds, so no check is needed here and
// confirming twice changes nothing.
void Session::confirm_name_part(const Text& part) { confirmed_name_parts.push_back(part); }

bool Session::is_confirmed_name_part(const Text& part) const { return confirmed_name_parts.contains(part); }

void Session::add_role_title_evidence(const Text& word) {
  // The evidence is a plain vector, so the check for repeats is a linear search; its cost grows
  // with the number of words held.
  if (std::find(role_title_evidence.begin(), role_title_evidence.end(), word) == role_title_evidence.end())
    role_title_evidence.push_back(word);
}

namespace {

// ---- writing ------------------------------------------------------------

std::string u8(const Text& t) { return core::to_utf8(t); }

Json text_list(const std::vector<Text>& v) {
  Json a = Json::array();
  for (const auto& t : v) a.push_back(u8(t));
  return a;
}

Json string_list(const std::vector<std::string>& v) {
  Json a = Json::array();
  for (const auto& t : v) a.push_back(t);
  return a;
}

// Also serves the IndexedMap fields: they convert to a const reference to their inner map, so
// nothing is copied for the call and no index is built or read.
Json text_text_map(const OrderedMap<Text, Text>& m) {
  Json o = Json::object();
  for (const auto& [k, v] : m) o[u8(k)] = u8(v);
  return o;
}

Json text_string_map(const OrderedMap<Text, std::string>& m) {
  Json o = Json::object();
  for (const auto& [k, v] : m) o[u8(k)] = v;
  return o;
}

Json text_int_map(const OrderedMap<Text, std::int64_t>& m) {
  Json o = Json::object();
  for (const auto& [k, v] : m) o[u8(k)] = v;
  return o;
}

Json string_int_map(const OrderedMap<std::string, std::int64_t>& m) {
  Json o = Json::object();
  for (const auto& [k, v] : m) o[k] = v;
  return o;
}

Json record_list(const std::vector<Json>& v) {
  Json a = Json::array();
  for (const auto& r : v) a.push_back(r);
  return a;
}

Json person_index_json(const OrderedMap<Text, PersonIndexEntry>& m) {
  Json o = Json::object();
  for (const auto& [k, e] : m) {
    Json entry = Json::object();
    entry["real_parts"] = text_list(e.real_parts);
    entry["fake_parts"] = text_list(e.fake_parts);
    o[u8(k)] = std::move(entry);
  }
  return o;
}

// Each rewrite becomes a two-element array, old surrogate first. As a list, unlike an object keyed
// by the old surrogate, it can hold the same old surrogate more than once and keeps the order of
// the rewrites.
Json rewrites_json(const std::vector<std::pair<Text, Text>>& v) {
  Json a = Json::array();
  for (const auto& [from, to] : v) a.push_back(Json::array({u8(from), u8(to)}));
  return a;
}

// ---- reading (lenient: a wrong type counts as missing) -----------------

Text t32(const std::string& s) { return core::to_u32_lenient(s); }

// Leaves `out` alone when the key is missing or holds something else, which is how the defaults
// set before the call survive. An empty string is still a string and does overwrite.
template <class T>
void read_string(const Json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->template get<std::string>();
}

// Only a JSON boolean counts: a stored 1 or "true" leaves the default in place.
void read_bool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

// Accepts a number stored as a float as well and cuts its fraction off towards zero: 7.0 gives 7,
// 2.9 gives 2.
void read_int(const Json& j, const char* key, std::int64_t& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number_integer()) out = it->get<std::int64_t>();
  else if (it->is_number_float()) out = static_cast<std::int64_t>(it->get<double>());
}

// The pointer refers into `j`, so it may be used only while `j` lives unchanged. Null covers both
// a missing key and a wrong type, so callers need a single test.
const Json* object_at(const Json& j, const char* key) {
  auto it = j.find(key);
  return (it != j.end() && it->is_object()) ? &*it : nullptr;
}

const Json* array_at(const Json& j, const char* key) {
  auto it = j.find(key);
  return (it != j.end() && it->is_array()) ? &*it : nullptr;
}

// `List` is a vector or a NamePartList. Both are filled through push_back, so a NamePartList drops
// repeats while a vector keeps them. A bad element is skipped alone: ["A", 3, "B"] yields A and B.
template <class List>
void read_text_list(const Json& j, const char* key, List& out) {
  if (const Json* a = array_at(j, key))
    for (const auto& v : *a)
      if (v.is_string()) out.push_back(t32(v.get<std::string>()));
}

void read_string_list(const Json& j, const char* key, std::vector<std::string>& out) {
  if (const Json* a = array_at(j, key))
    for (const auto& v : *a)
      if (v.is_string()) out.push_back(v.get<std::string>());
}

// A template so that it fills OrderedMap and IndexedMap alike. Entries are assigned through
// operator[], so a key that is already in `out` keeps its place and takes the new value.
template <class Map>
void read_text_text_map(const Json& j, const char* key, Map& out) {
  if (const Json* o = object_at(j, key))
    for (const auto& [k, v] : o->items())
      if (v.is_string()) out[t32(k)] = t32(v.template get<std::string>());
}

void read_text_string_map(const Json& j, const char* key, OrderedMap<Text, std::string>& out) {
  if (const Json* o = object_at(j, key))
    for (const auto& [k, v] : o->items())
      if (v.is_string()) out[t32(k)] = v.get<std::string>();
}

// `K` is deduced from the target field: the category counts have UTF-8 keys, persona_map has
// UTF-32 keys.
template <class K>
void read_int_map(const Json& j, const char* key, OrderedMap<K, std::int64_t>& out) {
  if (const Json* o = object_at(j, key))
    for (const auto& [k, v] : o->items()) {
      std::int64_t n;
      // Same number rule as read_int, but an entry of another type is left out of the map
      // altogether instead of being stored as 0.
      if (v.is_number_integer()) n = v.template get<std::int64_t>();
      else if (v.is_number_float()) n = static_cast<std::int64_t>(v.template get<double>());
      else continue;
      // The choice must be made at compile time, because the branch for the other key type would
      // not compile.
      if constexpr (std::is_same_v<K, Text>) out[t32(k)] = n;
      else out[k] = n;
    }
}

void read_records(const Json& j, const char* key, std::vector<Json>& out) {
  if (const Json* a = array_at(j, key))
    for (const auto& v : *a)
      if (v.is_object()) out.push_back(v);
}

// An entry that is an object is kept even if one of its part lists is missing or damaged; that
// list is then empty or shorter. So equal lengths of real_parts and fake_parts are not guaranteed
// after loading.
void read_person_index(const Json& j, IndexedMap<Text, PersonIndexEntry>& out) {
  const Json* o = object_at(j, "person_index");
  if (!o) return;
  for (const auto& [k, v] : o->items()) {
    if (!v.is_object()) continue;
    PersonIndexEntry e;
    read_text_list(v, "real_parts", e.real_parts);
    read_text_list(v, "fake_parts", e.fake_parts);
    out[t32(k)] = std::move(e);
  }
}

void read_rewrites(const Json& j, std::vector<std::pair<Text, Text>>& out) {
  const Json* a = array_at(j, "history_rewrites");
  if (!a) return;
  // The size is tested before v[0] and v[1] are touched. Elements after the second are ignored:
  // ["A", "B", "C"] loads as A to B, while ["A"] is dropped.
  for (const auto& v : *a)
    if (v.is_array() && v.size() >= 2 && v[0].is_string() && v[1].is_string())
      out.emplace_back(t32(v[0].get<std::string>()), t32(v[1].get<std::string>()));
}

}  // namespace

// The order here is the order in which to_json adds the fields. A name without a branch in
// field_to_json makes every to_json call throw. The list is built once, on first use, and the
// returned reference stays valid while the program runs.
const std::vector<std::string>& session_field_names() {
  static const std::vector<std::string> names = {
      "case_id", "mode", "text_lang", "assisted_ever", "rechnung", "counters", "real_to_fake", "fake_to_real",
      "mapping_sources", "confirmed_name_parts", "purged_name_parts", "statistics", "persona_map",
      "persona_counter", "persona_space_version", "org_map", "org_counter", "combination_risks",
      "regurgitation_hits", "dpo_flags", "person_index", "client_gender", "bound_client_id",
      "active_mcp_connectors", "date_shift_days", "retired", "retired_by", "role_title_evidence", "country",
      "real_categories", "history_rewrites"};
  return names;
}

// The members that are not stored, kein_pii_allow and dpo_flags_dropped, have no branch, so asking
// for them throws like any unknown name.
Json field_to_json(const Session& s, const std::string& name) {
  if (name == "case_id") return s.case_id;
  if (name == "mode") return s.mode;
  if (name == "text_lang") return s.text_lang;
  if (name == "assisted_ever") return s.assisted_ever;
  if (name == "rechnung") return s.rechnung;
  if (name == "counters") return string_int_map(s.counters);
  if (name == "real_to_fake") return text_text_map(s.real_to_fake);
  if (name == "fake_to_real") return text_text_map(s.fake_to_real);
  if (name == "mapping_sources") return text_string_map(s.mapping_sources);
  // NamePartList converts to a const reference to its vector, so the parts are written in
  // first-confirmed order.
  if (name == "confirmed_name_parts") return text_list(s.confirmed_name_parts);
  if (name == "purged_name_parts") return text_list(s.purged_name_parts);
  if (name == "statistics") return string_int_map(s.statistics);
  if (name == "persona_map") return text_int_map(s.persona_map);
  if (name == "persona_counter") return s.persona_counter;
  if (name == "persona_space_version") return s.persona_space_version;
  if (name == "org_map") return text_text_map(s.org_map);
  if (name == "org_counter") return s.org_counter;
  if (name == "combination_risks") return record_list(s.combination_risks);
  if (name == "regurgitation_hits") return record_list(s.regurgitation_hits);
  if (name == "dpo_flags") return record_list(s.dpo_flags);
  if (name == "person_index") return person_index_json(s.person_index);
  if (name == "client_gender") return s.client_gender;
  if (name == "bound_client_id") return s.bound_client_id;
  if (name == "active_mcp_connectors") return string_list(s.active_mcp_connectors);
  if (name == "date_shift_days") return s.date_shift_days;
  if (name == "retired") return text_text_map(s.retired);
  if (name == "retired_by") return text_string_map(s.retired_by);
  if (name == "role_title_evidence") return text_list(s.role_title_evidence);
  if (name == "country") return s.country;
  if (name == "real_categories") return text_string_map(s.real_categories);
  if (name == "history_rewrites") return rewrites_json(s.history_rewrites);
  throw std::out_of_range("unknown session field: " + name);
}

Json to_json(const Session& s) {
  Json o = Json::object();
  for (const auto& name : session_field_names()) o[name] = field_to_json(s, name);
  return o;
}

// The default id is set before the check for an object, so even null or an array gives a session
// that carries it. A stored case_id replaces it, also when that is the empty string.
Session from_json(const Json& j, const std::string& default_case_id) {
  Session s;
  s.case_id = default_case_id;
  if (!j.is_object()) return s;
  read_string(j, "case_id", s.case_id);
  read_string(j, "mode", s.mode);
  read_string(j, "text_lang", s.text_lang);
  read_bool(j, "assisted_ever", s.assisted_ever);
  read_bool(j, "rechnung", s.rechnung);
  read_int_map(j, "counters", s.counters);
  // The two directions are stored and read separately. Neither is rebuilt from the other, so an
  // entry skipped in one can still stand in the other.
  read_text_text_map(j, "real_to_fake", s.real_to_fake);
  read_text_text_map(j, "fake_to_real", s.fake_to_real);
  read_text_string_map(j, "mapping_sources", s.mapping_sources);
  read_text_list(j, "confirmed_name_parts", s.confirmed_name_parts);
  read_text_list(j, "purged_name_parts", s.purged_name_parts);
  read_int_map(j, "statistics", s.statistics);
  read_int_map(j, "persona_map", s.persona_map);
  read_int(j, "persona_counter", s.persona_counter);
  // A record without this field loads with the Session default of 2, so changing that default also
  // changes what such records load as.
  read_int(j, "persona_space_version", s.persona_space_version);
  read_text_text_map(j, "org_map", s.org_map);
  read_int(j, "org_counter", s.org_counter);
  read_records(j, "combination_risks", s.combination_risks);
  read_records(j, "regurgitation_hits", s.regurgitation_hits);
  read_records(j, "dpo_flags", s.dpo_flags);
  read_person_index(j, s.person_index);
  read_string(j, "client_gender", s.client_gender);
  read_string(j, "bound_client_id", s.bound_client_id);
  read_string_list(j, "active_mcp_connectors", s.active_mcp_connectors);
  read_int(j, "date_shift_days", s.date_shift_days);
  read_text_text_map(j, "retired", s.retired);
  read_text_string_map(j, "retired_by", s.retired_by);
  read_text_list(j, "role_title_evidence", s.role_title_evidence);
  read_string(j, "country", s.country);
  read_text_string_map(j, "real_categories", s.real_categories);
  read_rewrites(j, s.history_rewrites);
  // The loaded maps and name parts carry no indexes yet; each index is built when index<T>() first
  // asks for it.
  return s;
}

}  // namespace kestravane::session
