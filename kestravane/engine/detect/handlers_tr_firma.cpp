#include "kestravane/engine/detect/handlers_tr_firma.h"

#include <algorithm>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/firms/firm_words.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_orgs.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/handlers_tr_names.h"
#include "kestravane/engine/detect/talk_names/tr_diminutive.h"
#include "kestravane/engine/detect/talk_names/tr_name_lists.h"
#include "kestravane/engine/detect/talk_names/tr_written_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/tr_everyday_names.h"
#include "kestravane/lexicon/tr_places.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/change_record.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

bool has(const Match& m, std::size_t g) { return m.group_count() >= g && m.matched(g); }

const lexicon::WordSet& place_keys() {
  static const lexicon::WordSet s = [] {
    lexicon::WordSet out;
    for (const auto* list : {&lexicon::TR_IL_LIST(), &lexicon::TR_IL_ALIASES()})
      for (const auto& p : *list) out.insert(lexicon::fold_key(p));
    for (View w : {U"Türkiye", U"Anadolu", U"Trakya", U"Ege", U"Marmara", U"Akdeniz", U"Karadeniz", U"Avrupa", U"Asya",
                   U"Kıbrıs"})
      out.insert(lexicon::fold_key(w));
    return out;
  }();
  return s;
}

bool is_connector(View w) {
  const Text low = lexicon::tr_lower(w);
  return low == U"ve" || low == U"ile" || low == U"&";
}

bool has_apostrophe_letter(View w) {
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    if ((w[i] == U'\'' || w[i] == U'\u2019') && core::is_alpha(w[i + 1])) return true;
  return false;
}

// A word in front of the company core that ends the company name.
bool stops_walk(View w) {
  if (lexicon::is_tr_firm_word(w)) return false;
  if (!w.empty() && w.back() == U',') return true;
  const Text bare = core::rstrip(w, U",");
  if (has_apostrophe_letter(bare)) return true;
  return lexicon::is_tr_stopword(bare) || lexicon::is_tr_role_title(bare) || _is_title_token(bare) ||
         lexicon::TR_POST_HONORIFICS().count(lexicon::fold_key(bare)) != 0;
}

// The capitalised head of a village's or a quarter's name ("Sultanmurat
// Köyü", "Yeşilova Mahallesi").
bool settlement_head(View w) {
  if (w.empty() || !core::is_upper_char(w.front())) return false;
  const Text key = lexicon::fold_key(w);
  return key == lexicon::fold_key(U"Köyü") || key == lexicon::fold_key(U"Mahallesi") ||
         key == lexicon::fold_key(U"Beldesi");
}

struct Word {
  Text text;
  std::size_t start;  // offset in the subject
};

std::vector<Word> words_of(View s, std::size_t base) {
  std::vector<Word> out;
  for (const auto& [w, b, e] : _tr_run_words(s)) out.push_back({w, base + b});
  return out;
}

bool vowel_end(View stem) {
  static constexpr View vowels = U"aeıioöuüâîûAEIİOÖUÜÂÎÛ";
  return !stem.empty() && vowels.find(stem.back()) != View::npos;
}

bool buffer_start(View rest) { return !rest.empty() && View(U"nsyNSY").find(rest.front()) != View::npos; }

std::unordered_set<Text> known_parts(const PipelineContext& ctx) {
  std::unordered_set<Text> known;
  if (ctx.name_parts)
    for (const auto& p : *ctx.name_parts) known.insert(lexicon::fold_key(p));
  return known;
}

}  // namespace

bool _tr_place_word(View token) {
  if (token.empty() || !is_capitalised(token)) return false;
  if (token.find_first_of(U"'’,") != View::npos) return false;
  return place_keys().count(lexicon::fold_key(token)) != 0;
}

namespace {
bool is_all_lower_word(View w) {
  if (w.empty()) return false;
  for (char32_t c : w)
    if (!core::is_alpha(c) || !core::is_lower_char(c)) return false;
  return true;
}
}  // namespace

bool _tr_noapo_stem_ok(View stem, const std::unordered_set<Text>& known) {
  const Text key = lexicon::fold_key(stem);
  if (lexicon::TR_NOAPO_HARD_EXCLUDED().count(key)) return false;
  if (known.count(key)) return true;
  if (lexicon::TR_ABSTRACT_NAME_WORDS().count(key) || lexicon::STOPWORDS_TR_FOLDED().count(key) ||
      lexicon::EVERYDAY_NAME_KEYS().count(key))
    return false;
  return lexicon::TR_ALL_FIRST_NAMES().count(key) != 0 && lexicon::TR_NEEDS_EVIDENCE_NAMES().count(key) == 0;
}

std::optional<lexicon::NoapoReading> _tr_noapo_pick(View word, const std::unordered_set<Text>& known) {
  if (lexicon::STOPWORDS_TR_FOLDED().count(lexicon::fold_key(word))) return std::nullopt;
  auto readings = lexicon::split_noapo(word, [&](View stem) { return _tr_noapo_stem_ok(stem, known); });
  if (readings.empty()) return std::nullopt;
  const bool any_known = std::any_of(readings.begin(), readings.end(),
                                     [&](const auto& r) { return known.count(lexicon::fold_key(r.stem)) != 0; });
  if (any_known)
    std::erase_if(readings, [&](const auto& r) { return known.count(lexicon::fold_key(r.stem)) == 0; });
  std::stable_sort(readings.begin(), readings.end(), [](const auto& a, const auto& b) {
    const bool ab = vowel_end(a.stem) && buffer_start(a.rest);
    const bool bb = vowel_end(b.stem) && buffer_start(b.rest);
    if (ab != bb) return ab;
    return a.stem.size() > b.stem.size();
  });
  return readings.front();
}

Text _h_tr_firma(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has(m, 1)) return m.str();
  const View text = m.subject();
  const View g1 = m.group(1);
  const auto form = patterns::get("_TR_FIRMA_FORM_END").search(g1);
  if (!form) return m.str();
  const Text name_part = core::rstrip(g1.substr(0, form->start()));
  std::vector<Word> words = words_of(name_part, m.start(1));
  if (words.empty()) return m.str();
  words.push_back({Text(form->group()), m.start(1) + form->start()});
  const std::size_t core = words.size() - 2;

  std::size_t first = core;
  while (first > 0 && (is_connector(words[first - 1].text) || !stops_walk(words[first - 1].text))) --first;
  while (first < core && is_connector(words[first].text)) ++first;
  if (first > 0 && _tr_place_word(words[first - 1].text)) --first;
  // A village's or a quarter's association is named after it with its
  // district ("Çaykara Sultanmurat Köyü Yardımlaşma ve Dayanışma Derneği"):
  // the capitalised head "Köyü" or "Mahallesi" and up to two capitalised
  // words before it open the name, place names among them.
  if (first > 0 && settlement_head(words[first - 1].text)) {
    --first;
    for (int n = 0; n < 2 && first > 0; ++n) {
      const Text& w = words[first - 1].text;
      if (w.empty() || !core::is_upper_char(w.front()) || is_connector(w) || lexicon::is_tr_role_title(w) ||
          _is_title_token(w) || has_apostrophe_letter(w))
        break;
      --first;
    }
  }
  // An adverb with its case ending opens the sentence before the name
  // ("Öncesinde Kordon Yazılım Ltd. Şti.'de …").
  if (first + 2 < core + 1 && firms::tr_case_adverb(words[first].text)) ++first;
  // A firm named only by its trade and register words ("Mobilya San.
  // Tic.", "Yapı") has its own name before them, which may be an ordinary
  // word or a craft's title ("Kartal Mobilya San. Tic. Ltd. Şti.", "Usta
  // Yapı Ltd. Şti."): the capitalised word right before them opens the name.
  if (first > 0 && firms::tr_own_name_word(words[first - 1].text) &&
      std::all_of(words.begin() + static_cast<std::ptrdiff_t>(first), words.begin() + static_cast<std::ptrdiff_t>(core) + 1,
                  [](const Word& w) { return lexicon::is_tr_firm_word(w.text); }))
    --first;

  std::vector<Text> company;
  for (std::size_t i = first; i < words.size(); ++i) company.push_back(words[i].text);
  std::size_t company_start = words[first].start;

  const auto before_words = core::split(text.substr(0, company_start));
  const Text pre_word = before_words.empty() ? Text() : before_words.back();
  const PersonBoundary b = split_person_prefix(
      company, static_cast<int>(company.size()) - 2, pre_word,
      [](View w) { return lexicon::learned_non_name(w); }, true);
  Text person;
  if (b.kind == "no_room" && (b.given_name || b.title_at)) return m.str();
  if (b.person_end > 0 && b.kind != "no_room") {
    const auto n = static_cast<std::size_t>(b.person_end);
    if (n >= company.size()) return m.str();
    const std::size_t person_end = words[first + n - 1].start + words[first + n - 1].text.size();
    person = Text(text.substr(company_start, person_end - company_start)) + U" ";
    company.erase(company.begin(), company.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (company.size() < 2) return m.str();
  // "Spor Kulübü", "Tenis Kulübü": a club named by its sport alone is the
  // kind of club (a fee schedule's or a template's heading), no club's name.
  if (company.size() < 3 && lexicon::fold_key(company.back()) == lexicon::fold_key(U"Kulübü")) return m.str();
  const Text value = core::join(U" ", company);
  ReplaceArgs a;
  const Text out = Text(text.substr(m.start(), company_start - m.start())) + person +
                   ctx.replace_or_reuse(value, step.category, a) + Text(text.substr(m.end(1), m.end() - m.end(1)));
  // A firm of two name words, then trade or register words and its form
  // ("Mavi Kahve Gıda Tic. Ltd. Şti.", "Yıldız Orman Ürünleri Ltd. Şti.")
  // is named again by its first two words ("Mavi Kahve'nin"): where the
  // text names it so, they are recorded as the same firm, and the known
  // values' pass replaces them there. A given name and a surname first
  // ("Ahmet Yılmaz İnşaat Ltd. Şti.") name the owner as well, and stay to
  // the person rows.
  if (company.size() >= 4 && firms::tr_own_name_word(company[0]) && firms::tr_own_name_word(company[1]) &&
      lexicon::is_tr_firm_word(company[2]) &&
      !(lexicon::is_tr_first_name(company[0]) && lexicon::is_tr_surname(company[1]))) {
    const Text short_form = company[0] + U" " + company[1];
    if (firm_short_form_alone(text, short_form, value, ctx))
      ctx.replace_or_reuse(short_form, step.category, ReplaceArgs{});
  }
  return out;
}

namespace {
// Whether the word from `start` to `end` stands in a table cell (a tab
// right before or after it, blanks aside) or before a colon.
// Whether a possessed kinship or companion word stands right before the
// word at `start` ("kardeşim mustafanın hesabı", "annem ayşeye söyledi"):
// chat typing names the relative there, in small letters.
bool after_kin_word(View text, std::size_t start) {
  static const std::unordered_set<Text> kin = {
      U"kardeşim", U"annem", U"babam", U"eşim", U"ablam", U"abim", U"ağabeyim", U"oğlum", U"kızım", U"amcam",
      U"dayım", U"teyzem", U"halam", U"kuzenim", U"yeğenim", U"karım", U"kocam", U"nişanlım", U"sevgilim",
      U"arkadaşım", U"kardeşimiz", U"oğlumuz", U"kızımız"};
  std::size_t e = start;
  if (e == 0 || (text[e - 1] != U' ' && text[e - 1] != U'\t')) return false;
  --e;
  std::size_t b = e;
  while (b > 0 && core::is_alpha(text[b - 1])) --b;
  if (b == e) return false;
  return kin.count(lexicon::tr_lower(text.substr(b, e - b))) != 0;
}

// Whether the word text[start, end) is joined by "ile" or "ve" to a name
// that counts as one: chat typing names two children together in small
// letters ("kerem ile ecrinin ödemesini yaptım", "ali ve zeynep"). The
// other word is a person the call replaced already, or a listed given name
// (its ending aside) that is no everyday word and that the case knows or the
// text also writes with its capital.
bool joined_to_name(View text, std::size_t start, std::size_t end, const std::unordered_set<Text>& known) {
  const auto word_at = [&](std::size_t b, std::size_t e) { return text.substr(b, e - b); };
  const auto counts = [&](View w) {
    if (w.starts_with(U"__KQ_P_")) return true;
    if (w.empty() || !core::is_alpha(w.front())) return false;
    const auto pick = _tr_noapo_pick(w, known);
    const Text stem = pick ? Text(pick->stem) : Text(w);
    return lexicon::is_tr_first_name(stem) && !lexicon::is_tr_ambiguous_first_name(stem) &&
           !lexicon::is_tr_stopword(stem) &&
           (known.count(lexicon::fold_key(stem)) || talk_names::tr_name_written_capitalised(text, stem));
  };
  const auto name_char = [](char32_t c) { return core::is_alpha(c) || c == U'_' || core::is_digit(c); };
  // After: " ile X" / " ve X".
  {
    std::size_t i = end;
    if (i < text.size() && text[i] == U' ') {
      std::size_t j = i + 1;
      while (j < text.size() && core::is_alpha(text[j])) ++j;
      const View joint = word_at(i + 1, j);
      if ((joint == U"ile" || joint == U"ve") && j < text.size() && text[j] == U' ') {
        std::size_t k = j + 1, l = k;
        while (l < text.size() && name_char(text[l])) ++l;
        if (l > k && counts(word_at(k, l))) return true;
      }
    }
  }
  // Before: "X ile " / "X ve ".
  if (start >= 2 && text[start - 1] == U' ') {
    std::size_t j = start - 1, i = j;
    while (i > 0 && core::is_alpha(text[i - 1])) --i;
    const View joint = word_at(i, j);
    if ((joint == U"ile" || joint == U"ve") && i >= 2 && text[i - 1] == U' ') {
      std::size_t l = i - 1, k = l;
      while (k > 0 && name_char(text[k - 1])) --k;
      if (l > k && counts(word_at(k, l))) return true;
    }
  }
  return false;
}

bool heading_cell(View text, std::size_t start, std::size_t end) {
  std::size_t b = start;
  while (b > 0 && text[b - 1] == U' ') --b;
  if (b > 0 && text[b - 1] == U'\t') return true;
  std::size_t a = end;
  while (a < text.size() && text[a] == U' ') ++a;
  return a < text.size() && (text[a] == U'\t' || text[a] == U':');
}
}  // namespace

Text _h_tr_noapo_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_country(ctx) || !has(m, 1)) return m.str();
  const View text = m.subject();
  const View word = m.group(1);
  if (lexicon::STOPWORDS_TR_FOLDED().count(lexicon::fold_key(word))) return m.str();
  // A holiday's head word with its possessive ending ("Çocuk Bayramı") is
  // no name with a glued ending.
  if (_tr_holiday_head(word)) return m.str();
  const auto known = known_parts(ctx);
  // A listed given name in small letters with no ending, as an item of a
  // chat's list of names ("tarık, onur, mert, bora").
  if (is_all_lower_word(word) && lexicon::is_tr_first_name(word) &&
      (m.end(1) >= text.size() || !core::is_alpha(text[m.end(1)])) &&
      !(m.end(1) < text.size() && lexicon::is_apostrophe(text[m.end(1)])) &&
      (talk_names::tr_small_name_in_list(text, m.start(1), m.end(1)) ||
       (!lexicon::is_tr_ambiguous_first_name(word) && !lexicon::is_tr_stopword(word) &&
        joined_to_name(text, m.start(1), m.end(1), known)))) {
    ReplaceArgs a;
    a.position = static_cast<std::int64_t>(m.start(1));
    a.confidence = step.confidence;
    return Text(text.substr(m.start(), m.start(1) - m.start())) + ctx.replace_or_reuse(Text(word), step.category, a) +
           Text(text.substr(m.end(1), m.end() - m.end(1)));
  }

  Text stem, ending;
  const std::size_t after = m.end(1);
  const bool apostrophe = after < text.size() && lexicon::is_apostrophe(text[after]);
  // A given name with the diminutive of endearment glued on ("ahmetcim",
  // "cemcim", "Ayşeciğim") addresses that person in any text, in small
  // letters too: the ending is no case a noun would take. A given name
  // that is also an everyday word counts only when the case already
  // knows it as a name.
  if (!apostrophe && (after >= text.size() || !core::is_alpha(text[after]))) {
    if (const auto cut = talk_names::tr_diminutive_stem(word)) {
      const View candidate = word.substr(0, *cut);
      if (lexicon::is_tr_first_name(candidate) && !lexicon::is_tr_stopword(candidate) &&
          (!lexicon::is_tr_ambiguous_first_name(candidate) || known.count(lexicon::fold_key(candidate)))) {
        stem = Text(candidate);
        ending = U"'" + Text(word.substr(*cut));
      }
    }
  }
  if (stem.empty() && apostrophe) {
    // Only a plural before the apostrophe: Ayşeler'in.
    std::size_t j = after + 1;
    while (j < text.size() && core::is_alpha(text[j])) ++j;
    const auto parsed = lexicon::parse_ending(text.substr(after + 1, j - after - 1));
    const Text key = lexicon::fold_key(word);
    for (View plural : {View(U"ler"), View(U"lar")}) {
      if (!parsed || parsed->case_code.empty() || !core::endswith(key, plural) || word.size() < 6) continue;
      const View candidate = word.substr(0, word.size() - 3);
      if (lexicon::plural_for(candidate) == plural &&
          (_tr_noapo_stem_ok(candidate, known) || lexicon::is_tr_surname(candidate))) {
        stem = Text(candidate);
        ending = Text(word.substr(word.size() - 3));
      }
      break;
    }
    if (stem.empty()) return m.str();
  } else if (stem.empty()) {
    const auto pick = _tr_noapo_pick(word, known);
    if (!pick) return m.str();
    // Chat typing in small letters ("serkana söyle", "zeynepten haber"):
    // only in a text written wholly in small letters (elsewhere "saniye",
    // "simge" or "sefer" are ordinary words, and there is no Turkish word
    // list to tell), and never a name that needs evidence ("canla başla").
    // A kinship word of the writer's right before it names the relative
    // there in any text ("kardeşim mustafanın hesabı"). A listed given name
    // the text also writes with its capital ("Ecrin Annesi:" beside
    // "ecrinin annesi") is a name in either spelling.
    const bool written_as_name = lexicon::is_tr_first_name(pick->stem) &&
                                 !lexicon::is_tr_ambiguous_first_name(pick->stem) &&
                                 talk_names::tr_name_written_capitalised(text, pick->stem);
    if (is_all_lower_word(word) && !known.count(lexicon::fold_key(pick->stem)) && !written_as_name &&
        (!(ctx.lower_case_text || after_kin_word(text, m.start(1))) ||
         lexicon::is_tr_ambiguous_first_name(pick->stem)))
      return m.str();
    // A capitalised word in a table cell (a tab beside it) or before a
    // colon is a column heading or a label, a noun ("Tarih\tTutar\tBakiye",
    // balance, not "Baki'ye"; "Bakiye: 23.410,55"), not a name with a
    // glued ending.
    if (!is_all_lower_word(word) && !core::isupper(word) && !known.count(lexicon::fold_key(pick->stem)) &&
        heading_cell(text, m.start(1), after))
      return m.str();
    stem = pick->stem;
    const lexicon::Parsed& p = pick->parsed;
    if (!p.plural.empty() && !p.case_code.empty()) {
      ending = p.plural + U"'" + p.case_text + p.tail;
    } else if (!p.plural.empty()) {
      ending = p.plural + p.tail;
    } else {
      ending = U"'" + pick->rest;
    }
  }
  ReplaceArgs a;
  a.position = static_cast<std::int64_t>(m.start(1));
  a.confidence = step.confidence;
  // The output writes the ending after an apostrophe; a name that stood with
  // its ending glued on ("Bakiye", "gulsahların") is marked so, and the
  // restore glues the ending on again: the round trip gives the text back.
  a.source = apostrophe ? "genitive" : std::string(session::GLUED_GENITIVE_SOURCE);
  return Text(text.substr(m.start(), m.start(1) - m.start())) + ctx.replace_or_reuse(stem, step.category, a) + ending +
         Text(text.substr(m.end(1), m.end() - m.end(1)));
}

}  // namespace kestravane::engine
