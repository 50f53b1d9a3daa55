#include "kestravane/engine/detect/notices/person_cues.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"

namespace kestravane::engine::notices {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }

bool word_char(char32_t c) { return core::is_alpha(c) || c == U'.' || c == U'-' || c == U'\'' || c == U'\u2019'; }

// Up to `limit` words right before `start` on its line, in small letters,
// nearest last; a word is letters with the dots, hyphens and apostrophes
// inside it ("hon.", "sec.", "vice-captain").
std::vector<Text> words_before(View text, std::size_t start, std::size_t limit) {
  std::vector<Text> out;
  std::size_t e = start;
  while (out.size() < limit) {
    while (e > 0 && blank(text[e - 1])) --e;
    std::size_t b = e;
    while (b > 0 && word_char(text[b - 1])) --b;
    if (b == e) break;
    out.insert(out.begin(), core::lower(text.substr(b, e - b)));
    e = b;
  }
  return out;
}

// The words that present the person named right after them: a wish, a
// thanks or a sympathy addressed to someone, a sponsor, the relatives of a
// death notice, a contact, an office of a club or an association.
const std::vector<std::vector<Text>>& cues() {
  static const std::vector<std::vector<Text>> c = {
      {U"congratulations", U"to"}, {U"congrats", U"to"}, {U"condolences", U"to"}, {U"sympathy", U"to"},
      {U"sympathies", U"to"}, {U"birthday", U"to"}, {U"anniversary", U"to"}, {U"thanks", U"to"},
      {U"thank", U"you", U"to"}, {U"thanks", U"go", U"to"}, {U"please", U"welcome"}, {U"we", U"welcome"},
      {U"sponsored", U"by"}, {U"nominated", U"by"}, {U"proposed", U"by"}, {U"seconded", U"by"},
      {U"predeceased", U"by"}, {U"preceded", U"in", U"death", U"by"}, {U"survived", U"by"},
      {U"contact"}, {U"ask", U"for"}, {U"speak", U"to"}, {U"queries", U"to"}, {U"enquiries", U"to"},
      {U"questions", U"to"}, {U"secretary"}, {U"sec."}, {U"treasurer"}, {U"chairperson"}, {U"chairman"},
      {U"chairwoman"}, {U"captain"}, {U"vice-captain"}, {U"president"}, {U"vice-president"},
      {U"coordinator"}, {U"organiser"}, {U"organizer"}};
  return c;
}

// The closings of a letter or a mail above its signature.
const std::unordered_set<Text>& closings() {
  static const std::unordered_set<Text> s = {
      U"yours faithfully", U"yours sincerely", U"yours truly", U"sincerely", U"sincerely yours", U"kind regards",
      U"best regards", U"warm regards", U"warmest regards", U"regards", U"best wishes", U"with best wishes",
      U"many thanks", U"with thanks", U"thanks", U"cheers", U"respectfully", U"yours respectfully", U"all the best"};
  return s;
}

// The start of an office's short form in capitals right before `start`
// ("PDG", "CEO", "GP": two to five capitals alone), else `start`.
std::size_t before_office_short_form(View text, std::size_t start) {
  std::size_t e = start;
  while (e > 0 && blank(text[e - 1])) --e;
  if (e == start) return start;
  std::size_t b = e;
  while (b > 0 && core::is_upper_char(text[b - 1])) --b;
  if (e - b < 2 || e - b > 5 || (b > 0 && word_char(text[b - 1]))) return start;
  return b;
}

// The familiar closings of a note, a chat message or a mail among friends
// and family that the writer's given name follows on the same line ("Danke
// dir, Miri", "Bussi, Flo", "Bises, Camille", "Un abrazo, Pili").
const std::unordered_set<Text>& familiar_closings() {
  static const std::unordered_set<Text> s = {
      // German
      U"danke", U"danke dir", U"danke euch", U"vielen dank", U"lg", U"vlg", U"glg", U"liebe grüße", U"viele grüße",
      U"liebe grüsse", U"viele grüsse", U"grüße", U"grüsse", U"gruß", U"gruss", U"bussi", U"bussis", U"busserl",
      U"tschüss", U"ciao", U"servus", U"bis bald",
      // English
      U"cheers", U"thanks", U"thank you", U"many thanks", U"love", U"lots of love", U"best", U"xx", U"xxx",
      U"hugs", U"take care", U"see you",
      // French
      U"bises", U"bisous", U"grosses bises", U"gros bisous", U"merci", U"merci encore", U"amitiés", U"à plus",
      U"a+", U"bonne soirée", U"bonne journée",
      // Spanish
      U"besos", U"besitos", U"un beso", U"abrazos", U"un abrazo", U"saludos", U"gracias", U"muchas gracias",
      U"hasta pronto"};
  return s;
}

}  // namespace

bool signed_after_familiar_closing(View text, std::size_t start, std::size_t end) {
  // Only the end of the text, blanks and a closing mark aside, after it.
  for (std::size_t e = end; e < text.size(); ++e)
    if (!core::is_space(text[e]) && text[e] != U'.' && text[e] != U'!') return false;
  std::size_t b = start;
  while (b > 0 && blank(text[b - 1])) --b;
  if (b == 0 || text[b - 1] != U',') return false;
  --b;
  std::size_t line_start = b;
  while (line_start > 0 && text[line_start - 1] != U'\n') --line_start;
  View line = text.substr(line_start, b - line_start);
  while (!line.empty() && (blank(line.back()) || line.back() == U'!')) line.remove_suffix(1);
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  return !line.empty() && familiar_closings().count(core::lower(line)) > 0;
}

bool person_cue_before(View text, std::size_t start) {
  // An office's short form may stand between the cue and the name
  // ("sponsored by PDG Jim Ketterling", "please contact CEO Anne Byrne").
  for (const std::size_t at : {start, before_office_short_form(text, start)}) {
    const std::vector<Text> words = words_before(text, at, 4);
    for (const auto& cue : cues()) {
      if (cue.size() > words.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < cue.size() && same; ++i) same = words[words.size() - cue.size() + i] == cue[i];
      if (same) return true;
    }
  }
  return false;
}

bool signature_after_closing(View text, std::size_t start, std::size_t end) {
  std::size_t b = start;
  while (b > 0 && blank(text[b - 1])) --b;
  if (b > 0 && text[b - 1] != U'\n') return false;
  std::size_t e = end;
  while (e < text.size() && (blank(text[e]) || text[e] == U',' || text[e] == U'\r')) ++e;
  if (e < text.size() && text[e] != U'\n') return false;
  // The nearest line above with any text in it.
  std::size_t line_end = b;
  while (line_end > 0) {
    const std::size_t stop = line_end - 1;  // the newline that ends the line above
    std::size_t line_start = stop;
    while (line_start > 0 && text[line_start - 1] != U'\n') --line_start;
    View line = text.substr(line_start, stop - line_start);
    while (!line.empty() && (blank(line.back()) || line.back() == U'\r' || line.back() == U',' ||
                             line.back() == U'.' || line.back() == U'!'))
      line.remove_suffix(1);
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    if (!line.empty()) return closings().count(core::lower(line)) > 0;
    line_end = line_start;
  }
  return false;
}

}  // namespace kestravane::engine::notices
