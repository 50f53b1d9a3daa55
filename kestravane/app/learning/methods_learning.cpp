// Learning and corpus methods: the user corrects the detection from the
// review column (suggest a kind, preview a surrogate, store a correction
// for one case or all, create a user category, list, undo and reset what
// was learned, learn or forget single words as names), keeps custom
// abbreviations per profile, and reviews the opt-in pseudonymised corpus.
//
// Every stored correction is followed by a clean-up of the affected case
// (learning_cleanup.h). Learning needs the open vault: without one it is
// refused, never kept in memory.
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "kestravane/app/facade.h"
#include "kestravane/app/learning/learning_entries.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/corpus/corpus_collector.h"
#include "kestravane/corpus/corpus_entries.h"
#include "kestravane/corpus/corpus_preview.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/learn/custom_abbreviations.h"
#include "kestravane/engine/learn/learned_names.h"
#include "kestravane/engine/learn/learning_lock.h"
#include "kestravane/engine/learn/shape_pattern.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/learning_cleanup.h"
#include "kestravane/vault/corpus_limits.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

using Text = std::u32string;
namespace learn = engine::learn;

// The salt word of surrogate previews; no generator uses it.
constexpr std::u32string_view PREVIEW_SALT = U"kq-lernvorschau";
// Counted in code points, since first_chars cuts the decoded text; it caps the prompt and response
// of each listed text entry separately.
constexpr std::size_t CORPUS_PREVIEW_CHARS = 200;

using core::text_field;
using core::as_list;

// The separator goes before every word but the first, so two words joined with "|" give "a|b" and
// an empty list gives "". The learning entry ids are built this way.
std::string join(const std::vector<Text>& words, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? std::string(sep) : "") + core::to_utf8(words[i]);
  return out;
}

// A whole number argument where empty, null and 0 mean `fallback`.
std::int64_t count_arg(const Args& args, std::string_view name, std::int64_t fallback) {
  const Json& j = args.json(name);
  // Null and blank strings are handled before the argument is read as an integer, because neither
  // holds a number.
  if (j.is_null() || (j.is_string() && core::strip(j.get<std::string>()).empty())) return fallback;
  const std::int64_t n = args.integer(name);
  // Zero counts as not given: a limit of 0 becomes 50. A negative number passes through unchanged,
  // so each caller clamps the result itself.
  return n == 0 ? fallback : n;
}

bool corpus_enabled(const KestraVaneAPI& api) { return api.settings()->anon_corpus_enabled; }

// Recording is an extra that must not fail the correction it follows: without an open vault it
// returns silently. Whether the corpus is switched on is not tested here but handed to
// collect_signal.
void record_signal(KestraVaneAPI& api, const std::string& source, const std::string& event, const Text& value,
                   const std::string& case_id, const std::string& scope, bool is_pii) {
  auto v = api.vault();
  if (!v) return;
  corpus::SignalRecord s;
  s.source = source;
  s.event = event;
  s.value = value;
  s.case_id = case_id;
  s.scope = scope;
  s.is_pii = is_pii;
  corpus::collect_signal(v.get(), corpus_enabled(api), s);
}

// ---- corpus ---------------------------------------------------------------------------------

Json anon_corpus_status(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  // The lookups below rely on the loaded object holding both lists, "texts" and "signals".
  const Json c = v->load_anon_corpus();
  const Json& texts = c["texts"];
  const Json& signals = c["signals"];
  core::JsonDumpOptions o;
  o.ensure_ascii = false;
  Json d = Json::object();
  d["enabled"] = corpus_enabled(api);
  d["n_texts"] = texts.size();
  d["n_signals"] = signals.size();
  d["bytes"] = core::json_dumps(c, o).size();
  // Oldest and newest are simply the first and last entry, which holds only while entries are kept
  // in the order they were added. An empty list, or an entry without "ts", answers null.
  d["oldest_ts"] = texts.empty() ? Json(nullptr) : texts.front().value("ts", Json(nullptr));
  d["newest_ts"] = texts.empty() ? Json(nullptr) : texts.back().value("ts", Json(nullptr));
  d["limits"] = Json{{"texts", vault::MAX_TEXT_ENTRIES},
                     {"signals", vault::MAX_SIGNAL_ENTRIES},
                     {"bytes", vault::MAX_NAMESPACE_BYTES},
                     {"field_chars", corpus::MAX_FIELD_CHARS}};
  return ok(d);
}

std::string first_chars(const Json& value, std::size_t n) {
  if (!value.is_string()) return "";
  // Cutting the decoded text keeps the preview from ending in the middle of a UTF-8 sequence. A
  // text shorter than n is returned whole.
  const Text t = core::to_u32_lenient(value.get<std::string>());
  return core::to_utf8(std::u32string_view(t).substr(0, n));
}

Json anon_corpus_list(KestraVaneAPI& api, const Args& args) {
  const std::string kind = args.text("kind");
  // The kind is used as a key into the corpus below, so anything but the two list names is refused
  // first.
  if (kind != "texts" && kind != "signals") return err("kind muss 'texts' oder 'signals' sein.");
  auto v = turn::require_vault(api);
  const std::int64_t limit = std::clamp<std::int64_t>(count_arg(args, "limit", 50), 1, 200);
  const std::int64_t offset = std::max<std::int64_t>(count_arg(args, "offset", 0), 0);
  const Json list = v->load_anon_corpus()[kind];
  Json items = Json::array();
  const auto total = static_cast<std::int64_t>(list.size());
  // Walks from the newest entry back. With 10 entries, offset 3 and limit 4, i starts at 6 and
  // entries 6, 5, 4 and 3 are answered. An offset of 10 starts at -1 and answers no items, though
  // still the total. The index must stay signed: an unsigned one would wrap round instead of going
  // below zero.
  for (std::int64_t i = total - 1 - offset; i >= 0 && static_cast<std::int64_t>(items.size()) < limit; --i) {
    const Json& e = list[static_cast<std::size_t>(i)];
    // Signals go out whole, as does an entry that is no object and so has no fields to shorten.
    if (kind == "signals" || !e.is_object()) {
      items.push_back(e);
      continue;
    }
    Json item = Json::object();
    for (auto it = e.begin(); it != e.end(); ++it) {
      // The shortened fields get new keys, so a caller cannot take a preview for the full text;
      // that comes from anon_corpus_get.
      if (it.key() == "anonymized_prompt") item["prompt_preview"] = first_chars(it.value(), CORPUS_PREVIEW_CHARS);
      else if (it.key() == "anonymized_response") item["response_preview"] = first_chars(it.value(), CORPUS_PREVIEW_CHARS);
      else item[it.key()] = it.value();
    }
    items.push_back(std::move(item));
  }
  return ok(Json{{"total", total}, {"items", items}});
}

Json anon_corpus_get(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  const std::string id = args.text("entry_id");
  const Json c = v->load_anon_corpus();
  // Both lists are searched, texts first, so the caller need not know the kind; should an id occur
  // in both, the text entry is answered.
  for (const char* kind : {"texts", "signals"})
    for (const auto& e : c[kind])
      if (e.is_object() && text_field(e, "id") == id) return ok(e);
  return err("Eintrag nicht gefunden.");
}

Json anon_corpus_remove(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  // The vault's result is passed on as "removed"; unlike in anon_corpus_get, an id that is not
  // found is not turned into an error here.
  return ok(Json{{"removed", v->remove_anon_corpus_entry(args.text("entry_id"))}});
}

Json anon_corpus_clear(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  const auto [texts, signals] = v->clear_anon_corpus();
  return ok(Json{{"removed_texts", texts}, {"removed_signals", signals}});
}

Json anon_corpus_preview_text(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  const std::int64_t limit = std::clamp<std::int64_t>(count_arg(args, "limit", 50), 1, 300);
  // The text and both counts come from this one loaded copy, so they agree with each other. The
  // counts cover the whole corpus, not just what the limit lets into the text.
  const Json c = v->load_anon_corpus();
  return ok(Json{{"text", corpus::render_preview_text(c, static_cast<std::size_t>(limit))},
                 {"n_texts", c["texts"].size()},
                 {"n_signals", c["signals"].size()}});
}

// ---- names ------------------------------------------------------------------------------------

Json names_list(KestraVaneAPI&, const Args&) { return ok(learn::list_all()); }

Json names_learn(KestraVaneAPI& api, const Args& args) {
  const std::string word = args.text("word");
  const std::string kind = args.text("kind");
  if (kind != "name" && kind != "non_name") return err("kind muss 'name' oder 'non_name' sein.");
  const Text w = core::to_u32_lenient(word);
  const bool stored = kind == "name" ? learn::learn_name(w) : learn::learn_non_name(w);
  // A refused word returns here, so a signal is recorded only for a word that was really stored.
  if (!stored) return err("'" + word + "' kann nicht gelernt werden (leer oder strukturierte PII).");
  record_signal(api, "names_learn", kind, w, "", "", kind == "name");
  return ok(Json{{"word", word}, {"kind", kind}});
}

Json names_unlearn(KestraVaneAPI& api, const Args& args) {
  const std::string word = args.text("word");
  const Text w = core::to_u32_lenient(word);
  // Declared outside the block because the clean-up needs both after the lock is released.
  bool was_name = false, removed = false;
  {
    // One step, so the word cannot become a name between the test and the removal.
    learn::LearningLock lock(learn::learning_mutex());
    // Must be read before unlearn, which may take the word out of this very set. The set is
    // searched with the word's canon form, not with the text as typed.
    was_name = learn::get_learned_names()->count(learn::canon(w)) > 0;
    removed = learn::unlearn(w);
  }
  // The clean-up runs after the learning lock is released. Where both locks are needed, the case's
  // lock is taken before the learning lock; locking cases while still holding the learning lock
  // would reverse that order and could deadlock.
  turn::CleanupReport report;
  if (removed && was_name) report = turn::cleanup_name_unlearn(api, {core::lower(core::strip(w))});
  return ok(Json{{"word", word},
                 {"removed", removed},
                 {"released", report.released_json()},
                 {"cleanup_errors", report.errors}});
}

// ---- suggestions and previews ----------------------------------------------------------------

// The multi-word person values of the case that hold the one marked word.
Json name_part_of(KestraVaneAPI& api, const std::string& case_id, const Text& text) {
  Json out = Json::array();
  auto v = api.vault();
  const Text word = core::strip(text);
  // Only a single marked word can be part of a longer name: a blank text splits into no words,
  // "Anna Berg" into two, and both answer an empty list.
  if (case_id.empty() || !v || core::split(word).size() != 1) return out;
  // The name parts are a mere addition to the suggestion, so a session that cannot be loaded
  // counts like a missing one and learning_suggest still answers its other fields.
  std::optional<session::Session> s;
  try {
    s = v->load_session(case_id);
  } catch (...) {
    return out;
  }
  if (!s) return out;
  const Text fw = lexicon::norm(word);
  std::unordered_set<Text> seen;
  // Compares whole words in folded form: the marked word "Berg" is found in "Anna Berg" but not in
  // "Anna Bergmann".
  auto has_word = [&](const std::vector<Text>& words) {
    return std::any_of(words.begin(), words.end(), [&](const Text& w) { return lexicon::norm(w) == fw; });
  };
  // Both searches below feed the same set of folded values, so a name found by both is listed
  // once, in the spelling met first.
  auto add = [&](const Text& value) {
    if (seen.insert(lexicon::norm(value)).second) out.push_back(core::to_utf8(value));
  };
  for (const auto& [real, fake] : s->real_to_fake) {
    auto cat = s->real_categories.find(real);
    if (cat == s->real_categories.end() || cat->second != "P") continue;
    // Words are counted on what strip_titles leaves, so a title it takes off does not count
    // towards the two words needed. The answer shows this shortened value, not the stored one.
    const Text c = core::strip(engine::persons::strip_titles(real).core);
    const auto words = core::split(c);
    if (words.size() >= 2 && has_word(words)) add(c);
  }
  // The person index is filtered only when the word is itself a confirmed name part. An entry then
  // needs a key of at least two words and the marked word among its real parts; its key is what
  // gets listed.
  if (has_word(s->confirmed_name_parts)) {
    for (const auto& [key, entry] : engine::persons::confirmed_only(s->person_index, s->confirmed_name_parts))
      if (core::split(key).size() >= 2 && has_word(entry.real_parts)) add(key);
  }
  return out;
}

Json learning_suggest(KestraVaneAPI& api, const Args& args) {
  const Text text = core::to_u32_lenient(args.text("text"));
  const Text stripped = core::strip(text);
  // The suggestion's object is extended in place, so the keys set below replace any of the same
  // name.
  Json d = learn::suggest_category(text);
  d["generated_pattern_preview"] = stripped.empty() ? "" : core::to_utf8(learn::describe_pattern(stripped));
  // Tells the user beforehand that the pattern generalised from this text is not anchored. For a
  // blank text no pattern is generated and nothing is reported as refused.
  d["pattern_refused"] = !stripped.empty() && !learn::pattern_is_anchored(learn::generalize_pattern(stripped));
  d["caution"] = core::to_utf8(learn::caution_for(text, core::to_u32_lenient(args.text("context"))));
  d["name_part_of"] = name_part_of(api, args.text("case_id"), text);
  return ok(d);
}

Json learning_fake_preview(KestraVaneAPI&, const Args& args) {
  const Text text = core::strip(core::to_u32_lenient(args.text("text")));
  const std::string strategy = args.text("strategy");
  // Stays empty for a blank text and for the strategy "fixed". Any strategy other than
  // "placeholder" and "fixed", even an unknown one, ends in the generator.
  std::string fake;
  if (!text.empty() && strategy == "placeholder") fake = "[KATEGORIE-1]";
  else if (!text.empty() && strategy != "fixed")
    fake = core::to_utf8(engine::format_preserving_or_pseudo_word(text, PREVIEW_SALT));
  return ok(Json{{"fake", fake}});
}

// ---- corrections ---------------------------------------------------------------------------------

std::string case_text_language(vault::Vault& v, const std::string& case_id) {
  if (case_id.empty()) return "de";
  auto s = v.load_session(case_id);
  // German is assumed when there is no case, no stored session or no language in it. So
  // learning_accept sees "other" only when a stored session says so.
  return s && !s->text_lang.empty() ? s->text_lang : "de";
}

Json accept_user_category(KestraVaneAPI& api, vault::Vault& v, const std::string& category, const Text& text,
                          const std::string& case_id) {
  // The example is added first, so an unknown category returns before the case's mappings are
  // touched.
  if (!add_category_example(v, category, core::to_utf8(text)))
    return err("Eigene Kategorie '" + category + "' nicht gefunden.");
  turn::purge_stale_case_mapping(api, case_id, {text}, category);
  record_signal(api, "learning_accept", "custom_category", core::strip(text), case_id, "", true);
  // The id is that of the category itself, since adding an example yields no id of its own.
  return ok(Json{{"entry_id", category}});
}

// The outcome of learn_tokens. `displaced` is always a subset of `stored`, in the same order; both
// go into the entry id, so that an undo can tell which words this correction added and which it
// moved.
struct Learned {
  std::vector<Text> stored, displaced;
};

// Learns every routed word as a name or non-name (tracking the words that
// came over from the opposite list), or as a phrase term.
Learned learn_tokens(const std::string& action, const std::vector<Text>& tokens) {
  Learned out;
  for (const auto& t : tokens) {
    // Phrase terms have no opposite list to come from, so `displaced` stays empty for this action.
    if (action == "learn_phrase_term") {
      if (learn::learn_phrase_term(t)) out.stored.push_back(t);
      continue;
    }
    // Every action other than "learn_phrase_term" and "learn_name" is learned as a non-name, so a
    // new action needs its own branch here. Callers hold the learning lock around the whole loop.
    const auto r = action == "learn_name" ? learn::learn_name_tracked(t) : learn::learn_non_name_tracked(t);
    // A refused word is left out of the result, which keeps the entry id from naming something
    // that was never stored.
    if (!r.stored) continue;
    out.stored.push_back(t);
    if (r.displaced) out.displaced.push_back(t);
  }
  return out;
}

// With the stored words Berg and Tal, pattern id p1 and Tal displaced, "learn_non_name" gives
// "name_overrides:learn_non_name:Berg|Tal:p1:displaced=Tal". Empty parts are left out with their
// colon, except the word list: a phrase term with no stored word gives
// "name_overrides:learn_phrase_term::p1".
std::string name_override_id(const std::string& action, const Learned& l, const std::string& pattern_id) {
  std::string id = "name_overrides:" + action + ":" + join(l.stored, "|");
  if (!pattern_id.empty()) id += ":" + pattern_id;
  if (!l.displaced.empty()) id += ":displaced=" + join(l.displaced, "|");
  return id;
}

Json tokens_json(const std::vector<Text>& tokens) {
  Json out = Json::array();
  for (const auto& t : tokens) out.push_back(core::to_utf8(t));
  return out;
}

// Routes the correction, settles its scope and then takes one of four ways: case entries, name
// overrides, title overrides or a global pattern. Each way sets "entry_id" and "scope"; the
// refusals return early, so the steps after the branches run only for a correction that was
// stored.
Json learning_accept(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  const std::string category = args.text("category");
  const std::string case_id = args.text("case_id");
  const Text raw = core::to_u32_lenient(args.text("text"));
  // Matches the prefix at position 0 only. User categories skip routing and scope altogether.
  if (category.rfind("cat_", 0) == 0) return accept_user_category(api, *v, category, raw, case_id);

  const std::string text_lang = case_text_language(*v, case_id);
  const learn::RoutedEntry routed = learn::route_correction(raw, category, args.text("profile"));
  const std::string scope = learn::resolve_scope(category, args.text("scope"), case_id, text_lang);
  const Text text = core::strip(raw);
  const std::string text8 = core::to_utf8(text);
  std::vector<Text> purge_texts = {text};
  // If routing splits "Anna Berg" into Anna and Berg, the mappings of all three texts are purged,
  // so that no single word keeps its old surrogate. A phrase term concerns the marked text alone.
  if (routed.action != "learn_phrase_term") purge_texts.insert(purge_texts.end(), routed.tokens.begin(), routed.tokens.end());
  const bool release = category == "kein_pii";
  Json d = Json::object();

  // Tested before the store, so `routed.store` matters only for corrections that apply to all
  // cases.
  if (scope == learn::SCOPE_CASE) {
    const auto entries = learn::case_entries_for(routed, case_id);
    // Returns before anything is written or purged.
    if (entries.empty()) return err("'" + text8 + "' kann nicht gelernt werden.");
    // For a repeated correction these are the ids of the equal entries already stored, so the
    // entry id below still names something that can be undone.
    const auto ids = store_case_entries(*v, case_id, entries);
    turn::purge_stale_case_mapping(api, case_id, purge_texts, category);
    std::string joined;
    for (const auto& id : ids) joined += (joined.empty() ? "" : "|") + id;
    d["entry_id"] = "case:" + case_id + ":" + joined;
    d["scope"] = learn::SCOPE_CASE;
    if (text_lang != "other") {
      const auto [count, suggested] = v->record_learning_repeat(category, text8, case_id);
      // Suggests once that the correction be made for all cases: counts 1 and 2 give nothing, 3
      // suggests and sets the mark, and a marked pair stays quiet. The test is >= 3, so a higher
      // count still suggests while the mark is missing. The mark is set for category and text,
      // without the case.
      if (count >= 3 && !suggested) {
        v->mark_learning_repeat_suggested(category, text8);
        d["repeat_suggestion"] = Json{{"text", text8}, {"category", category}, {"count", count}};
      }
    }
  } else if (routed.store == "name_overrides") {
    // A release that cannot be learned changes nothing, not even the case.
    const bool any_learnable = std::any_of(routed.tokens.begin(), routed.tokens.end(),
                                           [](const Text& t) { return learn::learnable_word(t); });
    // Checked before the lock and any write. Phrase terms are exempt, because their correction may
    // rest on the pattern alone.
    if (!any_learnable && routed.action != "learn_phrase_term")
      return err("'" + text8 + "' kann nicht gelernt werden.");
    // Declared outside the block so that the id can be built, and the case purged, after the
    // learning lock is released.
    Learned l;
    std::string pattern_id;
    {
      // Words and pattern are stored under one lock, so no other learning write that takes this
      // lock comes between them.
      learn::LearningLock lock(learn::learning_mutex());
      l = learn_tokens(routed.action, routed.tokens);
      // The store has the last word: it may refuse what learnable_word let through. Nothing has
      // been stored then, and returning here also keeps the pattern from being added.
      if (l.stored.empty() && routed.action != "learn_phrase_term")
        return err("'" + text8 + "' kann nicht gelernt werden.");
      if (!routed.entry.empty()) {
        // The routed entry is const, so the displaced words are added to a copy. They are recorded
        // both in the pattern and in the entry id.
        Json entry = routed.entry;
        if (release && routed.action == "learn_non_name" && !l.displaced.empty())
          entry["displaced_tokens"] = tokens_json(l.displaced);
        append_learned_pattern(*v, entry);
        pattern_id = text_field(entry, "id");
      }
    }
    d["entry_id"] = name_override_id(routed.action, l, pattern_id);
    // Only once the correction is stored: a refused one leaves the case alone.
    turn::purge_stale_case_mapping(api, case_id, purge_texts, category);
    d["scope"] = learn::SCOPE_GLOBAL;
  } else if (routed.store == "title_overrides") {
    std::vector<Text> stored;
    // Words are judged one by one: those refused are dropped from the id, and only when none is
    // accepted does the correction fail.
    for (const auto& t : routed.tokens)
      if (learn::learn_title(t)) stored.push_back(t);
    if (stored.empty()) return err("'" + text8 + "' kann nicht als Titel gelernt werden.");
    turn::purge_stale_case_mapping(api, case_id, purge_texts, category);
    d["entry_id"] = "title_overrides:" + join(stored, "|");
    d["scope"] = learn::SCOPE_GLOBAL;
  } else {
    turn::purge_stale_case_mapping(api, case_id, purge_texts, category);
    const std::string pattern_id = text_field(routed.entry, "id");
    // The pattern's id alone is the answer unless words are learned along with it. A full name
    // that also stores words gets the combined id, so that an undo reaches both the pattern and
    // the words.
    std::string entry_id = pattern_id;
    {
      learn::LearningLock lock(learn::learning_mutex());
      // The pattern goes before the words: one that does not compile throws here, and no word has
      // been learned by then.
      append_learned_pattern(*v, routed.entry);
      if (category == "name_voll") {
        const Learned l = learn_tokens("learn_name", routed.tokens);
        if (!l.stored.empty()) entry_id = name_override_id("learn_name", l, pattern_id);
      }
    }
    d["entry_id"] = entry_id;
    d["scope"] = learn::SCOPE_GLOBAL;
  }

  // Only a release can settle open flags, so the answer carries this key for "kein_pii" alone.
  if (release) d["dpo_flags_closed"] = turn::close_released_dpo_flags(api, case_id, text);
  record_signal(api, "learning_accept", category, text, case_id, d.value("scope", ""),
                category != "kein_pii" && category != "titel");
  return ok(d);
}

Json learning_category_create(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  const Json c = learn::create_dynamic_category(args.text("label"), args.text("strategy"), args.text("match"),
                                                args.text("fixed_value"), args.text("example"), args.text("profile"));
  // The new id must begin with "cat_", since learning_accept recognises user categories by that
  // prefix alone.
  append_learned_category(*v, c);
  return ok(Json{{"category_id", c["id"]}});
}

Json learning_undo(KestraVaneAPI& api, const Args& args) {
  return ok(remove_learning_entry_and_cleanup(api, args.text("entry_id")));
}

Json learning_list(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  Json out = Json::array();
  // Marks each copied entry with the store it came from, overwriting a "kind" it may already have.
  // Entries that are no objects are skipped.
  auto add = [&](const Json& list, const char* kind) {
    for (const auto& e : as_list(list)) {
      if (!e.is_object()) continue;
      Json item = e;
      item["kind"] = kind;
      out.push_back(std::move(item));
    }
  };
  add(v->load_learned_patterns(), "pattern");
  add(v->load_learned_categories(), "category");
  const std::string case_id = args.text("case_id");
  // Case entries are listed only on request for one case; without a case id the answer covers the
  // global stores.
  if (!case_id.empty()) add(v->load_case_learning(case_id), "case");
  return ok(out);
}

// Adds the value as a whole and then word by word: "Berg Tal" gives "Berg Tal", "Berg" and "Tal".
// A single word is therefore added twice; duplicates are not removed here. A blank value adds
// nothing.
void add_words(std::vector<Text>& tokens, const Text& value) {
  if (core::strip(value).empty()) return;
  tokens.push_back(value);
  for (auto& w : core::split(value)) tokens.push_back(std::move(w));
}

// Works in three steps: collect the words that were kept from being names, empty the stores, then
// clean up the cases with the collected words. The collecting must come first, because the stores
// are its only source.
Json learning_reset_all(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  std::vector<Text> tokens;
  learn::ResetCounts names;
  std::size_t patterns = 0, categories = 0, case_entries = 0;
  {
    learn::LearningLock lock(learn::learning_mutex());
    // The listing is kept for the loop: a loop over a member of the
    // returned temporary would read freed memory.
    Json all = learn::list_all();
    for (const auto& w : all["learned_non_names"]) tokens.push_back(core::to_u32_lenient(w.get<std::string>()));
    const std::vector<Json> globals = as_list(v->load_learned_patterns());
    // A pattern may carry words it released in "non_name_tokens"; one without that field adds
    // nothing.
    for (const auto& p : globals)
      for (const auto& t : p.value("non_name_tokens", Json::array()))
        if (t.is_string()) tokens.push_back(core::to_u32_lenient(t.get<std::string>()));
    // Every case is read, since suppressions are kept per case. Only the two suppressing
    // categories hold words that stop being non-names; other case entries are merely counted and
    // removed.
    for (const auto& case_id : v->list_cases())
      for (const auto& e : as_list(v->load_case_learning(case_id))) {
        const std::string c = text_field(e, "category");
        if (c == learn::CASE_SUPPRESS_NAME || c == learn::CASE_SUPPRESS_NAME_PHRASE)
          add_words(tokens, core::to_u32_lenient(text_field(e, "value")));
      }
    names = learn::reset();
    patterns = globals.size();
    // Empty stores are not written again; the same goes for the categories below.
    if (patterns) v->save_learned_patterns(Json::array());
    categories = as_list(v->load_learned_categories()).size();
    if (categories) v->save_learned_categories(Json::array());
    // Comes after the loop over the cases, which still needed their entries. The first number
    // answered is reported as the case entries removed.
    case_entries = v->clear_learning_stores().first;
  }
  // Runs without the learning lock, as in names_unlearn. With no collected words the report stays
  // empty and no case is visited.
  turn::CleanupReport report;
  if (!tokens.empty()) report = turn::cleanup_non_name_unlearn(api, tokens);
  Json d = Json::object();
  // The sum of the six counts below: 2 names, 1 non-name, no title, 3 patterns, 1 category and 4
  // case entries make 11. The released values are reported apart and not counted.
  d["removed"] = names.names + names.non_names + names.titles + patterns + categories + case_entries;
  d["names"] = names.names;
  d["non_names"] = names.non_names;
  d["titles"] = names.titles;
  d["patterns"] = patterns;
  d["categories"] = categories;
  d["case_entries"] = case_entries;
  d["released"] = report.released_json();
  d["cleanup_errors"] = report.errors;
  return ok(d);
}

// ---- custom abbreviations ------------------------------------------------------------------------

Json custom_list(KestraVaneAPI&, const Args& args) {
  // The three abbreviation methods work from the profile name alone and do not use the API object.
  Json out = Json::array();
  for (const auto& p : learn::load_custom(args.text("profile"))) out.push_back(learn::to_json(p));
  return ok(out);
}

Json custom_add(KestraVaneAPI&, const Args& args) {
  learn::add_pattern(args.text("profile"), args.text("abbreviation"), args.text("description"));
  return ok();
}

Json custom_remove(KestraVaneAPI&, const Args& args) {
  return ok(Json{{"removed", learn::remove_pattern(args.text("profile"), args.text("abbreviation"))}});
}

}  // namespace

void register_learning_methods(MethodRegistry& registry) {
  registry.add({"anon_corpus_status", {}, &anon_corpus_status});
  // Offset and limit accept any type, so that null or a blank string reaches count_arg and becomes
  // the default there.
  registry.add({"anon_corpus_list", {{"kind", "texts"}, {"offset", ParamType::Any, 0}, {"limit", ParamType::Any, 50}}, &anon_corpus_list});
  registry.add({"anon_corpus_get", {"entry_id"}, &anon_corpus_get});
  registry.add({"anon_corpus_remove", {"entry_id"}, &anon_corpus_remove});
  registry.add({"anon_corpus_clear", {}, &anon_corpus_clear});
  registry.add({"anon_corpus_preview_text", {{"limit", 50}}, &anon_corpus_preview_text});
  registry.add({"names_list", {}, &names_list});
  registry.add({"names_learn", {"word", "kind"}, &names_learn});
  registry.add({"names_unlearn", {"word"}, &names_unlearn});
  registry.add({"learning_suggest", {"text", {"context", ""}, {"profile", ""}, {"case_id", ""}}, &learning_suggest});
  registry.add({"learning_fake_preview", {"text", "strategy"}, &learning_fake_preview});
  registry.add({"learning_accept",
                {"text", "category", {"options", ParamType::Obj, nullptr}, {"profile", ""}, {"case_id", ""}, {"scope", ""}},
                &learning_accept});
  registry.add({"learning_category_create",
                {"label", "strategy", "match", {"fixed_value", ""}, {"example", ""}, {"profile", ""}},
                &learning_category_create});
  registry.add({"learning_undo", {"entry_id"}, &learning_undo});
  // A second name for the same handler, so both methods remove the entry and clean up the cases
  // alike.
  registry.add({"learning_remove", {"entry_id"}, &learning_undo});
  registry.add({"learning_list", {{"case_id", ""}}, &learning_list});
  registry.add({"learning_reset_all", {}, &learning_reset_all});
  registry.add({"custom_list", {"profile"}, &custom_list});
  registry.add({"custom_add", {"profile", "abbreviation", {"description", ""}}, &custom_add});
  registry.add({"custom_remove", {"profile", "abbreviation"}, &custom_remove});
}

}  // namespace kestravane::app
