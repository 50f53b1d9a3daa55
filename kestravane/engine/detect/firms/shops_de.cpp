#include "kestravane/engine/detect/firms/shops_de.h"

#include <stdexcept>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/spoken_address/trade_names.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

bool german_text() {
  const std::string text = lexicon::active_text_language();
  if (!text.empty()) return text == "de";
  return lexicon::dictionary_language() == "de";
}

// An ordinary German word, also each part of a hyphenated one.
bool ordinary_de(View w) {
  const Text low = core::lower(w);
  if (lexicon::STOPWORDS().count(low) || lexicon::STOPWORDS().count(Text(w))) return true;
  if (lexicon::is_ordinary_word(low, "de") || lexicon::is_ordinary_word(w, "de")) return true;
  if (w.find(U'-') == View::npos) return false;
  for (const Text& part : core::split(Text(w), U"-"))
    if (!part.empty() && !lexicon::is_ordinary_word(core::lower(part), "de")) return false;
  return true;
}

// Letters of German and Swiss German names only: a name with other
// letters ("Görüş") belongs to a text of another language.
bool german_letters(View w) {
  static const View extra = U"äöüÄÖÜß-";
  for (char32_t c : w)
    if (!((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || extra.find(c) != View::npos)) return false;
  return true;
}

// A surname: a common one, or a capitalised word that is no ordinary word.
bool surname_like(View w) { return german_letters(w) && (lexicon::is_common_surname(w) || !ordinary_de(w)); }

// A legal form, an owner's "Inh." or an ampersand after the name, also
// after up to three more capitalised words ("Bäckerei Kornblume Backwaren
// GmbH", "Garage Delorme Automobiles SARL"): the firm rows read the whole
// firm.
bool firm_goes_on(View subject, std::size_t at) {
  if (at < subject.size() && (subject[at] == U'-' || subject[at] == U'\'' || subject[at] == U'’')) return true;
  static const std::vector<Text> forms = {U"GmbH", U"AG",  U"KG",   U"e.K.", U"OHG", U"GbR",  U"e.U.", U"OG",
                                          U"UG",   U"&",   U"Inh.", U"und",  U"mbH", U"SA",   U"Sàrl", U"SARL",
                                          U"SAS",  U"S.A.", U"Ltd",  U"GesmbH", U"KEG", U"eG"};
  std::size_t i = at;
  for (int words = 0; words <= 3; ++words) {
    if (i < subject.size() && subject[i] == U',') ++i;
    if (i >= subject.size() || subject[i] != U' ') return false;
    while (i < subject.size() && subject[i] == U' ') ++i;
    std::size_t j = i;
    while (j < subject.size() && (core::is_alpha(subject[j]) || subject[j] == U'.' || subject[j] == U'&')) ++j;
    const Text w(subject.substr(i, j - i));
    for (const Text& f : forms)
      if (w == f || (w.size() == f.size() + 1 && w.back() == U'.' && w.compare(0, f.size(), f) == 0)) return true;
    if (w.empty() || !core::is_upper_char(w.front())) return false;
    i = j;
  }
  return false;
}

}  // namespace

Text _h_firma_shop_de(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!german_text()) return m.str();
  const View subject = m.subject();
  const View owner = m.group("shopowner");
  if (!surname_like(owner)) return m.str();
  // A given name after the trade opens the owner's full name ("Zimmerei
  // Karsten …"): the person rows read it, and the firm rows where a form
  // follows.
  if (lexicon::is_known_first_name(owner) && !lexicon::is_common_surname(owner)) return m.str();
  const std::size_t to = m.end("shopowner");
  if (firm_goes_on(subject, to) || trade_names::legal_form_follows(subject, to)) return m.str();
  const std::size_t from = m.start("shop");
  if (from < m.start() || to > m.end() || from >= to)
    throw std::logic_error("firma_shop_de: the shop's value lies outside its match");
  return Text(subject.substr(m.start(), from - m.start())) + amount_marker(subject.substr(from, to - from), step.category, ctx) +
         Text(subject.substr(to, m.end() - to));
}

}  // namespace kestravane::engine
