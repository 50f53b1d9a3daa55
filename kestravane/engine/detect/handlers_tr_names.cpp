#include "kestravane/engine/detect/handlers_tr_names.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_persons.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/handlers_tr_firma.h"
#include "kestravane/engine/detect/threads/thread_words.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/rules/patterns_tr.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/tr_everyday_names.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

std::int64_t pos_of(std::size_t p) { return static_cast<std::int64_t>(p); }
bool has(const Match& m, std::size_t g) { return m.group_count() >= g && m.matched(g); }
Text match_before(const Match& m, std::size_t at) { return Text(m.subject().substr(m.start(), at - m.start())); }
Text match_after(const Match& m, std::size_t at) { return Text(m.subject().substr(at, m.end() - at)); }

// Whether a colon follows `at` in `text`, blanks or tabs between.
bool label_follows(View text, std::size_t at) {
  while (at < text.size() && (text[at] == U' ' || text[at] == U'\t')) ++at;
  return at < text.size() && text[at] == U':';
}

ReplaceArgs args_with(std::int64_t position, double confidence) {
  ReplaceArgs a;
  a.position = position;
  a.confidence = confidence;
  return a;
}

const core::Regex& re(std::u32string_view pattern) { return core::Regex::pinned(pattern); }

// An upper of the Turkish alphabet and one or more lowers.
constexpr std::u32string_view CAP_WORD = U"[A-ZÇĞİÖŞÜ][a-zçğıöşüâîû]+";

const core::Regex& pre_token_re() { return re(U"(\\S+)[ \\t]*\\Z"); }
const core::Regex& pre_list_re() {
  static const Text p = U"(" + Text(CAP_WORD) + U")[ \\t]*(?:,|&|\\bve)[ \\t]*\\Z";
  return re(p);
}
const core::Regex& post_list_re() {
  static const Text p = U"[ \\t]*(?:,|&|ve\\b)[ \\t]*(" + Text(CAP_WORD) + U")";
  return re(p);
}
const core::Regex& post_apostrophe_re() {
  static const Text p = U"[" + core::regex_escape(lexicon::APOSTROPHES) + U"][a-zçğıöşü]";
  return re(p);
}
const core::Regex& run_boundary_re() {
  static const Text p = U"(?:[" + core::regex_escape(lexicon::APOSTROPHES) +
                        U"][^\\W\\d_]|[,.;:!?)\\]\"”]|[^\\S\\n]*(?:\\n|\\Z))";
  return re(p);
}
const core::Regex& next_word_re() { return re(U"[^\\S\\n]+([^\\W\\d_]+\\.?)"); }

lexicon::WordSet fold_set(std::initializer_list<View> words) {
  lexicon::WordSet s;
  for (View w : words) s.insert(lexicon::fold_key(w));
  return s;
}

const lexicon::WordSet& calendar_words() {
  static const auto s = fold_set({U"Nisan", U"Eylül", U"Ekim", U"Kasım", U"Cuma", U"Pazar", U"Salı", U"Çarşamba",
                                  U"Perşembe", U"Cumartesi", U"Pazartesi", U"Mayıs", U"Haziran", U"Temmuz",
                                  U"Ağustos", U"Aralık", U"Ocak", U"Şubat", U"Mart"});
  return s;
}
// Forms of address that belong to the name ("Bay Demir", like "Herr"); an
// academic or professional title ("Dr.", "Prof.", "Av.") stays in front of
// the value, as Turkish writing keeps it apart from the person.
const lexicon::WordSet& fold_in_front() {
  static const auto s = fold_set({U"bay", U"bayan"});
  return s;
}
const lexicon::WordSet& family_not_names() {
  static const auto s =
      fold_set({U"Türk", U"Kürt", U"Rum", U"Arap", U"Alman", U"Fransız", U"İngiliz", U"Amerikan", U"Rus", U"Yunan",
                U"Ermeni", U"Laz", U"Çerkes", U"Kraliyet", U"Osmanlı", U"Selçuklu", U"Bu", U"Şu", U"O", U"Aynı",
                U"Diğer", U"Tüm", U"Bütün", U"Her"});
  return s;
}
const lexicon::WordSet& family_adjectives() {
  static const auto s = fold_set({U"Mutlu", U"Zengin", U"Yoksul", U"Varlıklı", U"Kalabalık", U"Sevimli", U"Güçlü",
                                  U"Ünlü", U"Tanınmış"});
  return s;
}

// An office or institution noun in its possessive form (Hakimliği,
// Müdürlüğü, Başkanlığı, Noterliği) or with the ending of the addressee
// (Hâkimliğe, Müdürlüğüne): the heading of a petition or letter, never a
// person's name.
bool is_institution_word(View w) {
  const Text key = lexicon::fold_key(w);
  for (View tail : {View(U"liği"), View(U"luğu"), View(U"lüğü"), View(U"liğe"), View(U"luğa"), View(U"lüğe"),
                    View(U"liğine"), View(U"luğuna"), View(U"lüğüne")})
    if (key.size() > tail.size() + 2 && core::endswith(key, tail)) return true;
  return false;
}

}  // namespace

bool _tr_holiday_head(View word) {
  if (word.empty() || !core::is_upper_char(word.front())) return false;
  const Text key = lexicon::fold_key(word);
  // The stem with its possessive, then a plural, a case ending or a
  // suffixed apostrophe's ending may follow.
  for (View head : {View(U"bayrami"), View(U"bayramlari"), View(U"bayramin"), View(U"kandili"), View(U"kandilin"),
                    View(U"arifesi"), View(U"arifesin")})
    if (core::startswith(key, head) && key.size() <= head.size() + 4) return true;
  return false;
}

namespace {
// Kin words that name how two persons are related but that no one is called
// by after a given name (unlike "Teyze", "Amca", "Nine"); as surnames they
// are common.
bool kin_word_never_called_by(View w) {
  static const auto s = fold_set({U"yeğen", U"torun", U"kuzen"});
  return s.count(lexicon::fold_key(w)) != 0;
}
bool is_post_honorific(View w) { return lexicon::TR_POST_HONORIFICS().count(lexicon::fold_key(w)) != 0; }
// A word of kinship said after a given name ("Hakan abi", "Aynur abla")
// tells how the writer stands to the person: it stays outside the value,
// as a role word before the name does. "Bey", "Hanım", "Hoca" and "Usta"
// (a craftsman or a driver, "Recep Usta") are forms of address that go with
// the name and belong to it ("Filiz Hoca").
bool honorific_outside_value(View w) {
  static const auto s = fold_set({U"abi", U"abla", U"ağabey"});
  return s.count(lexicon::fold_key(w)) != 0;
}
bool is_all_lower(View w) {
  bool letters = false;
  for (char32_t c : w) {
    if (!core::is_alpha(c)) return false;
    if (!core::is_lower_char(c)) return false;
    letters = true;
  }
  return letters;
}

using Run = std::vector<RunWord>;

// Trims a run: stops before an inflected ordinary word, or before a third
// (or later) unlisted, not surname-shaped word that no boundary follows.
Run trim_run(const Run& kept, View text, std::size_t base) {
  Run out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto& [word, start, end] = kept[i];
    const bool listed = _tr_listed_name_word(word);
    if (!listed && lexicon::tr_looks_inflected_ordinary_word(word)) break;
    if (i >= 2 && !listed && !lexicon::tr_is_surname_shaped(word) &&
        !run_boundary_re().match(text, base + end))
      break;
    out.push_back(kept[i]);
  }
  return out;
}

// The words a run keeps, or nothing when a firm word shows that the run
// names a company.
std::optional<Run> run_kept(const Run& words, View after, View text, std::size_t base) {
  Run kept;
  bool stopped = false;
  for (const auto& rw : words) {
    const Text& word = std::get<0>(rw);
    if (lexicon::is_tr_firm_word(word)) {
      if (kept.size() >= 2) return kept;
      return std::nullopt;
    }
    // A capitalised kin word no one is called by after a name is a surname
    // ("Gülnur Yeğen").
    const bool kin_surname = !kept.empty() && is_capitalised(word) && kin_word_never_called_by(word);
    if (!kin_surname && (_blocked_as_name(word) || _is_title_token(word) || lexicon::is_tr_role_title(word) ||
                         is_institution_word(word))) {
      stopped = true;
      break;
    }
    kept.push_back(rw);
  }
  if (!stopped) {
    if (auto nx = next_word_re().match(after); nx && lexicon::is_tr_firm_word(nx->group(1)) && kept.size() < 2)
      return std::nullopt;
  }
  return trim_run(kept, text, base);
}

double run_confidence(const Run& kept) {
  for (const auto& rw : kept)
    if (_tr_listed_name_word(std::get<0>(rw))) return 0.85;
  return 0.75;
}

// Replaces text[from, to) of the match. The value is recorded as written,
// white space between its words included ("Ayşe   Hanım"), so the restore
// gives back the white space it had.
Text replace_span(const Match& m, std::size_t from, std::size_t to, const PatternStep& step, PipelineContext& ctx,
                  double confidence, std::optional<std::size_t> position) {
  const View text = m.subject();
  ReplaceArgs a;
  a.confidence = confidence;
  if (position) a.position = pos_of(*position);
  const Text value(text.substr(from, to - from));
  return match_before(m, from) + ctx.replace_or_reuse(value, step.category, a) + match_after(m, to);
}

Text bind_titled(const Match& m, const PatternStep& step, PipelineContext& ctx, std::size_t chain_g,
                 std::size_t names_g, std::size_t hon_g, bool role_address = false) {
  if (!_tr_active() || !has(m, names_g)) return m.str();
  const View text = m.subject();
  const std::size_t names_start = m.start(names_g);
  const Run words = _tr_run_words(m.group(names_g));
  const auto kept = run_kept(words, text.substr(m.end(names_g)), text, names_start);
  if (!kept || kept->empty()) return m.str();

  std::size_t value_start = names_start;
  if (has(m, chain_g)) {
    const View chain = m.group(chain_g);
    const std::size_t cut = _tr_split_chain(chain);
    if (cut < chain.size()) value_start = m.start(chain_g) + cut;
  }
  // In an address (`role_address`), a role word that is also a given name
  // ("Veli", the pupil's guardian) opening a run of three words or more
  // whose next word is a listed given name names the person by the role:
  // "Sayın Veli Oya Şimşek" is the guardian Oya Şimşek. The role stays
  // outside the value.
  if (role_address && kept->size() >= 3 && value_start == names_start &&
      lexicon::TR_ROLE_NAME_COLLISIONS().count(lexicon::fold_key(std::get<0>((*kept)[0]))) &&
      lexicon::is_tr_first_name(std::get<0>((*kept)[1])) &&
      !lexicon::TR_ROLE_NAME_COLLISIONS().count(lexicon::fold_key(std::get<0>((*kept)[1])))) {
    value_start = names_start + std::get<1>((*kept)[1]);
  }
  std::size_t value_end = names_start + std::get<2>(kept->back());
  if (has(m, hon_g) && kept->size() == words.size() && !honorific_outside_value(m.group(hon_g)))
    value_end = m.end(hon_g);
  return replace_span(m, value_start, value_end, step, ctx, run_confidence(*kept), value_start);
}

}  // namespace

// ---- words, titles and evidence ------------------------------------------------------------

std::vector<RunWord> _tr_run_words(View run) {
  std::vector<RunWord> out;
  core::for_each_word(run, [&](std::size_t start, std::size_t end) {
    // A word joined to the one before by a hyphen belongs to it
    // ("Şimşek-Yılmaz").
    if (!out.empty() && start > 0 && run[start - 1] == U'-' && std::get<2>(out.back()) == start - 1) {
      auto& [w, s, e] = out.back();
      w = Text(run.substr(s, end - s));
      e = end;
      return;
    }
    out.emplace_back(Text(run.substr(start, end - start)), start, end);
  });
  return out;
}

bool _tr_listed_name_word(View word) {
  return lexicon::is_tr_first_name(word) || lexicon::is_known_first_name(word) || lexicon::is_tr_surname(word);
}

Text _tr_title_key(View token) {
  View t = token;
  while (!t.empty() && t.back() == U'.') t.remove_suffix(1);
  return lexicon::fold_key(t);
}

std::size_t _tr_split_chain(View chain) {
  const auto words = _tr_run_words(chain);
  std::size_t cut = 0;
  bool any_kept = false;
  for (const auto& [w, s, e] : words) {
    if (!fold_in_front().count(_tr_title_key(w))) {
      cut = e;
      any_kept = true;
    }
  }
  if (!any_kept) return 0;
  while (cut < chain.size() && core::is_space(chain[cut]) && chain[cut] != U'\n') ++cut;
  return cut;
}

bool _is_title_token(View token) { return persons::is_title_token(token); }

namespace {
// Whether the word beside a given name in a list ("Burcu ve Anıl", "Ayşe,
// Deniz") shows that the list names persons: a given name that is no
// everyday word, or one that is and has a surname after it ("Deniz ve Barış
// Güneş"). A list of everyday words alone ("Güneş, Ay ve Yıldız"; "Umut ve
// Kader") is a list of nouns, whatever names they also are.
bool list_neighbour_names(View word, View after) {
  if (!lexicon::is_tr_first_name(word) && !lexicon::is_known_first_name(word)) return false;
  if (!lexicon::is_tr_ambiguous_first_name(word)) return true;
  const auto nx = next_word_re().match(after);
  if (!nx) return false;
  const View next = nx->group(1);
  return is_capitalised(next) && lexicon::is_tr_surname(next);
}
}  // namespace

bool _tr_name_evidence(const Match& m) {
  if (!has(m, 1)) return false;
  const View text = m.subject();
  const std::size_t s = m.start(1), e = m.end(1);
  const std::size_t from = s > 60 ? s - 60 : 0;
  const View before = text.substr(from, s - from);
  if (auto t = pre_token_re().search(before); t && t->end(1) < before.size()) {
    const Text token = core::strip(t->group(1), U"(\"'“”‘’,;:");
    if (!token.empty()) {
      if (lexicon::TR_NAME_EVIDENCE_PRE_WORDS().count(_tr_title_key(token))) return true;
      if (lexicon::is_role_title(token) || _is_title_token(token)) return true;
    }
  }
  if (auto l = pre_list_re().search(before)) {
    if (list_neighbour_names(l->group(1), View())) return true;
  }
  const View after = text.substr(e, std::min<std::size_t>(40, text.size() - e));
  if (post_apostrophe_re().match(after) && !calendar_words().count(lexicon::fold_key(m.group(1)))) return true;
  if (auto l = post_list_re().match(after)) {
    if (list_neighbour_names(l->group(1), after.substr(l->end(1)))) return true;
  }
  return false;
}

// ---- shared decisions ----------------------------------------------------------------------

namespace {
// Whether the word ends in the high vowel of a possessive ending (ı, i, u,
// ü), in small letters or in capitals as a heading writes it ("Saatleri",
// "SAATLERİ").
bool ends_in_possessive_vowel(View w) {
  if (w.empty()) return false;
  const char32_t last = w.back();
  return last == U'ı' || last == U'i' || last == U'u' || last == U'ü' || last == U'I' || last == U'İ' ||
         last == U'U' || last == U'Ü';
}
// Whether the word after `at` (one blank between) is a capitalised noun
// ending in the possessive of a compound ("Protokolü", "Caddesi"): no
// listed name word, at least five letters, its last letter ı, i, u or ü.
bool compound_head_follows(View text, std::size_t at) {
  if (at >= text.size() || text[at] != U' ') return false;
  std::size_t e = at + 1;
  while (e < text.size() && core::is_alpha(text[e])) ++e;
  const View w = text.substr(at + 1, e - at - 1);
  if (w.size() < 5 || !is_capitalised(w) || core::isupper(w) || _tr_listed_name_word(w)) return false;
  if (e < text.size() && (core::is_word_char(text[e]) || lexicon::is_apostrophe(text[e]))) return false;
  return ends_in_possessive_vowel(w);
}
// Whether the first letter of the line that holds `at` is a small one
// (chat stamps, bullets and digits before it do not count).
bool line_begins_small(View text, std::size_t at) {
  std::size_t from = text.rfind(U'\n', at == 0 ? 0 : at - 1);
  from = (from == View::npos) ? 0 : from + 1;
  for (std::size_t i = from; i <= at && i < text.size(); ++i)
    if (core::is_alpha(text[i])) return core::is_lower_char(text[i]);
  return false;
}
}  // namespace

namespace {
// A capitalised noun in the possessive that heads a compound ("Feneri",
// "Evi", "Sokağı", "Müzesi", in a heading "SAATLERİ"): its last letter ı,
// i, u or ü, no listed name word, no word shaped as a surname
// ("Kalaycıoğlu") and no role.
bool possessive_head(View w) {
  if (w.size() < 3 || !is_capitalised(w) || _tr_listed_name_word(w) || lexicon::tr_is_surname_shaped(w) ||
      lexicon::is_tr_role_title(w))
    return false;
  return ends_in_possessive_vowel(w);
}
// Whether `word` at `at` is a kin word of the Turkish list that other
// languages also give as a name ("Ana", "Anne", "Baba") and a capitalised
// Turkish given name stands right before it, one blank between.
bool kin_word_after_given_name(View text, std::size_t at, View word) {
  if (!_tr_role_word_no_tr_name(word) || at < 2 || text[at - 1] != U' ') return false;
  std::size_t s = at - 1;
  while (s > 0 && core::is_alpha(text[s - 1])) --s;
  const View before = text.substr(s, at - 1 - s);
  return !before.empty() && is_capitalised(before) && lexicon::is_tr_first_name(before);
}
// Whether `word` is a kin word of the Turkish list that other languages
// also give as a name ("Anne", "Ana") and a capitalised Turkish given name
// follows it: "Anne Ayla Güneş" is the mother, Ayla Güneş.
bool kin_word_before_given_name(View word, View next) {
  return _tr_role_word_no_tr_name(word) && is_capitalised(next) && lexicon::is_tr_first_name(next);
}
}  // namespace

bool _tr_role_word_no_tr_name(View word) {
  return lexicon::ROLE_TITLE_WORDS_TR().count(lexicon::fold_key(word)) && !lexicon::is_tr_first_name(word) &&
         !lexicon::is_tr_surname(word);
}

std::optional<Text> _tr_gazetteer_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1)) return std::nullopt;
  const View first = m.group(1);
  const bool with_last = has(m, 2);
  const View last = with_last ? m.group(2) : View();
  const bool honorific_last = with_last && is_post_honorific(last);
  const bool single_last = with_last && last.find_first_of(U" \t\u00a0") == View::npos;
  const bool capitalised_last = single_last && is_capitalised(last);
  // Two capitalised words before a capitalised noun with a possessive
  // ending name a thing ("Hiper Metin Aktarım Protokolü", a protocol;
  // "Metin Kaya Caddesi", a street), not a person.
  if (capitalised_last && !honorific_last && compound_head_follows(m.subject(), m.end(2))) return m.str();
  // A given name before a holiday's head word names the feast ("Ramazan
  // Bayramı", "Zafer Bayramı").
  if (capitalised_last && _tr_holiday_head(last)) return m.str();
  auto first_alone = [&]() -> Text {
    return match_before(m, m.start(1)) +
           ctx.replace_or_reuse(first, step.category, args_with(pos_of(m.start(1)), 1.0)) + match_after(m, m.end(1));
  };
  auto with_surname = [&](double confidence) -> Text {
    ReplaceArgs a;
    a.confidence = confidence;
    // As written, the white space between the two words included.
    const Text value(m.subject().substr(m.start(1), m.end(2) - m.start(1)));
    return match_before(m, m.start(1)) + ctx.replace_or_reuse(value, step.category, a) + match_after(m, m.end(2));
  };

  // A kin word that is a given name in other languages ("Ana", "Anne")
  // right after a Turkish given name is the way that person is called
  // ("Hanife Ana", like "Şengül Teyze"): no second given name.
  if (kin_word_after_given_name(m.subject(), m.start(1), first)) return m.str();
  // Such a kin word alone or before a Turkish given name is the kin word
  // ("Anne Ayla Güneş", "Ana'nın"); before a surname of another language it
  // may still be that language's given name ("Ana García").
  if (_tr_role_word_no_tr_name(first) && (!capitalised_last || lexicon::is_tr_first_name(last))) return m.str();
  // A kin word after a given name is how the person is called ("Fatma
  // Nine", "Hanife Ana", "Recep Amca"): the given name is the value, the
  // kin word stays outside it, as a kin word before the name does.
  // A kin word no one is called by ("Yeğen", nephew; "Torun", grandchild)
  // is a surname there ("Gülnur Yeğen").
  if (capitalised_last && is_capitalised(first) && kin_word_never_called_by(last) && !_blocked_as_name(first) &&
      !lexicon::is_tr_ambiguous_first_name(first))
    return with_surname(1.0);
  if (capitalised_last && !honorific_last && is_capitalised(first) &&
      lexicon::ROLE_TITLE_WORDS_TR().count(lexicon::fold_key(last)) &&
      (lexicon::is_tr_ambiguous_first_name(first) || !_blocked_as_name(first)))
    return first_alone();
  // Turkish writes no particle inside a name: a word in small letters after
  // the given name is the next word of the sentence ("Onur da getirdi",
  // "Ayşe de geldi"), so the given name stands alone.
  if (with_last && !single_last && core::is_lower_char(last.front()) && is_capitalised(first)) {
    if (lexicon::is_tr_ambiguous_first_name(first))
      return _tr_name_evidence(m) && !lexicon::learned_non_name(lexicon::tr_lower(first)) ? first_alone() : m.str();
    if (!_blocked_as_name(first)) return first_alone();
  }
  if (lexicon::is_tr_ambiguous_first_name(first)) {
    if (lexicon::learned_non_name(lexicon::tr_lower(first))) return m.str();
    if (!is_capitalised(first)) return m.str();
    // An everyday word before the possessive head of a compound names a
    // thing ("Deniz Feneri", lighthouse; "Umut Evi", a house of hope).
    if (capitalised_last && !honorific_last && possessive_head(last)) return m.str();
    if (honorific_last || (capitalised_last && !_surname_blocked(last, true))) return with_surname(1.0);
    if (single_last && !capitalised_last && lexicon::is_tr_surname(last)) return with_surname(0.65);
    if (_tr_name_evidence(m)) return first_alone();
    return m.str();
  }
  if (!is_capitalised(first)) {
    // A Turkish given name and a listed Turkish surname, both in small
    // letters and with or without the Turkish letters ("recep yildiz",
    // "fatma şahin"), name a person also where the rest of the text has
    // capitals (a chat line beside a firm's name): the two listed words
    // in a row are the evidence one word alone lacks, on a line its writer
    // began in small letters. A line begun with a capital is written in
    // sentence case, where such a pair is two words ("6 aydan kısa").
    // A surname of two letters is too often a word of its own.
    if (single_last && !honorific_last && core::islower(last) && last.size() > 2 &&
        line_begins_small(m.subject(), m.start(1)) &&
        lexicon::is_tr_first_name(first) && lexicon::is_tr_surname(last) && !lexicon::is_tr_role_title(last) &&
        !lexicon::is_tr_firm_word(last) && !lexicon::is_tr_stopword(last))
      return with_surname(1.0);
    if (!lexicon::TR_ONLY_FIRST_NAMES().count(lexicon::fold_key(first))) return std::nullopt;
    if (_tr_name_evidence(m)) return std::nullopt;
    return m.str();
  }
  if (_blocked_as_name(first)) return m.str();
  if (single_last && !capitalised_last && !honorific_last && !lexicon::is_tr_surname(last)) {
    // A given name that is also a noun, with a noun in small letters after
    // it and a colon, heads a form label ("Sefer süresi:", trip duration),
    // unless that word is one a name is called by ("Tolga abi:").
    if (label_follows(m.subject(), m.end(2)) && !lexicon::is_tr_role_title(last) &&
        !lexicon::TR_NAME_EVIDENCE_PRE_WORDS().count(_tr_title_key(last)))
      return m.str();
    return first_alone();
  }
  // A listed surname that is also a place or an everyday word (Aydın, Kaya)
  // is bound by the given name before it; the general rule would block it
  // as a stop word and leave the surname in clear.
  if (capitalised_last && !honorific_last && lexicon::is_tr_surname(last) && !lexicon::is_tr_role_title(last) &&
      !_is_title_token(last) && !lexicon::is_tr_firm_word(last))
    return with_surname(1.0);
  return std::nullopt;
}

std::optional<Text> _tr_full_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has(m, 1) || !has(m, 3) || has(m, 2) || has(m, 4)) return std::nullopt;
  const View first = m.group(1), last = m.group(3);
  if (last.find_first_of(U" \t\u00a0") != View::npos || !is_capitalised(first)) return std::nullopt;
  // Before the head of a compound noun the two words name a thing (see
  // _tr_gazetteer_name): the match stays.
  if (is_capitalised(last) && _tr_active() && compound_head_follows(m.subject(), m.end(3))) return m.str();
  if (_tr_active() && _tr_holiday_head(last)) return m.str();
  if (_tr_active() && kin_word_before_given_name(first, last)) return m.str();
  if (_tr_active() && lexicon::is_tr_ambiguous_first_name(first) && possessive_head(last)) return m.str();
  // A kin word after the given name ("Zehra Ana", "Recep Dede") stays
  // outside the value, as in the row of Turkish given names.
  if (_tr_active() && is_capitalised(last) && !is_post_honorific(last) &&
      lexicon::ROLE_TITLE_WORDS_TR().count(lexicon::fold_key(last))) {
    if (!lexicon::is_tr_first_name(first) || lexicon::is_tr_ambiguous_first_name(first)) return m.str();
    return match_before(m, m.start(1)) +
           ctx.replace_or_reuse(first, step.category, args_with(pos_of(m.start(1)), 1.0)) + match_after(m, m.end(1));
  }
  // A given name that is an everyday word ("Yıldız", star; "Güneş", sun)
  // after a word that is no name ("Bugün Yıldız gibi") is that word, no
  // surname: the row of Turkish given names asks it for evidence.
  if (_tr_active() && _blocked_as_name(first) && !lexicon::is_role_title(first) &&
      !lexicon::is_tr_role_title(first) && !_is_title_token(first) && lexicon::is_tr_ambiguous_first_name(last))
    return m.str();
  if (lexicon::is_tr_ambiguous_first_name(first) && _blocked_as_name(first) && is_capitalised(last) &&
      lexicon::is_tr_surname(last) && !_blocked_as_name(last)) {
    const Text value = Text(first) + U" " + Text(last);
    return match_before(m, m.start(1)) + ctx.replace_or_reuse(value, step.category, ReplaceArgs{}) +
           match_after(m, m.end(3));
  }
  return std::nullopt;
}

// ---- handlers --------------------------------------------------------------------------------

Text _h_tr_short_surname(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 1) || !has(m, 2)) return m.str();
  const View first = m.group(1), last = m.group(2);
  if (!is_capitalised(first)) return m.str();
  if (_blocked_as_name(first) && !lexicon::is_tr_first_name(first)) return m.str();
  if (last.size() > 2) {
    const bool taken = is_capitalised(last) && lexicon::is_tr_first_name(last) && !lexicon::is_tr_stopword(last) &&
                       !is_post_honorific(last) && _surname_blocked(last, true);
    if (!taken) return m.str();
  }
  const Text value = Text(first) + U" " + Text(last);
  return match_before(m, m.start(1)) +
         ctx.replace_or_reuse(value, step.category, args_with(pos_of(m.start(1)), 1.0)) + match_after(m, m.end(2));
}

Text _h_tr_titled_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  return bind_titled(m, step, ctx, 1, 2, 3);
}

Text _h_tr_sayin_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  return bind_titled(m, step, ctx, 2, 3, 4, true);
}

namespace {
// Whether text[from, end) is a chat's contact name: in a line's speaker
// field (only a time stamp in brackets, or nothing, before it on its line,
// a colon after it) or after the "@" of a mention.
bool speaker_field(View text, std::size_t from, std::size_t end) {
  if (from > 0 && text[from - 1] == U'@') return true;
  std::size_t a = end;
  while (a < text.size() && (text[a] == U' ' || text[a] == U'\t')) ++a;
  if (a >= text.size() || text[a] != U':') return false;
  std::size_t b = from;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b == 0 || text[b - 1] == U'\n') return true;
  if (text[b - 1] != U']') return false;
  const std::size_t open = text.rfind(U'[', b - 1);
  if (open == View::npos) return false;
  const std::size_t line = text.rfind(U'\n', open);
  for (std::size_t k = (line == View::npos ? 0 : line + 1); k < open; ++k)
    if (!core::is_space(text[k])) return false;
  return text.find(U'\n', open) > b;
}
}  // namespace

Text _h_tr_name_honorific_post(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 1) || !has(m, 2)) return m.str();
  if (names_a_work_or_institution(m.subject(), m.start(1), m.end(), ctx)) return m.str();
  const Run words = _tr_run_words(m.group(1));
  std::size_t first_kept = words.size();
  for (std::size_t i = words.size(); i-- > 0;) {
    const Text& w = std::get<0>(words[i]);
    if (lexicon::is_tr_firm_word(w) || _is_title_token(w) || lexicon::is_tr_role_title(w)) break;
    if (_blocked_as_name(w) &&
        !(is_capitalised(w) && lexicon::is_tr_first_name(w) && !lexicon::is_tr_stopword(w)))
      break;
    // A word no list knows as a name before a listed given name opens the
    // sentence, no name: a greeting or a verb ("Buyurun Barış Bey",
    // "Görüyorum Levent Bey").
    if (first_kept < words.size() && first_kept == i + 1 && is_capitalised(w) &&
        lexicon::is_tr_first_name(std::get<0>(words[first_kept])) && !lexicon::is_tr_first_name(w) &&
        !lexicon::is_tr_surname(w))
      break;
    if (is_capitalised(w) || (is_all_lower(w) && _tr_listed_name_word(w))) {
      first_kept = i;
      continue;
    }
    break;
  }
  if (first_kept == words.size()) return m.str();
  const Run kept(words.begin() + static_cast<std::ptrdiff_t>(first_kept), words.end());
  const View honorific = m.group(2);
  if (kept.size() == 1 && !honorific.empty() && core::is_lower_char(honorific.front()) &&
      lexicon::TR_ADJECTIVE_SURNAMES().count(lexicon::fold_key(std::get<0>(kept[0]))))
    return m.str();
  // "Usta" is also the noun (a master of a craft): it is a form of address
  // only right after a listed given name ("Recep Usta", not "Kebap Usta").
  const bool usta = lexicon::fold_key(honorific) == U"usta";
  if (usta && !lexicon::is_tr_first_name(std::get<0>(kept.back()))) return m.str();
  const std::size_t from = m.start(1) + std::get<1>(kept[0]);
  // A chat's speaker field or mention ("[08:03] Kemal Usta: ...", "@Kemal
  // Usta") shows the contact as the phone saved it, the given name and a
  // note of the trade: the trade stays outside the value there, as "abi"
  // does.
  const bool outside = honorific_outside_value(honorific) || (usta && speaker_field(m.subject(), from, m.end()));
  const std::size_t to = outside ? m.start(1) + std::get<2>(kept.back()) : m.end();
  return replace_span(m, from, to, step, ctx, run_confidence(kept), from);
}

Text _h_tr_double_given(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 3)) return m.str();
  const View g1 = m.group(1), g2 = m.group(2), third = m.group(3);
  const Text core_name = Text(g1) + U" " + Text(g2) + U" " + Text(third);
  if (!lexicon::tr_has_double_given(core_name)) return m.str();
  if (names_a_work_or_institution(m.subject(), m.start(1), m.end(3), ctx)) return m.str();
  const bool surname = lexicon::is_tr_surname(third);
  if (_blocked_as_name(third) || _is_title_token(third) || lexicon::is_tr_role_title(third) ||
      lexicon::is_tr_firm_word(third) || (!surname && lexicon::tr_looks_inflected_ordinary_word(third)))
    return m.str();
  if (auto nx = next_word_re().match(m.subject(), m.end()); nx && lexicon::is_tr_firm_word(nx->group(1)))
    return m.str();
  if ((lexicon::is_tr_ambiguous_first_name(g1) || lexicon::is_tr_ambiguous_first_name(g2)) && !surname &&
      !_tr_name_evidence(m))
    return m.str();
  Text value = core_name;
  if (has(m, 4)) value += U" " + Text(m.group(4));
  return ctx.replace_or_reuse(value, step.category, args_with(pos_of(m.start()), 1.0));
}

namespace {
// A role heading its line before a colon, in a text where roles head two
// lines or more, is a speaker of a transcript ("Hâkim: ...", "Tanık:
// Tanırım, komşumdur."): a lone word after it with more words on its line
// is the start of what the speaker says.
bool speaker_turn(View text, std::size_t at, View role, std::size_t word_end) {
  const auto line_start = [&](std::size_t p) {
    while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
    return p == 0 || text[p - 1] == U'\n';
  };
  const auto colon_after = [&](std::size_t p) {
    while (p < text.size() && (text[p] == U' ' || text[p] == U'\t')) ++p;
    return p < text.size() && text[p] == U':';
  };
  if (!line_start(at) || !colon_after(at + role.size())) return false;
  const std::size_t eol = std::min(text.find(U'\n', word_end), text.size());
  bool more_words = false;
  for (std::size_t p = word_end; p < eol && !more_words; ++p) more_words = core::is_alpha(text[p]);
  if (!more_words) return false;
  static const auto& heads = re(U"(?m)^[ \\t]*([^\\W\\d_]+)[ \\t]*:");
  int turns = 0;
  for (const auto& h : heads.finditer(text))
    if (lexicon::is_tr_role_title(h.group(1)) && ++turns >= 2) return true;
  return false;
}
}  // namespace

namespace {
// A word with its full stop that is a Turkish title ("Uzm." before "Dr."
// after "hekim:"): a title, not the name.
template <class RunWord>
bool tr_title_abbreviation(View text, std::size_t base, const RunWord& rw) {
  const std::size_t end = base + std::get<2>(rw);
  if (end >= text.size() || text[end] != U'.') return false;
  const Text dotted = lexicon::fold_key(std::get<0>(rw) + U".");
  for (const auto& t : patterns::TR_TITLE_TOKENS())
    if (lexicon::fold_key(t) == dotted) return true;
  return false;
}
}  // namespace

Text _h_tr_role_titled_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 3) || !lexicon::is_tr_role_title(m.group(1))) return m.str();
  const View text = m.subject();
  Run words;
  // A role of two words ("Komiser Yardımcısı", "Başkan Vekili", "Şube
  // Müdürü"): the role words that open the run belong to the role, and the
  // name follows them.
  const Run run = _tr_run_words(m.group(3));
  std::size_t lead = 0;
  while (lead + 1 < run.size() && lexicon::is_tr_role_title(std::get<0>(run[lead]))) ++lead;
  const Run all(run.begin() + static_cast<std::ptrdiff_t>(lead), run.end());
  for (const auto& rw : all) {
    const Text& w = std::get<0>(rw);
    // A capitalised kin word no one is called by after a name is a surname
    // ("Gülnur Yeğen").
    const bool kin_surname = !words.empty() && is_capitalised(w) && kin_word_never_called_by(w);
    if (!kin_surname && (_blocked_as_name(w) || lexicon::is_tr_role_title(w) ||
                         tr_title_abbreviation(text, m.start(3), rw)))
      break;
    words.push_back(rw);
  }
  Run kept = trim_run(words, text, m.start(3));
  if (kept.empty()) return m.str();
  // A role in capitals before words in capitals of which none is a listed
  // name is a heading ("TANIK İFADE TUTANAĞI", a witness's statement).
  if (core::isupper(Text(m.group(1))) &&
      std::all_of(kept.begin(), kept.end(), [](const RunWord& rw) {
        return core::isupper(std::get<0>(rw)) && !_tr_listed_name_word(std::get<0>(rw));
      }))
    return m.str();
  const bool label = text.substr(m.end(1), m.start(3) - m.end(1)).find(U':') != View::npos;
  // A surname of two letters ("Ay", "Er", "Ok") closes the run after a
  // label's or a listed given name: as a word of its own it reads as an
  // ordinary word, and left out it would stand in clear beside the given
  // name's surrogate.
  if (kept.size() == words.size() && words.size() + 1 == all.size() &&
      (label || _tr_listed_name_word(std::get<0>(kept.front())))) {
    const Text& last = std::get<0>(all.back());
    if (last.size() == 2 && core::is_upper_char(last[0]) && core::is_lower_char(last[1])) kept.push_back(all.back());
  }
  bool listed = false, non_name = false;
  for (const auto& rw : kept) {
    listed = listed || _tr_listed_name_word(std::get<0>(rw));
    non_name = non_name || lexicon::looks_like_non_name_v2(std::get<0>(rw));
  }
  if (kept.size() == 1 && !listed &&
      (!label || speaker_turn(text, m.start(1), m.group(1), m.start(3) + std::get<2>(kept.back()))))
    return m.str();
  // A speaker's turn that opens with a surname that is an everyday word
  // ("Eğitmen: Güzel, burada ...", good) says that word.
  if (kept.size() == 1 && label && lexicon::is_everyday_surname(std::get<0>(kept.front())) &&
      speaker_turn(text, m.start(1), m.group(1), m.start(3) + std::get<2>(kept.back())))
    return m.str();
  if (kept.size() >= 2 && !listed && non_name) return m.str();
  const std::size_t to = m.start(3) + std::get<2>(kept.back());
  // The office of a country or a public body before the name ("AB
  // Komisyonu Başkanı ...") makes a public figure, as in the full-name rows;
  // after a label's colon it is a record's entry.
  const std::size_t from = m.start(3) + std::get<1>(kept.front());
  if (!label && names_a_work_or_institution(text, from, to, ctx)) return m.str();
  return replace_span(m, from, to, step, ctx, listed || label ? 0.85 : 0.75, from);
}

// A full name after a name label ("Adı Soyadı: Ferhunde Akçalıoğlu"): the
// label's pattern already asks for two or three capitalised words.
Text _h_tr_labeled_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 1)) return m.str();
  // A party's label may name a firm ("Alıcı: Doğan Yapı") or a unit
  // ("Kimden: Bilgi İşlem Ekibi"): a firm's, a role's or a unit's word is no
  // name.
  Text spaced(m.group(1));
  std::replace(spaced.begin(), spaced.end(), U'/', U' ');
  bool listed = false, all_caps = true;
  for (const Text& w : core::split(spaced)) {
    const Text word = core::rstrip(w, U",");
    if (lexicon::is_tr_firm_word(word) || lexicon::is_tr_role_title(word) || threads::unit_word(word)) return m.str();
    listed = listed || _tr_listed_name_word(word);
    all_caps = all_caps && core::upper(word) == word;
  }
  // Words wholly in capitals without a comma ("HALİLOĞLU MEHMET ALİ") may
  // be a heading or a form's entry ("KONTROL MUAYENESİ"): one of them must
  // be a listed given name or surname.
  if (all_caps && View(m.group(1)).find_first_of(U",/") == View::npos && !listed) return m.str();
  // A lone word after a label, unlisted, is the first word of what a
  // speaker or a note says ("Tanık: Tanırım, komşumdur.").
  if (core::split(spaced).size() == 1 && !listed) return m.str();
  return match_before(m, m.start(1)) +
         ctx.replace_or_reuse(m.group(1), step.category, args_with(pos_of(m.start(1)), 1.0)) +
         match_after(m, m.end(1));
}

Text _h_tr_gazetteer_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active()) return m.str();
  return _h_gazetteer_name(m, step, ctx);
}

Text _h_tr_family_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 1)) return m.str();
  const View word = m.group(1);
  const Text key = lexicon::fold_key(word);
  const bool name_word =
      lexicon::is_tr_surname(word) || lexicon::is_tr_first_name(word) || lexicon::is_known_first_name(word);
  // A listed surname that is also a place ("Aydın ailesi") names the family:
  // a place's family would be its people, said otherwise ("Aydınlı aile").
  if (family_not_names().count(key) || lexicon::is_tr_role_title(word) || _is_title_token(word) ||
      lexicon::is_tr_firm_word(word) || (lexicon::is_tr_stopword(word) && !lexicon::is_tr_surname(word)) ||
      (_blocked_as_name(word) && !name_word))
    return m.str();
  if (!name_word || lexicon::TR_ADJECTIVE_SURNAMES().count(key) || family_adjectives().count(key)) {
    const Text before = core::strip(m.subject().substr(0, m.start(1)));
    const bool in_sentence = !before.empty() && View(U".!?:;\"”“)»").find(before.back()) == View::npos;
    const Text low = lexicon::tr_lower(word);
    static const auto& shaped = re(U"(?:[cç][ıiuü]|oğlu|oglu|zade|gil)\\Z");
    if (!in_sentence && !shaped.search(low)) return m.str();
  }
  return match_before(m, m.start(1)) +
         ctx.replace_or_reuse(word, step.category, args_with(pos_of(m.start(1)), name_word ? 1.0 : 0.85)) +
         match_after(m, m.end(1));
}

// ---- registration ------------------------------------------------------------------------------

namespace {
const HandlerTable& table() {
  static const HandlerTable t = {
      {"tr_firma", _h_tr_firma},
      {"tr_short_surname", _h_tr_short_surname},
      {"tr_titled_name", _h_tr_titled_name},
      {"tr_name_honorific_post", _h_tr_name_honorific_post},
      {"tr_sayin_name", _h_tr_sayin_name},
      {"tr_double_given", _h_tr_double_given},
      {"tr_role_titled_name", _h_tr_role_titled_name},
      {"tr_gazetteer_name", _h_tr_gazetteer_name},
      {"tr_labeled_name", _h_tr_labeled_name},
      {"tr_noapo_name", _h_tr_noapo_name},
      {"tr_family_name", _h_tr_family_name},
  };
  return t;
}
}  // namespace

void register_tr_name_handlers(HandlerMap& map) { register_handlers(map, table()); }

const std::set<std::string>& tr_name_handler_keys() {
  static const std::set<std::string> keys = handler_keys(table());
  return keys;
}

}  // namespace kestravane::engine
