/*
 * Keeps user-defined abbreviations per profile in a vault record and turns each into a regular
 * expression that matches the abbreviation together with its value. Record JSON becomes an ordered
 * in-memory store through store_of and goes back through record_of. A change runs that round trip
 * under the learning lock, while a read overlays the stored entries on the bundle's and drops
 * those that do not compile. Both paths reach the vault through the same LegacyRecord, which also
 * carries the conversion of the older file.
 */
#include "kestravane/engine/learn/custom_abbreviations.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "kestravane/config/paths.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/learning_lock.h"
#include "kestravane/engine/learn/store_access.h"
#include "kestravane/updates/bundle_patterns.h"
#include "kestravane/vault/vault.h"

namespace kestravane::engine::learn {

namespace {

constexpr const char* MIGRATION_MARKER = "_v";
constexpr const char* LEGACY_NOTE = "Sie enthaelt eigene Kuerzel im Klartext; bitte von Hand entfernen.";

using Store = std::vector<std::pair<std::string, std::vector<CustomPattern>>>;

std::filesystem::path legacy_file() { return config::config_dir() / CUSTOM_PATTERNS_FILE; }

std::string text_or(const core::Json& entry, const char* key, const std::string& fallback) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Tolerant of damaged data: a list that is no array gives no entries, and an entry that is no
// object is skipped. A missing or non-string value_regex becomes the default, but an empty string
// is kept as it is.
std::vector<CustomPattern> entries_of(const core::Json& list) {
  std::vector<CustomPattern> out;
  if (!list.is_array()) return out;
  for (const auto& e : list) {
    if (!e.is_object()) continue;
    CustomPattern p{text_or(e, "abbreviation", ""), text_or(e, "description", ""),
                    text_or(e, "value_regex", DEFAULT_VALUE_REGEX)};
    // With an empty abbreviation only the value pattern would remain, so the default one would
    // match plain numbers anywhere in a text.
    if (!p.abbreviation.empty()) out.push_back(std::move(p));
  }
  return out;
}

Store store_of(const core::Json& record) {
  Store out;
  if (!record.is_object()) return out;
  for (auto it = record.begin(); it != record.end(); ++it) {
    // The marker shares the object with the profile names and would otherwise be read as a
    // profile.
    if (it.key() == MIGRATION_MARKER) continue;
    out.emplace_back(it.key(), entries_of(it.value()));
  }
  return out;
}

core::Json record_of(const Store& store) {
  core::Json r = core::Json::object();
  for (const auto& [profile, entries] : store) {
    // Drops a profile whose last entry was removed, as well as the empty one profile_entries may
    // have appended.
    if (entries.empty()) continue;
    core::Json list = core::Json::array();
    for (const auto& e : entries) list.push_back(to_json(e));
    r[profile] = std::move(list);
  }
  r[MIGRATION_MARKER] = 1;
  return r;
}

// The vault's record of custom abbreviations and its plain-text file of an
// older version ({profile: {patterns: [...]}}), read into the record's form.
LegacyRecord stored_record(vault::Vault& v) {
  // The callbacks hold the vault by reference, so the returned value must not outlive it.
  LegacyRecord r;
  r.file = legacy_file();
  r.what_it_holds = LEGACY_NOTE;
  r.load = [&v] { return v.get_custom_patterns(); };
  r.save = [&v](const core::Json& record) { v.save_custom_patterns(record); };
  r.convert = [](const core::Json& parsed) -> std::optional<core::Json> {
    Store store;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
      if (!it.value().is_object()) continue;
      auto patterns = it.value().find("patterns");
      store.emplace_back(it.key(), patterns == it.value().end() ? std::vector<CustomPattern>{} : entries_of(*patterns));
    }
    return record_of(store);
  };
  r.kept = [&v](const core::Json& saved) { return v.get_custom_patterns() == saved; };
  return r;
}

core::Json record_for_write(vault::Vault& v) { return learn::record_for_write(stored_record(v)); }

// The user's entries; none while no vault is accessible.
Store read_store() {
  auto v = call_vault();
  if (!v) return {};
  try {
    return store_of(learn::record_for_read(stored_record(*v)));
  } catch (const vault::VaultError&) {
    return {};
  }
}

// The reference points into the store and is invalidated when another profile is appended.
std::vector<CustomPattern>& profile_entries(Store& store, std::string_view profile) {
  for (auto& [p, entries] : store)
    if (p == profile) return entries;
  store.emplace_back(std::string(profile), std::vector<CustomPattern>{});
  return store.back().second;
}

// The value pattern must compile on its own too, so that it cannot close
// the group it is put in and match outside it.
bool compiles(const CustomPattern& p) {
  // Example: the value pattern "\d+)|(?:x" is balanced once embedded and would match a bare "x"
  // without the abbreviation; compiled alone it fails, so the entry is rejected.
  std::string error;
  return core::Regex::try_compile(core::to_u32_lenient(p.value_regex), core::RE_IGNORECASE, &error) != nullptr &&
         core::Regex::try_compile(regex_source(p), core::RE_IGNORECASE, &error) != nullptr;
}

}  // namespace

core::Json to_json(const CustomPattern& p) {
  core::Json j = core::Json::object();
  j["abbreviation"] = p.abbreviation;
  j["description"] = p.description;
  j["value_regex"] = p.value_regex;
  return j;
}

std::vector<CustomPattern> load_custom(std::string_view profile) {
  std::vector<CustomPattern> out;
  for (const auto& b : updates::bundle_patterns(profile)) out.push_back({b.abbreviation, b.description, b.value_regex});
  Store store = read_store();
  for (const auto& [p, entries] : store) {
    if (p != profile) continue;
    for (const auto& e : entries) {
      bool replaced = false;
      // The search covers user entries already appended, so of two with the same abbreviation the
      // later one wins. The comparison is exact: "Az." and "az." stay two entries although
      // matching ignores case.
      for (auto& o : out)
        if (o.abbreviation == e.abbreviation) {
          o = e;
          replaced = true;
        }
      if (!replaced) out.push_back(e);
    }
  }
  std::vector<CustomPattern> usable;
  for (auto& e : out) {
    if (compiles(e)) {
      usable.push_back(std::move(e));
    } else {
      std::cerr << "Kestravane: ein eigenes Kuerzel des Profils '" << profile
                << "' hat ein ungueltiges Werte-Muster und wird uebersprungen." << std::endl;
    }
  }
  return usable;
}

void add_pattern(std::string_view profile, std::string_view abbreviation, std::string_view description) {
  if (core::strip(abbreviation).empty()) throw core::UserError("Das Kürzel darf nicht leer sein.");
  // The lock is taken before the record is read and held until it is saved; otherwise two
  // concurrent changes could start from the same record and one would be lost.
  LearningLock lock(learning_mutex());
  auto v = vault_for_write();
  Store store = store_of(record_for_write(*v));
  auto& entries = profile_entries(store, profile);
  bool found = false;
  for (auto& e : entries)
    if (e.abbreviation == abbreviation) {
      // An existing entry keeps its own value pattern, and an empty description leaves the old one
      // in place.
      if (!description.empty()) e.description = std::string(description);
      found = true;
      break;
    }
  if (!found) entries.push_back({std::string(abbreviation), std::string(description), DEFAULT_VALUE_REGEX});
  v->save_custom_patterns(record_of(store));
}

bool remove_pattern(std::string_view profile, std::string_view abbreviation) {
  LearningLock lock(learning_mutex());
  auto v = vault_for_write();
  Store store = store_of(record_for_write(*v));
  auto& entries = profile_entries(store, profile);
  const auto before = entries.size();
  std::erase_if(entries, [&](const CustomPattern& e) { return e.abbreviation == abbreviation; });
  // Nothing was erased, so the vault is not written.
  if (entries.size() == before) return false;
  v->save_custom_patterns(record_of(store));
  return true;
}

std::u32string regex_source(const CustomPattern& p) {
  // The inner group keeps alternatives in the value pattern behind the abbreviation: with
  // "\d+|[A-Z]+" both branches still need it. With the default pattern, "Mdt.-Nr." matches
  // "Mdt.-Nr. 4711" and "Mdt.-Nr.4711", but not inside "XMdt.-Nr. 4711".
  return U"(?<!\\w)(?:" + core::regex_escape(core::to_u32_lenient(p.abbreviation)) + U"\\s*(?:" +
         core::to_u32_lenient(p.value_regex) + U"))";
}

std::shared_ptr<const core::Regex> build_regex(const CustomPattern& p) {
  return core::Regex::compile(regex_source(p), core::RE_IGNORECASE);
}

}  // namespace kestravane::engine::learn
