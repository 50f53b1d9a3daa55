#include "kestravane/engine/learn/learned_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/core/toml_json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/learning_lock.h"
#include "kestravane/engine/learn/store_access.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/vault.h"

namespace kestravane::engine::learn {

using lexicon::WordSet;
using Text = std::u32string;

namespace {

// The five sequences of the record, in their stored order.
constexpr std::array<const char*, 5> KEYS = {"learned_names", "learned_non_names", "learned_titles",
                                             "quarantined_non_names", "learned_phrase_terms"};
enum Slot { NAMES = 0, NON_NAMES, TITLES, QUARANTINED, PHRASE_TERMS };

struct Sets {
  std::array<WordSet, 5> sets;
  WordSet& operator[](Slot s) { return sets[s]; }
  const WordSet& operator[](Slot s) const { return sets[s]; }
};

struct Snapshot {
  std::array<WordSetPtr, 5> sets;
};

const WordSetPtr& empty_set() {
  static const WordSetPtr e = std::make_shared<const WordSet>();
  return e;
}

// ---- the cache -----------------------------------------------------------------
// A reader builds the snapshot from the record and publishes it only when no
// write happened meanwhile (the generation did not move), so a stale read
// never replaces a newer state.
// The snapshot is kept with the vault it was read from. A reader whose call
// context names a vault takes it only when it was read from that vault (the
// address is only compared, never followed); other readers read the active
// vault, whose every change drops the cache (the active-vault listener).
std::mutex g_cache_mu;
std::shared_ptr<const Snapshot> g_cache;
const vault::Vault* g_cache_vault = nullptr;
std::atomic<std::uint64_t> g_generation{0};

void drop_cache() {
  std::lock_guard<std::mutex> lock(g_cache_mu);
  ++g_generation;
  g_cache.reset();
  g_cache_vault = nullptr;
}

bool overrides_disabled() { return core::getenv(NO_OVERRIDES_ENV).value_or("") == "1"; }

std::filesystem::path legacy_file() { return config::config_dir() / NAME_OVERRIDES_FILE; }

// ---- the record ------------------------------------------------------------------
bool record_empty(const core::Json& r) { return !r.is_object() || r.empty(); }

// An entry in its text form (Python's str of a scalar).
std::optional<Text> entry_text(const core::Json& e) {
  if (e.is_string()) return core::to_u32_lenient(e.get<std::string>());
  if (e.is_number() || e.is_boolean()) return core::to_u32(e.dump());
  return std::nullopt;
}

// The five sets of a record, or nothing when a sequence cannot be read.
// `version` receives the record's schema version (1 when absent).
std::optional<Sets> parse_record(const core::Json& record, int& version) {
  Sets out;
  version = 1;
  if (!record.is_object()) return out;
  if (auto it = record.find("schema_version"); it != record.end() && !it->is_null()) {
    if (!it->is_number_integer() && !it->is_number_unsigned()) return std::nullopt;
    version = static_cast<int>(it->get<std::int64_t>());
  }
  for (std::size_t i = 0; i < KEYS.size(); ++i) {
    auto it = record.find(KEYS[i]);
    if (it == record.end() || it->is_null()) continue;
    if (!it->is_array()) return std::nullopt;
    for (const auto& e : *it) {
      auto t = entry_text(e);
      if (!t) return std::nullopt;
      if (core::strip(*t).empty()) continue;
      out.sets[i].insert(canon(*t));
    }
  }
  return out;
}

core::Json sorted_list(const WordSet& set) {
  std::vector<Text> words(set.begin(), set.end());
  std::sort(words.begin(), words.end());
  core::Json out = core::Json::array();
  for (const auto& w : words) out.push_back(core::to_utf8(w));
  return out;
}

core::Json build_record(const Sets& s) {
  core::Json r = core::Json::object();
  r["schema_version"] = NAME_OVERRIDES_SCHEMA_VERSION;
  for (std::size_t i = 0; i < KEYS.size(); ++i) r[KEYS[i]] = sorted_list(s.sets[i]);
  return r;
}

// Non-names that are names too are no non-names; a record of version 1 moves
// its risky non-names into the quarantine. True when the migration changed
// the version.
bool normalise(Sets& s, int version) {
  for (const auto& n : s[NAMES]) s[NON_NAMES].erase(n);
  if (version >= 2) return false;
  for (auto it = s[NON_NAMES].begin(); it != s[NON_NAMES].end();) {
    if (is_risky_permanent_non_name(*it)) {
      s[QUARANTINED].insert(*it);
      it = s[NON_NAMES].erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

void write_record(vault::Vault& v, const Sets& s) {
  v.save_name_overrides(build_record(s));
  drop_cache();
}

// The vault's record of learned names and its plain-text file of an older
// version: the file's table is the record itself, kept when not empty.
LegacyRecord stored_record(vault::Vault& v) {
  LegacyRecord r;
  r.file = legacy_file();
  r.what_it_holds = "Sie enthaelt gelernte Namen im Klartext; bitte von Hand entfernen.";
  r.load = [&v] { return v.get_name_overrides(); };
  r.save = [&v](const core::Json& record) { v.save_name_overrides(record); };
  r.convert = [](const core::Json& parsed) -> std::optional<core::Json> {
    if (record_empty(parsed)) return std::nullopt;
    return parsed;
  };
  r.kept = [&v](const core::Json&) { return !record_empty(v.get_name_overrides()); };
  r.moved = [] { drop_cache(); };
  return r;
}

// The record as a learning operation sees it (caller holds the learning
// lock): the open vault's record after a pending move of the legacy file.
// Throws without an accessible vault.
core::Json record_for_write(vault::Vault& v) { return learn::record_for_write(stored_record(v)); }

// The record as a reader sees it: the vault's, or the legacy file's content
// while no vault is open; empty while the vault is locked.
core::Json record_for_read() {
  auto v = call_vault();
  if (!v) {
    try {
      auto bytes = core::read_file_if_exists(legacy_file());
      return bytes ? core::toml_to_json(*bytes, legacy_file().string()) : core::Json::object();
    } catch (const std::exception&) {
      return core::Json::object();
    }
  }
  try {
    return learn::record_for_read(stored_record(*v));
  } catch (const vault::VaultError&) {
    return core::Json::object();
  }
}

// Rewrites a record of an older schema; under the learning lock, reading
// the record again so that no learning write in between is lost.
void migrate_schema() {
  LearningLock lock(learning_mutex());
  auto v = call_vault();
  if (!v) return;
  try {
    const core::Json record = record_for_write(*v);
    int version = 1;
    auto sets = parse_record(record, version);
    if (!sets || record_empty(record) || version >= 2) return;
    normalise(*sets, version);
    write_record(*v, *sets);
  } catch (const std::exception&) {
    // A locked vault or a failed save: the readers apply the migration in
    // memory and the record is rewritten by the next learning operation.
  }
}

std::shared_ptr<const Snapshot> load_snapshot() {
  const core::CallContext* call = core::bound_call();
  const bool vault_given = call && call->vault;
  {
    std::lock_guard<std::mutex> lock(g_cache_mu);
    if (g_cache && (!vault_given || g_cache_vault == call->vault->get())) return g_cache;
  }
  const vault::Vault* const from = call_vault().get();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::uint64_t gen = g_generation.load();
    const core::Json record = record_for_read();
    int version = 1;
    auto sets = parse_record(record, version);
    if (!sets) sets.emplace();  // unreadable sequences read as empty, not rewritten
    const bool migrate = !record_empty(record) && version < 2;
    if (migrate && attempt == 0) {
      migrate_schema();
      continue;
    }
    normalise(*sets, migrate ? version : NAME_OVERRIDES_SCHEMA_VERSION);
    auto snap = std::make_shared<Snapshot>();
    for (std::size_t i = 0; i < KEYS.size(); ++i) snap->sets[i] = std::make_shared<const WordSet>(std::move(sets->sets[i]));
    std::lock_guard<std::mutex> lock(g_cache_mu);
    if (g_generation.load() == gen) {
      g_cache = snap;
      g_cache_vault = from;
    }
    return snap;
  }
  return std::make_shared<Snapshot>();
}

WordSetPtr stored(Slot slot) {
  auto snap = load_snapshot();
  const WordSetPtr& set = snap->sets[slot];
  if (!set || set->empty()) return empty_set();
  return overrides_disabled() ? empty_set() : set;
}

// One learning operation: reads the current sets under the learning lock,
// lets `change` edit them and writes all five back when it asks to.
template <class R>
R mutate(const std::function<R(Sets&, bool& write)>& change) {
  LearningLock lock(learning_mutex());
  auto v = vault_for_write();
  const core::Json record = record_for_write(*v);
  int version = 1;
  auto sets = parse_record(record, version);
  if (!sets) sets.emplace();
  normalise(*sets, record_empty(record) ? NAME_OVERRIDES_SCHEMA_VERSION : version);
  bool write = false;
  R result = change(*sets, write);
  if (write) write_record(*v, *sets);
  return result;
}

}  // namespace

// ---- words -----------------------------------------------------------------------------

Text canon(std::u32string_view word) { return lexicon::canon(word); }

bool learnable_word(std::u32string_view word) {
  const Text c = canon(word);
  if (c.size() < 2) return false;
  return std::none_of(c.begin(), c.end(), [](char32_t ch) { return (ch >= U'0' && ch <= U'9') || ch == U'@'; });
}

bool is_risky_permanent_non_name(std::u32string_view word) {
  const Text w = core::lower(core::strip(word));
  if (lexicon::FIRST_NAMES().count(w) || lexicon::AMBIGUOUS_SURNAMES().count(w)) return true;
  static const std::vector<Text> endings = {U"berger", U"inger",  U"mann",  U"meier", U"meyer", U"mueller",
                                            U"müller", U"huber",  U"gruber", U"hofer", U"bauer"};
  if (w.size() >= 5)
    for (const auto& e : endings)
      if (core::endswith(w, e)) return true;
  static const lexicon::WordSet forms = {U"ag", U"ev", U"kg", U"ug", U"gbr", U"ohg", U"gmbh", U"e.v."};
  return forms.count(w) != 0;
}

// ---- case overlay ------------------------------------------------------------------------

std::shared_ptr<const core::CaseWords> case_words(const std::vector<Text>& case_names,
                                                  const std::vector<Text>& case_non_names) {
  auto words = std::make_shared<core::CaseWords>();
  for (const auto& w : case_names)
    if (!core::strip(w).empty()) words->names.insert(canon(w));
  for (const auto& w : case_non_names)
    if (!core::strip(w).empty()) words->non_names.insert(canon(w));
  if (words->names.empty() && words->non_names.empty()) return nullptr;
  return words;
}

namespace {

core::CallContext with_case_words(const std::vector<Text>& case_names, const std::vector<Text>& case_non_names) {
  core::CallContext context = core::bound_call_copy();
  context.case_words = case_words(case_names, case_non_names);
  context.learned_given = false;
  context.learned_names.reset();
  context.learned_non_names.reset();
  context.learned_titles.reset();
  return context;
}

// The stored set with the case's words added and removed. The last
// combination of each kind is kept per thread: the stored snapshot and the
// case words are held in the key itself, so a key kept only as an address
// can never match a newer snapshot that happens to lie where a replaced one
// did.
struct Combined {
  std::shared_ptr<const core::CaseWords> words;
  WordSetPtr base;
  WordSetPtr out;
};

WordSetPtr combine(const WordSetPtr& base, const std::shared_ptr<const core::CaseWords>& words, const WordSet& add,
                   const WordSet& remove, Combined& memo) {
  if (memo.out && memo.words == words && memo.base == base) return memo.out;
  auto out = std::make_shared<WordSet>(*base);
  out->insert(add.begin(), add.end());
  for (const auto& w : remove) out->erase(w);
  memo = {words, base, std::move(out)};
  return memo.out;
}

// The stored names (or non-names) with the bound call's case words laid
// over them: the case's names added to the names and taken from the
// non-names, and the other way round.
WordSetPtr overlaid(Slot slot) {
  WordSetPtr base = stored(slot);
  const core::CallContext* call = core::bound_call();
  const std::shared_ptr<const core::CaseWords> words = call ? call->case_words : nullptr;
  if (!words) return base;
  thread_local Combined memo[2];
  const bool names = slot == NAMES;
  return combine(base, words, names ? words->names : words->non_names, names ? words->non_names : words->names,
                 memo[names ? 0 : 1]);
}

}  // namespace

CaseOverlayScope::CaseOverlayScope(const std::vector<Text>& case_names, const std::vector<Text>& case_non_names)
    : scope_(with_case_words(case_names, case_non_names)) {}

// ---- readers -------------------------------------------------------------------------------

WordSetPtr get_learned_names() { return overlaid(NAMES); }

WordSetPtr get_learned_non_names() { return overlaid(NON_NAMES); }

WordSetPtr get_learned_titles() { return stored(TITLES); }
WordSetPtr get_quarantined_non_names() { return stored(QUARANTINED); }
WordSetPtr get_learned_phrase_terms() { return stored(PHRASE_TERMS); }

core::Json list_all() {
  core::Json out = core::Json::object();
  out["learned_names"] = sorted_list(*stored(NAMES));
  out["learned_non_names"] = sorted_list(*stored(NON_NAMES));
  out["learned_titles"] = sorted_list(*stored(TITLES));
  out["quarantined_non_names"] = sorted_list(*stored(QUARANTINED));
  return out;
}

// ---- learning --------------------------------------------------------------------------------

namespace {
Learned learn_into(std::u32string_view word, Slot into, Slot opposite) {
  if (!learnable_word(word)) return {};
  const Text c = canon(word);
  return mutate<Learned>([&](Sets& s, bool& write) {
    Learned r;
    r.stored = true;
    r.displaced = s[opposite].erase(c) > 0;
    s[QUARANTINED].erase(c);
    s[into].insert(c);
    write = true;
    return r;
  });
}

bool unlearn_from(std::u32string_view word, Slot slot) {
  const Text c = canon(word);
  return mutate<bool>([&](Sets& s, bool& write) {
    write = s[slot].erase(c) > 0;
    return write;
  });
}
}  // namespace

Learned learn_name_tracked(std::u32string_view word) { return learn_into(word, NAMES, NON_NAMES); }
bool learn_name(std::u32string_view word) { return learn_name_tracked(word).stored; }
Learned learn_non_name_tracked(std::u32string_view word) { return learn_into(word, NON_NAMES, NAMES); }
bool learn_non_name(std::u32string_view word) { return learn_non_name_tracked(word).stored; }

bool learn_phrase_term(std::u32string_view word) {
  if (!learnable_word(word)) return false;
  const Text c = canon(word);
  return mutate<bool>([&](Sets& s, bool& write) {
    if (s[NAMES].count(c) || s[NON_NAMES].count(c) || s[PHRASE_TERMS].count(c)) return false;
    s[PHRASE_TERMS].insert(c);
    write = true;
    return true;
  });
}

bool learn_title(std::u32string_view word) {
  if (!learnable_word(word)) return false;
  const Text c = canon(word);
  return mutate<bool>([&](Sets& s, bool& write) {
    s[TITLES].insert(c);
    write = true;
    return true;
  });
}

bool unlearn_non_name(std::u32string_view word) { return unlearn_from(word, NON_NAMES); }
bool unlearn_phrase_term(std::u32string_view word) { return unlearn_from(word, PHRASE_TERMS); }

bool unlearn(std::u32string_view word) {
  const Text c = canon(word);
  return mutate<bool>([&](Sets& s, bool& write) {
    for (auto& set : s.sets) write |= set.erase(c) > 0;
    return write;
  });
}

ResetCounts reset() {
  return mutate<ResetCounts>([](Sets& s, bool& write) {
    ResetCounts r{s[NAMES].size(), s[NON_NAMES].size(), s[TITLES].size()};
    for (auto& set : s.sets) {
      write |= !set.empty();
      set.clear();
    }
    return r;
  });
}

void reload() { drop_cache(); }
void reset_state() { drop_cache(); }

void install_learned_word_providers() {
  static std::once_flag once;
  std::call_once(once, [] { vault::add_active_vault_listener([] { reset_state(); }); });
  lexicon::LexiconContext ctx;
  ctx.learned_names = [] { return get_learned_names(); };
  ctx.learned_non_names = [] { return get_learned_non_names(); };
  ctx.learned_titles = [] { return get_learned_titles(); };
  lexicon::install_lexicon_context(std::move(ctx));
}

}  // namespace kestravane::engine::learn
