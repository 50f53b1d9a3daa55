#include "kestravane/engine/detect/firms/trade_names.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

bool language_is(const std::string& lang) {
  return lexicon::active_text_language() == lang || lexicon::dictionary_language() == lang;
}

bool ordinary(View w, const std::string& lang) {
  if (lexicon::STOPWORDS().count(core::lower(w))) return true;
  return lexicon::is_ordinary_word(core::lower(w), lang) || lexicon::is_ordinary_word(w, lang);
}

// A word the English list holds in small letters ("Senior", "Civil",
// "Health"), also where it holds a proper noun of that spelling too.
bool common_word_en(View w) {
  return lexicon::STOPWORDS().count(core::lower(w)) || lexicon::dictionary_has("en", core::lower(w));
}

bool all_capitals(View w) {
  return w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_upper_char(c); });
}

// The word right before `at` on its line, or "" (a bracket, a dash or the
// line's start before it give "(", "-" or "").
Text word_before(View text, std::size_t at) {
  std::size_t e = at;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e == 0 || text[e - 1] == U'\n') return Text();
  if (!core::is_alpha(text[e - 1])) return Text(1, text[e - 1]);
  std::size_t b = e;
  while (b > 0 && core::is_alpha(text[b - 1])) --b;
  return Text(text.substr(b, e - b));
}

// English words that name a firm's trade or its partners but are ordinary
// words of several meanings: the name before them must be a name.
bool weak_english_head(View head) {
  static const std::unordered_set<Text> s = {U"Engineering", U"Partners", U"Dental",   U"Construction",
                                             U"Plumbing",    U"Heating",  U"Roofing",  U"Electrical",
                                             U"Landscaping", U"Builders", U"Motors",   U"Contractors"};
  return s.count(Text(head)) != 0;
}

// English trade words that a kind of institution or of service shares
// with its firms ("a food bank", "the central bank", "fibre broadband"):
// the own name before them must be a name.
bool generic_english_head(View head) { return head == U"Bank" || head == U"Broadband"; }

// Words that, right before "Bank", name a kind of bank or a thing a bank
// holds, not a bank's own name ("Central Bank", "Savings Bank", "Food
// Bank", "Power Bank", "High Street Bank").
bool bank_kind_word(View w) {
  static const std::unordered_set<Text> s = {
      U"Central",   U"Reserve",  U"Savings",   U"Investment", U"Development", U"Food",     U"Blood",    U"Power",
      U"Data",      U"Memory",   U"Piggy",     U"Street",     U"Mortgage",    U"Commercial", U"Retail", U"Merchant",
      U"Clearing",  U"Online",   U"Mobile",    U"Digital",    U"Sperm",       U"Seed",     U"Gene",     U"Milk",
      U"Baby",      U"Toy",      U"Time",      U"Question",   U"Test",        U"Image",    U"Photo",    U"Land",
      U"Energy",    U"National", U"Federal",   U"State",      U"Cooperative", U"Private",  U"Business", U"Challenger",
      U"Partner",   U"Local",    U"World",     U"Postal",     U"Post",        U"Housing",  U"Export",   U"Trade",
      U"River",     U"Sand",     U"West",      U"Left",       U"Right",       U"Main",     U"Big",      U"Eye",
      U"Bone",      U"Tissue",   U"Breast",    U"Bottle",     U"Clothing",    U"Furniture", U"Book",    U"Hospital"};
  return s.count(Text(w)) != 0;
}

// Whether the line before `at` names a bank as the place an account is
// held: a label for the bank ("Bank:", "Beneficiary bank:", "Bank name:")
// or an account said to be held at it ("account no. … at"). Such a line
// names where money lies, not a party the writer deals with.
bool account_bank_line(View text, std::size_t at) {
  std::size_t b = at;
  while (b > 0 && text[b - 1] != U'\n') --b;
  const Text line = core::lower(text.substr(b, at - b));
  const Text trimmed = core::rstrip(line, U" \t");
  if (!trimmed.empty() && trimmed.back() == U':' && trimmed.find(U"bank") != Text::npos) return true;
  const Text before = word_before(text, at);
  return (before == U"at" || before == U"with") &&
         (line.find(U"account") != Text::npos || line.find(U"acct") != Text::npos);
}

// The words after a bank's name that name its card, not a longer name
// ("Quarry Hill Bank Visa").
bool card_word(View w) {
  return w == U"Visa" || w == U"Mastercard" || w == U"MasterCard" || w == U"Amex" || w == U"Debit" || w == U"Credit";
}

// Whether the own name before a lender's or a provider's generic trade
// word names one: no acronym (a brand's letters, which older texts leave
// as they are), no possessive or article, a first word that is no kind of
// bank before "Bank", and one word at least that is no ordinary English
// word where the name has one word only or the trade is "Broadband".
bool named_before_generic_head(const std::vector<Text>& words, View head) {
  std::vector<Text> own;
  for (const Text& w : words) {
    if (View(w) == head || (head == U"Broadband" && w == U"Broadband")) break;
    own.push_back(w);
  }
  if (own.empty()) return false;
  bool uncommon = false;
  for (const Text& w : own) {
    if (all_capitals(w) || lexicon::STOPWORDS().count(core::lower(w))) return false;
    if (!common_word_en(w)) uncommon = true;
  }
  if (head == U"Bank" && bank_kind_word(own.back())) return false;
  if (head == U"Broadband" || own.size() == 1) return uncommon;
  return true;
}

Text handle_english(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("en")) return m.str();
  const View subject = m.subject();
  const std::size_t from = m.start("en");
  Text value(m.group("en"));
  std::vector<Text> words = core::split(value);
  // "The" before the name belongs to the sentence.
  std::size_t skip = 0;
  while (!words.empty() && (words.front() == U"The" || words.front() == U"A" || words.front() == U"An")) {
    skip += words.front().size() + 1;
    words.erase(words.begin());
  }
  if (words.size() < 2) return m.str();
  value = value.substr(skip);
  const View head = m.group("head");
  // A capitalised word after the trade goes on with a role or a longer
  // name ("Senior Lettings Negotiator"): the trade names no firm here.
  {
    std::size_t k = m.end("en");
    if (k < subject.size() && subject[k] == U' ') ++k;
    if (k < subject.size() && core::is_upper_char(subject[k])) {
      std::size_t e = k;
      while (e < subject.size() && core::is_alpha(subject[e])) ++e;
      if (!(head == U"Bank" && card_word(subject.substr(k, e - k)))) return m.str();
    }
    // "Bank of …" opens a longer name ("Bank of Ireland").
    if (head == U"Bank" && subject.substr(k, 3) == U"of ") return m.str();
  }
  const bool partners_of_family = m.matched("sons");
  if (generic_english_head(head)) {
    if (!named_before_generic_head(words, head)) return m.str();
    if (head == U"Bank" && account_bank_line(subject, from + skip)) return m.str();
  } else if (weak_english_head(head) && !partners_of_family) {
    // The own name: some word before the trade that is no ordinary word,
    // or a short run of capitals ("SC Plumbing & Heating").
    bool named = false;
    for (const Text& w : words) {
      if (View(w) == head || w == U"&") break;
      if (all_capitals(w) && w.size() <= 4) named = true;
      else if (!common_word_en(w) && !lexicon::is_role_title(w)) named = true;
    }
    if (!named) return m.str();
    const Text before = word_before(subject, from + skip);
    static const std::unordered_set<Text> cues = {U"at", U"with", U"for", U"from", U"by", U"used", U"hired",
                                                  U"called", U"joined", U"("};
    if (!cues.count(before)) return m.str();
  } else {
    // A name that is all ordinary words and no family's ("Student
    // Lettings") names a kind of business; a capitalised first word that is
    // no ordinary word, or one the place or the sentence gives, names one.
    if (words.front().empty() || !core::is_upper_char(words.front().front())) return m.str();
    if (lexicon::STOPWORDS().count(core::lower(words.front()))) return m.str();
  }
  ReplaceArgs a;
  return Text(subject.substr(m.start(), from + skip - m.start())) + ctx.replace_or_reuse(value, step.category, a) +
         Text(subject.substr(from + skip + value.size(), m.end() - (from + skip + value.size())));
}

Text handle_spanish(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("es")) return m.str();
  const View subject = m.subject();
  const View value = m.group("es");
  const View name = m.group("esname");
  // A short word and a period close an abbreviation ("Ferretería Hnos.
  // …"): the name goes on after it, which this pattern does not read.
  {
    const auto ws = core::split(name);
    if (m.end("es") < subject.size() && subject[m.end("es")] == U'.' && !ws.empty() && ws.back().size() <= 4)
      return m.str();
  }
  // The own name is no ordinary Spanish word ("Restaurante Italiano",
  // "Bar Central" name a kind of place) unless "Hermanos" or an article
  // opens it ("Hermanos Cordero", "La Parrala").
  if (!m.matched("eslead")) {
    for (const Text& w : core::split(name))
      if (ordinary(w, "es")) return m.str();
  } else {
    const auto ws = core::split(name);
    if (ws.empty() || lexicon::STOPWORDS().count(core::lower(ws.back()))) return m.str();
  }
  ReplaceArgs a;
  return Text(subject.substr(m.start(), m.start("es") - m.start())) + ctx.replace_or_reuse(Text(value), step.category, a) +
         Text(subject.substr(m.end("es"), m.end() - m.end("es")));
}

// A word of a firm's own name in French or Spanish: no small word of the
// sentence and no ordinary word of the language `lang`, also as the plural
// of one ("Générales", "Municipales"); a common surname counts as a name.
bool own_name_word(View w, const std::string& lang) {
  if (lexicon::STOPWORDS().count(core::lower(w))) return false;
  if (lexicon::is_common_surname(w)) return true;
  if (ordinary(w, lang)) return false;
  if (w.size() > 4 && w.back() == U's') {
    const View singular = w.substr(0, w.size() - 1);
    if (ordinary(singular, lang)) return false;
    if (singular.back() == U'e' && ordinary(singular.substr(0, singular.size() - 1), lang)) return false;
  }
  return true;
}

Text replace_group(const Match& m, const char* group, const PatternStep& step, PipelineContext& ctx) {
  const View subject = m.subject();
  ReplaceArgs a;
  return Text(subject.substr(m.start(), m.start(group) - m.start())) +
         ctx.replace_or_reuse(Text(m.group(group)), step.category, a) +
         Text(subject.substr(m.end(group), m.end() - m.end(group)));
}

// A mutual insurer between its trade words, "Pompes Funèbres …" with a name
// of its own, and the partners of a practice named by its kind ("office
// notarial Garnier & Vauclair"): the partners' names are the firm; the kind
// in small letters stays the sentence's.
Text handle_french(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("fr")) return m.str();
  if (m.matched("frins")) {
    const auto words = core::split(m.group("fr"));
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
      if (lexicon::STOPWORDS().count(core::lower(words[i]))) return m.str();
    return replace_group(m, "fr", step, ctx);
  }
  if (m.matched("frname")) {
    // The undertaker's own name may be a word of the language, a place's
    // adjective most often ("Pompes Funèbres Ligériennes"); written with a
    // capital after the trade it is a name. A public body's adjective
    // names the town's own service ("Pompes Funèbres Municipales").
    static const std::unordered_set<Text> public_body = {U"municipales", U"intercommunales", U"publiques",
                                                         U"communales", U"métropolitaines"};
    for (const Text& w : core::split(m.group("frname")))
      if (lexicon::STOPWORDS().count(core::lower(w)) || public_body.count(core::lower(w))) return m.str();
    return replace_group(m, "fr", step, ctx);
  }
  for (const Text& w : core::split(m.group("frpart")))
    if (w != U"&" && !own_name_word(w, "fr")) return m.str();
  return replace_group(m, "frpart", step, ctx);
}

// A mutual insurer's name between its trade words ("Seguros Alcotán
// Mutua", "Mutua Riojana de Previsión"): the closing trade word makes it a
// name even where its own words are words of the language.
Text handle_spanish_insurer(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("es")) return m.str();
  const auto words = core::split(m.group("esins"));
  for (std::size_t i = 1; i < words.size(); ++i)
    if (words[i] != U"de" && lexicon::STOPWORDS().count(core::lower(words[i]))) return m.str();
  return replace_group(m, "esins", step, ctx);
}

// The firm after a merchant's or an original creditor's label: its words
// hold no small word of the sentence ("Merchant: see statement").
Text handle_english_labelled(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("en")) return m.str();
  for (const Text& w : core::split(m.group("enlab")))
    if (w != U"&" && lexicon::STOPWORDS().count(core::lower(w))) return m.str();
  return replace_group(m, "enlab", step, ctx);
}

Text handle_german_owner(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View subject = m.subject();
  const std::size_t from = m.start("de");
  // The name opens after a label, a comma, a bracket or the line's start,
  // or after a word in small letters; a capitalised word right before it
  // means the run is longer than the pattern reads.
  const Text before = word_before(subject, from);
  if (!before.empty() && core::is_alpha(before.front()) && !core::is_lower_char(before.front())) return m.str();
  const auto words = core::split(m.group("de"));
  if (words.empty() || lexicon::STOPWORDS().count(core::lower(words.front()))) return m.str();
  ReplaceArgs a;
  return Text(subject.substr(m.start(), from - m.start())) + ctx.replace_or_reuse(Text(m.group("de")), step.category, a) +
         Text(subject.substr(m.end("de"), m.end() - m.end("de")));
}

}  // namespace

Text _h_firma_trade_name(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.matched("en")) return handle_english(m, step, ctx);
  if (m.matched("enlab")) return handle_english_labelled(m, step, ctx);
  if (m.matched("esins")) return handle_spanish_insurer(m, step, ctx);
  if (m.matched("fr")) return handle_french(m, step, ctx);
  if (m.matched("es")) return handle_spanish(m, step, ctx);
  if (m.matched("de")) return handle_german_owner(m, step, ctx);
  return m.str();
}

}  // namespace kestravane::engine
