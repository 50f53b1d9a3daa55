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
    if (k < subject.size() && core::is_upper_char(subject[k])) return m.str();
  }
  const bool partners_of_family = m.matched("sons");
  if (weak_english_head(head) && !partners_of_family) {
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
  if (m.matched("es")) return handle_spanish(m, step, ctx);
  if (m.matched("de")) return handle_german_owner(m, step, ctx);
  return m.str();
}

}  // namespace kestravane::engine
