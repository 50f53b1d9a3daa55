#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/spoken/spoken_values.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using TextSet = std::unordered_set<Text>;

// Characters stripped around role and female-evidence words.
constexpr View kRoleStrip = U".,;:()\"\u201E\u201C";

const TextSet& caps_titles() {
  static const TextSet s = [] {
    TextSet out;
    for (const Text& w : persons::TITLE_WORDS()) out.insert(core::upper(w));
    for (const Text& w : patterns::CAPS_ACADEMIC_SUFFIXES()) out.insert(w);
    return out;
  }();
  return s;
}

const TextSet& female_evidence_words() {
  static const TextSet s = {
      U"frau",          U"fr",           U"tochter",         U"mutter",           U"ehefrau",
      U"witwe",         U"schwester",    U"oma",             U"tante",            U"nichte",
      U"enkelin",       U"schwiegertochter", U"schwiegermutter", U"lebensgefährtin", U"verlobte",
      U"hebamme",       U"krankenschwester", U"gattin",      U"ehegattin",        U"beklagte",
      U"angeklagte",    U"beschuldigte", U"verfügungsbeklagte", U"berufungsbeklagte", U"widerbeklagte",
      U"beigeladene",   U"geschädigte",  U"versicherte",     U"bevollmächtigte",  U"prozessbevollmächtigte",
      U"vorsitzende"};
  return s;
}

const TextSet& salutation_lower() {
  static const TextSet s = [] {
    TextSet out;
    for (const Text& w : patterns::SALUTATION_WORDS()) out.insert(core::rstrip(core::lower(w), U"."));
    return out;
  }();
  return s;
}

const TextSet& greeting_words() {
  static const TextSet s = {
      U"hallo",  U"hi",      U"hey",        U"danke",       U"dank",        U"gruß",     U"grüße",
      U"grüßen", U"gruss",   U"grüsse",     U"grüssen",     U"tag",         U"morgen",   U"abend",
      U"entschuldigung", U"bitte", U"servus", U"moin",       U"ciao",        U"tschüss",  U"liebe",
      U"lieber", U"sehr",    U"guten",      U"gute",        U"beste",       U"besten",   U"viele",
      U"vielen", U"freundliche", U"freundlichen", U"herzliche", U"herzlichen", U"mit",   U"und",
      U"oder",   U"aber",    U"also",       U"ja",          U"nein",
      // Familiar closings of a chat or a note before the writer's given
      // name ("Bussi, Flo", "Besos, Charo", "Bisous, Val").
      U"bussi", U"bussis", U"tschau", U"tschüs", U"besos", U"abrazos", U"bisous", U"bisou", U"bizz", U"sorry",
      // The openings and closings of letters and mails in the languages a
      // mail chain brings in from abroad ("Hola Petra", "Grazie, Daniela",
      // "Pozdrawiam, Tomasz", "Med vänliga hälsningar"): no name word.
      // Words that are also common given names or surnames ("Cara", "Caro", "Gentile",
      // "Ola", "Best") are left out: a real name must not be kept in clear.
      // Spanish and Portuguese
      U"hola", U"olá", U"querido", U"querida",
      U"queridos", U"queridas", U"prezado", U"prezada", U"prezados", U"prezadas", U"saludos", U"gracias",
      U"atentamente", U"cordialmente", U"obrigado", U"obrigada", U"cumprimentos", U"atenciosamente",
      U"abraço", U"abraços", U"buenos", U"buenas",
      // French
      U"bonjour", U"bonsoir", U"salut", U"coucou", U"cordialement", U"merci", U"amitiés", U"bises",
      // Italian
      U"buongiorno", U"buonasera", U"salve", U"gentilissimo", U"gentilissima",
      U"egregio", U"egregia", U"grazie", U"saluti", U"distinti", U"cordiali",
      // Polish
      U"witam", U"cześć", U"szanowny", U"szanowna", U"szanowni", U"pozdrawiam", U"pozdrowienia",
      U"dziękuję", U"serdecznie", U"poważaniem",
      // Dutch and Flemish
      U"hoi", U"geachte", U"groeten", U"groetjes", U"bedankt", U"vriendelijke", U"hartelijke",
      // Swedish, Danish and Norwegian
      U"hej", U"hejsan", U"hallå", U"tack", U"hälsningar", U"vänliga", U"hilsen", U"venlig", U"vennlig",
      // English
      U"hello", U"dear", U"thanks", U"regards", U"cheers", U"sincerely"};
  return s;
}

// Title words of the register's list, lower-cased -> the list's form.
const std::unordered_map<Text, Text>& title_list_forms() {
  static const std::unordered_map<Text, Text> m = [] {
    std::unordered_map<Text, Text> out;
    for (const Text& w : persons::TITLE_WORDS()) out.emplace(core::lower(w), w);
    return out;
  }();
  return m;
}

const core::Regex& run_token_re() {
  static const auto re = core::Regex::compile(patterns::compound_name_token(2, 26));
  return *re;
}

bool full_run_token(View t) { return run_token_re().fullmatch(t).has_value(); }

// Blocked in the sense of the title normaliser: all-caps and caps-blocked,
// or otherwise surname-blocked with name evidence.
bool stem_blocked(View stem) {
  if (stem.empty()) return false;
  if (is_all_caps(stem)) return caps_token_blocked(stem);
  return _surname_blocked(stem, true);
}

Text before_first_dot(View t) {
  const auto p = t.find(U'.');
  return Text(p == View::npos ? t : t.substr(0, p));
}

// The white-space separated tokens of `text` as views into it, as
// core::split reads them: for tests that only read the tokens, without a
// string per token.
std::vector<View> token_views(View text) {
  std::vector<View> out;
  core::for_each_word(text, [&](std::size_t a, std::size_t b) { out.push_back(text.substr(a, b - a)); });
  return out;
}

}  // namespace

// ---- helpers ----------------------------------------------------------------------------

std::vector<TokenAt> tokens_at(View text) {
  std::vector<TokenAt> out;
  core::for_each_word(text, [&](std::size_t a, std::size_t b) { out.push_back({Text(text.substr(a, b - a)), a}); });
  return out;
}

View text_before(View text, std::size_t end, std::size_t n) {
  end = std::min(end, text.size());
  if (end <= n) return text.substr(0, end);
  std::size_t from = end - n;
  while (from < end && !core::is_space(text[from - 1])) ++from;
  return text.substr(from, end - from);
}

View text_after(View text, std::size_t start, std::size_t n) {
  return start >= text.size() ? View() : text.substr(start, n);
}

Text strip_quotes(View token) { return core::strip(token, patterns::TITLE_NAME_QUOTE_CHARS); }

bool is_capitalised(View s) { return !s.empty() && core::is_upper_char(s.front()); }

bool is_all_caps(View s) { return core::isupper(s); }

bool is_abbreviation_shaped(View token) {
  // The shape has a stop after its first letters: a token without one (a
  // name, as most tokens are) is told so without a call of the pattern.
  return token.find(U'.') != View::npos && patterns::is_generic_abbr_word(token);
}

bool is_particle_lead(View word) {
  static const TextSet s(patterns::NAME_PARTICLE_LEADS().begin(), patterns::NAME_PARTICLE_LEADS().end());
  return s.count(core::lower(word)) != 0;
}

bool is_greeting_word(View lower_word) { return greeting_words().count(Text(lower_word)) != 0; }

// ---- word tests -------------------------------------------------------------------------

bool _is_caps_name_token(View token) {
  const Text t = strip_quotes(token);
  return t.size() >= 3 && is_all_caps(t);
}

bool caps_token_blocked(View token) {
  const Text t = strip_quotes(token);
  if (t.empty()) return false;
  const Text cap = core::capitalize(t);
  if (lexicon::is_ambiguous_surname(cap)) return false;
  if (lexicon::STOPWORDS().count(t)) return true;
  if (_surname_blocked(cap, true)) return true;
  return lexicon::looks_like_verb_form(core::lower(t));
}

bool _is_pure_role_word(View token) {
  const Text t = core::strip(token, kRoleStrip);
  if (t.size() < 3 || lexicon::is_ambiguous_surname(t)) return false;
  if (lexicon::is_role_title(t)) return true;
  const auto& legal = lexicon::LEGAL_ROLE_STOPWORDS();
  return legal.count(t) || legal.count(core::capitalize(t));
}

bool _is_female_evidence_word(View token) {
  const Text t = core::lower(core::strip(token, kRoleStrip));
  if (t.empty()) return false;
  if (female_evidence_words().count(t)) return true;
  return (core::endswith(t, U"in") || core::endswith(t, U"innen")) && _is_pure_role_word(token);
}

bool _has_salutation(View value) {
  for (const View tok : token_views(value))
    if (salutation_lower().count(core::rstrip(core::lower(tok), U"."))) return true;
  return false;
}

bool _female_context(View text, std::size_t start, View value) {
  if (_has_salutation(value)) return false;
  start = std::min(start, text.size());
  const std::size_t from = start > 60 ? start - 60 : 0;
  const auto toks = core::split(text.substr(from, start - from));
  const std::size_t first = toks.size() > 3 ? toks.size() - 3 : 0;
  for (std::size_t i = first; i < toks.size(); ++i)
    if (_is_female_evidence_word(toks[i])) return true;
  return false;
}

bool _is_title_only_value(View value) {
  const auto toks = token_views(value);
  if (toks.empty()) return false;
  return std::all_of(toks.begin(), toks.end(), [](View t) { return persons::is_title_token(t); });
}

// ---- genitive -------------------------------------------------------------------------------

namespace {
bool genitive_looking_name(View raw) {
  const Text t = strip_quotes(raw);
  return persons::genitive_base(t).has_value() && !persons::is_title_token(t) && !lexicon::is_known_first_name(t) &&
         is_capitalised(t);
}
}  // namespace

bool _genitive_name_precedes(View head) {
  const auto toks = core::split(head);
  return toks.size() >= 2 && genitive_looking_name(toks.back());
}

bool _genitive_name_context(View value, View after) {
  // The s-genitive read here is German: an English or French surname ending
  // in s (Hughes, Dubois) keeps its s. A word on the next line is no
  // possessed noun either, so the following word must stand on the same line.
  if (!lexicon::german_path_active()) return false;
  // Only the last word of the value and the first word after it are read,
  // in place (`after` may run on for a whole window of text).
  std::size_t lead = 0;
  while (lead < after.size() && core::is_space(after[lead])) ++lead;
  if (after.substr(0, lead).find_first_of(U"\n\r\u2028\u2029\u0085") != View::npos) return false;
  std::size_t last_end = value.size();
  while (last_end > 0 && core::is_space(value[last_end - 1])) --last_end;
  std::size_t last_start = last_end;
  while (last_start > 0 && !core::is_space(value[last_start - 1])) --last_start;
  if (last_start == last_end || !genitive_looking_name(value.substr(last_start, last_end - last_start))) return false;
  std::size_t first_end = lead;
  while (first_end < after.size() && !core::is_space(after[first_end])) ++first_end;
  if (first_end == lead) return false;
  const Text next = core::strip(after.substr(lead, first_end - lead), U".,;:!?()\"'\u201E\u201C");
  if (next.empty() || !is_capitalised(next) || spoken_values::is_spoken_punctuation(next)) return false;
  return persons::is_title_token(next) || _blocked_as_name(next) || lexicon::is_role_title(next) ||
         _is_pure_role_word(next);
}

// ---- titled spans -------------------------------------------------------------------------------

std::pair<Text, Text> resolve_titled_span(View titled, View subject, std::size_t start) {
  // What the tokens of the whole titled text say about an abbreviation
  // chain; read only when a trailing token is a blocked surname, which few
  // matches end with.
  struct Chain {
    bool ambiguity = false;                   // a particle or a non-title abbreviation
    bool single_after_blocked_chain = false;  // one token after a blocked last abbreviation
  };
  std::optional<Chain> chain;
  const auto chain_of = [&]() -> const Chain& {
    if (chain) return *chain;
    const auto toks = core::split(titled);
    bool has_particle = false;
    std::optional<std::size_t> last_chain;
    for (std::size_t i = 0; i < toks.size(); ++i) {
      if (patterns::is_name_particle(toks[i])) has_particle = true;
      if (is_abbreviation_shaped(toks[i]) && !persons::is_title_token(toks[i])) last_chain = i;
    }
    Chain c;
    c.ambiguity = has_particle || last_chain.has_value();
    if (last_chain && toks.size() - 1 - *last_chain == 1) {
      const Text stem = before_first_dot(toks[*last_chain]);
      c.single_after_blocked_chain = persons::is_title_token(stem) ||
                                     (is_all_caps(stem) && caps_token_blocked(stem)) ||
                                     (!is_all_caps(stem) && _surname_blocked(stem, true));
    }
    return chain.emplace(c);
  };

  // The text is split into tokens once: each dropped token is the last one
  // of the text before it, which then ends where the token before it ends.
  const std::vector<View> toks = token_views(titled);
  std::size_t count = toks.size();  // tokens of the text kept so far
  std::size_t end = titled.size();  // the text kept so far is titled[0, end)
  const auto end_of = [&](View t) { return static_cast<std::size_t>(t.data() - titled.data()) + t.size(); };
  int drops = 0;
  while (drops < 3) {
    if (count <= 1) break;
    const Text tok = strip_quotes(toks[count - 1]);
    if (tok.empty() || persons::is_title_token(tok) || _is_caps_name_token(tok)) break;
    const std::size_t head_end = end_of(toks[count - 2]);
    const View head = titled.substr(0, head_end);
    bool drop = false;
    if (patterns::is_name_particle(tok)) {
      drop = true;
    } else if (is_abbreviation_shaped(tok)) {
      break;
    } else if (lexicon::is_abbreviation_use(tok, subject, start + end)) {
      drop = true;
    } else if (_surname_blocked(tok, true) && (chain_of().ambiguity || _genitive_name_precedes(head)) &&
               !(drops == 0 && chain_of().single_after_blocked_chain) &&
               !persons::is_title_token(strip_quotes(toks[count - 2]))) {
      drop = true;
    }
    if (!drop) break;
    end = head_end;
    --count;
    ++drops;
  }
  return {Text(titled.substr(0, end)), Text(titled.substr(end))};
}

std::pair<Text, Text> resolve_titled_span(View titled, const core::Match& m) {
  return resolve_titled_span(titled, m.subject(), m.start());
}

std::optional<Text> bl69_unconfirmed_trailing_token(View titled) {
  const auto toks = token_views(titled);
  if (toks.size() < 2) return std::nullopt;
  // The token before must be a non-title abbreviation: asked first, as it
  // rules out nearly every titled name.
  const View prev = toks[toks.size() - 2];
  if (!is_abbreviation_shaped(prev) || persons::is_title_token(prev)) return std::nullopt;
  const Text last = strip_quotes(toks.back());
  if (last.empty() || persons::is_title_token(last) || _is_caps_name_token(last) || is_abbreviation_shaped(last))
    return std::nullopt;
  if (!_surname_blocked(last, true)) return std::nullopt;
  return last;
}

namespace {
// The normaliser's walk over the tokens: the kept tokens as (index of the
// source token, normalised form) in order, and the last leading quote text.
struct Normalised {
  Text quote;
  std::vector<std::pair<std::size_t, Text>> kept;
};

Normalised normalise_tokens(const std::vector<TokenAt>& parts) {
  Normalised n;
  auto& out = n.kept;
  std::optional<std::pair<std::size_t, std::pair<std::size_t, Text>>> first_blocked;  // (slot, (index, stem))
  bool zone = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Text& raw = parts[i].text;
    const Text t = core::lstrip(raw, patterns::TITLE_NAME_QUOTE_CHARS);
    if (t.size() < raw.size()) n.quote = raw.substr(0, raw.size() - t.size());
    if (!zone) {
      out.emplace_back(i, t);
      continue;
    }
    const auto form = title_list_forms().find(core::lower(t));
    if (form != title_list_forms().end()) {
      out.emplace_back(i, form->second);
      continue;
    }
    if (t.size() >= 2 && t.front() == U'(' && t.back() == U')') continue;
    if (is_abbreviation_shaped(t)) {
      const Text stem = before_first_dot(t);
      if (persons::is_title_token(stem)) continue;
      if (stem_blocked(stem)) {
        if (!first_blocked) first_blocked.emplace(out.size(), std::make_pair(i, stem));
        continue;
      }
      out.emplace_back(i, stem);
      zone = false;
      continue;
    }
    if (stem_blocked(t)) {
      if (!first_blocked) first_blocked.emplace(out.size(), std::make_pair(i, t));
      continue;
    }
    zone = false;
    out.emplace_back(i, t);
  }
  if (first_blocked) out.insert(out.begin() + static_cast<std::ptrdiff_t>(first_blocked->first), first_blocked->second);
  return n;
}

Text join_kept(const std::vector<std::pair<std::size_t, Text>>& kept, std::size_t from) {
  Text out;
  for (std::size_t k = from; k < kept.size(); ++k) {
    if (!out.empty()) out += U' ';
    out += kept[k].second;
  }
  return out;
}

std::size_t leading_quote_len(View token) {
  return token.size() - core::lstrip(token, patterns::TITLE_NAME_QUOTE_CHARS).size();
}
}  // namespace

std::pair<Text, Text> normalize_titled_match(View titled) {
  const Normalised n = normalise_tokens(tokens_at(titled));
  return {n.quote, join_kept(n.kept, 0)};
}

namespace {
std::optional<TitledPlacement> place_normalised(View titled, const std::vector<TokenAt>& parts, const Normalised& n) {
  if (n.kept.empty()) return std::nullopt;
  // A quote before a later token opens the quoted name: the titles and the
  // quote stay in the text where they stand, and the name after it is the
  // value (a quote moved in front of the titles would change the text).
  std::size_t from = 0;
  for (std::size_t k = 1; k < n.kept.size(); ++k)
    if (leading_quote_len(parts[n.kept[k].first].text) > 0) from = k;
  if (from > 0 && _is_title_only_value(join_kept(n.kept, from))) from = 0;
  const TokenAt& first = parts[n.kept[from].first];
  const std::size_t begin = first.start + leading_quote_len(first.text);
  const std::size_t end = parts[n.kept.back().first].end();
  const Text surface(titled.substr(begin, end - begin));
  Text value = join_kept(n.kept, from);
  // Dropped inner tokens, a dot cut from an initial, a quote inside the span
  // or a title written in capitals (HERR) make the normalised value another
  // text: record the span itself, so that restore gives the text back.
  if (value != surface) value = surface;
  return TitledPlacement{Text(titled.substr(0, begin)), value, Text(titled.substr(end))};
}
}  // namespace

std::optional<TitledPlacement> place_titled_value(View titled) {
  const auto parts = tokens_at(titled);
  return place_normalised(titled, parts, normalise_tokens(parts));
}

TitledReading read_titled_value(View titled) {
  const auto parts = tokens_at(titled);
  const Normalised n = normalise_tokens(parts);
  return TitledReading{join_kept(n.kept, 0), place_normalised(titled, parts, n)};
}

bool is_caps_titled_match(View titled) {
  bool any = false;
  for (const View t : token_views(titled)) {
    if (caps_titles().count(Text(t))) continue;
    if (!_is_caps_name_token(t)) return false;
    any = true;
  }
  return any;
}

std::optional<Text> caps_titled_head(View titled) {
  std::vector<Text> list;
  for (const Text& t : core::split(titled))
    if (!caps_titles().count(t)) list.push_back(t);
  if (list.empty()) return std::nullopt;
  std::size_t cut = list.size();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (caps_token_blocked(list[i])) {
      cut = i;
      break;
    }
  Text last;
  if (cut > 0) {
    last = list[cut - 1];
  } else {
    std::size_t j = 0;
    while (j < list.size() && caps_token_blocked(list[j])) ++j;
    if (j == list.size()) return std::nullopt;
    last = list.back();
  }
  const auto p = titled.rfind(last);
  if (p == View::npos) return std::nullopt;
  return Text(titled.substr(0, p + last.size()));
}

std::optional<Text> titled_zweig0_head(View titled) {
  const auto toks = token_views(titled);
  if (toks.empty() || !_is_caps_name_token(toks.back())) return std::nullopt;
  const View last = toks.back();
  if (!caps_token_blocked(last) && !patterns::is_caps_abbreviation(strip_quotes(last))) return std::nullopt;
  Text head = core::rstrip(titled.substr(0, titled.rfind(last)));
  const auto ht = core::split(head);
  if (!ht.empty() && is_abbreviation_shaped(ht.back())) head.pop_back();
  const auto rest = core::split(head);
  if (std::all_of(rest.begin(), rest.end(), [](const Text& t) { return persons::is_title_token(t); })) return Text();
  return head;
}

bool firma_stub_trade_word(View text, std::size_t suffix_start, std::size_t suffix_end) {
  const View suffix = text.substr(suffix_start, suffix_end - suffix_start);
  if (suffix.empty() || !core::is_upper_char(suffix.front())) return false;
  if (!std::any_of(suffix.begin() + 1, suffix.end(), [](char32_t c) { return core::is_lower_char(c); })) return false;
  // A Roman numeral after the word makes it a product's release ("UNIX
  // System V", "IPC System V"), no firm.
  std::size_t i = suffix_end;
  if (i >= text.size() || text[i] != U' ') return true;
  const std::size_t from = ++i;
  while (i < text.size() && (text[i] == U'I' || text[i] == U'V' || text[i] == U'X')) ++i;
  const bool numeral = i > from && i - from <= 4 && (i == text.size() || !core::is_alnum(text[i]));
  return !numeral;
}

bool firma_stub_suffix_claims_trailing_token(View text, View titled, std::size_t titled_end) {
  const auto parts = token_views(titled);
  if (parts.empty() || !_is_caps_name_token(parts.back())) return false;
  if (titled_end < titled.size()) return false;
  const std::size_t at = titled_end - titled.size() + static_cast<std::size_t>(parts.back().data() - titled.data());
  auto m = patterns::get("FIRMA_STUB_SUFFIX").match(text_after(text, at, 80));
  if (!m || m->start() != 0) return false;
  const Text stub(m->group("stub"));
  if (stub != strip_quotes(parts.back())) return false;
  if (!firma_stub_trade_word(m->subject(), m->start("suffix"), m->end("suffix"))) return false;
  return !caps_token_blocked(stub) && !patterns::is_caps_abbreviation(stub);
}

bool tr_title_fragment_tail(View titled) {
  if (!persons::is_tr_active()) return false;
  const auto toks = core::split(titled);
  return !toks.empty() && persons::is_title_token(toks.back());
}

// ---- role words inside a titled match ------------------------------------------------

std::optional<std::pair<Text, Text>> _titled_role_split(View titled) {
  const auto parts = token_views(titled);
  std::size_t i = 0;
  while (i < parts.size() && persons::is_title_token(parts[i])) ++i;
  if (i == 0 || i == parts.size()) return std::nullopt;
  std::size_t j = i;
  while (j < parts.size() && _is_pure_role_word(parts[j])) ++j;
  if (j == i) return std::nullopt;
  const std::size_t split = j < parts.size() ? static_cast<std::size_t>(parts[j].data() - titled.data()) : titled.size();
  return std::make_pair(Text(titled.substr(0, split)), Text(titled.substr(split)));
}

Text _bind_after_role_words(const std::pair<Text, Text>& split, View whole, const core::Match&,
                            const PatternStep& step, PipelineContext& ctx) {
  const Text name = core::strip(split.second);
  if (name.empty()) return Text(whole);
  const Text first = core::split(name).front();
  if (!persons::is_title_token(first) && (_blocked_as_name(first) || lexicon::is_role_title(first)))
    return Text(whole);
  const auto [normalised, place] = read_titled_value(name);
  if (normalised.empty() || _is_title_only_value(normalised)) return Text(whole);
  if (!place) return Text(whole);
  bool female = false;
  for (const Text& t : core::split(split.first))
    if (_is_female_evidence_word(t)) female = true;
  if (core::split(place->value).size() == 1) ctx.role_title_evidence.insert(place->value);
  ReplaceArgs a;
  a.confidence = 0.85;
  a.female = female;
  const std::size_t lead = split.second.size() - core::lstrip(split.second).size();
  const Text trailing = split.second.substr(core::rstrip(split.second).size());
  return split.first + split.second.substr(0, lead) + place->before +
         ctx.replace_or_reuse(place->value, step.category, a) + place->after + trailing;
}

// ---- name runs ------------------------------------------------------------------------------

bool _run_token_ok(View token, bool allow_ambiguous) {
  if (!full_run_token(token)) return false;
  // The letters of a degree or membership after a name end the run
  // ("Surveyor: Gareth Pennock MRICS").
  if (persons::is_post_nominal(token)) return false;
  // The word for a married couple or a family before the names is no name
  // word ("Antragsteller: Eheleute Bertram und Ilka Sommerfeld"); the couple
  // row reads the names after it.
  {
    const Text low = core::lower(token);
    if (low == U"eheleute" || low == U"ehepaar" || low == U"familie") return false;
  }
  if (allow_ambiguous && lexicon::is_ambiguous_surname(token)) return true;
  if (_blocked_as_name(token) || lexicon::is_role_title(token) || _is_pure_role_word(token)) return false;
  // A firm's service or department before the clerk's name
  // ("Schadendienst, Sandra Kälin").
  if (person_spans::unit_word(token)) return false;
  return !is_greeting_word(core::lower(token));
}

std::optional<NameRun> _scan_name_run(View rest, bool comma_form) {
  const auto parts = tokens_at(rest);
  NameRun run;
  std::size_t i = 0;
  while (i < parts.size() && persons::is_title_token(core::rstrip(parts[i].text, U","))) ++i;
  if (i > 0) run.titles = core::strip(rest.substr(0, parts[i - 1].end()));
  std::vector<Text> taken;
  std::size_t end = run.titles.empty() ? 0 : parts[i - 1].end();
  bool comma_end = false;
  for (; i < parts.size() && taken.size() < 5; ++i) {
    const Text& tok = parts[i].text;
    const Text core_tok = core::rstrip(tok, U",;:");
    bool take = false;
    if (is_particle_lead(core_tok) && !taken.empty() && i + 1 < parts.size() &&
        _run_token_ok(core::rstrip(parts[i + 1].text, U",;:"))) {
      take = true;
    } else if (_run_token_ok(core_tok)) {
      take = true;
    }
    if (!take) break;
    taken.push_back(core_tok);
    end = parts[i].start + core_tok.size();
    if (core_tok.size() < tok.size()) {
      comma_end = tok.back() == U',';
      ++i;
      break;
    }
  }
  while (!taken.empty() && is_particle_lead(taken.back())) taken.pop_back();
  if (taken.empty()) return std::nullopt;
  run.surnames = taken;
  run.end = end;
  if (comma_form && comma_end && i < parts.size()) {
    const Text& raw1 = parts[i].text;
    const Text g1 = core::rstrip(raw1, U",;:)");
    const bool ok1 = full_run_token(g1) && !_blocked_as_name(g1) &&
                     (lexicon::is_known_first_name(g1) || _run_token_ok(g1, false));
    if (ok1) {
      run.givens.push_back(g1);
      run.end = parts[i].start + g1.size();
      if (g1.size() == raw1.size() && i + 1 < parts.size()) {
        const Text g2 = core::rstrip(parts[i + 1].text, U",;:)");
        if (full_run_token(g2) && lexicon::is_known_first_name(g2) && !_blocked_as_name(g2)) {
          run.givens.push_back(g2);
          run.end = parts[i + 1].start + g2.size();
        }
      }
    }
  }
  return run;
}

// ---- surname-first binding ------------------------------------------------------------------

Text _bind_surname_first(View surface, View titles, const std::vector<Text>& surnames, const std::vector<Text>& givens,
                         std::int64_t position, const PatternStep& step, PipelineContext& ctx, bool female,
                         double confidence) {
  std::vector<Text> words = givens;
  words.insert(words.end(), surnames.begin(), surnames.end());
  Text canonical = titles.empty() ? Text() : Text(titles) + U" ";
  canonical += core::join(U" ", words);
  if (ctx.fake_mode) {
    if (auto alias = ctx.mint_alias(canonical, female)) {
      const auto split = persons::strip_titles(*alias);
      const auto core_words = core::split(split.core);
      if (core_words.size() == 2) {
        ReplaceArgs a;
        a.position = position;
        a.confidence = confidence;
        a.fixed_fake = split.prefix + core_words[1] + U", " + core_words[0];
        a.source = "surname_first";
        return ctx.replace_or_reuse(surface, step.category, a);
      }
    }
  }
  ReplaceArgs a;
  a.position = position;
  a.confidence = confidence;
  a.female = female;
  return ctx.replace_or_reuse(canonical, step.category, a);
}

}  // namespace kestravane::engine
