#include "kestravane/engine/detect/handlers_persons.h"
#include "kestravane/engine/detect/public_text/verb_subject_nouns.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <map>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/handlers_tr_names.h"
#include "kestravane/engine/detect/notices/notice_surnames.h"
#include "kestravane/engine/detect/notices/person_cues.h"
#include "kestravane/engine/detect/person_spans/joined_names.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/detect/prose_words.h"
#include "kestravane/engine/detect/threads/thread_words.h"
#include "kestravane/engine/detect/transcript_labels.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

std::int64_t pos_of(std::size_t p) { return static_cast<std::int64_t>(p); }

bool has(const Match& m, std::size_t g) { return m.group_count() >= g && m.matched(g); }

// The match text from its start up to `at` (an offset in the subject).
Text match_before(const Match& m, std::size_t at) { return Text(m.subject().substr(m.start(), at - m.start())); }
// The match text from `at` to its end.
Text match_after(const Match& m, std::size_t at) { return Text(m.subject().substr(at, m.end() - at)); }

bool known_first(View w) { return lexicon::is_known_first_name(w); }

bool name_evidence(View w, const PipelineContext& ctx) { return known_first(w) || is_call_name_part(ctx, w); }

void reject(PipelineContext& ctx, View word) {
  if (!is_capitalised(word)) return;
  // The same words are rejected again and again: a copy is made only for
  // a word the set does not hold yet.
  thread_local Text key;
  key.assign(word);
  ctx.rejected_candidates.insert(key);
}

// Whether the word's case folding is `folded` (a lower-case ASCII word):
// ASCII is compared letter by letter, anything else through core::casefold.
bool folds_to(View word, View folded) {
  if (std::any_of(word.begin(), word.end(), [](char32_t c) { return c >= 0x80; }))
    return core::casefold(word) == folded;
  if (word.size() != folded.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (((c >= U'A' && c <= U'Z') ? c + 32 : c) != folded[i]) return false;
  }
  return true;
}

void verb_reject(PipelineContext& ctx, View word) {
  if (!lexicon::LOWERCASE_NON_SURNAMES().count(core::lower(word))) ctx.verb_rejected_candidates.insert(Text(word));
}

ReplaceArgs args_with(std::int64_t position, double confidence) {
  ReplaceArgs a;
  a.position = position;
  a.confidence = confidence;
  return a;
}

// The next word after a blocked first word of a full-name match: white
// space, then a capitalised word of 2 to 26 letters or hyphens in the
// letters of the active country.
const core::Regex& next_word_re() {
  static const Text german = U"A-Za-zÄÖÜäöüß";
  static const auto tr = core::Regex::compile(U"\\s+([" + patterns::NAME_UPPER() + U"][" + patterns::NAME_UPPER() +
                                              patterns::NAME_LOWER() + U"\\-]{1,25})(?![\\w\\)\\]])");
  static const auto de = core::Regex::compile(U"\\s+([A-ZÄÖÜİŞĞÇ][" + german + U"İŞĞÇışğç\\-]{1,25})(?![\\w\\)\\]])");
  static const auto other = core::Regex::compile(U"\\s+([A-ZÄÖÜ][" + german + U"\\-]{1,25})(?![\\w\\)\\]])");
  if (persons::is_tr_active()) return *tr;
  if (lexicon::german_path_active()) return *de;
  return *other;
}

const core::Regex& brand_next_re() {
  static const auto re = core::Regex::compile(U"[ \\t\\-]+(\\w+)");
  return *re;
}

const core::Regex& keep_after_re() {
  static const auto re = core::Regex::compile(U"[ \\t]*__KQ_KEEP_\\d+__");
  return *re;
}

const core::Regex& keep_before_re() {
  static const auto re = core::Regex::compile(U"__KQ_KEEP_\\d+__[ \\t]*\\Z");
  return *re;
}

const core::Regex& role_line_re() {
  static const auto re =
      core::Regex::compile(U"\\A[^\\n]*\\n[ \\t]*[\\-\u2013\u2014][ \\t]*([^\\n]{2,50}?)[ \\t]*[\\-\u2013\u2014]");
  return *re;
}

}  // namespace

// ---- word tests ------------------------------------------------------------------------

std::optional<bool> caps_gazetteer_binds_surname(View, std::optional<View> surname) {
  if (!surname || surname->find(U' ') != View::npos || !_is_caps_name_token(*surname)) return std::nullopt;
  return !caps_token_blocked(*surname) && !patterns::is_caps_abbreviation(strip_quotes(*surname));
}

bool _is_brand_pair(View first, View second) {
  // The pair's key is "mercedes benz": its first word must fold to "mercedes".
  if (!folds_to(first, U"mercedes")) return false;
  const Text key = core::replace_all(core::casefold(Text(first) + U" " + Text(second)), U"-", U" ");
  if (key == U"mercedes benz") return true;
  // The make before the word of its model class ("Mercedes Clase V",
  // "Mercedes Classe A", "Mercedes Class C"): a car, no person.
  const Text next = core::casefold(Text(second));
  return next == U"klasse" || next == U"clase" || next == U"classe" || next == U"class";
}

bool _brand_follows(View name, View text, std::size_t end) {
  // The one pair is "Mercedes Benz": after any other word nothing need be read.
  if (!folds_to(name, U"mercedes")) return false;
  auto m = brand_next_re().match(text_after(text, end, 80));
  return m && _is_brand_pair(name, m->group(1));
}

bool _beside_keep_marker(View text, std::size_t start, std::size_t end) {
  if (keep_after_re().match(text_after(text, end, 80))) return true;
  const std::size_t from = start > 40 ? start - 40 : 0;
  return keep_before_re().search(text.substr(from, start - from)).has_value();
}

std::optional<Text> _genitive_name_base(View name, const PipelineContext& ctx) {
  auto base = persons::genitive_base(name);
  if (base && is_call_name_part(ctx, *base)) return base;
  return std::nullopt;
}

bool _is_genitive_name(View name, const PipelineContext& ctx) { return _genitive_name_base(name, ctx).has_value(); }

std::optional<Text> _confirmed_part_for_caps_echo(View token, const PipelineContext& ctx) {
  if (!ctx.name_parts) return std::nullopt;
  const Text folded = lexicon::norm(token);
  for (const Text& p : *ctx.name_parts)
    if (p.size() >= 3 && lexicon::norm(p) == folded) return p;
  return std::nullopt;
}

bool _caps_segment_may_be_name(View segment) {
  if (segment.size() < 4 || caps_token_blocked(segment) || patterns::is_caps_abbreviation(segment)) return false;
  if (segment.size() == 4) {
    const Text cap = core::capitalize(segment);
    return !lexicon::is_ambiguous_surname(cap) && !_blocked_as_name(cap);
  }
  return true;
}

// ---- titled and labelled names ------------------------------------------------------------

// A title read in small letters right after a number is a unit of measure
// ("temps de réponse réduit à 140 ms. Compatibilité : …"): no person
// follows it.
namespace {
bool unit_after_number(View text, std::size_t start) {
  if (start >= text.size() || !core::is_lower_char(text[start])) return false;
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\u00A0' || text[i - 1] == U'\u202F')) --i;
  return i > 0 && core::is_digit(text[i - 1]);
}

// A short title in small letters without its period ("mr", "ms", "sr")
// before an ordinary word of the language is a code or an abbreviation of
// something else ("mr Anfang Invers-Modus", "ms Das klassische ms-Format",
// "sr Rückwärts Scrollen"); "sra Pérez" keeps its title.
bool bare_small_title(View text, std::size_t start, View whole, const PipelineContext& ctx) {
  if (ctx.lower_case_text) return false;
  std::size_t n = 0;
  while (n < whole.size() && core::is_lower_char(whole[n])) ++n;
  if (n < 2 || n > 3 || n >= whole.size() || (whole[n] != U' ' && whole[n] != U'\t')) return false;
  std::size_t a = n;
  while (a < whole.size() && (whole[a] == U' ' || whole[a] == U'\t')) ++a;
  std::size_t b = a;
  while (b < whole.size() && core::is_alpha(whole[b])) ++b;
  if (a == b) return false;
  const View word = whole.substr(a, b - a);
  // Only German writes its nouns with a capital: elsewhere a capitalised
  // ordinary word after the title may be a surname ("sra Blanco").
  return _blocked_as_name(word) ||
         (lexicon::active_text_language() == "de" && weak_word_declines(text, start + a, word, ctx));
}

// A form of address in small letters before a surname in small letters
// ("mr baker", "mme lefèvre", "dr. hollweg"), or a title spelled out in small
// letters before a surname ("doctor Feldman", "docteur Marchand"). Says
// whether the match is one, and whether its word is a surname: a function
// word is none ("mr and mrs", "mme et"), nor, after "ms" and "dr." (also the
// short forms of a manuscript, a program, a drive) or a spelled-out title
// (also the noun), an ordinary word of the language ("ms word", "dr. who",
// "doctor Appointment").
enum class SmallTitled { no, name, rejected };
SmallTitled small_titled_name(View whole) {
  if (whole.empty() || !core::is_lower_char(whole.front())) return SmallTitled::no;
  std::size_t n = 0;
  while (n < whole.size() && core::is_lower_char(whole[n])) ++n;
  const View title = whole.substr(0, n);
  const auto& spelled_titles = persons::SPELLED_OUT_TITLES();
  const bool spelled = std::find(spelled_titles.begin(), spelled_titles.end(), title) != spelled_titles.end();
  if (n < whole.size() && whole[n] == U'.') ++n;
  if (n >= whole.size() || !(whole[n] == U' ' || whole[n] == U'\t' || whole[n] == U'\u00A0')) return SmallTitled::no;
  const View word = whole.substr(n + 1);
  if (word.empty() || (!spelled && !core::is_lower_char(word.front()))) return SmallTitled::no;
  if (!std::all_of(word.begin(), word.end(), [](char32_t c) { return core::is_alpha(c) || c == U'-'; }))
    return SmallTitled::no;
  const Text low = core::lower(word);
  const Text cap = core::capitalize(word);
  if (lexicon::STOPWORDS_EN().count(low) || _blocked_as_name(cap)) return SmallTitled::rejected;
  if (spelled || title == U"ms" || title == U"dr") {
    const std::string lang = lexicon::dictionary_language();
    if (_is_ordinary_word(low, lang) || _is_ordinary_word(cap, lang) || _is_ordinary_word(low, "en"))
      return SmallTitled::rejected;
  }
  return SmallTitled::name;
}

// A title before a definite article in small letters names an office, not a
// person: "M. le Maire", "Mme la Présidente", "Monsieur le Directeur",
// "Sr. el Alcalde", "Sra. la Decana". A surname that begins with an article
// is written with a capital ("Mme Le Bihan"); a text wholly in small
// letters tells nothing.
bool title_before_office(View whole, const PipelineContext& ctx) {
  if (ctx.lower_case_text) return false;
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~(\A\S+[ \t]+(?:le|la|el|l['’])[ \t]*[A-Za-zÀ-ÿ])~"));
  return re->match(whole).has_value();
}
}  // namespace

namespace {
// "meine Frau Leonie", "seiner frau Ute": after a German possessive the word
// "Frau" is the noun (wife), no form of address. Returns the name after it
// (one or two plain words) as the value, the noun staying outside; nothing
// for another match.
std::optional<std::pair<std::size_t, Text>> name_after_possessive_frau(View text, std::size_t start, const Text& whole) {
  static const std::unordered_set<Text> possessives = [] {
    std::unordered_set<Text> out;
    for (const Text stem : {U"mein", U"dein", U"sein", U"ihr", U"unser", U"euer", U"eur"})
      for (const Text ending : {U"", U"e", U"er", U"em", U"en"}) out.insert(stem + ending);
    return out;
  }();
  if (whole.size() < 6 || core::lower(View(whole).substr(0, 4)) != U"frau") return std::nullopt;
  std::size_t e = start;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e == start || e == 0) return std::nullopt;
  std::size_t b = e;
  while (b > 0 && core::is_word_char(text[b - 1])) --b;
  if (!possessives.count(core::lower(text.substr(b, e - b)))) return std::nullopt;
  std::size_t at = 4;
  while (at < whole.size() && (whole[at] == U' ' || whole[at] == U'\t')) ++at;
  if (at == 4 || at == whole.size()) return std::nullopt;
  const Text rest = whole.substr(at);
  const auto words = core::split(rest);
  if (words.empty() || words.size() > 2) return std::nullopt;
  for (const Text& w : words)
    if (!core::is_upper_char(w.front()) || !std::all_of(w.begin(), w.end(), [](char32_t c) {
          return core::is_word_char(c) || c == U'-';
        }))
      return std::nullopt;
  return std::make_pair(at, rest);
}
}  // namespace

// Where a titled match runs on past the end of a sentence: a word of six
// letters or more closed by a period is no title abbreviation (those are
// short: "Dipl.", "Prof.", "Mag."), nor is a shorter one that is a common
// surname or a given name ("Koch.", "Wolf."), nor a capitalised word of four
// letters or more that no title list holds with its period ("Rieß."); when
// an ordinary word of the text's language follows it, the period ended the
// sentence ("Sra. Shevchenko. En el pasaporte ...", "bei Herrn Wolf. Die
// Eltern ...", "Danke, Frau Rieß. Den Rest ..."), and so it did before a
// known given name that closes the match, as a note signs off after the
// name it answers ("je gère Mme Garnier. Hélène, 12/03"). The offset of
// that period in `whole`.
std::optional<std::size_t> sentence_end_in_titled(View whole) {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~(([^\W\d_]{3,})\.[ \t]+([^\W\d_]{2,}))~"));
  const std::string lang = lexicon::dictionary_language();
  const auto name_word = [](View w) {
    if (w.size() >= 6 || lexicon::is_common_surname(w) || lexicon::is_known_first_name(w)) return true;
    return w.size() >= 4 && core::is_upper_char(w.front()) && !persons::is_title_token(Text(w) + U".") &&
           !persons::is_title_token(w);
  };
  for (std::size_t from = 0; from < whole.size();) {
    const auto hit = re->search(whole, from);
    if (!hit) break;
    const bool word_before = hit->start(1) > 0 && core::is_space(whole[hit->start(1) - 1]);
    const View next = hit->group(2);
    const bool ordinary_next = !lang.empty() && lexicon::is_ordinary_word(next, lang);
    const bool closing_given = hit->end(2) == whole.size() && lexicon::is_known_first_name(next);
    if (word_before && name_word(hit->group(1)) && (ordinary_next || closing_given)) return hit->end(1);
    from = hit->end(1) + 1;
  }
  return std::nullopt;
}

Text _h_person_titled(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  Text whole = m.str();
  // A letter with a dot right after a hyphen is a command-line option that
  // ends a sentence ("die Optionen -L, -R und -D. Es erlaubt ..."), no
  // abbreviated title.
  if (whole.size() >= 2 && core::is_upper_char(whole[0]) && whole[1] == U'.' && m.start() > 0 &&
      m.subject()[m.start() - 1] == U'-')
    return whole;
  if (const auto end = sentence_end_in_titled(whole)) {
    const Text rest = whole.substr(*end);
    const auto [value, place] = read_titled_value(View(whole).substr(0, *end));
    if (value.empty() || _is_title_only_value(value) || !place) return whole;
    ReplaceArgs a = args_with(pos_of(m.start()), 1.0);
    a.female = _female_context(m.subject(), m.start(), whole);
    return place->before + ctx.replace_or_reuse(place->value, step.category, a) + place->after + rest;
  }
  if (tr_title_fragment_tail(whole)) return whole;
  if (auto wife = name_after_possessive_frau(m.subject(), m.start(), whole)) {
    ReplaceArgs a = args_with(pos_of(m.start() + wife->first), 1.0);
    a.female = true;
    return whole.substr(0, wife->first) + ctx.replace_or_reuse(wife->second, step.category, a);
  }
  if (unit_after_number(m.subject(), m.start())) return whole;
  switch (small_titled_name(whole)) {
    case SmallTitled::rejected: return whole;
    case SmallTitled::name: return ctx.replace_or_reuse(whole, step.category, args_with(pos_of(m.start()), 1.0));
    case SmallTitled::no: break;
  }
  if (bare_small_title(m.subject(), m.start(), whole, ctx)) return whole;
  if (title_before_office(whole, ctx)) return whole;
  if (auto split = _titled_role_split(whole)) return _bind_after_role_words(*split, whole, m, step, ctx);
  const bool female = _female_context(m.subject(), m.start(), whole);

  // The value replaces exactly the span it was read from (place_titled_value):
  // text before and after it stays as written, so nothing is lost and
  // restore gives the input back.
  auto placed = [&](const TitledPlacement& p, ReplaceArgs a, const Text& genitive_s, const Text& tail) {
    for (const Text& t : core::split(p.before))
      if (_is_female_evidence_word(t)) a.female = true;
    return p.before + ctx.replace_or_reuse(p.value, step.category, a) + genitive_s + p.after + tail;
  };

  if (is_caps_titled_match(whole)) {
    auto head = caps_titled_head(whole);
    if (!head) return whole;
    const Text tail = whole.substr(head->size());
    const auto [value, place] = read_titled_value(*head);
    if (value.empty() || _is_title_only_value(value)) return whole;
    if (!place) return whole;
    ReplaceArgs a;
    a.confidence = 0.65;
    a.female = female;
    return placed(*place, a, Text(), tail);
  }

  Text tail;
  if (auto z = titled_zweig0_head(whole)) {
    if (z->empty()) return whole;
    tail = whole.substr(z->size());
    whole = *z;
  }
  auto [trimmed, dropped] = resolve_titled_span(whole, m);
  whole = trimmed;
  tail = dropped + tail;
  for (const Text& t : core::split(dropped)) reject(ctx, strip_quotes(t));

  auto [value, place] = read_titled_value(whole);
  if (value.empty() || _is_title_only_value(value)) return whole + tail;
  if (!place) return whole + tail;

  ReplaceArgs a;
  a.female = female;
  if (auto unconfirmed = bl69_unconfirmed_trailing_token(whole)) a.unconfirmed_tokens.insert(*unconfirmed);

  // A German genitive s is cut from the value and written back after the
  // marker as it stood.
  Text genitive_s;
  if (place->after.empty() && _genitive_name_context(place->value, tail + Text(text_after(m.subject(), m.end())))) {
    genitive_s = Text(1, place->value.back());
    place->value.pop_back();
  }
  return placed(*place, a, genitive_s, tail);
}

// A role or label before a pair of ordinary nouns names a field of work, not
// a person: "Sachbearbeiter Lohn und Gehalt", "Ansprechpartnerin Einkauf und
// Logistik". `word` stands at `start` of `text`.
bool field_of_work(View text, std::size_t start, View word, const PipelineContext& ctx) {
  if (!weak_word_declines(text, start, word, ctx)) return false;
  static const auto pair =
      core::Regex::compile(std::u32string_view(UR"~([^\S\n]*(?:und|oder|&|/)[^\S\n]*([^\W\d_]{3,}))~"));
  const auto next = pair->match(text, start + word.size());
  return next && lexicon::is_ordinary_word(next->group(1), lexicon::dictionary_language());
}

namespace {
// "Bank name:", "Company name:", "Product name:": the label names a thing's
// name, no person's ("Bank name: First Prairie Bank, N.A.").
bool thing_name_label(View text, std::size_t label_start) {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:bank|company|business|firm|product|brand|trade|file|device|network|street|school|hospital|)~"
          UR"~(shop|store|project|host|domain|vessel|ship|model|course|event|team|club|venue|hotel)[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  const std::size_t from = label_start > 20 ? label_start - 20 : 0;
  return re->search(text.substr(from, label_start - from)).has_value();
}
}  // namespace

Text _h_named_marker(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  if (thing_name_label(m.subject(), m.start())) return m.str();
  // A label glued to what stands before it, without a colon, is part of an
  // identifier or a file name ("--keyword-name", "--quote-name",
  // "tmac.Name"), no label.
  if (m.start() > 0) {
    const char32_t before = m.subject()[m.start() - 1];
    const bool colon = core::strip(match_before(m, m.start(1))).ends_with(U':');
    if (!colon && (before == U'-' || before == U'_' || before == U'.')) return m.str();
  }
  const View group = m.group(1);
  const Text name = core::strip(group);
  if (name.empty()) return m.str();
  const auto words = core::split(name);
  if (words.size() == 1 && lexicon::is_abbreviation_use(name, m.subject(), m.end(1))) return m.str();
  if (lexicon::DEPARTMENT_WORDS().count(words.front())) return m.str();
  const std::size_t name_start = m.start(1) + (group.size() - core::lstrip(group).size());
  // Words that can never be names end the name: the label's pattern takes up
  // to three capitalised words, and a stop word among them ("Kunde Müller
  // Rechnung") must not become part of a person's value.
  std::size_t kept = 0;
  while (kept < words.size() && !_blocked_as_name(words[kept])) ++kept;
  if (kept == 0) return m.str();
  if (kept < words.size()) {
    // A role word used as the label, written without a colon ("Rechtsanwalt
    // Meier Kanzlei"): the role-word row that follows this one decides the
    // name after it (one word, as a surname, recorded as role evidence).
    const Text label = core::strip(match_before(m, m.start(1)));
    if (!label.empty() && label.back() != U':' && label.back() != U'.' && lexicon::is_role_title(label))
      return m.str();
  }
  {
    const Text label = core::strip(match_before(m, m.start(1)));
    // Without a colon the label is a word of the sentence ("wenn der Name
    // Doppelpunkte enthält", "Name Befehl Argument"): an ordinary word of the
    // language right after it is no name.
    if (!label.empty() && label.back() != U':' &&
        ((kept == 1 && field_of_work(m.subject(), name_start, words.front(), ctx)) ||
         weak_word_declines(m.subject(), name_start, words.front(), ctx)))
      return m.str();
  }
  const auto parts = tokens_at(name);
  const Text value = name.substr(0, parts[kept - 1].end());
  return match_before(m, name_start) + ctx.replace_or_reuse(value, step.category, ReplaceArgs{}) +
         match_after(m, name_start + value.size());
}

Text _h_role_titled_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 2)) return m.str();
  const View role = m.group(1);
  if (!lexicon::is_role_title(role)) return m.str();
  // German writes a role as a noun, with a capital: in small letters the
  // word is an adjective before a noun ("im betroffenen Container-Abbild").
  if (core::is_lower_char(role.front()) && lexicon::dictionary_language() == "de") return m.str();
  // "RA" and "RAin" (Rechtsanwalt, Rechtsanwältin) count only as written in
  // capitals; there, like a title, they outweigh the ordinary reading of the
  // surname after them ("RA Birnbaum", "RA Koch").
  const Text role_low = core::lower(role);
  const bool lawyer_short = role == U"RA" || role == U"RAin";
  if ((role_low == U"ra" || role_low == U"rain") && !lawyer_short) return m.str();
  const View name_group = m.group(2);
  auto words = core::split(name_group);
  if (words.empty()) return m.str();
  if (words.size() == 1 && lexicon::is_abbreviation_use(words[0], m.subject(), m.end(2))) return m.str();
  Text name(name_group);
  bool cut = false;
  if (words.size() > 2) {
    // A surname with a particle is a name where the given name is one
    // ("Anna von Berg") or the particle is an Irish patronymic ("Aoife Ní
    // Bhriain"), and the surname no ordinary word; otherwise ("Müller von
    // der Station") the person is the first word alone.
    const auto& irish = patterns::IRISH_PATRONYMIC_LEADS();
    const bool patronymic = std::find(irish.begin(), irish.end(), words[1]) != irish.end();
    const bool person = (patronymic || name_evidence(words[0], ctx)) &&
                        !lexicon::is_ordinary_word(words.back(), lexicon::dictionary_language()) &&
                        !_blocked_as_name(words.back());
    if (!person) {
      name = words[0];
      cut = true;
      words = {words[0]};
    } else {
      words = {words.front(), words.back()};
    }
  }
  if (std::any_of(words.begin(), words.end(), [](const Text& w) { return _blocked_as_name(w); })) {
    if (_blocked_as_name(words[0])) {
      reject(ctx, words[0]);
      return m.str();
    }
    name = words[0];
    cut = true;
  }
  // A role word before ordinary nouns is a heading, not a person
  // ("Oberarzt Innere Medizin").
  const auto name_words = core::split(name);
  if (!lawyer_short && std::all_of(name_words.begin(), name_words.end(), [&](const Text& w) {
        return !is_call_name_part(ctx, w) && !known_first(w) &&
               (lexicon::is_ordinary_word(w, lexicon::dictionary_language()) || foreign_term(w));
      }))
    return m.str();
  const bool one = name_words.size() == 1;
  if (one) ctx.role_title_evidence.insert(name);
  ReplaceArgs a = args_with(pos_of(m.start(2)), one ? 0.75 : 0.85);
  a.female = _is_female_evidence_word(role);
  a.surname_only = one;
  const Text marker = ctx.replace_or_reuse(name, step.category, a);
  const Text rest = cut ? Text(name_group.substr(name.size())) : Text();
  return match_before(m, m.start(2)) + marker + rest + match_after(m, m.end(2));
}

namespace {
// Whether a site's user name is built on the given name of a person the
// text names: its first part is a known given name that the text also
// writes as a word of its own ("ramona_k87" beside "Ramona Kuschel",
// "Stefan_HH_79" beside "Ich heiße Stefan"). A forum's pseudonym
// ("lapiz_azul", "Section21_Survivor") names no one the text knows.
bool handle_of_named_person(View text, View handle) {
  std::size_t n = 0;
  while (n < handle.size() && core::is_alpha(handle[n])) ++n;
  if (n < 3) return false;
  const Text given = core::lower(handle.substr(0, n));
  Text cap = given;
  cap[0] = core::upper(given.substr(0, 1)).front();
  if (!lexicon::is_known_first_name(cap)) return false;
  const Text low = core::lower(text);
  for (std::size_t at = low.find(given); at != Text::npos; at = low.find(given, at + 1)) {
    const std::size_t e = at + given.size();
    const bool before = at == 0 || !(core::is_word_char(low[at - 1]) || low[at - 1] == U'-' || low[at - 1] == U'.' ||
                                     low[at - 1] == U'@');
    const bool after = e >= low.size() || !(core::is_word_char(low[e]) || low[e] == U'-' ||
                                            (low[e] == U'.' && e + 1 < low.size() && core::is_word_char(low[e + 1])));
    if (before && after) return true;
  }
  return false;
}
}  // namespace

// A user name after its label (USER_HANDLE_LABELED; group 1 an account's,
// 2 and 3 a member's of a site, taken where it is built on the given name
// of a person the text names): a name of at least four characters; one without a dot, underscore or hyphen that is an
// ordinary word of the language ("Benutzer: gesperrt") is no one's.
Text _h_user_handle(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  std::size_t g = 0;
  for (std::size_t k = 1; k <= 3 && g == 0; ++k)
    if (has(m, k)) g = k;
  if (g == 0) return m.str();
  const View handle = m.group(g);
  if (handle.size() < 4) return m.str();
  const bool joined = handle.find_first_of(U"._-") != View::npos;
  if (!joined && lexicon::is_ordinary_word(handle, lexicon::dictionary_language())) return m.str();
  if (g > 1 && !handle_of_named_person(m.subject(), handle)) return m.str();
  const Text marker = ctx.replace_or_reuse(handle, step.category, args_with(pos_of(m.start(g)), 0.9));
  return match_before(m, m.start(g)) + marker + match_after(m, m.end(g));
}

Text _h_role_colon_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("role") || !m.matched("rest")) return m.str();
  std::vector<Text> role_words;
  for (const Text& t : core::split(m.group("role"))) {
    if (!is_capitalised(t)) continue;
    if (_is_pure_role_word(t) || (lexicon::is_ambiguous_surname(t) && lexicon::is_role_title(t))) role_words.push_back(t);
  }
  if (role_words.empty()) return m.str();
  const View rest = m.group("rest");
  auto run = _scan_name_run(rest, true);
  if (!run) return m.str();
  const bool weak = run->givens.empty() && run->titles.empty() && run->surnames.size() == 1 &&
                    !known_first(run->surnames.front());
  // A lone ordinary word after a role and a colon starts a list or a
  // heading, no person ("Kolleginnen und Kollegen: Arbeitsplatz einrichten").
  if (weak) {
    const Text& word = run->surnames.front();
    const auto at = rest.find(word);
    if (at != View::npos && weak_word_declines(m.subject(), m.start("rest") + at, word, ctx)) return m.str();
  }
  const double confidence = weak ? 0.65 : 1.0;
  const Text surface(rest.substr(0, run->end));
  const Text tail(rest.substr(run->end));
  const Text prefix = match_before(m, m.start("rest"));
  const bool female =
      std::any_of(role_words.begin(), role_words.end(), [](const Text& w) { return _is_female_evidence_word(w); });
  if (!run->givens.empty())
    return prefix +
           _bind_surname_first(surface, run->titles, run->surnames, run->givens, pos_of(m.start("rest")), step, ctx,
                               female, confidence) +
           tail;
  ReplaceArgs a;
  a.confidence = confidence;
  a.female = female;
  return prefix + ctx.replace_or_reuse(surface, step.category, a) + tail;
}

// A full name where a German text marks a person (NAME_IN_CONTEXT_DE): a
// person's label, "gez.", a mail quote's "schrieb", or the line above a
// street. Rare names are taken here, but not a line of ordinary words
// ("Patient: Keine Angaben", "Empfänger: Stadtwerke Nord"): the word that
// stands as the given name must be a known name or no ordinary word, unless
// "Frau" or "Herr" is written before it; no word may be a stop word, a
// role or a car make.
// "hi mr carpenter", "(mr baker)": in English text a title in small letters
// outweighs the ordinary reading of the word after it, as in German; not a
// stop word after it ("mr and mrs"), not "ms" after a number (milliseconds),
// and after "ms" no ordinary word ("ms word", "ms teams").
Text _h_title_lower_en(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (lexicon::active() != "en") return m.str();
  const View text = m.subject();
  const std::size_t start = m.start("low");
  const auto words = core::split(m.group("low"));
  if (words.size() != 2) return m.str();
  const Text& word = words[1];
  if (lexicon::STOPWORDS_EN().count(word) || lexicon::STOPWORDS().count(word)) return m.str();
  if (words[0] == U"ms") {
    std::size_t b = start;
    while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
    if (b > 0 && core::is_digit(text[b - 1])) return m.str();
    if (lexicon::is_ordinary_word(word, "en")) return m.str();
  }
  ReplaceArgs a = args_with(pos_of(start), 0.85);
  a.female = words[0] != U"mr";
  a.surname_only = true;
  return match_before(m, start) + ctx.replace_or_reuse(m.group("low"), step.category, a) + match_after(m, m.end("low"));
}

namespace {
// A letter's or a message's greeting right before the title ("hallo frau
// brinkmann,", "guten tag herr ott"): the title in small letters then opens
// a name even where the rest of the text is written in capitals as usual
// and the greeting line is too short to count as written in small letters.
bool greeting_before(View text, std::size_t start) {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:hallo|hi|hey|moin|servus|gr(?:ü|ue)ezi|liebe|lieber|geehrte|geehrter|tag)[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 24 ? start - 24 : 0;
  return re->search(text.substr(from, start - from)).has_value();
}
}  // namespace

Text _h_name_in_context_de(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.matched("low")) {
    // "hi herr klein": the title outweighs the ordinary reading of the word
    // after it ("klein", "rau"), but not a determiner before the title ("meine
    // frau"), a stop word after it, nor a verb form ("frau sagt", "herr
    // gefragt") unless the word is a common surname.
    const View text = m.subject();
    const std::size_t start = m.start("low");
    const auto words = core::split(m.group("low"));
    if (words.size() != 2 ||
        !(text_in_lower_case(text) || line_in_lower_case(text, start) || greeting_before(text, start)) ||
        determiner_before(text, start))
      return m.str();
    const Text& word = words[1];
    const std::string lang = lexicon::dictionary_language();
    const bool verb_like = (core::endswith(word, U"t") || core::endswith(word, U"en")) && !lang.empty() &&
                           lexicon::is_ordinary_word(word, lang);
    if (lexicon::STOPWORDS().count(word) || _blocked_as_name(word) || (verb_like && !lexicon::is_common_surname(word)))
      return m.str();
    ReplaceArgs a = args_with(pos_of(start), 0.85);
    a.female = words[0] == U"frau";
    a.surname_only = true;
    return match_before(m, start) + ctx.replace_or_reuse(m.group("low"), step.category, a) +
           match_after(m, m.end("low"));
  }
  if (m.matched("kin")) {
    // "Oma Stasia", "Onkel Miroslav": the word after the family word is a
    // given name, and the value, unless it is an ordinary word, a role or a car make ("Tante
    // Emma" is a name; "Onkel Doktor" is none).
    const View name = m.group("kinname");
    const std::string lang = lexicon::dictionary_language();
    if (_blocked_as_name(name) || _is_pure_role_word(name) || is_vehicle_make(name) ||
        lexicon::STOPWORDS().count(Text(name)) ||
        (!name_evidence(name, ctx) && !lang.empty() && lexicon::is_ordinary_word(name, lang)))
      return m.str();
    const View kin = m.group("kin");
    ReplaceArgs a = args_with(pos_of(m.start("kinname")), 0.85);
    a.female = core::startswith(kin, U"Om") || core::startswith(kin, U"Tante");
    return match_before(m, m.start("kinname")) + ctx.replace_or_reuse(name, step.category, a) +
           match_after(m, m.end("kinname"));
  }
  if (m.matched("matter") || m.matched("note")) {
    // "Akte Pawlak", "Mdt. Schneider, Horst", "mdt. kaya": the word after the
    // file, matter or short form is a surname unless it is a stop word, a
    // role, a short form of its own or an ordinary word of the language
    // ("in Sachen Datenschutz", "Akte Mandant", "mdt. ruft an"); a common
    // surname counts even where it is also a noun.
    const bool small = m.matched("note");
    const char* group = small ? "notename" : "mattername";
    const View text = m.subject();
    const View name = m.group(group);
    const std::size_t start = m.start(group);
    const std::string lang = lexicon::dictionary_language();
    if (_blocked_as_name(name) || _is_pure_role_word(name) || is_vehicle_make(name) ||
        lexicon::STOPWORDS().count(Text(name)) || lexicon::is_abbreviation_use(name, text, m.end(group)))
      return m.str();
    if (!name_evidence(name, ctx) && !lexicon::is_common_surname(name)) {
      // The short forms are German: a note too short for its language to be
      // told is read against the German list as well.
      const bool ordinary_small = lexicon::is_ordinary_word(name, "de") ||
                                  (!lang.empty() && lang != "de" && lexicon::is_ordinary_word(name, lang));
      if (small ? ordinary_small : weak_word_declines(text, start, name, ctx))
        return m.str();
    }
    // The list form keeps its given name ("Mdt. Schneider, Horst"); another
    // word after the comma begins the next item ("Akte Demirtaş, Kosten...").
    if (m.matched("mattergiven") && known_first(m.group("mattergiven"))) {
      const View surface = text.substr(start, m.end("mattergiven") - start);
      return match_before(m, start) +
             _bind_surname_first(surface, U"", {Text(name)}, {Text(m.group("mattergiven"))}, pos_of(start), step, ctx,
                                 false, 0.85) +
             match_after(m, m.end("mattergiven"));
    }
    // A colleague is named as after a role word ("Kollege Brandt"): the
    // surname is recorded as a role's evidence as there.
    const View word = small ? m.group("note") : m.group("matter");
    if (core::startswith(core::lower(word), U"koll")) ctx.role_title_evidence.insert(Text(name));
    ReplaceArgs a = args_with(pos_of(start), 0.8);
    a.surname_only = true;
    return match_before(m, start) + ctx.replace_or_reuse(name, step.category, a) + match_after(m, m.end(group));
  }
  if (m.matched("fam")) {
    // "Familie Oberdorfer": as after a title, the word after "Familie" is
    // the family's name, even an ordinary word ("Familie Klein"), unless it
    // is a role or a car make.
    const View fam = m.group("fam");
    if (_is_pure_role_word(fam) || is_vehicle_make(fam)) return m.str();
    ReplaceArgs a = args_with(pos_of(m.start("fam")), 0.85);
    a.surname_only = true;
    return match_before(m, m.start("fam")) + ctx.replace_or_reuse(fam, step.category, a) +
           match_after(m, m.end("fam"));
  }
  if (m.matched("sig") || m.matched("sig3")) {
    // An official signing by the surname (OFFICIAL_SIGNATURE_DE): "Wedekind,
    // Justizbeschäftigte", "Im Auftrag\nKowalczyk", "Die Standesbeamtin\n
    // Vöhringer". The word after the comma, or of the role line above, must
    // be a role ("Berlin, Hauptbahnhof" names none); the surname must be no
    // stop word, role or car make, and no ordinary word unless it is a
    // common surname or a name of the call ("Im Auftrag\nBauamt" is none).
    const bool comma_form = m.matched("sig");
    const char* group = comma_form ? "sig" : "sig3";
    const char* title_group = comma_form ? "sigtitle" : "sigtitle3";
    const char* role_group = comma_form ? "sigrole" : "closerole";
    if ((comma_form || m.matched(role_group)) && !_is_pure_role_word(m.group(role_group))) return m.str();
    const View name = m.group(group);
    const std::string lang = lexicon::dictionary_language();
    if (_blocked_as_name(name) || _is_pure_role_word(name) || is_vehicle_make(name) ||
        lexicon::STOPWORDS().count(Text(name)) ||
        (!name_evidence(name, ctx) && !lexicon::is_common_surname(name) && !lang.empty() &&
         lexicon::is_ordinary_word(name, lang)))
      return m.str();
    const std::size_t start = m.matched(title_group) ? m.start(title_group) : m.start(group);
    const std::size_t end = m.end(group);
    ReplaceArgs a = args_with(pos_of(start), 0.85);
    a.surname_only = true;
    a.female = m.matched(role_group) && _is_female_evidence_word(m.group(role_group));
    return match_before(m, start) + ctx.replace_or_reuse(m.subject().substr(start, end - start), step.category, a) +
           match_after(m, end);
  }
  const char* group = m.matched("name") ? "name" : m.matched("addr") ? "addr" : nullptr;
  if (!group) return m.str();
  const View value = m.group(group);
  const std::size_t start = m.start(group);
  // A form's value "Familie Ostermeier": the family's name, as after
  // "Familie" anywhere (above); the family word stays outside the value. A
  // mail header's value is the thread reader's, which reads it whole.
  static const std::unordered_set<Text> header_labels = {U"von", U"an", U"cc", U"kopie", U"from", U"to"};
  const Text label = core::lower(core::strip(m.subject().substr(m.start(), start - m.start()), U" \t:\""));
  if (const auto sp = value.find(U' ');
      sp != View::npos && value.find(U',') == View::npos && !header_labels.count(label)) {
    const View family_word = value.substr(0, sp);
    const Text fam = core::strip(value.substr(sp + 1));
    if ((family_word == U"Familie" || family_word == U"Ehepaar" || family_word == U"Eheleute") &&
        fam.find(U' ') == View::npos) {
      if (fam.empty() || _is_pure_role_word(fam) || is_vehicle_make(fam)) return m.str();
      std::size_t fam_start = start + sp;
      while (fam_start < m.subject().size() && core::is_space(m.subject()[fam_start])) ++fam_start;
      ReplaceArgs a = args_with(pos_of(fam_start), 0.85);
      a.surname_only = true;
      return match_before(m, fam_start) + ctx.replace_or_reuse(fam, step.category, a) +
             match_after(m, fam_start + fam.size());
    }
  }
  const auto comma = value.find(U',');
  std::vector<Text> words;
  for (const Text& w : core::split(value)) words.push_back(core::rstrip(w, U","));
  Text title;
  if (!words.empty() && (words[0] == U"Frau" || words[0] == U"Herr" || words[0] == U"Herrn")) {
    title = words[0];
    words.erase(words.begin());
  }
  if (words.empty()) return m.str();
  // After "Frau" or "Herr" the surname may be an ordinary or even a stop
  // word ("Frau Groß", "Herr Kurz"): the title is the evidence.
  // In the list form "Surname, Given" a known given name after the comma
  // marks the word before it as a surname, even an ordinary word ("Name:
  // Sommer, Janek").
  const bool listed_given = comma != View::npos && words.size() >= 2 && known_first(words.back());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Text& w = words[i];
    const bool surname_before_given = listed_given && i + 1 < words.size();
    if ((i > 0 || title.empty()) && !surname_before_given && _blocked_as_name(w)) return m.str();
    // After a known given name a word with a role's ending is the surname
    // ("gez. Lena Dorfmeister", "Patient: Karl Baumeister").
    const bool surname_after_given = i > 0 && comma == View::npos && known_first(words.front());
    if ((_is_pure_role_word(w) && !surname_after_given) || is_vehicle_make(w)) return m.str();
  }
  const std::string lang = lexicon::dictionary_language();
  const auto ordinary = [&](View w) {
    return !name_evidence(w, ctx) && !lexicon::is_common_surname(w) && !lang.empty() &&
           lexicon::is_ordinary_word(w, lang);
  };
  // The first word after the comma of the list form is a given name
  // ("Pham, Thi Thu Hang": "Hang" alone may be an ordinary word).
  std::size_t given_at = 0;
  if (comma != View::npos) {
    for (const Text& w : core::split(value.substr(0, comma))) given_at += w.empty() ? 0 : 1;
    if (!title.empty() && given_at > 0) --given_at;
    given_at = std::min(given_at, words.size() - 1);
  }
  const View given = View(words[given_at]);
  if (title.empty() && ordinary(given)) return m.str();
  if (title.empty() && std::all_of(words.begin(), words.end(), [&](const Text& w) { return ordinary(w); }))
    return m.str();
  if (comma != View::npos) {
    // The words before the comma are the surname, those after it the given
    // names ("Pham, Thi Thu Hang").
    const std::size_t before_comma = std::clamp<std::size_t>(given_at, 1, words.size() - 1);
    const std::vector<Text> surnames(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(before_comma));
    const std::vector<Text> givens(words.begin() + static_cast<std::ptrdiff_t>(before_comma), words.end());
    return match_before(m, start) +
           _bind_surname_first(value, title, surnames, givens, pos_of(start), step, ctx, title == U"Frau", 0.9) +
           match_after(m, start + value.size());
  }
  ReplaceArgs a = args_with(pos_of(start), 0.9);
  a.female = title == U"Frau";
  a.surname_only = !title.empty() && words.size() == 1;
  return match_before(m, start) + ctx.replace_or_reuse(value, step.category, a) + match_after(m, start + value.size());
}

// A chat transcript: two or more speakers, each at the start of a line
// before a colon, and at least one who speaks twice. A speaker's name is
// then a person unless it is an ordinary word, a stop word or a role
// ("Allergene:", "Material:", "Mo:" in a list never form a dialogue).
bool is_speaker_word(View w) {
  if (w.size() < 3 || lexicon::STOPWORDS().count(Text(w)) || _is_pure_role_word(w)) return false;
  const std::string lang = lexicon::dictionary_language();
  return lang.empty() || !lexicon::is_ordinary_word(w, lang);
}

namespace {
// A clipped or pet form of a listed given name, as friends and colleagues
// call each other ("Micha" for Michael, "Kathi" for Katharina, "Steph" for
// Stephanie): a word of at least four letters that opens a longer listed
// given name, or such an opening followed by a pet ending "i", "y" or "ie".
bool clipped_given_name(View word) {
  static const std::vector<Text> names = [] {
    std::vector<Text> v;
    for (const auto& n : lexicon::FIRST_NAMES()) v.push_back(core::lower(n));
    std::sort(v.begin(), v.end());
    return v;
  }();
  const auto opens_longer_name = [&](const Text& stem) {
    if (stem.size() < 4) return false;
    auto it = std::upper_bound(names.begin(), names.end(), stem);
    return it != names.end() && it->size() > stem.size() && it->compare(0, stem.size(), stem) == 0;
  };
  const Text low = core::lower(word);
  if (opens_longer_name(low)) return true;
  for (const View ending : {View(U"ie"), View(U"i"), View(U"y")})
    if (low.size() > ending.size() && View(low).substr(low.size() - ending.size()) == ending &&
        opens_longer_name(low.substr(0, low.size() - ending.size())))
      return true;
  return false;
}

// A word in the speaker's place behind a time stamp: a speaker word, or a
// clipped or pet form of a given name that a dictionary also lists.
bool stamped_speaker_word(View w) {
  if (is_speaker_word(w)) return true;
  return w.size() >= 4 && !lexicon::STOPWORDS().count(Text(w)) && !_is_pure_role_word(w) && clipped_given_name(w);
}

// A speaker of a chat line: a name in small letters only behind an export's
// time stamp or when it is a listed given name (a chat copied without its
// stamps, "emre: yarin yokum"); in a Turkish case no word for a relative or
// role ("Annem:", my mother; "Hocam:").
bool speaker_name_ok(const Match& m) {
  if (!m.matched("name")) return false;
  if (m.matched("note") && !m.matched("stamp")) return false;
  const View name = m.group("name");
  View first = name.substr(0, std::min(name.find_first_of(U" \t"), name.size()));
  if (!core::is_upper_char(name.front()) && !m.matched("stamp") &&
      !(first.size() == name.size() && (lexicon::is_known_first_name(first) || lexicon::is_tr_first_name(first))))
    return false;
  // A relative or role, also with the possessive after a vowel ("Annem",
  // "Babam"; "Anne" is a given name elsewhere, not in a Turkish chat).
  if (_tr_active()) {
    const auto role = [](View w) { return lexicon::ROLE_TITLE_WORDS_TR().count(lexicon::fold_key(w)) > 0; };
    if (lexicon::is_tr_stopword(first) || lexicon::is_tr_role_title(first) || role(first) ||
        (first.size() > 3 && (first.back() == U'm' || first.back() == U'M') && role(first.substr(0, first.size() - 1))))
      return false;
  }
  // A mail header's, a field's or a note's label before its colon
  // ("Kimden:", "Gönderildi:", "Dikkat:") is no speaker.
  if (threads::frame_label_word(first)) return false;
  if (m.matched("stamp")) return stamped_speaker_word(first) && stamped_speaker_word(name);
  return is_speaker_word(first) && is_speaker_word(name);
}
}  // namespace

bool is_chat_transcript(View text) {
  // The last text asked, per thread: the step asks once per speaker line.
  // Compared as bytes: a character-wise compare of the whole text on every
  // speaker line costs more than the rest of the step.
  thread_local Text last_text;
  thread_local bool last_answer = false;
  if (core::same_text(text, last_text)) return last_answer;
  std::map<Text, int> turns;
  int speaker_lines = 0;
  bool stamped = false;
  for (const auto& m : patterns::get("CHAT_SPEAKER").finditer(text))
    if (speaker_name_ok(m)) {
      ++turns[Text(m.group("name"))];
      ++speaker_lines;
      stamped = stamped || m.matched("stamp");
    }
  bool repeated = false;
  for (const auto& [name, n] : turns) repeated = repeated || n >= 2;
  // A form or record is a column of labels with their values ("Adı Soyadı:",
  // "T.C. Kimlik No:", "Adresi:", "Cinsi:"): where the lines with a label of
  // several words or with digits outnumber the one-word "speakers", those
  // are labels of the form as well, no dialogue. An export's time stamps
  // make a chat whatever else it holds.
  if (!stamped && repeated) {
    static const auto label_line = core::Regex::compile(
        std::u32string_view(UR"~((?m)^[ \t]*[^\W\d_][^\n:\[\]]{0,38}[ \t.\d][^\n:\[\]]{0,38}?:[ \t]*\S)~"));
    int other_labels = 0;
    for (const auto& l : label_line->finditer(text)) {
      (void)l;
      ++other_labels;
    }
    if (other_labels > speaker_lines) repeated = false;
  }
  // A speaker an earlier row already replaced counts as another speaker.
  static const auto replaced = core::Regex::compile(
      std::u32string_view(UR"~((?m)^(?:[^\n:]{0,60}[\] \t\-–])?__KQ_P_\d+__:[ \t])~"));
  const bool other = turns.size() == 1 && replaced->search(text);
  last_text = Text(text);
  last_answer = (turns.size() >= 2 || other) && repeated;
  return last_answer;
}

Text _h_chat_speaker(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!speaker_name_ok(m) || !is_chat_transcript(m.subject())) return m.str();
  // A stamp with a date written year first is a log's, its word a program.
  if (m.matched("stamp")) {
    static const auto marker = core::Regex::compile(std::u32string_view(UR"~(__KQ_[A-Z][A-Z_]*_\d+__)~"));
    static const auto iso = core::Regex::compile(std::u32string_view(UR"~(^\s*\d{4}-\d{2}-\d{2})~"));
    for (const auto& mk : marker->finditer(m.group("stamp")))
      if (auto real = ctx.marker_real(mk.group(0)); real && iso->search(*real)) return m.str();
  }
  const View name = m.group("name");
  ReplaceArgs a = args_with(pos_of(m.start("name")), step.confidence);
  a.surname_only = false;
  return match_before(m, m.start("name")) + ctx.replace_or_reuse(name, step.category, a) +
         match_after(m, m.end("name"));
}

Text _h_rubrum_line(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("name")) return m.str();
  if (m.matched("role")) {
    bool ok = false;
    for (const Text& t : core::split(m.group("role"))) {
      if (!is_capitalised(t)) continue;
      if (_is_pure_role_word(t) || (lexicon::is_role_title(t) && !lexicon::is_ambiguous_surname(t))) ok = true;
    }
    if (!ok) return m.str();
  }
  const View group = m.group("name");
  const Text name = core::rstrip(group);
  auto run = _scan_name_run(name, false);
  if (!run || !core::strip(View(name).substr(run->end)).empty()) return m.str();
  if (run->surnames.size() < 2 && run->titles.empty()) return m.str();
  Text role_text;
  if (m.matched("role")) {
    role_text = m.str("role");
  } else {
    const View after = m.subject().substr(m.end(), 400);
    if (auto r = role_line_re().match(after)) role_text = r->str(1);
  }
  bool female = false;
  for (const Text& t : core::split(role_text))
    if (_is_female_evidence_word(t)) female = true;
  ReplaceArgs a = args_with(pos_of(m.start("name")), 0.85);
  a.female = female;
  const Text lead = m.matched("lead") ? m.str("lead") : Text();
  return lead + ctx.replace_or_reuse(name, step.category, a) + Text(group.substr(name.size())) +
         match_after(m, m.end("name"));
}

namespace {
// A person's function or grade as signatures and captions write it after the
// name and a comma ("M. Avakian, Deputy", "J. Fairbrother, Manager", "L.
// Morel, Directrice", "P. Ruiz, Secretaria"): English, French and Spanish
// words of office, no given name.
bool office_word_after_name(View word) {
  static const std::unordered_set<Text> words = {
      U"deputy", U"manager", U"clerk", U"judge", U"magistrate", U"registrar", U"director", U"officer", U"secretary",
      U"consultant", U"inspector", U"chairman", U"chairwoman", U"chair", U"president", U"treasurer", U"partner",
      U"solicitor", U"attorney", U"counsel", U"notary", U"head", U"chief", U"senior", U"junior", U"assistant",
      U"associate", U"supervisor", U"administrator", U"executor", U"trustee", U"agent", U"adviser", U"advisor",
      U"commissioner", U"sheriff", U"constable", U"sergeant", U"detective", U"nurse", U"surgeon", U"physician",
      U"principal", U"headteacher", U"governor", U"coordinator", U"analyst", U"engineer", U"accountant", U"auditor",
      U"directeur", U"directrice", U"gérant", U"gérante", U"président", U"présidente", U"secrétaire", U"responsable",
      U"chef", U"adjoint", U"adjointe", U"greffier", U"greffière", U"notaire", U"avocat", U"avocate", U"conseiller",
      U"conseillère", U"inspecteur", U"inspectrice", U"trésorier", U"trésorière", U"juge", U"commissaire",
      U"director", U"directora", U"gerente", U"secretario", U"secretaria", U"presidente", U"presidenta",
      U"jefe", U"jefa", U"letrado", U"letrada", U"abogado", U"abogada", U"tesorero", U"tesorera", U"juez", U"jueza"};
  return words.count(core::casefold(word)) > 0;
}
}  // namespace

Text _h_surname_comma_given(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const Text titles = m.matched("titles") ? core::strip(m.group("titles")) : Text();
  auto givens = core::split(m.group("giv"));
  const auto surnames = core::split(m.group("sur"));
  if (givens.empty() || surnames.empty()) return m.str();
  // "Schulz, Tomas Schulz": the second given word is the surname said again
  // after the list form; the value ends after the first given name and the
  // repeat stays for the later passes.
  std::size_t value_end = m.end();
  if (givens.size() > 1 && core::casefold(givens[1]) == core::casefold(surnames.back())) {
    givens.resize(1);
    value_end = m.start("giv") + givens[0].size();
  }
  if (_blocked_as_name(givens[0]) || office_word_after_name(givens[0])) return m.str();
  // Two names in their usual order joined by the comma ("Xabier Etxeberria,
  // Ainhoa Zabala") are two persons, read by the rows of single names.
  if (!person_spans::names_joined_by_comma(m.str()).empty()) return m.str();

  const View text = m.subject();
  const Text before = core::rstrip(text_before(text, m.start(), 64), U" \t");
  const Text after = core::lstrip(text_after(text, m.end(), 64), U" \t");
  // A list item's bullet at the start of its line counts as a line start
  // ("- Brenner, Lukas (Mitgl.-Nr. 0377)").
  const bool bullet = !before.empty() && View(U"-\u2013\u2022*\u00B7").find(before.back()) != View::npos &&
                      (before.size() == 1 || core::rstrip(View(before).substr(0, before.size() - 1), U" \t").empty() ||
                       core::rstrip(View(before).substr(0, before.size() - 1), U" \t").back() == U'\n');
  const bool before_ok =
      before.empty() || bullet || View(U"|;:\n(").find(before.back()) != View::npos || !titles.empty();
  const bool after_ok = after.empty() || View(U"|;\n(,.)!?").find(after.front()) != View::npos;
  if (!before_ok || !after_ok) return m.str();

  if (!known_first(givens[0])) {
    const bool strict = !titles.empty() || (!before.empty() && (before.back() == U'|' || before.back() == U';'));
    if (!strict || !_run_token_ok(givens[0], false)) return m.str();
    // A cell that lists dishes or goods ("| Gemüsebrühe, Lauch |"): a
    // compound of ordinary nouns is no surname before an unknown word.
    if (titles.empty() &&
        std::any_of(surnames.begin(), surnames.end(), [](const Text& w) { return ordinary_compound_noun(w); }))
      return m.str();
  }
  if (givens.size() > 1 && !_run_token_ok(givens[1], false)) return m.str();
  const Text& last = surnames.back();
  if (!_run_token_ok(last) || is_greeting_word(core::lower(last)) || (titles.empty() && known_first(last)))
    return m.str();
  if (persons::is_tr_active() && surnames.size() == 1) return m.str();
  const View surface = text.substr(m.start(), value_end - m.start());
  return _bind_surname_first(surface, titles, surnames, givens, pos_of(m.start()), step, ctx, false, 0.9) +
         Text(text.substr(value_end, m.end() - value_end));
}

namespace {
// A word of the listed-name forms that a record writes in lower case or in
// capitals between the parts of a surname ("Ferreira da Costa", "SAINZ DE LA
// MAZA").
bool is_listed_particle(View w) {
  static const std::unordered_set<Text> particles = {U"van", U"von", U"vom", U"der", U"den", U"de",  U"del", U"della",
                                                     U"di",  U"da",  U"dos", U"das", U"du",  U"la", U"le",  U"ter",
                                                     U"ten", U"zu"};
  return particles.count(core::lower(w)) > 0;
}

// A surname word of a record: a name token no stop word, greeting, role or
// abbreviation, and not an ordinary word of the text's language unless it
// is also a common surname.
bool listed_surname_word_ok(View w) {
  if (lexicon::STOPWORDS().count(core::lower(w)) || is_greeting_word(core::lower(w))) return false;
  const bool caps = _is_caps_name_token(w);
  if (caps ? (caps_token_blocked(w) || patterns::is_caps_abbreviation(w)) : !_run_token_ok(w)) return false;
  const std::string lang = lexicon::dictionary_language();
  const Text plain = caps ? core::capitalize(w) : Text(w);
  return lexicon::is_common_surname(plain) || lang.empty() || !lexicon::is_ordinary_word(plain, lang);
}
}  // namespace

namespace {
// The character before the list form, blanks skipped ("\n" at the start).
char32_t listed_lead(const Match& m) {
  const View text = m.subject();
  std::size_t b = m.start(m.matched("sur") ? "sur" : "caps");
  while (b > 0 && text[b - 1] == U' ') --b;
  return b > 0 ? text[b - 1] : U'\n';
}

// A label's colon stands before the list form, or the leader of dots that
// a form sets between its label and the value ("Schüler/in ..... Wiśniewski,
// Natalia").
bool label_before(const Match& m) {
  const char32_t lead = listed_lead(m);
  if (lead == U':') return true;
  if (lead != U'.') return false;
  const View text = m.subject();
  std::size_t b = m.start(m.matched("sur") ? "sur" : "caps");
  if (b == 0 || text[b - 1] != U' ') return false;
  while (b > 0 && text[b - 1] == U' ') --b;
  return b >= 2 && text[b - 2] == U'.';
}

// The list form fills a table cell: a cell mark before it and a cell mark
// or the line's end after it, or the start of the line before it and a
// cell mark after it, or quotes around it, or a markup element's whole
// text ("<Nm>Lindner, Carsten</Nm>").
bool table_cell(const Match& m) {
  const View text = m.subject();
  const char32_t lead = listed_lead(m);
  std::size_t e = m.end("ini");
  while (e < text.size() && text[e] == U' ') ++e;
  const char32_t next = e < text.size() ? text[e] : U'\n';
  if (lead == U'"' || lead == U'\'') return next == lead;
  if (lead == U'>') return next == U'<' && e + 1 < text.size() && text[e + 1] == U'/';
  const bool mark_after = View(U"|;\t").find(next) != View::npos;
  if (lead == U'\n') return mark_after;
  return View(U"|;\t").find(lead) != View::npos && (mark_after || next == U'\n');
}

// The list form stands in a column of a table set with blanks: two blanks
// or a tab before it, and the line's end, a column gap, a tab or a bracket
// after it ("0063   Berger, Lukas (Lehrl.)  1044", "14:00  Baldauf, Finn").
bool column_cell(const Match& m, std::size_t start, std::size_t end) {
  const View text = m.subject();
  if (start < 2 || !((text[start - 1] == U' ' && text[start - 2] == U' ') || text[start - 1] == U'\t')) return false;
  std::size_t e = end;
  while (e < text.size() && text[e] == U' ') ++e;
  if (e >= text.size() || text[e] == U'\n' || text[e] == U'\t' || text[e] == U'(') return true;
  return e - end >= 2;
}

// The list form after the bullet of a list item, the bullet alone at the
// start of its line ("- Brenner, Lukas (Mitgl.-Nr. 0377)").
bool list_item(const Match& m, std::size_t start) {
  const View text = m.subject();
  std::size_t b = start;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b == 0 || View(U"-\u2013\u2022*\u00b7").find(text[b - 1]) == View::npos || b == start) return false;
  --b;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  return b == 0 || text[b - 1] == U'\n';
}

// Where no label or cell marks it, a surname first is a person's only in
// capitals: every surname word but a particle a name in capitals, one of
// them no ordinary word, and a known given name after it ("NGUYEN Thi Lan",
// "PARKINSON-OYE, Danielle", "GÜLER, Metin").
bool caps_surname_first(const std::vector<Text>& surnames, const std::vector<Text>& givens) {
  bool name_word = false;
  for (const Text& w : surnames) {
    if (is_listed_particle(w)) continue;
    if (!_is_caps_name_token(w)) return false;
    name_word = name_word || listed_surname_word_ok(w);
  }
  if (!name_word) return false;
  const auto known = [](const Text& w) { return known_first(w) || known_first(core::capitalize(w)); };
  return std::any_of(givens.begin(), givens.end(), known);
}
}  // namespace

// A person in the list form of a record after a label or in a table cell
// (LISTED_NAME_RECORD): "Surname, Given" with particles, hyphens or capitals
// in the surname and an initial after the given name, or a surname in
// capitals before the given name. The given name must be a known one unless
// the record says more; every surname word must pass as a name. The whole
// form is one value, so that the given name alone is not taken by the later
// rows.
Text _h_listed_name_record(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool comma = m.matched("sur");
  const View sur = comma ? m.group("sur") : m.group("caps");
  const View giv = comma ? m.group("giv") : m.group("giv2");
  auto givens = core::split(giv);
  std::vector<Text> surnames;
  for (const Text& w : core::split(sur)) surnames.push_back(w);
  if (givens.empty() || surnames.empty() || is_listed_particle(surnames.back())) return m.str();
  // A record in capitals writes the given names so as well ("GARCÍA-ORTIZ
  // LUCENA, ANA BELÉN").
  const auto known_given = [](const Text& w) {
    return known_first(w) || (_is_caps_name_token(w) && known_first(core::capitalize(w)));
  };
  // A form of address before a surname in capitals belongs to the value.
  const std::size_t start = comma ? m.start("sur") : m.matched("ttl") ? m.start("ttl") : m.start("caps");
  std::size_t end = comma ? m.end("ini") : m.end("giv2");
  // The list form that a label, a table cell or the line's start marks, or
  // that stands in a column set with blanks; else only a surname first in
  // capitals before a known given name (below).
  const char32_t lead = listed_lead(m);
  // A signature line of an office: the surname alone, a comma and the
  // signer's role ("Hellwig, Notarin", "Brandt, Rechtspflegerin"). The
  // surname is the person; the role stays in the text.
  if (comma && lead == U'\n' && !persons::is_tr_active() && surnames.size() == 1 && givens.size() == 1 &&
      m.group("ini").empty() && _is_pure_role_word(givens[0]) && !_is_pure_role_word(surnames[0]) &&
      listed_surname_word_ok(surnames[0]) && !known_first(surnames[0])) {
    ReplaceArgs a = args_with(pos_of(start), 0.9);
    a.surname_only = true;
    a.female = _is_female_evidence_word(givens[0]);
    const std::size_t sur_end = start + surnames[0].size();
    return match_before(m, start) + ctx.replace_or_reuse(m.subject().substr(start, surnames[0].size()), step.category, a) +
           match_after(m, sur_end);
  }
  const bool cell = comma && (label_before(m) || table_cell(m));
  const bool column = comma && !cell && column_cell(m, start, end);
  // A list item says as much as a column: the given name must be a known
  // one.
  const bool item = comma && !cell && !column && list_item(m, start) && known_given(givens[0]);
  // A quoted booking text names the person and then what was booked
  // ("Weidenhöfer, Malte Beratung"): a known given name before an ordinary
  // word of the text's language ends the value.
  if (cell && givens.size() == 2 && m.group("ini").empty() && known_given(givens[0]) && !known_given(givens[1]) &&
      !lexicon::is_common_surname(givens[1]) && lexicon::is_ordinary_word(givens[1], lexicon::dictionary_language())) {
    givens.resize(1);
    end = m.start("giv") + givens[0].size();
  }
  const bool caps_first = caps_surname_first(surnames, givens);
  const bool free_caps = !(comma ? cell || column || item : lead == U':');
  if (free_caps && !caps_first) return m.str();
  // A column set with blanks says less than a cell mark: there the given
  // name must be a known one ("MMR, Varizellen" in a vaccination plan is
  // no person).
  if (column && !caps_first && !known_given(givens[0])) return m.str();
  // Turkish names have their own rows; the surname in capitals before the
  // comma of a list ("GÜLER, Metin") is read here in any language, and so
  // is a known given name after the comma in a field a record's quotes or
  // cell marks close ("\"Yurtsever, Elif\";").
  if (persons::is_tr_active() && !(comma && (caps_first || (cell && known_given(givens[0])))))
    return m.str();
  if (_blocked_as_name(givens[0])) return m.str();
  if (givens.size() > 1 && !known_given(givens[1]) &&
      !_run_token_ok(_is_caps_name_token(givens[1]) ? core::capitalize(givens[1]) : givens[1], false))
    return m.str();
  std::size_t real_words = 0;
  std::size_t name_words = 0;
  bool caps_surname = false;
  for (const Text& w : surnames) {
    if (is_listed_particle(w)) continue;
    if (!_is_caps_name_token(w) && !_run_token_ok(w)) return m.str();
    if (lexicon::STOPWORDS().count(core::lower(w)) || is_greeting_word(core::lower(w))) return m.str();
    caps_surname = caps_surname || _is_caps_name_token(w);
    ++real_words;
    if (listed_surname_word_ok(w)) ++name_words;
  }
  // One word of a longer surname may be an ordinary word ("SAINZ DE LA
  // MAZA"); a surname of ordinary words alone is no person, unless a known
  // given name follows after the comma ("Schwalbe, Detlef").
  if (real_words == 0 || (name_words == 0 && !(comma && known_given(givens[0])))) return m.str();
  // A list of persons ("Attendees: Laura Mendel, Kwame Asante, Piotr
  // Zielinski", "presents : Lucie, Karim B., Hervé") is no list form: a given
  // name stands first, or a further name follows after a comma.
  if (comma && known_first(surnames.front()) && !lexicon::is_common_surname(surnames.front())) return m.str();
  if (comma) {
    const View after = m.subject().substr(m.end("ini"));
    const std::size_t at = after.find_first_not_of(U" \t");
    if (at != View::npos && after[at] == U',') {
      const std::size_t next = after.find_first_not_of(U" \t", at + 1);
      if (next != View::npos && core::is_upper_char(after[next])) return m.str();
    }
  }
  // A given name in no lexicon is taken where the record says more: the
  // surname in capitals, an initial after it or a known second given name
  // ("MARCHETTI, Dominique", "Hollis, Bartholomew J.").
  if (!known_given(givens[0])) {
    const std::string lang = lexicon::dictionary_language();
    const bool more = (comma && caps_surname) || m.group("ini").size() > 0 ||
                      (givens.size() > 1 && known_given(givens[1])) || (comma && table_cell(m));
    if (!more || !_run_token_ok(givens[0], false) || (!lang.empty() && lexicon::is_ordinary_word(givens[0], lang)))
      return m.str();
    // A cell that lists a dish, a product or a material before a further
    // item ("Linsensalat, Feta", "Vollkornbrot, Quark") is no record of a
    // person: a compound of ordinary nouns is no surname where nothing but
    // the cell speaks for the given name.
    if (comma && !caps_surname && m.group("ini").empty() &&
        std::any_of(surnames.begin(), surnames.end(), [](const Text& w) { return ordinary_compound_noun(w); }))
      return m.str();
  }
  // Without the comma the capitals carry the surname: a run of known given
  // names in capitals ("ANNA MARIA") is read by the other rows.
  if (!comma && std::all_of(surnames.begin(), surnames.end(), [](const Text& w) { return known_first(w); }))
    return m.str();
  // Without a label or cell mark before it, the value is a table cell only
  // where a cell mark or the closing quote follows ("Pichlmayr, Hermine|",
  // "\"Whitfield, Corinne\","): a line "Viele Grüße, Anna" is no record.
  // A surname in capitals before a known given name needs no mark.
  if (comma && !cell && !column && !item && !caps_first) return m.str();
  const View surface = m.subject().substr(start, end - start);
  // The value is recorded as written, so that its restore gives it back whole.
  const Text value = ctx.replace_or_reuse(surface, step.category, args_with(pos_of(start), 0.9));
  return match_before(m, start) + value + match_after(m, end);
}

namespace {
// What marks an initial and surname inside a line as a person's name: a word
// of agency before it ("by", "with", "signed", "par", "avec"), a role or
// grade of staff ("line manager G. Fairbairn", "infirmière C. Morel") or a
// grade written in capitals ("RN T. Mbeki-Lowe", "BMS K. Lindqvist").
bool staff_or_agent_before(View text, std::size_t start) {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?:(?<!\w)(?i:by|with|from|cc|attn|signed|per|par|avec|chez|)~"
          UR"~(manager|supervisor|nurse|doctor|consultant|registrar|midwife|therapist|physio|technician|officer|clerk|)~"
          UR"~(adviser|advisor|agent|assistant|secretary|director|partner|solicitor|paralegal|caseworker|counsellor|)~"
          UR"~(handler|adjuster|assessor|inspector|engineer|pharmacist|dentist|surgeon|)~"
          UR"~(infirmier|infirmière|kiné|kinésithérapeute|gestionnaire|conseiller|conseillère|technicien|technicienne|)~"
          UR"~(assistante|secrétaire|directeur|directrice|responsable|chef|expert|experte|notaire|avocat|avocate|)~"
          UR"~(pharmacien|pharmacienne|sage-femme|médecin|chirurgien|interne)|(?<![\w.])[A-Z]{2,4}[0-9]?))~"
          UR"~([ \t]*:?[ \t]*\Z)~"));
  std::size_t from = start;
  while (from > 0 && start - from < 40 && text[from - 1] != U'\n') --from;
  return re->search(text.substr(from, start - from)).has_value();
}
}  // namespace

namespace {
// Whether a closing greeting stands right before `start` on its line ("Gruß
// B. Lorenz", "Cheers, J. Moss", "Saludos, M. Ruiz"): the writer signs with
// the initial and the surname.
bool closing_before(View text, std::size_t start) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?i:(?:viele|liebe|beste|freundliche|herzliche|schöne)[ \t]+)?(?i:grüße|grüsse|gruß|gruss|lg|vg|mfg|)~"
      UR"~(cheers|thanks|regards|best|cordialement|bises|amitiés|saludos|un[ \t]+saludo|gracias|merci|danke)[ \t]*[,!.]?[ \t]*\Z)~"));
  std::size_t from = start;
  while (from > 0 && start - from < 40 && text[from - 1] != U'\n') --from;
  return re->search(text.substr(from, start - from)).has_value();
}

// Whether `start` opens an item of a bulleted list ("- Ö. Karaca (Mitgl.-Nr.
// 0412)", "• K. Brandt"): only blanks and one bullet stand before it on its
// line. A listed surname there is a person of the list; an outline's
// heading ("- A. Einleitung") holds an ordinary word.
bool list_item_start(View text, std::size_t start) {
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  if (i == start || i == 0) return false;
  const char32_t bullet = text[i - 1];
  if (bullet != U'-' && bullet != U'\u2022' && bullet != U'*' && bullet != U'\u2013') return false;
  --i;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  return i == 0 || text[i - 1] == U'\n';
}
}  // namespace

// A surname after the initial of the given name where the text marks a
// person (INITIAL_SURNAME): the initial belongs to the value. The surname
// must pass as a name and be no ordinary word of the text's language unless
// it is a common surname or a name of this call, so that an outline heading
// ("A. Einleitung", "B. Background") stays.
Text _h_initial_surname(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool bare = m.matched("bare");
  if (persons::is_tr_active() || (!bare && !m.matched("name"))) return m.str();
  const char* group = bare ? "bare" : "name";
  const View name = m.group(group);
  // "A. Whitfield" at the start of an answer of a transcript is the label
  // and a name: the name alone is the value.
  const bool turn_label = transcript_labels::is_turn_label(m.subject(), m.start(group));
  if (turn_label && name.find(U'.') != name.rfind(U'.')) return m.str();
  // The surname follows the last of the initials, dotted or not.
  const bool undotted = name.find(U'.') == View::npos;
  const std::size_t dot = undotted ? name.find_last_of(U" \t") : name.rfind(U'.');
  Text surname = core::strip(name.substr(dot + 1));
  const Text written_surname = surname;
  // An Irish surname's lead ("Mac Giolla", "Ní Bhriain") stays in the
  // value; the word after it is the one that must pass as a name.
  if (const std::size_t blank = surname.find(U' '); blank != Text::npos) {
    const auto& leads = patterns::IRISH_PATRONYMIC_LEADS();
    if (undotted || std::find(leads.begin(), leads.end(), surname.substr(0, blank)) == leads.end()) return m.str();
    surname = core::strip(surname.substr(blank + 1));
  }
  const Text low = core::lower(surname);
  if (lexicon::STOPWORDS().count(low) || is_greeting_word(low) || !_run_token_ok(surname)) return m.str();
  // Initials without dots say less: the surname is no ordinary word of the
  // text's language or of English unless it is a common surname ("R
  // Foundation").
  if (undotted && !lexicon::is_common_surname(surname) &&
      (lexicon::is_ordinary_word(surname, "en") || lexicon::is_ordinary_word(surname, lexicon::dictionary_language())))
    return m.str();
  if (bare && !is_call_name_part(ctx, surname) && !staff_or_agent_before(m.subject(), m.start(group)) &&
      !closing_before(m.subject(), m.start(group)) &&
      !(list_item_start(m.subject(), m.start(group)) &&
        (lexicon::is_common_surname(surname) || lexicon::is_tr_surname(surname))))
    return m.str();
  for (const Text& part : core::split(surname, U"-")) {
    if (part.empty()) return m.str();
    const std::string lang = lexicon::dictionary_language();
    if (!name_evidence(part, ctx) && !lexicon::is_common_surname(part) && !lang.empty() &&
        lexicon::is_ordinary_word(part, lang))
      return m.str();
  }
  if (turn_label) {
    const std::size_t at = m.start(group) + name.size() - written_surname.size();
    ReplaceArgs a = args_with(pos_of(at), 0.85);
    a.surname_only = true;
    return match_before(m, at) + ctx.replace_or_reuse(written_surname, step.category, a) +
           match_after(m, m.end(group));
  }
  ReplaceArgs a = args_with(pos_of(m.start(group)), 0.85);
  a.surname_only = true;
  return match_before(m, m.start(group)) + ctx.replace_or_reuse(name, step.category, a) +
         match_after(m, m.end(group));
}

// Both given names must be known ones and the surname a name word that is no
// known given name and no ordinary word of the language (COUPLE_SHARED_SURNAME).
Text _h_couple_shared_surname(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (persons::is_tr_active() || !m.matched("couple")) return m.str();
  const View g1 = m.group("g1");
  const View g2 = m.group("g2");
  const View sur = m.group("sur");
  // A given name of either list counts: German text names Turkish couples
  // too ("Ahmet und Zeynep ...").
  const auto given = [](View w) { return known_first(w) || lexicon::is_tr_first_name(w); };
  if (!given(g1) || !given(g2) || known_first(sur)) return m.str();
  if (_blocked_as_name(g1) || _blocked_as_name(g2) || !_run_token_ok(sur)) return m.str();
  const std::string lang = lexicon::dictionary_language();
  for (const Text& part : core::split(sur, U"-"))
    if (part.empty() || (!lexicon::is_common_surname(part) && !lang.empty() && lexicon::is_ordinary_word(part, lang)))
      return m.str();
  // Two persons: the first given name alone and the second person's full
  // name, each with a surrogate of its own shape, so that the answer's
  // mention of either restores to that person.
  const View subject = m.subject();
  const Text first = ctx.replace_or_reuse(g1, step.category, args_with(pos_of(m.start("g1")), 0.9));
  const Text second = ctx.replace_or_reuse(subject.substr(m.start("g2"), m.end("sur") - m.start("g2")), step.category,
                                           args_with(pos_of(m.start("g2")), 0.9));
  return match_before(m, m.start("g1")) + first + Text(subject.substr(m.end("g1"), m.start("g2") - m.end("g1"))) +
         second + match_after(m, m.end("sur"));
}

namespace {
// Whether a capitalised Spanish word is the plural of an ordinary word of the
// language ("Condiciones", "Consejos", "Ciudades"): the word list holds the
// singular only. A plural opens a heading or an institution's name, never a
// given name ("Dolores", "Mercedes" are known first names and never asked).
bool es_plural_of_ordinary_word(View word) {
  const Text low = core::lower(word);
  if (low.size() < 5 || low.back() != U's') return false;
  std::vector<Text> singulars = {low.substr(0, low.size() - 1)};
  if (low.size() > 5 && low[low.size() - 2] == U'e') {
    const Text stem = low.substr(0, low.size() - 2);  // ciudad|es
    singulars.push_back(stem);
    if (stem.back() == U'c') singulars.push_back(stem.substr(0, stem.size() - 1) + U"z");  // luc|es
    // The stressed last vowel of the singular loses its accent in the
    // plural: condición → condiciones, alemán → alemanes, inglés → ingleses.
    static const std::pair<char32_t, char32_t> accents[] = {{U'a', U'á'}, {U'e', U'é'}, {U'i', U'í'}, {U'o', U'ó'}, {U'u', U'ú'}};
    if (stem.size() >= 2)
      for (const auto& [plain, accented] : accents)
        if (stem[stem.size() - 2] == plain) {
          Text s = stem;
          s[s.size() - 2] = accented;
          singulars.push_back(s);
        }
  }
  for (const Text& s : singulars)
    if (lexicon::is_ordinary_word(s, "es")) return true;
  return false;
}

// A Spanish article standing where a surname would ("Parada de El Escorial",
// "Consejos de La Rioja"): the words name a place.
bool es_article_word(View word) {
  const Text low = core::lower(word);
  return low == U"el" || low == U"la" || low == U"los" || low == U"las";
}
}  // namespace

namespace {
bool es_all_caps(View word) {
  bool letter = false;
  for (char32_t c : word) {
    if (core::is_lower_char(c)) return false;
    if (core::is_upper_char(c)) letter = true;
  }
  return letter;
}

// A Spanish office or the body it serves, in any of its parts ("Magistrado-Juez
// del Juzgado de Primera Instancia", "Notario del Ilustre Colegio", "Comité de
// Ética", "Museo de ..."): the words name a role or an institution, not a
// person.
bool es_office_word(View word) {
  static const std::unordered_set<Text> words = {
      // offices of courts, notaries and registries
      U"juez", U"jueza", U"magistrado", U"magistrada", U"notario", U"notaria", U"procurador", U"procuradora",
      U"letrado", U"letrada", U"abogado", U"abogada", U"fiscal", U"secretario", U"secretaria", U"perito", U"perita",
      U"registrador", U"registradora", U"ponente", U"presidente", U"presidenta",
      // the bodies they serve
      U"juzgado", U"tribunal", U"audiencia", U"instancia", U"registro", U"colegio", U"sección", U"fiscalía",
      U"ministerio", U"ayuntamiento", U"consejería", U"delegación",
      // institutions a name of their own follows
      U"comité", U"partido", U"museo", U"hospital", U"centro", U"instituto", U"universidad", U"fundación",
      U"asociación", U"escuela", U"consejo", U"consorcio", U"servicio", U"departamento", U"unidad", U"ciclo",
      U"tienda",
      // the state and its administration, its acts and its offices
      U"estado", U"gobierno", U"administración", U"agencia", U"sede", U"oficina", U"dirección", U"subdelegación",
      U"diputación", U"junta", U"cabildo", U"comunidad", U"provincia", U"generalitat", U"hacienda", U"tesorería",
      U"consulado", U"embajada", U"comisaría", U"jefatura", U"policía", U"guardia", U"boletín", U"ley", U"decreto",
      U"presupuestos"};
  std::size_t from = 0;
  while (from <= word.size()) {
    std::size_t to = word.find(U'-', from);
    if (to == View::npos) to = word.size();
    Text part = core::lower(word.substr(from, to - from));
    if (words.count(part)) return true;
    // the plural: "Letrados", "Procuradores", "Tribunales"
    if (part.size() > 3 && part.back() == U's') {
      part.pop_back();
      if (words.count(part)) return true;
      if (part.back() == U'e') {
        part.pop_back();
        if (words.count(part)) return true;
      }
    }
    from = to + 1;
  }
  return false;
}

// The words of a Spanish full name are sound: no surname is an ordinary
// word or an article, the given names are no blocked word or stop word,
// and no word names an office.
bool es_name_words_ok(const std::vector<View>& given, View sur1, View sur2, bool evidence) {
  // A form of address of two or more letters inside the words ("Dear Ms
  // Arriaga" of an English greeting in a Spanish mail) begins the name after
  // it: the words before it are no given name.
  const auto address_word = [](View w) {
    std::size_t n = w.size();
    while (n > 0 && w[n - 1] == U'.') --n;
    return n >= 2 && patterns::is_salutation_word(w);
  };
  for (View s : {sur1, sur2}) {
    for (const Text& w : core::split(s))
      if (es_office_word(w) || address_word(w)) return false;
    const Text final_word = _split_particle_surname(s).second;
    if (_surname_blocked(final_word, evidence) || es_article_word(final_word)) return false;
  }
  for (View g : given) {
    for (const Text& w : core::split(g))
      if (es_office_word(w) || address_word(w)) return false;
    if (_blocked_as_name(g) || lexicon::STOPWORDS_ES().count(core::lower(g))) return false;
  }
  return true;
}
}  // namespace

bool _es_office_word(View word) { return es_office_word(word); }

Text _h_es_double_surname(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (lexicon::active_country() != "ES" || !has(m, 5)) return m.str();
  const bool salutation = has(m, 1);
  const View given = m.group(2);
  // Capitals only after a salutation: a heading in capitals ("JUZGADO DE
  // PRIMERA INSTANCIA") is no name.
  if (!salutation)
    for (std::size_t g : {2u, 3u, 4u, 5u})
      if (has(m, g) && es_all_caps(m.group(g))) return m.str();
  // A public office named with its country or body before or after the
  // name ("el presidente turco ...") makes a public figure, as in the other
  // full-name rows; a salutation addresses a person.
  if (!salutation && names_a_work_or_institution(m.subject(), m.start(2), m.end(5), ctx)) return m.str();
  // A unit of a hospital or an office among the words names a place of
  // work or a training ("el FP de Laboratorio Clínico"), no person.
  for (std::size_t g : {2u, 3u, 4u, 5u})
    if (has(m, g))
      for (const Text& w : core::split(m.group(g)))
        if (person_spans::names_no_one(w)) return m.str();
  const bool evidence = known_first(given) || (salutation && es_all_caps(given));
  const std::size_t at = m.start();
  const auto value_up_to = [&](std::size_t end) { return core::collapse_whitespace(m.subject().substr(at, end - at)); };
  const auto take = [&](std::size_t end) {
    return ctx.replace_or_reuse(value_up_to(end), step.category, ReplaceArgs{}) + Text(m.subject().substr(end, m.end() - end));
  };
  // A second given name without a particle must be a known given name
  // ("María José", "MARÍA JOSÉ"); else the four words are a name and the
  // word after it ("Sr. Anselmo Quiroga Beltrán Abogado").
  const bool second_given_known = has(m, 3) && m.group(3).find(U' ') == View::npos &&
                                  known_first(es_all_caps(m.group(3)) ? core::capitalize(m.group(3)) : Text(m.group(3)));
  // A listed surname as the last of the four words ("Ana Belén Collado
  // Ortiz") closes a name of two given names and two surnames, the second
  // given name listed or not.
  const bool last_listed_surname = has(m, 3) && m.group(3).find(U' ') == View::npos && !es_all_caps(m.group(5)) &&
                                   lexicon::is_common_surname(_split_particle_surname(m.group(5)).second);
  const bool second_given_ok =
      !has(m, 3) || m.group(3).find(U' ') != View::npos || second_given_known || last_listed_surname;
  if (!second_given_ok ||
      !es_name_words_ok(has(m, 3) ? std::vector<View>{given, m.group(3)} : std::vector<View>{given}, m.group(4), m.group(5),
                        evidence)) {
    // A second given name read too eagerly: the three words before the last
    // may be the name ("Sr. Anselmo Quiroga Beltrán Abogado").
    if (!has(m, 3) || m.group(3).find(U' ') != View::npos) return m.str();
    if (!es_name_words_ok({given}, m.group(3), m.group(4), evidence)) return m.str();
    if (!salutation && !evidence &&
        (weak_word_declines(m.subject(), m.start(2), given, ctx) || es_plural_of_ordinary_word(given)))
      return m.str();
    return take(m.end(4));
  }
  // Without a salutation, an ordinary word that is no known first name opens
  // an institution's name, not a person's ("Hospital Comarcal del Bierzo",
  // "Servicio de Medicina Interna"), and so does its plural ("Condiciones de
  // la Cuenta Online").
  if (!salutation && !evidence &&
      (weak_word_declines(m.subject(), m.start(2), given, ctx) || es_plural_of_ordinary_word(given)))
    return m.str();
  return take(m.end(5));
}

namespace {
// The words that link the parts of a multi-part name, in small letters: a
// particle that names a descent ("bin", "ibn", "bint") links name words only,
// one that also means "of" or "from" ("de", "da", "van") may name a place.
bool descent_link(View w) { return w == U"bin" || w == U"bint" || w == U"ibn"; }
bool joining_link(View w) { return w == U"e" || w == U"y" || w == U"i"; }
bool place_link(View w) {
  static const std::unordered_set<Text> words = {U"von", U"van", U"vom", U"del", U"della", U"de", U"di", U"das", U"da",
                                                  U"dos", U"do", U"du", U"ter", U"ten", U"der", U"den", U"la", U"las",
                                                  U"los"};
  return words.count(Text(w)) != 0;
}
}  // namespace

// A multi-part name goes on after the word of its first particle ("da Costa
// e Silva", "del Carmen Soriano Peris", "bin Khalid Al-Farsi"): the shorter
// rows read it cut short or as two persons. Without a title the first word
// must be a known given name (or a name of this call); every name word must
// pass as a name, name no office and be no ordinary word of the text's
// language; after "de", "da" or "van" (which also mean "of") the name must
// go on past the particle's word, so that "Herr Weber von Bosch" and "Ana
// Pérez de Madrid" are left to the other rows. A "y" or "e" joins the last
// surname only, never a second person with a given name ("Luis de Vega y
// María ...").
Text _h_particle_linked_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (persons::is_tr_active() || !m.matched("name")) return m.str();
  const bool titled = m.matched("title");
  std::vector<View> words;
  std::vector<std::size_t> starts;  // offsets of the words in the subject
  const View name = m.group("name");
  core::for_each_word(name, [&](std::size_t a, std::size_t b) {
    words.push_back(name.substr(a, b - a));
    starts.push_back(m.start("name") + a);
  });
  std::size_t first_link = words.size();
  for (std::size_t i = 0; i < words.size(); ++i)
    if (descent_link(words[i]) || place_link(words[i])) {
      first_link = i;
      break;
    }
  if (first_link == words.size()) return m.str();
  // Without a title the name begins at its first known given name: the
  // capitalised words before it are no part of it ("Mandant Mohammed bin
  // ...", "Nachlass Ana Luísa da ...").
  std::size_t from = 0;
  if (!titled) {
    while (from < first_link && !name_evidence(words[from], ctx)) ++from;
    if (from == first_link) return m.str();
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(from));
    first_link -= from;
  }
  const std::size_t value_start = titled ? m.start() : starts[from];
  const bool descent = descent_link(words[first_link]);
  std::vector<View> name_words;
  bool after_first_word = false;  // a name word stands past the first particle's word
  std::size_t seen_after_link = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const View w = words[i];
    if (descent_link(w) || place_link(w) || joining_link(w)) continue;
    name_words.push_back(w);
    if (i > first_link && ++seen_after_link > 1) after_first_word = true;
  }
  if (name_words.empty()) return m.str();
  if (!titled && first_link == 0) return m.str();
  if (!descent && !after_first_word) return m.str();
  if (name_words.size() < (titled ? 2u : 3u)) return m.str();
  // The word after "y" or "e" is a surname, no given name of a second person.
  if (words.size() >= 2 && joining_link(words[words.size() - 2]) && known_first(words.back()) &&
      !lexicon::is_common_surname(words.back()))
    return m.str();
  const std::string lang = lexicon::dictionary_language();
  for (View w : name_words) {
    if (!_run_token_ok(w, true) || es_office_word(w) || lexicon::is_role_title(w)) return m.str();
    if (known_first(w) || lexicon::is_common_surname(w) || is_call_name_part(ctx, w)) continue;
    for (const Text& part : core::split(w, U"-"))
      if (!part.empty() && !lang.empty() && _is_ordinary_word(part, lang)) return m.str();
  }
  if (names_a_work_or_institution(m.subject(), m.start("name"), m.end("name"), ctx)) return m.str();
  const Text value = core::collapse_whitespace(m.subject().substr(value_start, m.end() - value_start));
  return match_before(m, value_start) + ctx.replace_or_reuse(value, step.category, ReplaceArgs{});
}

// ---- untitled names --------------------------------------------------------------------------

namespace {
// A middle name or a plain surname of a three-word English or French name:
// a word that passes as a name and is a listed given name, a name of this
// call, a common surname or no ordinary word of the text's language
// ("Owen", "Iyer", "Boukhris" pass; "Street", "Trust", "Centre", "Santé" do
// not).
bool plain_name_word_ok(View word, const PipelineContext& ctx, const std::string& lang) {
  if (_blocked_as_name(word) || !_run_token_ok(word, true)) return false;
  if (name_evidence(word, ctx) || lexicon::is_common_surname(word)) return true;
  for (const Text& part : core::split(word, U"-"))
    if (part.empty() || _is_ordinary_word(part, lang)) return false;
  return true;
}
}  // namespace

Text _h_given2_particle_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 3)) return m.str();
  if (names_a_work_or_institution(m.subject(), m.start(1), m.end(3), ctx)) return m.str();
  const View g1 = m.group(1), g2 = m.group(2), sur = m.group(3);
  // Without a particle, three capitalised words are one person in English
  // or French text when the first is a known given name (or a name of this
  // call) and the middle name and the surname pass as names: given name,
  // middle name and surname (or given name and two surnames, "Mohamed Amine
  // Boukhris", "Rodrigo Alcántara Vega") are one value, so that neither the
  // first two words nor the last is left to stand alone. French writes
  // nouns in small letters, so a capitalised word there is a name more often
  // than in German, whose nouns keep this row out.
  if (sur.find(U' ') == View::npos) {
    // In any language, three words the call already took as one person
    // beside a title ("Frau Nguyễn Thị Lan", "Herrn Mohammed Ali Al-Sayed")
    // are that person where the text repeats them bare: read whole, not as
    // a full name of the first two and a third word left over.
    if (!persons::is_tr_active() && is_call_name_part(ctx, g1) && is_call_name_part(ctx, g2) &&
        is_call_name_part(ctx, sur)) {
      const Text value = Text(g1) + U" " + Text(g2) + U" " + Text(sur);
      if (ctx.known_person_words(value)) return ctx.replace_or_reuse(value, step.category, ReplaceArgs{});
    }
    // The language test knows German and English only; in France a text
    // that is not English is read as French.
    std::string lang = lexicon::active_text_language();
    if (lang != "en" && lexicon::active_country() == "FR") lang = "fr";
    if ((lang != "en" && lang != "fr") || persons::is_tr_active()) return m.str();
    if (_blocked_as_name(g1) || !name_evidence(g1, ctx)) return m.str();
    if (!plain_name_word_ok(g2, ctx, lang) || !plain_name_word_ok(sur, ctx, lang) || _surname_blocked(sur, true))
      return m.str();
    const Text value = Text(g1) + U" " + Text(g2) + U" " + Text(sur);
    return ctx.replace_or_reuse(value, step.category, ReplaceArgs{});
  }
  for (View g : {g1, g2})
    if (_blocked_as_name(g) || !name_evidence(g, ctx)) return m.str();
  const std::string verdict = _particle_surname_ok(g2, _split_particle_surname(sur).second);
  if (verdict == "blocked" || verdict == "verb") return m.str();
  ReplaceArgs a;
  a.confidence = verdict == "flagged" ? 0.65 : 1.0;
  const Text value = Text(g1) + U" " + Text(g2) + U" " + core::collapse_whitespace(sur);
  return ctx.replace_or_reuse(value, step.category, a);
}

namespace {
// Whether a word for a relative or a close person of someone ("Mutter",
// "his fiancée", "sa tante", "su hermana") stands right before `start`,
// with at most a comma between: a narrative names the person it speaks of
// there ("Meine Mutter, Almaz Tesfaye, ..."), so two unknown name words
// after it are a full name even when no list knows them.
bool relation_word_before(View text, std::size_t start) {
  static const std::unordered_set<Text> words = {
      // German
      U"mutter", U"vater", U"schwester", U"bruder", U"tochter", U"sohn", U"tante", U"onkel", U"oma", U"opa",
      U"großmutter", U"großvater", U"grossmutter", U"grossvater", U"enkel", U"enkelin", U"nichte", U"neffe",
      U"cousin", U"cousine", U"ehefrau", U"ehemann", U"partner", U"partnerin", U"lebensgefährte",
      U"lebensgefährtin", U"verlobte", U"verlobter", U"stiefvater", U"stiefmutter", U"stiefsohn", U"stieftochter",
      U"schwager", U"schwägerin", U"schwiegermutter", U"schwiegervater", U"schwiegersohn", U"schwiegertochter",
      U"halbbruder", U"halbschwester", U"witwe", U"witwer",
      // English
      U"mother", U"father", U"sister", U"brother", U"daughter", U"son", U"aunt", U"uncle", U"grandmother",
      U"grandfather", U"grandson", U"granddaughter", U"niece", U"nephew", U"cousin", U"wife", U"husband",
      U"fiancée", U"fiancé", U"fiancee", U"fiance", U"stepfather", U"stepmother", U"stepson", U"stepdaughter",
      U"half-brother", U"half-sister", U"brother-in-law", U"sister-in-law", U"mother-in-law", U"father-in-law",
      U"son-in-law", U"daughter-in-law", U"girlfriend", U"boyfriend", U"widow", U"widower",
      // French
      U"mère", U"père", U"sœur", U"soeur", U"frère", U"fille", U"fils", U"tante", U"oncle", U"grand-mère",
      U"grand-père", U"petit-fils", U"petite-fille", U"nièce", U"neveu", U"épouse", U"époux", U"mari",
      U"compagne", U"compagnon", U"conjoint", U"conjointe", U"fiancée", U"beau-père", U"belle-mère",
      U"beau-frère", U"belle-sœur", U"belle-soeur", U"veuve", U"veuf", U"demi-frère", U"demi-sœur",
      // Spanish
      U"madre", U"padre", U"hermana", U"hermano", U"hija", U"hijo", U"tía", U"tío", U"abuela", U"abuelo",
      U"nieta", U"nieto", U"sobrina", U"sobrino", U"prima", U"primo", U"esposa", U"esposo", U"marido",
      U"pareja", U"novia", U"novio", U"suegra", U"suegro", U"cuñada", U"cuñado", U"viuda", U"viudo",
      U"padrastro", U"madrastra", U"hermanastra", U"hermanastro"};
  std::size_t e = start;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e > 0 && text[e - 1] == U',') --e;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  std::size_t b = e;
  while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'-')) --b;
  if (b == e) return false;
  return words.count(core::lower(text.substr(b, e - b))) > 0;
}
}  // namespace

namespace {
// A double surname after a known given name whose second part is a common
// surname that is also a role or a noun ("Ines Karstedt-Meister", "Jan
// Lindqvist-Koch"): the first part is a name no list blocks, so the whole is
// the person's surname, not a trade ("Kfz-Meister" has no name before the
// hyphen).
bool double_surname_after_given(View surname, bool first_known) {
  if (!first_known) return false;
  const std::size_t dash = surname.find(U'-');
  if (dash == View::npos || dash < 4 || surname.find(U'-', dash + 1) != View::npos) return false;
  const View head = surname.substr(0, dash), tail = surname.substr(dash + 1);
  if (tail.size() < 3 || !lexicon::is_common_surname(tail)) return false;
  if (_surname_blocked(head, false)) return false;
  const std::string lang = lexicon::dictionary_language();
  return lang.empty() || !_is_ordinary_word(head, lang);
}
}  // namespace

Text _h_full_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 3)) return m.str();
  const View text = m.subject();
  const View first = m.group(1);
  const View surname = m.group(3);
  if (_is_brand_pair(first, surname) || _is_compass_word(first)) return m.str();
  if (vehicle_make_before(text, m.start(1))) return m.str();  // "Mazda CX-5 Carolina Ed." is a car
  if (in_model_column(text, m.start(1))) return m.str();      // "Julia Mini" under "Artikel"
  if (names_a_work_or_institution(text, m.start(1), has(m, 4) ? m.end(4) : m.end(3), ctx)) return m.str();
  if (persons::is_tr_active())
    if (auto tr = _tr_full_name(m, step, ctx)) return *tr;
  // The surname's last word, after any particles (as _split_particle_surname).
  const std::size_t cut = surname.rfind(U' ');
  const bool particles = cut != View::npos;
  const View final_word = particles ? surname.substr(cut + 1) : surname;
  const bool first_known = known_first(first);
  if (_surname_blocked(final_word, first_known) && !double_surname_after_given(final_word, first_known)) {
    reject(ctx, final_word);
    return m.str();
  }
  const bool first_blocked = _blocked_as_name(first);
  const bool relation = relation_word_before(text, m.start(1));
  const std::size_t sur_end = has(m, 4) ? m.end(4) : m.end(3);
  // A notice, a newsletter or a letter that presents a person right there:
  // a wish or a thanks addressed to someone, a sponsor, a contact, an
  // office of a club, or the signature under a closing. Or a surname the
  // text already names alone, in capitals too ("ASHWORTH (née Kemp) ...
  // Sue Ashworth"): the word before it is that relative's given name.
  // There the surname must be no ordinary word of the text's language
  // unless it is a common surname too: an office signs a letter as well
  // ("Yours sincerely,\nRevenue Commissioners").
  const auto surname_word = [&] {
    const std::string lang = lexicon::dictionary_language();
    return lexicon::is_common_surname(final_word) || lang.empty() || !lexicon::is_ordinary_word(final_word, lang);
  };
  // Before a surname the text names, an ordinary word is no given name: a
  // firm's word ("Asador Cifuentes") or a greeting ("Hi Ramona").
  const auto ordinary_first = [&] {
    const std::string lang = lexicon::dictionary_language();
    return !lang.empty() && lexicon::is_ordinary_word(first, lang);
  };
  const bool presented =
      !first_blocked &&
      (((notices::person_cue_before(text, m.start(1)) ||
         notices::signature_after_closing(text, m.start(1), sur_end)) &&
        surname_word()) ||
       (!particles && !known_first(final_word) && !is_greeting_word(core::lower(first)) &&
        (is_call_name_part(ctx, final_word) || is_call_name_part(ctx, core::upper(final_word))) &&
        !ordinary_first()));
  // An unblocked first word without evidence declines before any value is
  // put together, unless a word for a relative names the person right
  // before it or the text presents a person there.
  if (!first_blocked && !first_known && !is_call_name_part(ctx, first) && !relation && !presented) return m.str();
  // A middle initial belongs to the name: it is replaced with it, never left
  // standing as a real initial in the text. Put together only once the
  // match is kept.
  const std::size_t value_start = has(m, 2) ? m.start(2) : m.start(3);
  auto value_after_first = [&] {
    const Text surname_full(text.substr(m.start(3), sur_end - m.start(3)));
    return has(m, 2) ? m.str(2) + U" " + surname_full : surname_full;
  };

  // A known given name that is also an ordinary word ("Rose", "Olive")
  // after a word for a relative, before a surname no list blocks, is the
  // person's given name.
  const bool relation_given = first_blocked && relation && first_known && !_blocked_as_name(final_word);
  if (first_blocked && !relation_given) {
    if (!particles && lexicon::is_abbreviation_use(surname, text, m.end(3))) return m.str();
    bool next_counts = false;
    if (auto nx = next_word_re().match(text_after(text, m.end(), 80))) next_counts = !_blocked_as_name(nx->group(1));
    const bool role = lexicon::is_role_title(first);
    if (next_counts && (role || known_first(final_word))) return m.str();
    // After an article or another non-name word, a single ordinary word is
    // a noun ("Der Wolf kam"); after a role word it may be a surname.
    if (!role && weak_word_declines(text, m.start(3), final_word, ctx)) return m.str();
    if (role && field_of_work(text, m.start(3), final_word, ctx)) return m.str();
    double confidence = 0;
    if (role && !_blocked_as_name(final_word)) {
      confidence = 0.75;
    } else if (name_evidence(final_word, ctx)) {
      confidence = 0.65;
    } else {
      return m.str();
    }
    const Text marker =
        ctx.replace_or_reuse(value_after_first(), step.category, args_with(pos_of(value_start), confidence));
    return Text(first) + U" " + marker + match_after(m, sur_end);
  }
  const Text value = Text(first) + U" " + value_after_first();
  return match_before(m, m.start(1)) + ctx.replace_or_reuse(value, step.category, ReplaceArgs{}) +
         match_after(m, sur_end);
}

namespace {
// Whether the given name at `start` opens the name of a street, a square, a
// school, a venue or a town named after a person ("avenue Jean-Jaurès",
// "gymnase Pierre-de-Coubertin", "Saint-Quentin-Fallavier", "calle Alfonso
// XII", "St Mary's"): the word right before it is a street or venue word, or
// a saint's title glued on with a hyphen or standing before it.
bool named_place_before(View text, std::size_t start) {
  static const std::unordered_set<Text> venues = {
      // French
      U"rue", U"avenue", U"av.", U"bd", U"boulevard", U"place", U"allée", U"quai", U"impasse", U"chemin",
      U"cours", U"square", U"passage", U"gymnase", U"stade", U"collège", U"lycée", U"école", U"hôpital",
      U"salle", U"parc", U"pont", U"piscine", U"médiathèque", U"bibliothèque", U"résidence", U"cité", U"station",
      U"clos", U"hameau", U"domaine", U"lotissement", U"villa",
      // Spanish
      U"calle", U"c/", U"avenida", U"avda.", U"plaza", U"paseo", U"glorieta", U"ronda", U"colegio", U"instituto",
      U"ies", U"ceip", U"estadio", U"polideportivo", U"parque", U"puente", U"estación", U"hospital", U"teatro",
      // English; a compass word names a region or a state ("South Carolina")
      U"fort", U"lake", U"mount", U"port", U"north", U"south", U"east", U"west"};
  static const std::unordered_set<Text> saints = {U"saint", U"sainte", U"st", U"st.", U"ste", U"ste.", U"san",
                                                  U"sant", U"santa", U"santo", U"são", U"sankt"};
  // Small words that may stand between the venue word and the name ("calle
  // del Carmen", "place de la Libération").
  static const std::unordered_set<Text> links = {U"de", U"del", U"la", U"le", U"du", U"des"};
  std::size_t e = start;
  const bool glued = e > 0 && text[e - 1] == U'-';
  if (glued) --e;
  for (int words = 0; words < 3; ++words) {
    if (!glued || words > 0) {
      const std::size_t end = e;
      while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\u00A0')) --e;
      if (e == end) return false;
    }
    std::size_t b = e;
    while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'.' || text[b - 1] == U'/')) --b;
    if (b == e) return false;
    const Text word = core::lower(text.substr(b, e - b));
    if (words == 0 && saints.count(word)) return true;
    if (glued) return false;
    // French writes "c/" for "contre" between the parties of a case ("ASL
    // du Pin Vert c/ Estrade"): the name after it is a party's, no street's.
    if (word == U"c/" && lexicon::dictionary_language() == "fr") return false;
    if (venues.count(word)) return true;
    if (!links.count(word)) return false;
    e = b;
  }
  return false;
}
}  // namespace

namespace {
// A given name in capitals that names a character or forms part of a word
// in capitals: in a row of a character-code table ("214 140 8C Œ LETRA
// MAYÚSCULA ETHEL", "ARMÉNIENNE KIM"), or glued by a hyphen to an ordinary
// word of the language ("REGISTERED-TRADE-MARK-ZEICHEN"). A name in capitals
// elsewhere ("DNI de CARMEN") keeps its reading. A short one right before
// an identifier's number is its label.
bool capitals_code_word(View text, std::size_t start, std::size_t end) {
  const View word = text.substr(start, end - start);
  std::size_t letters = 0;
  for (const char32_t c : word) {
    if (core::is_lower_char(c)) return false;
    if (core::is_upper_char(c)) ++letters;
  }
  if (letters < 2) return false;
  const std::string lang = lexicon::dictionary_language();
  const auto ordinary = [&](View w) {
    return !lang.empty() && w.size() >= 2 && lexicon::is_ordinary_word(core::capitalize(core::lower(w)), lang);
  };
  if (start > 0 && text[start - 1] == U'-') {
    std::size_t a = start - 1;
    while (a > 0 && core::is_alpha(text[a - 1])) --a;
    if (ordinary(text.substr(a, start - 1 - a))) return true;
  }
  if (end < text.size() && text[end] == U'-') {
    std::size_t d = end + 1;
    while (d < text.size() && core::is_alpha(text[d])) ++d;
    if (ordinary(text.substr(end + 1, d - end - 1))) return true;
  }
  // A short word in capitals right before an identifier's number the call
  // has taken (a colon or "#" between at most) is that number's label: "INE
  // : <number>", "ULN <number>".
  if (letters <= 5) {
    static const core::Regex& number_after = core::Regex::pinned(
        UR"~(\A[ \t]*[:#]?[ \t]*__KQ_(?:PERSNR|BEWNR|AZ|KUNDNR|KREDITNR|VORGNR|MANDREF|VERSNR|PATNR)_\d+__)~");
    if (number_after.search(text.substr(end, std::min<std::size_t>(text.size() - end, 40)))) return true;
  }
  // The words before it on its line, up to eight: one of them begins a
  // character-table row.
  std::size_t i = start;
  for (int words = 0; words < 8 && i > 0; ++words) {
    while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
    if (i == 0 || text[i - 1] == U'\n') break;
    const std::size_t we = i;
    while (i > 0 && !core::is_space(text[i - 1])) --i;
    if (core::is_digit(text[i]) && code_table_row(text, i, we)) return true;
  }
  return false;
}

// A given name used as the name of a program, an option or a variable:
// written with a small letter before two capitals ("LiLO"), followed by a
// manual section ("lilo(8)"), after the two hyphens of an option
// ("--max-depth"), or, in a text wholly in small letters, followed by an
// option ("lilo -A") or glued to the punctuation of code ("ssize_t len;",
// "(len <= 0)").
bool program_word(View text, std::size_t start, std::size_t end, const PipelineContext& ctx) {
  const View word = text.substr(start, end - start);
  for (std::size_t i = 0; i + 2 < word.size(); ++i)
    if (core::is_lower_char(word[i]) && core::is_upper_char(word[i + 1]) && core::is_upper_char(word[i + 2]))
      return true;
  if (end + 2 < text.size() && text[end] == U'(' && core::is_digit(text[end + 1]) && text[end + 2] == U')') return true;
  // The first part of a long option ("--max-depth").
  if (start >= 2 && text[start - 1] == U'-' && text[start - 2] == U'-') return true;
  if (!ctx.lower_case_text) return false;
  std::size_t j = end;
  while (j < text.size() && (text[j] == U' ' || text[j] == U'\t')) ++j;
  if (j + 1 < text.size() && text[j] == U'-' && j > end && core::is_alpha(text[j + 1])) return true;
  if (j < text.size() && View(U";)=<>[{").find(text[j]) != View::npos) return true;
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  return i > 0 && View(U"(*&[").find(text[i - 1]) != View::npos;
}

// A word of three or four letters that begins a month name of one of the
// date languages ("JAN", "SEPT", "MAI"): the way statements and lists
// abbreviate a month.
bool month_abbreviation(View word) {
  if (word.size() < 3 || word.size() > 4) return false;
  const Text low = core::lower(word);
  for (const auto lang : MONTH_LANGUAGES)
    for (const auto& name : month_canon(lang))
      if (name.size() >= low.size() && core::lower(name).compare(0, low.size(), low) == 0) return true;
  return false;
}

// The text writes `word` as the month of a date somewhere: glued to or one
// blank from a number on either side ("02 Jan 25", "22JAN", "Jan 2025").
bool written_as_month_in_text(View text, View word) {
  const Text low = core::lower(word);
  auto same = [&](std::size_t at) { return core::lower(text.substr(at, word.size())) == low; };
  auto digit_before = [&](std::size_t at) {
    if (at > 0 && core::is_digit(text[at - 1])) return true;
    return at > 1 && (text[at - 1] == U' ' || text[at - 1] == U'.' || text[at - 1] == U'-') && core::is_digit(text[at - 2]);
  };
  auto digit_after = [&](std::size_t end) {
    if (end < text.size() && core::is_digit(text[end])) return true;
    return end + 1 < text.size() && (text[end] == U' ' || text[end] == U'.' || text[end] == U'-') &&
           core::is_digit(text[end + 1]);
  };
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if ((text[at] != word[0] && text[at] != low[0]) || !same(at)) continue;
    const std::size_t end = at + word.size();
    if (at > 0 && core::is_alpha(text[at - 1])) continue;
    if (end < text.size() && core::is_alpha(text[end])) continue;
    if (digit_before(at) && digit_after(end)) return true;
  }
  return false;
}

// A given name in capitals that is also a month's abbreviation, in a text
// that writes that word as the month of its dates (a bank statement: "02 Jan
// 25 ... RENT JAN FLAT 3"), is the month when nothing after it reads as a
// surname: no surname, or an ordinary word of the text's language.
bool caps_month_not_a_name(View text, View first, View surname) {
  if (!core::isupper(Text(first)) || !month_abbreviation(first)) return false;
  if (!surname.empty()) {
    std::string lang = lexicon::active_text_language();
    if (!_is_ordinary_word(surname, lang) && !_is_ordinary_word(core::lower(surname), lang) &&
        !_is_ordinary_word(core::lower(surname), "en"))
      return false;
  }
  return written_as_month_in_text(text, first);
}

}  // namespace

namespace {
// Whether text[start, end) is a Turkish role word that is also a given name
// ("Veli") between "Sayın"/"Sn." and the marker of a person already found.
bool addressed_role_word(View text, std::size_t start, std::size_t end) {
  if (!lexicon::TR_ROLE_NAME_COLLISIONS().count(lexicon::fold_key(text.substr(start, end - start)))) return false;
  static const auto before = core::Regex::compile(std::u32string_view(UR"~((?i:Sayın|Sn\.)[ \t]+\Z)~"));
  static const auto after = core::Regex::compile(std::u32string_view(UR"~(\A[ \t]+__KQ_P_\d+__)~"));
  const std::size_t from = start > 12 ? start - 12 : 0;
  return before->search(text.substr(from, start - from)).has_value() && after->search(text.substr(end)).has_value();
}
}  // namespace

Text _h_gazetteer_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  if (named_place_compound(m.subject(), m.start(1))) return m.str();
  const View text = m.subject();
  const View first = m.group(1);
  // The search ignores letter case, which lets a dotless "ı" stand for the
  // listed name's "i"; in Turkish they are two letters, and a word that
  // writes "ı" where the name has "i" is another word ("Malın", of the
  // goods, for "Malin"; "Karın", belly, for "Karin"). A name written so in
  // its own list ("Aydın", "Işık") is that name.
  if (first.find(U'\u0131') != View::npos && !lexicon::is_known_first_name(first) && !lexicon::is_tr_first_name(first))
    return m.str();
  // "Sayın Veli <name>": the role word that is also a given name (the
  // pupil's guardian) before the person the address names is the role.
  if (persons::is_tr_active() && addressed_role_word(text, m.start(1), m.end(1))) return m.str();
  const bool with_surname = has(m, 2);
  const View surname = with_surname ? m.group(2) : View();
  // The given name with the hyphenated parts the pattern took after it
  // (Jan-Luc): replacing the listed part alone would leave the rest of the
  // word behind and split one name into two values. A blocked part keeps
  // the listed name alone.
  View given = first;
  {
    const std::size_t stop = with_surname ? m.start(2) : m.end();
    if (stop > m.end(1) && text[m.end(1)] == U'-') {
      const View compound = text.substr(m.start(1), stop - m.start(1));
      const View joined = compound.substr(0, core::rstrip(compound).size());
      bool ok = true;
      for (const Text& part : core::split(joined.substr(first.size()), U"-"))
        if (!part.empty() && _blocked_as_name(part)) ok = false;
      if (ok) given = joined;
    }
  }
  const std::size_t given_end = m.start(1) + given.size();
  // A word in capitals joined by a hyphen to parts in small letters is a
  // compound with a code ("CAN-Frames", "VESA-Norm"): a given name of two
  // parts is written in one letter case ("Jan-Luc", "JAN-LUC").
  if (given.size() > first.size() && core::isupper(Text(first)) && first.size() >= 2 &&
      !core::isupper(Text(given.substr(first.size()))))
    return m.str();

  auto first_alone = [&] {
    if (weak_word_declines(text, m.start(1), given, ctx)) return m.str();
    if (capitals_code_word(text, m.start(1), given_end) || program_word(text, m.start(1), given_end, ctx) ||
        caps_code_in_prose(text, m.start(1), given_end))
      return m.str();
    ReplaceArgs a = args_with(pos_of(m.start(1)), 1.0);
    a.single_word = _beside_keep_marker(text, m.start(1), given_end);
    return match_before(m, m.start(1)) + ctx.replace_or_reuse(given, step.category, a) + match_after(m, given_end);
  };
  // A name wholly in capitals goes on over a third word in capitals in
  // English text and in France ("ANJALI VENKATESH RAO", "AUGUSTINE MAURICE
  // ELLERBY"): given, middle name and surname are one value, so the surname
  // is not left to stand alone. The third word passes the word tests of a
  // capitals surname and is no ordinary word of the language ("ANNA SMITH
  // LIMITED", "JEAN DUPONT AVOCAT" stop at the surname).
  const std::size_t pair_end = [&] {
    if (!has(m, 3) || !_is_caps_name_token(first) || !with_surname || !_is_caps_name_token(surname)) return m.end(2);
    std::string lang = lexicon::active_text_language();
    if (lang != "en" && lexicon::active_country() == "FR") lang = "fr";
    if ((lang != "en" && lang != "fr") || persons::is_tr_active()) return m.end(2);
    const View third = m.group(3);
    const auto binds = caps_gazetteer_binds_surname(first, third);
    if (!binds || !*binds || _blocked_as_name(third) || _is_ordinary_word(third, lang)) return m.end(2);
    return m.end(3);
  }();
  auto pair = [&](double confidence) {
    ReplaceArgs a;
    a.confidence = confidence;
    // A nickname in quotes between the two stays in the value as written.
    const View between = text.substr(given_end, m.start(2) - given_end);
    Text value = between.find_first_of(U"\"“") != View::npos
                     ? Text(text.substr(m.start(1), m.end(2) - m.start(1)))
                     : Text(given) + U" " + core::collapse_whitespace(surname);
    if (pair_end != m.end(2)) value += U" " + Text(m.group(3));
    return match_before(m, m.start(1)) + ctx.replace_or_reuse(value, step.category, a) + match_after(m, pair_end);
  };

  if (with_surname ? _is_brand_pair(first, surname) : _brand_follows(first, text, m.end(1))) return m.str();
  // A name is written in one style: wholly in capitals ("MAX MÜLLER") or
  // with capital initials ("Max Müller"). A given name in capitals before a
  // capitalised word not in capitals ("--bytes=MAX Vergleicht höchstens",
  // "URI Akzeptiert eine ...", "MIN-MAX Nachrichten") is a placeholder or a
  // code before the sentence's next word, in a line of mixed-case prose and
  // without a word that introduces a person before it.
  if (with_surname && first.size() >= 2 && core::isupper(Text(first)) && is_capitalised(surname) &&
      !core::isupper(Text(surname)) && line_in_mixed_case_prose(text, m.start(1)) &&
      !person_cue_before(text, m.start(1)))
    return m.str();
  if (caps_month_not_a_name(ctx.input.empty() ? text : ctx.input, first, surname)) return m.str();
  if (vehicle_make_before(text, m.start(1))) return m.str();  // "Skoda Octavia Combi" is a car
  if (in_model_column(text, m.start(1))) return m.str();      // "Aurora 40" under "Model"
  if (named_place_before(text, m.start(1))) return m.str();
  if (names_a_work_or_institution(text, m.start(1), with_surname ? m.end(2) : given_end, ctx)) return m.str();
  if (!with_surname && (capitals_code_word(text, m.start(1), given_end) ||
                        program_word(text, m.start(1), given_end, ctx) || caps_code_in_prose(text, m.start(1), given_end)))
    return m.str();
  // A given name in capitals that names a character with the word after it
  // ("LETTRE THAÏE SARA OUÉ", "ALIF HAMZA" in a row of a code table) is no
  // person either.
  if (with_surname && capitals_code_word(text, m.start(1), given_end)) return m.str();
  if (persons::is_tr_active())
    if (auto tr = _tr_gazetteer_name(m, step, ctx)) return *tr;
  // A first name in small letters is a name only in a text written wholly
  // in small letters ("nur" is not the name Nur).
  if (core::is_lower_char(first.front()) && !ctx.lower_case_text) return m.str();
  if (lexicon::tr_ascii_out_of_scope(first)) return m.str();
  if (_blocked_as_name(first)) return m.str();
  if (!with_surname) {
    if (given.size() == first.size() && lexicon::is_abbreviation_use(first, text, m.end(1))) return m.str();
    return first_alone();
  }
  if (auto binds = caps_gazetteer_binds_surname(first, surname)) return *binds ? pair(0.65) : first_alone();

  if (surname.find(U' ') != View::npos) {
    const Text final_word = _split_particle_surname(surname).second;
    // A capitals surname after particles passes the same word tests as a
    // bare capitals surname.
    if (auto binds = caps_gazetteer_binds_surname(first, final_word); binds && !*binds) return first_alone();
    const std::string verdict = _particle_surname_ok(first, final_word);
    if (verdict == "ok" || verdict == "flagged") return pair(verdict == "flagged" ? 0.65 : 1.0);
    if (verdict == "verb") verb_reject(ctx, final_word);
    reject(ctx, final_word);
    return first_alone();
  }
  const bool mixed = !surname.empty() && core::is_lower_char(surname.front());
  if (mixed) {
    // A given name that is also an article of the language, before a word
    // in small letters, is that article ("Una expresión", "una shell").
    if (weak_word_declines(text, m.start(1), given, ctx)) return m.str();
    // Lower-case words that never follow a first name as its surname.
    if (lexicon::looks_like_verb_form(surname)) {
      verb_reject(ctx, surname);
      return first_alone();
    }
    if (lexicon::LOWERCASE_NON_SURNAMES().count(core::lower(surname))) return first_alone();
    // Spanish writes surnames with a capital; in a text that is not written
    // wholly in small letters, a word in small letters after a given name is
    // a verb or noun of the sentence ("Marta cierra el informe", "Hugo tiene
    // faltas"), whose inflected forms the word list lacks.
    if (lexicon::dictionary_language() == "es" && !ctx.lower_case_text) return first_alone();
    // An ordinary word of the language in small letters ("lucía para") is
    // not a surname.
    if (lexicon::is_ordinary_word(surname, lexicon::dictionary_language())) return first_alone();
    // Turkish has no word list here: in a Turkish case a word in small
    // letters after a given name is its surname only when it is a Turkish
    // surname ("ayşe hasta" is Ayşe, who is ill).
    if (persons::is_tr_active() && !lexicon::is_tr_surname(surname)) return first_alone();
  }
  if (!_surname_blocked(surname, true)) {
    const bool lower_first = !first.empty() && core::is_lower_char(first.front());
    return pair(mixed && !lower_first ? 0.65 : 1.0);
  }
  reject(ctx, surname);
  return first_alone();
}

Text _h_project(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 2)) return m.str();
  const Text name = core::strip(m.group(2));
  if (name.empty()) return m.str();
  std::vector<Text> words;
  for (const auto& t : tokens_at(name)) words.push_back(t.text);
  if (words.empty()) return m.str();
  // A number's label after the word ("Auftrag Nr. 4711") is no name: the
  // number after it is left to the rows of its label.
  static const std::unordered_set<Text> number_labels = {U"nr", U"no", U"nummer", U"number", U"num", U"n°"};
  if (number_labels.count(core::lower(words.front()))) return m.str();
  // A mandate of a direct debit ("MANDAT DE PRÉLÈVEMENT SEPA", "mandat SEPA
  // ...", "Mandat Lastschrift") is a payment's form, no project; its
  // reference is left to the mandate rows.
  if (core::lower(m.group(1)) == U"mandat") {
    static const std::unordered_set<Text> payment_words = {
        U"sepa", U"prélèvement", U"prelevement", U"lastschrift", U"lastschriftmandat", U"domiciliation",
        U"domiciliació", U"domiciliación", U"domiciliacion", U"débito", U"debito"};
    if (std::any_of(words.begin(), words.end(), [](const Text& w) { return payment_words.count(core::lower(w)) > 0; }))
      return m.str();
  }
  // A code alone after "Auftrag" ("Auftrag SB-2024-118") is the order's
  // number, no project's name.
  const bool order = core::lower(m.group(1)) == U"auftrag";
  if (words.size() == 1 && std::any_of(name.begin(), name.end(), [](char32_t c) { return core::is_digit(c); })) {
    if (!order) return m.str();
    return m.str(1) + U" " + ctx.replace_or_reuse(name, "VORGNR", ReplaceArgs{}) + match_after(m, m.end(2));
  }
  // Two or more ordinary nouns of the language describe the work ("Projekt
  // Schulhaus Erweiterung", "Neubau Sporthalle"): a plain description, no
  // name given to a project.
  const std::string lang = lexicon::dictionary_language();
  if (words.size() >= 2 && !lang.empty() &&
      std::all_of(words.begin(), words.end(), [&](const Text& w) { return _is_ordinary_word(w, lang); }))
    return m.str();
  return m.str(1) + U" " + ctx.replace_or_reuse(name, step.category, ReplaceArgs{}) + match_after(m, m.end(2));
}

// A nickname in quotes after its cue (NICKNAME_AFTER_CUE). "genannt" and
// "dit" are also plain verbs ("oben genannt", "il a dit « Non »"): there the
// cue gives a nickname only right after a name, with at most a comma
// between ("Marek Becker, genannt „Mucki“"). The row runs after the full
// names, so that name is usually a value already.
Text _h_nickname(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  std::size_t g = 2;
  while (g <= 5 && !has(m, g)) ++g;
  if (g > 5) return m.str();
  // A field's value that is a word of the text's language ("Nickname:
  // None", "Rufname: Keiner") names no one.
  if (g == 5 && !lexicon::is_known_first_name(m.group(g)) && !is_speaker_word(m.group(g))) return m.str();
  const View text = m.subject();
  const Text cue = has(m, 1) ? core::lower(m.group(1)) : Text();
  if (has(m, 1)) {
    std::size_t e = m.start(1);
    while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t' || text[e - 1] == U',')) --e;
    std::size_t b = e;
    while (b > 0 && (core::is_word_char(text[b - 1]) || text[b - 1] == U'-' || text[b - 1] == U'.')) --b;
    const View before = text.substr(b, e - b);
    // The nickname of a public figure the call keeps in clear (a figure of
    // history named with the span of a life, then "dit « ... »") is public
    // as well.
    if (core::startswith(before, U"__KQ_KEEP")) return m.str();
    const bool person_before = core::startswith(before, U"__KQ_P_");
    // After "genannt" and "dit" the word before is a person the call found
    // or a name some list knows, or, set off by a comma as an apposition
    // ("Yanis Marchetti-Diallo, dit « Nono »"), a capitalised word that is
    // no ordinary word; not the first word of a sentence or a noun ("Oben
    // genannt", "Das Kind genannt ...").
    if ((cue == U"genannt" || cue == U"dit" || cue == U"dite") && !person_before) {
      if (b == e || !core::is_upper_char(text[b])) return m.str();
      const bool comma = View(text.substr(e, m.start(1) - e)).find(U',') != View::npos;
      const bool known = name_evidence(before, ctx) || lexicon::is_common_surname(before);
      if (!known && !(comma && !_blocked_as_name(before))) return m.str();
    }
  }
  const View name = m.group(g);
  ReplaceArgs a = args_with(pos_of(m.start(g)), step.confidence);
  a.source = "nickname";
  return match_before(m, m.start(g)) + ctx.replace_or_reuse(name, step.category, a) + match_after(m, m.end(g));
}

// A given name after a word for a relative (NAME_AFTER_RELATION). After the
// writer's or the reader's possessive ("meine Schwester", "my mother", "mon
// mari") it is someone of the writer's life. After an article or a third
// person's possessive ("der Sohn", "son épouse") it is taken only in a text
// that speaks as or to someone: a reference work tells of the relatives of
// public figures that way.
Text _h_name_after_relation(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 2)) return m.str();
  static const std::unordered_set<Text> own = {
      U"mein", U"meine", U"meinem", U"meinen", U"meiner", U"dein", U"deine", U"deinem", U"deinen", U"deiner",
      U"unser", U"unsere", U"unserem", U"unseren", U"unserer", U"euer", U"eure", U"eurem", U"euren", U"eurer",
      U"my", U"our", U"your", U"mon", U"ma", U"ton", U"ta", U"notre", U"votre"};
  if (!own.count(core::lower(m.group(1))) && !text_speaks_to_someone(m.subject(), ctx)) return m.str();
  const View word = m.group(2);
  if (_blocked_as_name(word) || weak_word_declines(m.subject(), m.start(2), word, ctx)) {
    reject(ctx, word);
    return m.str();
  }
  return match_before(m, m.start(2)) +
         ctx.replace_or_reuse(word, step.category, args_with(pos_of(m.start(2)), step.confidence)) +
         match_after(m, m.end(2));
}

Text _h_name_before_verb(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const View word = m.group(1);
  if (_blocked_as_name(word) || weak_word_declines(m.subject(), m.start(1), word, ctx)) {
    reject(ctx, word);
    return m.str();
  }
  // A lone word before the verb ("Extents hat", "Server-Principals hat")
  // is a German noun where its attribute or its compound shows one.
  if (step.name == "SINGLE_NAME_BEFORE_VERB" && verb_subject_is_noun(m.subject(), m.start(1), word, ctx))
    return m.str();
  return match_before(m, m.start(1)) +
         ctx.replace_or_reuse(word, step.category, args_with(pos_of(m.start(1)), step.confidence)) +
         match_after(m, m.end(1));
}

namespace {
// The evidence tests of the single-word context handlers: "" declines,
// else the source label of the find.
std::string single_word_evidence(View name, PipelineContext& ctx, bool flag_missing) {
  if (name_evidence(name, ctx)) return "regex";
  if (_is_genitive_name(name, ctx)) return "genitive";
  reject(ctx, name);
  if (flag_missing && is_capitalised(name)) ctx.candidate_flags.insert(Text(name));
  return "";
}
}  // namespace

Text _h_name_after_ctx(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 2)) return m.str();
  const View name = m.group(2);
  if (_blocked_as_name(name)) {
    reject(ctx, name);
    return m.str();
  }
  if (lexicon::is_abbreviation_use(name, m.subject(), m.end(2))) return m.str();
  if (weak_word_declines(m.subject(), m.start(2), name, ctx)) return m.str();
  const std::string source = single_word_evidence(name, ctx, true);
  if (source.empty()) return m.str();
  ReplaceArgs a = args_with(pos_of(m.start()), step.confidence);
  a.source = source;
  return match_before(m, m.start(2)) + ctx.replace_or_reuse(name, step.category, a) + match_after(m, m.end(2));
}

Text _h_name_aggressive(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const View word = m.group(1);
  if (_blocked_as_name(word)) {
    reject(ctx, word);
    return m.str();
  }
  if (_brand_follows(word, m.subject(), m.end(1))) return m.str();
  if (lexicon::is_abbreviation_use(word, m.subject(), m.end(1))) return m.str();
  if (weak_word_declines(m.subject(), m.start(1), word, ctx)) return m.str();
  if (named_place_before(m.subject(), m.start(1))) return m.str();
  // In Turkish text "Anne" and "Ana" are the mother, "Amir" the superior.
  if (persons::is_tr_active() && _tr_role_word_no_tr_name(word)) return m.str();
  const std::string source = single_word_evidence(word, ctx, false);
  if (source.empty()) return m.str();
  ReplaceArgs a = args_with(pos_of(m.start(1)), step.confidence);
  a.source = source;
  return match_before(m, m.start(1)) + ctx.replace_or_reuse(word, step.category, a) + match_after(m, m.end(1));
}

namespace {
Text caps_echo(View token, const Text& part, std::size_t at, const PatternStep& step, PipelineContext& ctx) {
  ReplaceArgs a = args_with(pos_of(at), step.confidence);
  a.source = "caps_echo";
  if (token != part) {
    if (ctx.fake_mode) {
      if (auto alias = ctx.mint_alias(part, false)) {
        const Text up = core::upper(*alias);
        if (up != token) {
          a.fixed_fake = up;
          return ctx.replace_or_reuse(token, step.category, a);
        }
      }
    } else {
      return ctx.replace_or_reuse(token, step.category, a);
    }
  }
  return ctx.replace_or_reuse(part, step.category, a);
}
}  // namespace

Text _h_name_caps_echo(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const View token = m.group(1);
  if (caps_token_blocked(token) || patterns::is_caps_abbreviation(token)) return m.str();
  const Text before = match_before(m, m.start(1)), after = match_after(m, m.end(1));
  if (auto part = _confirmed_part_for_caps_echo(token, ctx))
    return before + caps_echo(token, *part, m.start(1), step, ctx) + after;
  if (token.find(U'-') == View::npos) return m.str();
  std::vector<Text> out;
  bool replaced = false;
  std::size_t at = m.start(1);
  for (const Text& seg : core::split(token, U"-")) {
    std::optional<Text> part;
    if (_caps_segment_may_be_name(seg)) part = _confirmed_part_for_caps_echo(seg, ctx);
    if (part) {
      out.push_back(caps_echo(seg, *part, at, step, ctx));
      replaced = true;
    } else {
      out.push_back(seg);
    }
    at += seg.size() + 1;
  }
  if (!replaced) return m.str();
  return before + core::join(U"-", out) + after;
}

Text _h_learned_name_bare(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const View word = m.group(1);
  if (!lexicon::learned_name(word)) return m.str();
  ReplaceArgs a = args_with(pos_of(m.start(1)), step.confidence);
  a.source = "learned_name_bare";
  return match_before(m, m.start(1)) + ctx.replace_or_reuse(word, step.category, a) + match_after(m, m.end(1));
}

// ---- registration -----------------------------------------------------------------------------

// A full name after a name label or alone on its line after a closing
// formula: a name whose first word is a known first name is taken as it
// stands ("Rose Baker"); otherwise no word may be an ordinary word of the
// language ("Yours sincerely,\nRevenue Commissioners" signs an office, "To:
// Sales Team" addresses no person).
Text _h_signature_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const View text = m.subject();
  const View value = m.group(1);
  // The name's own words: forms of address ("M.", "Sra.", "MME") and the
  // small words of a maiden name ("née", "geb.") are left out of the test.
  // The airline form parts surname and given name with a slash.
  Text spaced(value);
  std::replace(spaced.begin(), spaced.end(), U'/', U' ');
  std::vector<Text> words;
  for (const Text& w : core::split(spaced)) {
    const Text word = core::rstrip(w, U",");
    const Text low = core::lower(word);
    if (word.empty() || persons::is_title_token(word) || low == U"ou" || low == U"et" || low == U"née" ||
        low == U"nee" || low == U"geb." || low == U"born")
      continue;
    words.push_back(word);
  }
  if (words.empty()) return m.str();
  // A team's or a unit's name after a header label ("To: Leeds
  // Branch", "From: Member Services") names no person.
  if (threads::names_a_unit(value)) return m.str();
  // In the list forms the given name comes last: after a comma ("Sommer,
  // Janek") or after a surname in capitals ("ROUSSEL-DAGUERRE Aurélien").
  const bool list_form = value.find_first_of(U",/") != View::npos;
  const bool surname_first = list_form || (words.front().size() > 1 && is_all_caps(words.front()));
  const Text& given = surname_first ? words.back() : words.front();
  // A name wholly in capitals without a comma may stand in either order
  // ("ALBA ROCA SEGARRA", "SEGARRA ALBA"): a known given name at either end
  // makes it a person's.
  const bool all_caps = std::all_of(words.begin(), words.end(), [](const Text& w) { return is_all_caps(w); });
  const bool given_known = known_first(given) || (!list_form && all_caps && known_first(words.back()));
  if (list_form && words.size() >= 2 && !given_known) {
    // The list forms after a party's label ("BENLLOCH PASTOR, AMPARO",
    // "Crespo, Gumersindo", "RIQUELME/PALOMA") are a person's by their
    // shape: surnames and given names of many origins are ordinary words
    // too ("Pastor", "Amparo", "Prieto"). Only a value whose every word is
    // an ordinary word, a title or a team's word names none.
    // The word lists hold few plurals: a word whose singular is ordinary
    // ("Reformas", "Obras") is ordinary too.
    const std::string lang = lexicon::dictionary_language();
    const auto ordinary = [&](const Text& cap) {
      if (_is_ordinary_word(cap, lang)) return true;
      if (cap.size() > 3 && cap.back() == U's') {
        if (_is_ordinary_word(cap.substr(0, cap.size() - 1), lang)) return true;
        if (cap[cap.size() - 2] == U'e' && _is_ordinary_word(cap.substr(0, cap.size() - 2), lang)) return true;
      }
      return false;
    };
    bool all_ordinary = true;
    for (const Text& w : words) {
      if (patterns::is_name_particle(core::capitalize(w))) continue;
      const Text cap = is_all_caps(w) ? core::capitalize(core::lower(w)) : w;
      if (lang.empty() || !ordinary(cap)) {
        all_ordinary = false;
        break;
      }
    }
    if (all_ordinary) return m.str();
    return handle_prefix_group1(m, step, ctx);
  }
  if (!given_known) {
    // The word after a particle is the surname it leads ("Le Quintrec"),
    // not a noun after an article.
    bool after_particle = false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const Text& w = words[i];
      const std::size_t off = value.find(w, at);
      at = off + w.size();
      const bool skip = after_particle;
      after_particle = i > 0 && patterns::is_name_particle(w);
      if (skip || after_particle) continue;
      if (weak_word_declines(text, m.start(1) + off, w, ctx)) return m.str();
    }
  }
  return handle_prefix_group1(m, step, ctx);
}

// A surname in capitals before a given name in running text ("le nommé
// GUILLOU Maëlys"): taken only when the last word is a known given name and
// every word in capitals may be a name (no acronym, no blocked word such as
// a heading's or a firm's), so "PRLV SEPA Octobre" or "CHU Nantes" stay.
Text _h_caps_surname_given(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const std::vector<Text> words = core::split(m.group(1));
  if (words.size() < 2 || !known_first(words.back())) return m.str();
  const std::string lang = lexicon::dictionary_language();
  // A form of address before the surname belongs to the value.
  const std::size_t first = persons::is_title_token(words.front()) ? 1 : 0;
  if (words.size() - first < 2) return m.str();
  for (std::size_t i = first; i + 1 < words.size(); ++i) {
    const Text& w = words[i];
    if (w == U"née") continue;
    // A particle leads the surname after it ("LE GUEN", "DE LA TOUR").
    if (i + 2 < words.size() && patterns::is_name_particle(core::capitalize(w))) continue;
    for (const Text& part : core::split(w, U"-")) {
      if (part.size() < 2 || caps_token_blocked(part) || patterns::is_caps_abbreviation(part) ||
          persons::is_title_token(part) || lexicon::is_ordinary_word(core::capitalize(part), lang))
        return m.str();
    }
  }
  return handle_prefix_group1(m, step, ctx);
}

// A known given name and the initial of the surname ("Karim B.").
Text _h_given_initial(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const std::vector<Text> words = core::split(m.group(1));
  if (words.size() != 2 || !known_first(words.front())) return m.str();
  return handle_prefix_group1(m, step, ctx);
}

namespace {
// Each part of a name in capitals, capitalised ("VILLANUEVA-ORTIZ" to
// "Villanueva-Ortiz").
Text capitalize_parts(View word) {
  Text out;
  for (const Text& part : core::split(word, U"-")) {
    if (!out.empty()) out += U"-";
    out += core::capitalize(part);
  }
  return out;
}
}  // namespace

// A given name, a middle initial and the surname ("Hon. Ottoline M. Greaves",
// "DESMOND R FAIRWEATHER"): one person after a known given name, when the
// surname passes as a name (no word of the text's language, no firm's or
// heading's word in capitals).
Text _h_middle_initial(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return m.str();
  const bool caps = m.matched("cg");
  const Text given = caps ? core::capitalize(m.group("cg")) : Text(m.group("mg"));
  const View surname_written = caps ? m.group("cs") : m.group("ms");
  if (!known_first(given)) return m.str();
  // "the Solomon R. Guggenheim Museum" names the museum, not the person.
  const std::size_t given_start = caps ? m.start("cg") : m.start("mg");
  if (names_a_work_or_institution(m.subject(), given_start, m.end(1), ctx)) return m.str();
  if (caps) {
    for (const Text& part : core::split(surname_written, U"-"))
      if (caps_token_blocked(part) || patterns::is_caps_abbreviation(part)) return m.str();
  }
  const Text surname = caps ? capitalize_parts(surname_written) : Text(surname_written);
  if (_surname_blocked(surname, true) || !plain_name_word_ok(surname, ctx, lexicon::dictionary_language()))
    return m.str();
  return handle_prefix_group1(m, step, ctx);
}

namespace {
const HandlerTable& table() {
  static const HandlerTable t = {
      {"person_titled", _h_person_titled},
      {"middle_initial", _h_middle_initial},
      {"signature_name", _h_signature_name},
      {"caps_surname_given", _h_caps_surname_given},
      {"given_initial", _h_given_initial},
      {"named_marker", _h_named_marker},
      {"role_titled_name", _h_role_titled_name},
      {"user_handle", _h_user_handle},
      {"role_colon_name", _h_role_colon_name},
      {"name_in_context_de", _h_name_in_context_de},
      {"title_lower_en", _h_title_lower_en},
      {"chat_speaker", _h_chat_speaker},
      {"rubrum_line", _h_rubrum_line},
      {"surname_comma_given", _h_surname_comma_given},
      {"listed_name_record", _h_listed_name_record},
      {"initial_surname", _h_initial_surname},
      {"couple_shared_surname", _h_couple_shared_surname},
      {"field_or_notice_surname", notices::handle_field_or_notice_surname},
      {"bracketed_between_names", notices::handle_bracketed_between_names},
      {"es_double_surname", _h_es_double_surname},
      {"particle_linked_name", _h_particle_linked_name},
      {"given2_particle_name", _h_given2_particle_name},
      {"full_name", _h_full_name},
      {"gazetteer_name", _h_gazetteer_name},
      {"project", _h_project},
      {"nickname", _h_nickname},
      {"name_after_relation", _h_name_after_relation},
      {"name_before_verb", _h_name_before_verb},
      {"name_after_ctx", _h_name_after_ctx},
      {"name_aggressive", _h_name_aggressive},
      {"name_caps_echo", _h_name_caps_echo},
      {"learned_name_bare", _h_learned_name_bare},
  };
  return t;
}
}  // namespace

void register_person_handlers(HandlerMap& map) { register_handlers(map, table()); }

const std::set<std::string>& person_handler_keys() {
  static const std::set<std::string> keys = handler_keys(table());
  return keys;
}

}  // namespace kestravane::engine
