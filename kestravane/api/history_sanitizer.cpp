/*
 * Prepares an earlier chat message for sending again: real values are replaced by fakes, while
 * fakes the session handed out itself are left alone. sanitize_history_text() runs the
 * pseudonymizer on a throwaway session copy to sort the findings into echoes and real values, then
 * on a second copy to get the text, puts the echoes back and merges what is left. The caller's
 * session is written in that last step alone. Names are compared as folded word lists without
 * titles, and Turkish sessions take their own path because endings can be attached to a name.
 */
#include "kestravane/api/history_sanitizer.h"

#include <algorithm>
#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/organizations.h"
#include "kestravane/lexicon/active_country_slot.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::api {
namespace {

using Text = std::u32string;
using session::Session;

// Punctuation taken off both ends of a token.
constexpr std::u32string_view PUNCT = U".,;:!?()[]{}\"'\u201E\u201C\u201D\u00BB\u00AB\u2026-\u2013\u2014";

const std::set<std::string>& MODEL_DERIVED() {
  // Categories that _is_echo() treats as the model's own output in an assistant message, unless
  // the value is a known real one.
  static const std::set<std::string> s = {"DAT", "B"};
  return s;
}

// Particles that lead a surname; they are never taken for name parts.
bool is_particle(const Text& lower_word) {
  static const std::set<Text> particles = {U"von", U"van", U"vom", U"zu", U"zum", U"zur", U"de", U"der", U"den",
                                           U"del", U"della", U"di", U"da", U"du", U"des", U"la", U"le", U"ten",
                                           U"ter", U"y", U"dos", U"das", U"al", U"el", U"bin", U"ibn", U"mac"};
  return particles.count(lower_word) > 0;
}

bool is_org_category(const std::string& key) { return key == "UFB" || key == "AGEB" || key == "FIRMA"; }

bool turkish_case(const Session& s) {
  // The session's own country wins; the process-wide slot is asked only when it is empty.
  const std::string cc = s.country.empty() ? lexicon::active_country_slot().get() : s.country;
  return core::upper(cc) == "TR";
}

Text strip_punct(std::u32string_view t) { return core::strip(t, PUNCT); }

bool is_title_plain(const Text& folded) {
  const auto& h = lexicon::HONORIFIC_WORDS();
  const auto& s = lexicon::SALUTATION_WORDS();
  const Text lower = core::lower(folded);
  // The dotted form is tried as well because strip_punct() has already removed the dot: "dr" has
  // to match an entry "dr.".
  return h.count(lower) || s.count(lower) || h.count(lower + U".");
}

// Folded Turkish title words (without dots), plus the general ones.
bool is_title_tr(const Text& key) {
  // Built once. Entries lose their dots and go through fold_key() so that they compare equal to
  // the keys norm_tr() produces.
  static const std::set<Text> titles = [] {
    std::set<Text> out;
    auto add = [&](const lexicon::WordSet& ws) {
      for (const auto& w : ws) out.insert(lexicon::fold_key(core::replace_all(w, U".", U"")));
    };
    add(lexicon::HONORIFIC_WORDS());
    add(lexicon::SALUTATION_WORDS());
    add(lexicon::TR_SALUTATION_WORDS());
    add(lexicon::TR_POST_HONORIFICS());
    return out;
  }();
  return titles.count(key) > 0;
}

// Plain normalisation: split, strip punctuation, case-fold, drop empties.
std::vector<Text> norm_plain(std::u32string_view value) {
  std::vector<Text> out;
  for (const auto& tok : core::split(value)) {
    Text t = core::casefold(strip_punct(tok));
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

// Turkish normalisation: (key, printed token) pairs.
std::vector<std::pair<Text, Text>> norm_tr(std::u32string_view value) {
  std::vector<std::pair<Text, Text>> out;
  for (const auto& tok : core::split(value)) {
    Text t = strip_punct(tok);
    const auto apo = t.find_first_of(lexicon::APOSTROPHES);
    // Keeps what stands before the first apostrophe, so an ending attached with one, as in
    // Ayşe'nin, does not enter the key. Stripping again removes punctuation the cut has exposed.
    if (apo != Text::npos) t = strip_punct(t.substr(0, apo));
    Text key = lexicon::fold_key(t);
    if (!key.empty()) out.emplace_back(std::move(key), std::move(t));
  }
  return out;
}

// The words of a name without its titles. titled records that a title was removed, which
// own_fake_echo() accepts as proof that a lone name part is meant as a name.
struct Core {
  std::vector<Text> tokens;
  bool titled = false;
};

Core plain_core(std::u32string_view value) {
  Core c;
  for (auto& t : norm_plain(value)) {
    if (is_title_plain(t)) {
      c.titled = true;
    } else {
      c.tokens.push_back(std::move(t));
    }
  }
  return c;
}

// In Turkish sessions keys[i] and printed[i] describe the same word, and glued_form() depends on
// that pairing. In other sessions printed stays empty and must not be indexed.
struct FakeName {
  Text fake;
  std::vector<Text> keys;     // core keys (Turkish) or folded tokens (plain)
  std::vector<Text> printed;  // Turkish only
};

// Whether the fake's core run `keys` can be found in `hay` as a run.
bool contains_run(const std::vector<Text>& hay, const std::vector<Text>& needle) {
  // An empty run counts as not found; otherwise a name made up of titles alone would match
  // everything.
  if (needle.empty() || needle.size() > hay.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  }
  return false;
}

// w (key form; printed form wp) is the fake key k glued to a nominal
// Turkish ending that fits the printed fake word p. The ending is read from
// the printed form, since the key form folds ı into i and would lose the
// vowel harmony.
bool glued_form(const Text& w, const Text& wp, const Text& k, const Text& p) {
  // Asks for a name of at least three letters with something after it, so that very short names do
  // not claim unrelated words.
  if (k.size() < 3 || w.size() <= k.size() || w.compare(0, k.size(), k) != 0) return false;
  // The printed form can be cut at the key's length only if folding kept the length; otherwise the
  // position would be off and the key's own tail is used.
  const Text rest = wp.size() == w.size() ? core::lower(wp.substr(k.size()))
                                          : w.substr(k.size());
  const auto parsed = lexicon::parse_ending(rest);
  if (!parsed) return false;
  // A remainder that carries neither a case nor a plural is no evidence of an inflected name.
  if (parsed->case_code.empty() && parsed->plural.empty()) return false;
  if (!parsed->case_code.empty() && lexicon::is_e1_case(parsed->case_code)) return false;
  return lexicon::harmony_ok(*parsed, p);
}

bool whole_fake_in_text(const FakeName& f, const std::vector<std::pair<Text, Text>>& text_keys) {
  const auto& k = f.keys;
  // One-word fakes are refused: this check serves as proof that the full name occurs, and a single
  // word proves too little.
  if (k.size() < 2 || k.size() > text_keys.size()) return false;
  for (std::size_t i = 0; i + k.size() <= text_keys.size(); ++i) {
    bool ok = true;
    for (std::size_t j = 0; j < k.size() && ok; ++j) {
      const auto& [t, tp] = text_keys[i + j];
      // Each word may stand bare or with an ending, but the words must follow one another in the
      // fake's order.
      ok = t == k[j] || glued_form(t, tp, k[j], f.printed[j]);
    }
    if (ok) return true;
  }
  return false;
}

std::vector<Text> all_fakes(const Session& s) {
  std::vector<Text> out;
  for (const auto& [fake, real] : s.fake_to_real) out.push_back(fake);
  // Retired fakes count too, since older messages can still contain them.
  for (const auto& [fake, real] : s.retired) out.push_back(fake);
  return out;
}

Text word_pattern(std::u32string_view value, bool flexible_space) {
  // Lookarounds are used instead of \b because a value may end in a sign such as the dot of "Jr.",
  // where \b would demand a letter right after it. With flexible_space, a line break inside a name
  // still matches.
  if (!flexible_space) return U"(?<!\\w)" + core::regex_escape(value) + U"(?!\\w)";
  std::vector<Text> words;
  for (const auto& w : core::split(value)) words.push_back(core::regex_escape(w));
  return U"(?<!\\w)" + core::join(U"\\s+", words) + U"(?!\\w)";
}

// Every whole-word occurrence of v lies inside an occurrence of f or is
// directly preceded (Turkish: or followed) by a title.
bool anchored(const Text& v, const Text& f, const Text& text, bool tr) {
  const auto v_re = core::Regex::compile(word_pattern(core::strip(v), false));
  const auto occurrences = v_re->finditer(text);
  // The loop below would accept a text without any occurrence, so that case is refused first.
  if (occurrences.empty()) return false;
  const auto f_re = core::Regex::compile(word_pattern(core::strip(f), tr));
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const auto& m : f_re->finditer(text)) spans.emplace_back(m.start(), m.end());
  for (const auto& m : occurrences) {
    bool ok = false;
    // An occurrence inside the full fake needs no title, as the surrounding name already shows
    // whose part it is.
    for (const auto& [a, b] : spans) ok = ok || (a <= m.start() && m.end() <= b);
    if (!ok && !tr) {
      const auto before = norm_plain(std::u32string_view(text).substr(0, m.start()));
      // Only the word directly before the occurrence counts, not a title further back.
      ok = !before.empty() && is_title_plain(before.back());
    }
    if (!ok && tr) {
      const auto before = norm_tr(std::u32string_view(text).substr(0, m.start()));
      ok = !before.empty() && is_title_tr(before.back().first);
      if (!ok) {
        // A Turkish title can follow the name, as in "Ayşe Hanım". The first word within the next
        // 40 characters is checked.
        const auto after = norm_tr(std::u32string_view(text).substr(m.end(), 40));
        ok = !after.empty() && is_title_tr(after.front().first);
      }
    }
    // One unexplained occurrence is enough to refuse, because it could name a real person who
    // shares the name.
    if (!ok) return false;
  }
  return true;
}

// Recognises a German genitive of a fake's word. With the fake "Anna Weber" the value "Webers" is
// reduced to "weber", which is one of the fake's words, and it counts if each occurrence is
// followed by a capitalised word, as in "Webers Antrag". Values under four letters or ending in
// "ss" are refused, and so are Turkish sessions.
bool genitive_echo(const Text& v, const std::vector<Text>& v_core, const std::vector<Text>& f_core, const Text& text,
                   bool tr) {
  if (tr || v_core.size() != 1) return false;
  const Text& tok = v_core.front();
  if (tok.size() < 4 || tok.back() != U's' || core::endswith(tok, U"ss")) return false;
  const Text base = core::casefold(tok.substr(0, tok.size() - 1));
  if (std::find(f_core.begin(), f_core.end(), base) == f_core.end()) return false;
  static const auto cap = core::Regex::compile(std::u32string_view(U"\\s+[A-ZÄÖÜ]"));
  const auto re = core::Regex::compile(word_pattern(core::strip(v), false));
  for (const auto& m : re->finditer(text)) {
    if (!cap->match(text, m.end())) return false;
  }
  return true;
}

// Decides whether a found value is a name the session made up. Value and fakes are brought to the
// same title-free form, then compared from the strictest test to the loosest.
bool own_fake_echo(const Text& v, const Text& text, const Session& s) {
  const bool tr = turkish_case(s);
  const auto fakes = all_fakes(s);
  std::vector<FakeName> names;
  Core vc;
  if (!tr) {
    vc = plain_core(v);
    for (const auto& f : fakes) {
      Core fc = plain_core(f);
      names.push_back({f, std::move(fc.tokens), {}});
    }
  } else {
    for (const auto& f : fakes) {
      FakeName fn{f, {}, {}};
      for (auto& [key, printed] : norm_tr(f)) {
        if (is_title_tr(key)) continue;
        fn.keys.push_back(key);
        fn.printed.push_back(printed);
      }
      names.push_back(std::move(fn));
    }
    const auto text_keys = norm_tr(text);
    for (auto& [key, printed] : norm_tr(v)) {
      Text token = key;
      // A word that is a listed name or belongs to a fake is kept whole. Only an unknown word may
      // be cut back to a fake's word, so a real name that merely starts like a fake is not
      // shortened.
      bool known = lexicon::is_tr_first_name(key) || lexicon::SURNAMES_TR().count(key) > 0;
      for (const auto& fn : names) known = known || std::find(fn.keys.begin(), fn.keys.end(), key) != fn.keys.end();
      if (!known) {
        const Text* best = nullptr;
        for (const auto& fn : names) {
          // Cutting off an ending also requires the complete fake, with two words or more,
          // somewhere in the text.
          if (fn.keys.size() < 2 || !whole_fake_in_text(fn, text_keys)) continue;
          for (std::size_t j = 0; j < fn.keys.size(); ++j) {
            // The longest matching word wins, so that a shorter name which is a prefix of another
            // does not take its place.
            if (glued_form(key, printed, fn.keys[j], fn.printed[j]) && (!best || fn.keys[j].size() > best->size())) {
              best = &fn.keys[j];
            }
          }
        }
        if (best) token = *best;
      }
      if (is_title_tr(token)) {
        vc.titled = true;
      } else {
        vc.tokens.push_back(token);
      }
    }
  }
  // A value made up of titles alone is not an echo of anyone.
  if (vc.tokens.empty()) return false;
  for (const auto& fn : names) {
    const auto& fc = fn.keys;
    if (fc.empty()) continue;
    // Titles are already gone, so "Anna Weber" equals the fake "Dr. Anna Weber".
    if (fc == vc.tokens) return true;
    // The value may be longer than the fake, for instance when a neighbouring word was caught with
    // it.
    if (fc.size() >= 2 && contains_run(vc.tokens, fc)) return true;
    // The reverse case, such as "Weber" out of "Anna Weber", is weaker evidence and needs a title
    // in the value or an anchor at each occurrence.
    if (fc.size() >= 2 && contains_run(fc, vc.tokens) && (vc.titled || anchored(v, fn.fake, text, tr))) return true;
    if (vc.tokens.size() == 1 && !vc.titled && genitive_echo(v, vc.tokens, fc, text, tr)) return true;
  }
  return false;
}

// Compares parsed dates instead of text, so one day written in two readable notations is equal. A
// value that is no date gives false.
bool date_in(const Text& v, const std::vector<engine::Date>& dates) {
  const auto d = engine::parse_date(v);
  return d && std::find(dates.begin(), dates.end(), *d) != dates.end();
}

std::vector<engine::Date> dates_of(const std::vector<Text>& values) {
  std::vector<engine::Date> out;
  for (const auto& v : values) {
    if (auto d = engine::parse_date(v)) out.push_back(*d);
  }
  return out;
}

std::string category_of(const session::ChangeRecord& c) {
  return c.category_key.empty() ? c.category : c.category_key;
}

// One echo whose replacement is taken back. first_mint means the run did not reuse a fake,
// pop_mapping that the fake was found in the text and put back, and revival that the value was
// among the retired ones before the run. merge() needs all three to correct its counts.
struct Drop {
  Text real;
  Text fake;
  std::string category;
  std::string category_key;
  bool first_mint = false;
  bool pop_mapping = false;
  bool revival = false;
};

Text title_less_core(const Text& real) {
  std::vector<Text> words;
  for (const auto& tok : core::split(real)) {
    // The folded form serves the title test alone; the kept words retain their spelling and
    // punctuation, as the session's maps are keyed by such text.
    if (!is_title_plain(core::casefold(strip_punct(tok)))) words.push_back(tok);
  }
  return core::join(U" ", words);
}

// Searches nested arrays and objects for a string equal to one of the values; numbers and null do
// not match.
bool json_names_value(const core::Json& j, const std::set<std::string>& reals) {
  if (j.is_string()) return reals.count(j.get<std::string>()) > 0;
  if (j.is_array() || j.is_object()) {
    for (const auto& x : j) {
      if (json_names_value(x, reals)) return true;
    }
  }
  return false;
}

template <class M>
void overlay(M& base, const M& top) {
  // Entries of top win on equal keys, and keys found only in base stay.
  for (const auto& [k, v] : top) base[k] = v;
}

// Combines the session before the run (pre) and after it (work), without the traces of the drops.
// The result is built in m, a copy of target, so an exception on the way leaves target as it was.
// As a rule, new entries stay unless they belong to a dropped value, and older entries keep their
// former state.
void merge(Session& target, const Session& pre, const Session& work, const std::vector<Drop>& drops) {
  Session m = target;
  std::set<Text> dropped_reals;
  std::set<std::string> dropped_utf8;
  for (const auto& d : drops) {
    dropped_reals.insert(d.real);
    dropped_utf8.insert(core::to_utf8(d.real));
  }

  // 1. maps
  m.real_to_fake = work.real_to_fake;
  m.fake_to_real = work.fake_to_real;
  for (const auto& d : drops) {
    // A value that had a fake before the run gets that pair back in both directions; one that is
    // new loses its entry.
    auto pit = pre.real_to_fake.find(d.real);
    if (pit != pre.real_to_fake.end()) {
      m.real_to_fake[d.real] = pit->second;
      m.fake_to_real[pit->second] = d.real;
    } else {
      m.real_to_fake.erase(d.real);
    }
    auto fit = m.fake_to_real.find(d.fake);
    const bool pre_fake = pit != pre.real_to_fake.end() && pit->second == d.fake;
    // The reverse entry goes only if it still points to this value and was not its fake before;
    // otherwise another value's mapping would be lost.
    if (fit != m.fake_to_real.end() && fit->second == d.real && !pre_fake) m.fake_to_real.erase(d.fake);
  }
  // 2. counters and statistics
  m.counters = work.counters;
  m.statistics = work.statistics;
  for (auto* pair : {&m.counters, &m.statistics}) {
    const bool stats = pair == &m.statistics;
    const auto& pre_map = stats ? pre.statistics : pre.counters;
    for (auto it = pair->begin(); it != pair->end(); ++it) {
      std::int64_t minus = 0;
      for (const auto& d : drops) {
        // A newly minted fake lowers both maps, a revived value the statistics alone. Drops whose
        // fake was not found in the text are not subtracted.
        if (d.category_key == it->first && d.pop_mapping && (d.first_mint || (stats && d.revival))) ++minus;
      }
      auto pit = pre_map.find(it->first);
      const std::int64_t floor = pit == pre_map.end() ? 0 : pit->second;
      // Does not go below the state before the run: with 3 before, 5 after and one drop the result
      // is 4, and with three drops it is 3, not 2.
      it.value() = std::max(floor, it->second - minus);
    }
  }
  // 3. persona map
  m.persona_map = work.persona_map;
  overlay(m.persona_map, pre.persona_map);
  for (const auto& d : drops) {
    if (d.category_key != "P") continue;
    const Text core = engine::_extract_name_core(d.real);
    const Text tl = title_less_core(d.real);
    // Keys are collected first and erased afterwards, because erasing while iterating would
    // disturb the loop.
    std::vector<Text> gone;
    for (const auto& [key, idx] : m.persona_map) {
      if (pre.persona_map.count(key)) continue;
      bool hit = key == core || key == tl;
      // The null character ends the name inside a longer key, so "Anna" does not also remove an
      // entry for "Annabel".
      for (const Text& p : {d.real, core, tl}) hit = hit || core::startswith(key, p + U'\0');
      if (hit) gone.push_back(key);
    }
    for (const auto& k : gone) m.persona_map.erase(k);
  }
  std::int64_t highest = -1;
  for (const auto& [key, idx] : m.persona_map) highest = std::max(highest, idx);
  // The next index lies above every one still in use and does not fall below the earlier counter:
  // with a counter of 2 and remaining indexes 0, 1 and 3 it becomes 4.
  m.persona_counter = std::max(pre.persona_counter, highest + 1);
  // 4. organisations
  m.org_map = work.org_map;
  overlay(m.org_map, pre.org_map);
  for (const auto& d : drops) {
    if (!is_org_category(d.category_key)) continue;
    const Text key = engine::organizations::org_key(d.real);
    std::vector<Text> gone;
    for (const auto& [k, v] : m.org_map) {
      if (pre.org_map.count(k)) continue;
      const bool direct = k == key || core::startswith(k, key + U" ");
      // A key starting with ~ refers to its organisation through the value, so it has to go
      // together with it. The added space keeps a longer name with the same beginning from
      // matching.
      const bool alias = core::startswith(k, U"~") && (v == key || core::startswith(v, key + U" "));
      if (direct || alias) gone.push_back(k);
    }
    for (const auto& k : gone) m.org_map.erase(k);
  }
  // The counter advances only if the map still has more entries than before the run.
  m.org_counter = m.org_map.size() > pre.org_map.size() ? work.org_counter : pre.org_counter;
  // 5. person index
  m.person_index = work.person_index;
  overlay(m.person_index, pre.person_index);
  for (const auto& d : drops) {
    if (d.category_key != "P") continue;
    const Text tl = title_less_core(d.real);
    if (!pre.person_index.count(tl)) m.person_index.erase(tl);
  }
  // 6. appended records
  auto appended = [&](const std::vector<core::Json>& p, const std::vector<core::Json>& w, bool by_value) {
    // The first p.size() records are taken from pre and just those after them are examined. A list
    // that got shorter gives pre unchanged.
    if (w.size() < p.size()) return p;
    std::vector<core::Json> out = p;
    for (std::size_t i = p.size(); i < w.size(); ++i) {
      const core::Json& e = w[i];
      bool names_drop = false;
      if (by_value) {
        names_drop = e.is_object() && e.contains("value") && json_names_value(e["value"], dropped_utf8);
      } else {
        names_drop = e.is_object() && e.contains("actions") && json_names_value(e["actions"], dropped_utf8);
      }
      if (!names_drop) out.push_back(e);
    }
    return out;
  };
  m.combination_risks = appended(pre.combination_risks, work.combination_risks, false);
  m.regurgitation_hits = appended(pre.regurgitation_hits, work.regurgitation_hits, true);
  // 7. review flags: pre's only
  m.dpo_flags = pre.dpo_flags;
  // 8. retired
  m.retired = work.retired;
  for (const auto& [fake, real] : pre.retired) {
    // The run may have brought a retired fake back into use. If its value is dropped, the
    // retirement is restored so that the fake can still be resolved.
    if (!m.retired.count(fake) && dropped_reals.count(real)) m.retired[fake] = real;
  }
  m.retired_by.clear();
  for (const auto& [fake, real] : m.retired) {
    auto wit = work.retired_by.find(fake);
    // The note on a retirement comes from the same session as the retirement itself, so a restored
    // one gets its earlier note.
    if (work.retired.count(fake) && wit != work.retired_by.end()) {
      m.retired_by[fake] = wit->second;
    } else if (!work.retired.count(fake)) {
      auto pit = pre.retired_by.find(fake);
      if (pit != pre.retired_by.end()) m.retired_by[fake] = pit->second;
    }
  }
  // 9. date shift
  if (pre.date_shift_days != 0) {
    m.date_shift_days = pre.date_shift_days;
  } else {
    // Zero means that no shift has been set. A shift introduced by this run is kept only if a new
    // fake that reads as a date is left, because that fake depends on it.
    m.date_shift_days = 0;
    for (const auto& [fake, real] : m.fake_to_real) {
      if (!pre.fake_to_real.count(fake) && !pre.retired.count(fake) && engine::parse_date(fake)) {
        m.date_shift_days = work.date_shift_days;
        break;
      }
    }
  }
  // 10. role-title evidence
  m.role_title_evidence = pre.role_title_evidence;
  for (std::size_t i = pre.role_title_evidence.size(); i < work.role_title_evidence.size(); ++i) {
    // Of the entries added by the run, those naming a dropped value are left out.
    if (!dropped_reals.count(work.role_title_evidence[i])) m.role_title_evidence.push_back(work.role_title_evidence[i]);
  }
  // 11. invoice flag
  m.rechnung = pre.rechnung || work.rechnung;
  // 12. confirmed name parts
  std::set<Text> parts(pre.confirmed_name_parts.begin(), pre.confirmed_name_parts.end());
  parts.insert(work.confirmed_name_parts.begin(), work.confirmed_name_parts.end());
  for (const auto& d : drops) {
    if (d.category_key != "P") continue;
    for (const auto& w : core::split(d.real)) {
      const Text word = strip_punct(w);
      // Single letters, titles and particles are passed over here, so dropping a name does not
      // take away such a word.
      if (word.size() <= 1 || is_title_plain(core::casefold(word)) || is_particle(core::lower(word))) continue;
      if (std::find(pre.confirmed_name_parts.begin(), pre.confirmed_name_parts.end(), word) ==
          pre.confirmed_name_parts.end()) {
        parts.erase(word);
      }
    }
  }
  // The set leaves the list sorted and without duplicates.
  m.confirmed_name_parts.assign(parts.begin(), parts.end());
  // 13. fields merged with the target on top
  session::OrderedMap<Text, std::string> cats = work.real_categories;
  // The target's categories win over those of the run, and the loop below keeps only values that
  // still have a fake.
  overlay(cats, target.real_categories);
  m.real_categories.clear();
  for (const auto& [real, cat] : cats) {
    if (m.real_to_fake.count(real)) m.real_categories[real] = cat;
  }
  session::OrderedMap<Text, std::string> sources = work.mapping_sources;
  overlay(sources, target.mapping_sources);
  m.mapping_sources.clear();
  for (const auto& [real, src] : sources) {
    if (m.real_to_fake.count(real)) m.mapping_sources[real] = src;
  }
  // Order is kept and new pairs go to the end, because _apply_history_rewrites() runs them one
  // after another.
  m.history_rewrites = target.history_rewrites;
  for (const auto& pair : work.history_rewrites) {
    if (std::find(m.history_rewrites.begin(), m.history_rewrites.end(), pair) == m.history_rewrites.end()) {
      m.history_rewrites.push_back(pair);
    }
  }
  m.assisted_ever = target.assisted_ever || work.assisted_ever;
  // 14. kept fields come from the target (m started as its copy)
  target = std::move(m);
}

}  // namespace

// Replaces outdated fakes in an old message by their successors. Each pair works on the result of
// the one before: A to B followed by B to C turns A into C.
std::u32string _apply_history_rewrites(const std::u32string& text, const Session& session) {
  Text out = text;
  for (const auto& [old_fake, new_fake] : session.history_rewrites) {
    if (old_fake.empty() || new_fake.empty() || old_fake == new_fake) continue;
    auto rit = session.fake_to_real.find(new_fake);
    if (rit != session.fake_to_real.end()) {
      auto cit = session.real_categories.find(rit->second);
      const std::string cat = cit == session.real_categories.end() ? "" : cit->second;
      // If a name or organisation once used as a fake is now also a real value of the session, the
      // text may mean the real one. It is left for the pseudonymizer to replace.
      if ((cat == "P" || is_org_category(cat)) && session.real_to_fake.count(old_fake)) continue;
    }
    const auto re = core::Regex::compile(lexicon::pattern(old_fake), lexicon::flags(old_fake));
    out = re->sub([&](const core::Match&) { return new_fake; }, out);
  }
  return out;
}

// Tries three kinds of echo in turn: a name the session made up, a birth date equal to one of its
// fake dates, and in assistant messages a value of a model-derived category.
bool _is_echo(const std::u32string& value, const std::string& category, const std::u32string& text,
              const std::string& role, const Session& session) {
  if (own_fake_echo(value, text, session)) return true;
  if (category == "GEBDAT") {
    std::vector<Text> fakes = all_fakes(session);
    if (date_in(value, dates_of(fakes))) return true;
  }
  if (role == "assistant" && MODEL_DERIVED().count(category)) {
    std::vector<Text> reals;
    for (const auto& [real, fake] : session.real_to_fake) reals.push_back(real);
    for (const auto& [fake, real] : session.retired) reals.push_back(real);
    // A known real value still has to be replaced, even when the assistant repeats it.
    if (std::find(reals.begin(), reals.end(), value) != reals.end()) return false;
    // Also catches a real date that the assistant wrote in another notation.
    if (category == "DAT" && date_in(value, dates_of(reals))) return false;
    return true;
  }
  return false;
}

std::u32string sanitize_history_text(const std::u32string& text, Session& session, const std::string& role,
                                     const AnonymizeOptions& options, const Pseudonymizer& pseudonymizer) {
  const Text input = _apply_history_rewrites(text, session);
  AnonymizeOptions probe_opts = options;
  // Applies to both runs, since work_opts is copied from here; that leaves candidate_flags as the
  // one option in which they can differ.
  probe_opts.supersede = false;

  Session probe = session;
  // Only the findings of this run are used. Its text and its session copy are thrown away.
  const session::AnonymizeResult probe_result = pseudonymizer.anonymize(input, probe, probe_opts);
  std::set<Text> echoes;
  bool all_echoes = true;
  for (const auto& c : probe_result.changes) {
    if (_is_echo(c.real, category_of(c), input, role, session)) {
      echoes.insert(c.real);
    } else {
      all_echoes = false;
    }
  }
  // Also true when nothing was found. The session stays untouched and the text differs from the
  // original by the history rewrites alone.
  if (all_echoes) return input;

  const Session pre = session;
  Session work = session;
  AnonymizeOptions work_opts = probe_opts;
  work_opts.candidate_flags = false;
  session::AnonymizeResult result = pseudonymizer.anonymize(input, work, work_opts);

  // Holds pointers into result.changes, so result must stay alive and unchanged until the loop
  // over undo is done.
  std::vector<const session::ChangeRecord*> undo;
  for (const auto& c : result.changes) {
    if (!echoes.count(c.real) || c.fake.empty() || c.fake == c.real) continue;
    auto pit = pre.real_to_fake.find(c.real);
    // The value already had this fake before the run, so the replacement rests on an earlier
    // decision and stays.
    if (pit != pre.real_to_fake.end() && pit->second == c.fake) continue;
    undo.push_back(&c);
  }
  // Longest fake first: undoing "Anna" before "Anna Weber" would break up the longer fake, which
  // could then no longer be found.
  std::stable_sort(undo.begin(), undo.end(),
                   [](const auto* a, const auto* b) { return a->fake.size() > b->fake.size(); });
  std::set<Text> retired_reals;
  for (const auto& [fake, real] : pre.retired) retired_reals.insert(real);

  Text out = result.text;
  std::vector<Drop> drops;
  for (const auto* c : undo) {
    Drop d{c->real, c->fake, c->category, c->category_key.empty() ? c->category : c->category_key, !c->reused, false,
           retired_reals.count(c->real) > 0};
    // The fake may be absent from the text, for example after a longer one was put back. The drop
    // is still recorded, but without pop_mapping it does not lower any count.
    if (out.find(c->fake) != Text::npos) {
      out = core::replace_all(out, c->fake, c->real);
      d.pop_mapping = true;
    }
    drops.push_back(std::move(d));
  }
  // The first write to the caller's session; an exception in either run leaves it unchanged.
  merge(session, pre, work, drops);
  return out;
}

}  // namespace kestravane::api
