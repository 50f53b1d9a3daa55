#include "kestravane/engine/detect/threads/thread_names.h"

#include "kestravane/engine/detect/threads/thread_words.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "kestravane/core/regex.h"

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::engine::threads {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using table_columns::CellFinding;

// The header labels of the person fields of a mail (writer, recipients,
// copies) in German, English, French, Spanish and Turkish, as mail
// programs write them in a quoted or forwarded message.
const core::Regex& header_line_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"^(?:Von|An|Cc|CC|Bcc|BCC|Kopie|Antwort an|From|To|Reply-To|De|\u00c0|A|Cci|Para|Kimden|Kime|Bilgi|"
      U"G\u00f6nderen|Al\u0131c\u0131)[ \\t]*:[ \\t]*(?P<v>\\S.*?)[ \\t]*$");
  return re;
}

// The header field a line opens with; a line without a colon is none (most
// lines of a letter), and is not searched.
std::optional<core::Match> header_line(View line) {
  if (line.find(U':') == View::npos) return std::nullopt;
  return header_line_re().match(line);
}

// A closing formula on a line of its own, the writer's name on the next.
const core::Regex& closing_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"^(?:(?:mit )?(?:freundlichen|besten|herzlichen|vielen|lieben|sonnigen) gr(?:\u00fc|ue)(?:\u00df|ss)en|"
      U"(?:viele|liebe|beste|herzliche|sch\u00f6ne|freundliche) gr(?:\u00fc|ue)(?:\u00df|ss)e|gru(?:\u00df|ss)|"
      U"gr(?:\u00fc|ue)(?:\u00df|ss)e|mfg|lg|vg|(?:kind|best|warm|many|with kind|with best) regards|regards|"
      U"best wishes|all the best|many thanks|thanks|thank you|cheers|yours sincerely|yours faithfully|"
      U"sincerely|(?:bien )?cordialement|bien \u00e0 vous|(?:meilleures |sinc\u00e8res )?salutations|"
      U"amicalement|bonne journ\u00e9e|merci|(?:un )?saludos?(?: cordiales)?|un cordial saludo|un abrazo|"
      U"atentamente|(?:muchas )?gracias|sayg\u0131lar\u0131mla|iyi \u00e7al\u0131\u015fmalar|"
      U"te\u015fekk\u00fcrler|selamlar|sevgiler|kolay gelsin)[ \\t]*[,.!]?[ \\t]*$",
      core::RE_IGNORECASE);
  return re;
}

// A mail address in angle brackets, in brackets or after "mailto:", as a
// mail program writes it beside its owner's name.
const core::Regex& bracketed_mail_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"(?:\\(\\s*<|<|\\[mailto:|\\()(?P<local>[A-Za-z0-9._%+\\-]+)@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}");
  return re;
}

// The words that follow a name with its address in an attribution line.
const core::Regex& attribution_tail_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"^[^\\n]{0,60}?\\b(?:schrieb|wrote|a \u00e9crit|escribi\u00f3|yazd\u0131|tarihinde)\\b");
  return re;
}

// Up to three words of letters (a hyphen or an apostrophe inside): the
// place of a name in a speaker's or an author's slot.
Text name_words(bool two_or_more) {
  return Text(U"(?P<name>[^\\W\\d_][^\\W\\d_'\u2019\\-]*(?:[ \\t]+[^\\W\\d_][^\\W\\d_'\u2019\\-]*){") +
         (two_or_more ? U"1" : U"0") + U",2})";
}

// A chat export's speaker behind its stamp: "[12/11/24, 20:31] Maite Sol:",
// "12/06/2025, 20:41 - Solène:".
const core::Regex& stamped_speaker_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"(?m)^[ \\t]*(?:\\[[^\\]\\n]{0,30}\\d{1,2}[:.]\\d{2}[^\\]\\n]{0,30}\\][ \\t]*|"
      U"\\d{1,2}[./]\\d{1,2}[./]\\d{2,4},?[ \\t]+\\d{1,2}:\\d{2}[ \\t]*[-\u2013][ \\t]*)" + name_words(true) +
      U"[ \\t]*:[ \\t]");
  return re;
}

// A chat export that writes each speaker with the time on a line of their
// own above the message ("Urs Gächter 19:02").
const core::Regex& speaker_time_line_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"(?m)^" + name_words(false) + U"[ \\t]+\\d{1,2}:\\d{2}(?:[ \\t]*[AaPp][Mm])?[ \\t]*$");
  return re;
}

// A log's entry opened by its writer and the time in brackets ("[Solène,
// 8h40] Dr Fabre : ...", "[Maëlys, 14h10 – relève]").
const core::Regex& bracket_author_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"(?m)^[ \\t]*(?:[\u2192>\\-][ \\t]*)?\\[" + name_words(false) +
      U"(?:,|[ \\t]+[\u2013-])[ \\t]*\\d{1,2}[h:.]\\d{2}");
  return re;
}

// The author of a comment or a reply in a ticket or a tracked document
// ("Comentario Rosa Cordero:", "Comment by Jan Oberle:", "Reply
// from ...", "Yorum Ece Kaptan:").
const core::Regex& comment_author_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"(?m)(?:^|\\[)[ \\t]*(?i:Kommentare?(?:[ \\t]+von)?|Comment(?:[ \\t]+(?:by|from))?|"
      U"Commentaire(?:[ \\t]+de)?|Comentario(?:[ \\t]+de)?|Yorum|Reply[ \\t]+from|Antwort[ \\t]+von|"
      U"R\u00e9ponse[ \\t]+de|Respuesta[ \\t]+de)[ \\t]+(?:[\u2013-][ \\t]+)?" + name_words(true) +
      U"[ \\t]*(?::|\\(|\u2192|,|[ \\t][\u2013\u2014-][ \\t])");
  return re;
}

// The agent or assignee a ticket names after its label ("Agent: Mila
// Hartwig", "Bearbeiterin: ...", "Assignee: ...").
const core::Regex& ticket_agent_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"(?m)^[ \\t]*(?:Agent(?:in)?|Agente|Assignee|Assigned[ \\t]+to|Bearbeiter(?:in)?|Zugewiesen[ \\t]+an|"
      U"Asignado[ \\t]+a|Assign\u00e9[ \\t]+\u00e0|Atanan)[ \\t]*:[ \\t]*" + name_words(true) +
      U"[ \\t]*(?:$|[,(|]|[ \\t][\u2013\u2014-][ \\t])");
  return re;
}

// The line that opens a quoted or forwarded message: a separator
// ("-----Original Message-----", "________________________________",
// "---------- Forwarded message ---------") or an attribution line.
const core::Regex& message_opening_re() {
  static const core::Regex& re = core::Regex::pinned(
      U"^(?:-{2,}[ \\t]*[^\\n]{3,40}?[ \\t]*-{2,}|_{10,}|[^\\n]{0,160}\\b(?:schrieb|wrote|a \u00e9crit|"
      U"escribi\u00f3|yazd\u0131)[ \\t]*:)[ \\t]*$");
  return re;
}

bool is_name_letter(char32_t c) { return core::is_alpha(c); }

// One word of a name as written: a capital, then small letters (a hyphen
// or an apostrophe may join parts: "Ashby-Clarke", "O'Brien").
bool name_shaped(View w) {
  if (w.size() < 2 || !core::is_upper_char(w[0])) return false;
  bool lower = false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char32_t c = w[i];
    if (c == U'-' || c == U'\'' || c == U'\u2019') {
      if (i == 0 || i + 1 == w.size() || !is_name_letter(w[i - 1])) return false;
      continue;
    }
    if (!is_name_letter(c)) return false;
    lower |= core::is_lower_char(c);
  }
  return lower;
}

// A title, a form of address or a role before or inside the name.
bool titled_word(View w) {
  const Text low = core::lower(w);
  if (lexicon::HONORIFIC_WORDS().count(low)) return true;
  Text bare = low;
  while (!bare.empty() && bare.back() == U'.') bare.pop_back();
  if (lexicon::HONORIFIC_WORDS().count(bare)) return true;
  return lexicon::is_role_title(w) || lexicon::is_tr_role_title(w);
}

// A word that names a trade, alone or as the end of a German compound
// ("Steuerkanzlei", "Steuerberatung", "Hausverwaltung"): a firm signs with
// it, no person. Endings of fewer than seven letters ("bau", "werk",
// "handel") end surnames too and are left out.
bool names_a_trade(const Text& low) {
  Text spelled;
  for (char32_t c : low) {
    if (const auto umlaut = lexicon::spelled_umlaut(c); !umlaut.empty()) spelled += umlaut;
    else spelled.push_back(c);
  }
  if (lexicon::TRADE_WORDS().count(spelled)) return true;
  for (const Text& t : lexicon::TRADE_WORDS())
    if (t.size() >= 7 && spelled.size() > t.size() && spelled.compare(spelled.size() - t.size(), t.size(), t) == 0)
      return true;
  return false;
}

// A word of a thread's frame, never part of a person's name: a team's or
// unit's word, a label, a stop word, a firm's word, a relative or a role
// with a Turkish possessive ("Kardeşim", my brother).
bool frame_word(View w) {
  if (unit_word(w) || frame_label_word(w) || lexicon::DEPARTMENT_WORDS().count(Text(w))) return true;
  if (lexicon::STOPWORDS().count(Text(w))) return true;
  const Text low = core::lower(w);
  if (lexicon::STOPWORDS_EN().count(low) || lexicon::STOPWORDS_ES().count(low)) return true;
  if (lexicon::is_tr_stopword(w) || lexicon::is_tr_firm_word(w)) return true;
  if (names_a_trade(low)) return true;
  const Text key = lexicon::fold_key(w);
  for (const View ending : {View(U""), View(U"m"), View(U"im"), View(U"um"), View(U"\u00fcm"), View(U"\u0131m")}) {
    if (key.size() <= ending.size() + 2 || View(key).substr(key.size() - ending.size()) != ending) continue;
    if (lexicon::ROLE_TITLE_WORDS_TR().count(key.substr(0, key.size() - ending.size()))) return true;
  }
  return false;
}

// A word that cannot be part of a person's name here: a frame word, or an
// ordinary word of the text's language that is no known name.
bool ordinary_here(View w, const std::string& lang) {
  if (frame_word(w)) return true;
  if (lexicon::is_known_first_name(w) || lexicon::is_tr_first_name(w) || lexicon::is_common_surname(w)) return false;
  if (lang.empty()) return false;
  return lexicon::is_ordinary_word(w, lang);
}

bool known_given_name(View w) { return lexicon::is_known_first_name(w) || lexicon::is_tr_first_name(w); }

// The words of a candidate: two to four name words, none a title or role,
// none ordinary here (or, where a mail address confirms the name, none a
// frame word: "Rosa", "Cordero" and "Sol" are ordinary Spanish words and
// names).
std::optional<std::vector<Text>> person_words(View value, const std::string& lang, std::size_t max_words,
                                              bool confirmed = false) {
  const auto words = core::split(value);
  if (words.size() < 2 || words.size() > max_words) return std::nullopt;
  for (const Text& w : words)
    if (!name_shaped(w) || titled_word(w) || (confirmed ? frame_word(w) : ordinary_here(w, lang))) return std::nullopt;
  return words;
}

bool any_given_name(const std::vector<Text>& words) {
  return std::any_of(words.begin(), words.end(), [](const Text& w) { return known_given_name(w); });
}

// The letters of a word as a mail address writes them: small, without
// accents, Turkish letters as their ASCII partners.
Text ascii_letters(View w) {
  const Text folded = core::strip_accents(lexicon::tr_ascii_fold(core::lower(w)));
  Text out;
  for (char32_t c : folded)
    if (c >= U'a' && c <= U'z') out.push_back(c);
  return out;
}

struct Finder {
  View text;
  const std::string& lang;
  std::vector<CellFinding>& out;

  void add(View value, std::size_t position) {
    for (const auto& f : out)
      if (f.position == position) return;
    if (longer_elsewhere(value)) return;
    out.push_back({Text(value), position, "P"});
  }

  // The value is replaced wherever it stands: where the text also writes
  // it inside a longer name ("Álvaro Ibarra" beside "Álvaro Ibarra
  // Soler") or after a title, the longer name is left to the rules that
  // read it whole.
  bool longer_elsewhere(View value) const {
    for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
      const std::size_t end = at + value.size();
      if (end < text.size() && core::is_alpha(text[end])) continue;
      if (at > 0 && core::is_alpha(text[at - 1])) continue;
      // A title before it elsewhere ("Dr. Wiebke Lorenz", "Mag. Clemens
      // Lerch": a capital's abbreviation) makes the titled name the value
      // there, as the title rules read it.
      if (at >= 2 && text[at - 1] == U' ') {
        std::size_t wb = at - 1;
        while (wb > 0 && !core::is_space(text[wb - 1])) --wb;
        const View before = text.substr(wb, at - 1 - wb);
        if (titled_word(before) ||
            (before.size() >= 2 && before.size() <= 6 && before.back() == U'.' && core::is_upper_char(before[0])))
          return true;
      }
      // A firm's legal form or a suffix of rank after it elsewhere
      // ("Ugarte Abogados, S.L.P.", "Jolene Hart, Esq."): the longer value
      // is the firm's or the titled person's.
      if (suffix_follows(end)) return true;
      if (end + 1 < text.size() && text[end] == U' ') {
        std::size_t we = end + 1;
        while (we < text.size() && !core::is_space(text[we]) && text[we] != U',' && text[we] != U':' &&
               text[we] != U'.' && text[we] != U'<' && text[we] != U'(')
          ++we;
        const View next = text.substr(end + 1, we - end - 1);
        // German writes its nouns with a capital ("... hat Britta Hagen
        // Unterlagen geschickt"); elsewhere a capitalised word after the
        // name is its next part, ordinary or not ("Ibarra Soler").
        const bool more = lang == "de" ? !ordinary_here(next, lang) : !frame_word(next);
        if (name_shaped(next) && more && !titled_word(next)) return true;
      }
    }
    return false;
  }

  // The word stands elsewhere with its capital after a small word or a
  // comma ("me lo dijo Rosa en la entrevista"), where an ordinary word
  // would be written small. German writes every noun with a capital, so
  // a German text tells nothing this way.
  bool name_in_mid_sentence(View word) const {
    if (lang == "de" || lang.empty()) return false;
    for (std::size_t at = text.find(word); at != View::npos; at = text.find(word, at + 1)) {
      const std::size_t end = at + word.size();
      if (end < text.size() && core::is_alpha(text[end])) continue;
      if (at < 2 || text[at - 1] != U' ') continue;
      const char32_t before = text[at - 2];
      if (core::is_lower_char(before) || before == U',') return true;
    }
    return false;
  }

  bool suffix_follows(std::size_t end) const {
    static const core::Regex& re = core::Regex::pinned(
        U"^,?[ \\t]+(?:GmbH|AG|KG|OHG|UG|e\\.[ \\t]?K\\.|mbH|S\\.[ \\t]?L\\.(?:[PU]\\.)?|S\\.[ \\t]?A\\.|SARL|SAS|SA|Ltd|LLP|LLC|Inc|"
        U"PLC|plc|Ltd\\.[ \\t]*\u015eti|A\\.\u015e\\.|Esq|Jr|Sr|Jun|PhD)(?!\\w)");
    return re.match(text.substr(end, 24)).has_value();
  }

  // A speaker of two or three words: a known given name first, or, in a
  // language with a dictionary, no ordinary word ("Maite Sol:", "Urs
  // Gächter 19:02"); "Emre Kardeşim" (my brother Emre) and "Patron
  // Selim" are a name with a relative or a role.
  // Behind an export's stamp or a comment's label the place vouches for
  // the later words too ("Rosa Cordero", where "cordero" is a Spanish
  // noun): only the first word must be no ordinary word, as a relative or
  // a role would stand there ("Tatie Odette").
  void speaker(View value, std::size_t position, bool vouched = false) {
    auto person = person_words(value, lang, 3);
    if (!person && vouched) {
      person = person_words(value, lang, 3, true);
      if (person && ordinary_here(person->front(), lang) && !name_in_mid_sentence(person->front())) person.reset();
    }
    if (!person) return;
    if (known_given_name(person->front()) || !lang.empty()) add(value, position);
  }

  // A name of one word where a log's structure names an entry's writer
  // ("[Solène, 8h40]"): a name word, no ordinary word, no title.
  void single(View value, std::size_t position) {
    if (core::split(value).size() != 1) return speaker(value, position);
    if (!name_shaped(value) || titled_word(value) || ordinary_here(value, lang)) return;
    if (lang.empty() && !known_given_name(value)) return;
    add(value, position);
  }

  // A name before a mail address: the name words right before the
  // bracket, back to the first word that is none (a label's colon, a
  // comma after a date, a title).
  void mail_pair(const core::Match& m, std::size_t line_start, bool header_line) {
    std::size_t end = m.start();
    while (end > line_start && (text[end - 1] == U' ' || text[end - 1] == U'\t')) --end;
    bool quoted = false;
    if (end > line_start && (text[end - 1] == U'"' || text[end - 1] == U'\'')) {
      quoted = true;
      --end;
    }
    std::size_t start = end;
    std::size_t words = 0;
    bool titled = false;
    while (words < 4) {
      std::size_t ws = start;
      if (words > 0) {
        if (ws == line_start || text[ws - 1] != U' ') break;
        while (ws > line_start && text[ws - 1] == U' ') --ws;
      }
      std::size_t wb = ws;
      while (wb > line_start && !core::is_space(text[wb - 1])) --wb;
      if (wb == ws) break;
      View w = text.substr(wb, ws - wb);
      bool opens_quote = false;
      if (quoted && (w[0] == U'"' || w[0] == U'\'')) {
        w.remove_prefix(1);
        opens_quote = true;
      }
      if (titled_word(w)) {
        titled = true;
        break;
      }
      if (!name_shaped(w)) break;
      start = opens_quote ? wb + 1 : wb;
      ++words;
      if (opens_quote) break;
    }
    if (titled || words < 2) return;
    const View value = text.substr(start, end - start);
    const auto person = person_words(value, lang, 4, true);
    if (!person) return;
    // The address confirms the words that are no ordinary words: a
    // mailbox named after its subject ("stadtwerke@") names no person.
    std::vector<Text> own;
    for (const Text& w : *person)
      if (!ordinary_here(w, lang)) own.push_back(w);
    // A firm or an office named by its trade and its owner or place
    // ("Steuerberatung Mainblick", "Gestiones Inmobiliarias Ortega"):
    // a German noun first, or more than one ordinary word.
    if (person->size() - own.size() > 1) return;
    if (lang == "de" && ordinary_here(person->front(), lang)) return;
    const bool framed = header_line || attribution_tail_re().search(text.substr(m.end()));
    const bool spelled = own.size() == person->size() ? local_part_names(m.group("local"), value)
                                                      : !own.empty() && local_part_names(m.group("local"), core::join(U" ", own)) &&
                                                            ascii_letters(core::join(U"", own)).size() >= 3;
    if (!spelled && !(framed && any_given_name(*person) && person_words(value, lang, 4))) return;
    add(value, start);
  }

  // A header value without an address: "Mathis Leroux", "'Britta Hagen'",
  // "Kessler, Ute (FA Unna)".
  void header_value(View value, std::size_t position) {
    for (std::size_t i = 0; i <= value.size();) {
      std::size_t semi = value.find(U';', i);
      if (semi == View::npos) semi = value.size();
      View part = value.substr(i, semi - i);
      std::size_t pos = position + i;
      i = semi + 1;
      if (part.find(U'@') != View::npos) continue;  // read as a pair with its address
      // A note in brackets after the name ("(FA Unna)") is no part of it.
      if (const auto open = part.find(U'('); open != View::npos) part = part.substr(0, open);
      while (!part.empty() && core::is_space(part.front())) part.remove_prefix(1), ++pos;
      while (!part.empty() && core::is_space(part.back())) part.remove_suffix(1);
      if (part.size() >= 2 && (part.front() == U'\'' || part.front() == U'"') && part.back() == part.front()) {
        part = part.substr(1, part.size() - 2);
        ++pos;
      }
      const auto comma = part.find(U',');
      if (comma != View::npos) {
        // The register form "Surname, Given" of a directory.
        const View surname = part.substr(0, comma);
        View given = part.substr(comma + 1);
        while (!given.empty() && given.front() == U' ') given.remove_prefix(1);
        if (core::split(surname).size() == 1 && core::split(given).size() == 1 && name_shaped(surname) &&
            name_shaped(given) && !titled_word(surname) && !titled_word(given) && !ordinary_here(surname, lang) &&
            !ordinary_here(given, lang))
          add(part, pos);
        continue;
      }
      const auto person = person_words(part, lang, 3);
      if (person && any_given_name(*person)) {
        add(part, pos);
      } else if (names_a_unit(part) && !longer_elsewhere(part) &&
                 std::none_of(part.begin(), part.end(), [](char32_t c) { return core::is_digit(c); })) {
        // A team or a unit in a person's header ("To: Leeds Branch",
        // "Kimden: Bilgi İşlem Ekibi") stays as written.
        out.push_back({Text(part), pos, "P", false, true});
      }
    }
  }

  // The writer's name on the line under a closing formula, up to a
  // separator before a role or a firm ("Pav Sandhu, Leeds branch",
  // "Ines Varga | Purchasing").
  void signature(View line, std::size_t position) {
    std::size_t cut = line.size();
    for (View sep : {View(U","), View(U"|"), View(U" \u2013 "), View(U" - "), View(U" \u00b7 "), View(U" / ")})
      cut = std::min(cut, line.find(sep) == View::npos ? line.size() : line.find(sep));
    View value = line.substr(0, cut);
    while (!value.empty() && core::is_space(value.back())) value.remove_suffix(1);
    // A name that opens with a known given name is the signature rows' and
    // the gazetteer's; this reader adds the names no list holds.
    auto person = person_words(value, lang, 3);
    if (!person) {
      // Given names and surnames that are ordinary words too ("Rosa",
      // "Cordero") stand under a closing where the text also writes the
      // given name with its capital in mid-sentence.
      person = person_words(value, lang, 3, true);
      if (person && !name_in_mid_sentence(person->front())) person.reset();
    }
    if (person && !known_given_name(person->front())) add(value, position);
  }
};

struct Line {
  std::size_t start;    // the line's first character in the text
  std::size_t content;  // after its quote markers and blanks
  std::size_t end;
  Text prefix;          // its quote markers, blanks removed (">>")
};

std::vector<Line> lines_of(View text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    std::size_t e = end;
    if (e > pos && text[e - 1] == U'\r') --e;
    Line l{pos, pos, e, {}};
    while (l.content < e && (text[l.content] == U'>' || text[l.content] == U' ' || text[l.content] == U'\t')) {
      if (text[l.content] == U'>') l.prefix.push_back(U'>');
      ++l.content;
    }
    lines.push_back(std::move(l));
    if (end == text.size()) break;
    pos = end + 1;
  }
  return lines;
}

}  // namespace

bool local_part_names(View local, View name) {
  const Text letters = ascii_letters(local);
  if (letters.size() < 2) return false;
  Text initials;
  for (const Text& word : core::split(name)) {
    for (const Text& part : core::split(core::replace_all(word, U"-", U" "))) {
      const Text w = ascii_letters(part);
      if (w.empty()) continue;
      initials.push_back(w[0]);
      if (w.size() >= 3 && letters.find(w) != Text::npos) return true;
    }
  }
  return initials.size() >= 2 && letters == initials;
}

void read_mail_signer(View text, const std::function<bool(const std::string&)>& active, const std::string& lang,
                      std::vector<CellFinding>& out) {
  if (!active("P") || text.find(U'@') == View::npos) return;
  std::size_t end = text.size();
  while (end > 0 && (core::is_space(text[end - 1]) || text[end - 1] == U'.' || text[end - 1] == U'!')) --end;
  // The last line, or the words after the last sentence's end on it.
  std::size_t start = end;
  while (start > 0 && text[start - 1] != U'\n' &&
         !(start >= 2 && core::is_space(text[start - 1]) && View(U".!?").find(text[start - 2]) != View::npos))
    --start;
  while (start < end && core::is_space(text[start])) ++start;
  const View value = text.substr(start, end - start);
  static const core::Regex& mail = core::Regex::pinned(
      U"(?<![A-Za-z0-9._%+\\-])(?P<local>[A-Za-z0-9._%+\\-]+)@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}");
  Finder f{text, lang, out};
  // The name right before an address on its line, after a comma, a colon
  // or a blank ("a nombre de Paloma Arjona, paloma.arjona@outlook.com").
  const auto before_address = [&](std::size_t at, View local) {
    std::size_t e = at;
    while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t' || text[e - 1] == U',' || text[e - 1] == U':')) --e;
    std::vector<std::size_t> starts;
    for (std::size_t b = e; starts.size() < 3;) {
      std::size_t a = b;
      while (a > 0 && !core::is_space(text[a - 1])) --a;
      if (a == b || !name_shaped(text.substr(a, b - a))) break;
      starts.push_back(a);
      if (a == 0 || (text[a - 1] != U' ' && text[a - 1] != U'\t')) break;
      b = a - 1;
    }
    // Words that are ordinary words too ("Paloma") count where the address
    // spells every one of them.
    const auto spells_all = [&](View name) {
      const Text letters = ascii_letters(local);
      for (const Text& w : core::split(name)) {
        const Text a = ascii_letters(w);
        if (a.size() < 3 || letters.find(a) == Text::npos) return false;
      }
      return true;
    };
    for (std::size_t k = starts.size(); k >= 2; --k) {
      const View name = text.substr(starts[k - 1], e - starts[k - 1]);
      if (names_a_unit(name)) continue;
      if ((person_words(name, lang, 3) && local_part_names(local, name)) ||
          (person_words(name, lang, 3, true) && spells_all(name))) {
        f.add(name, starts[k - 1]);
        return;
      }
    }
  };
  const bool closing = person_words(value, lang, 3).has_value();
  bool spelled = false;
  mail.for_each(text, [&](const core::Match& m) {
    before_address(m.start(), m.group("local"));
    spelled = spelled || (closing && local_part_names(m.group("local"), value));
    return true;
  });
  if (spelled) f.add(value, start);
}

void read_thread_names(View text, const std::function<bool(const std::string&)>& active, const std::string& lang,
                       std::vector<CellFinding>& out) {
  if (!active("P")) return;
  if (text.find(U'@') == View::npos && text.find(U':') == View::npos && text.find(U'\n') == View::npos) return;
  Finder f{text, lang, out};
  const auto lines = lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const View content = text.substr(l.content, l.end - l.content);
    if (content.empty()) continue;
    const auto header = header_line(content);
    if (content.find(U'@') != View::npos) {
      bracketed_mail_re().for_each(content, [&](const core::Match& m) {
        // The match runs over the line's content; its places in the text
        // are the content's start plus its own.
        const auto whole = bracketed_mail_re().search(text, l.content + m.start(), l.end);
        if (whole) f.mail_pair(*whole, l.content, header.has_value());
        return true;
      });
    }
    if (header) f.header_value(header->group("v"), l.content + header->start("v"));
    if (i + 1 < lines.size() && closing_re().match(content)) {
      const Line& next = lines[i + 1];
      if (next.prefix == l.prefix && next.end > next.content)
        f.signature(text.substr(next.content, next.end - next.content), next.content);
    }
    // The last line of a message before the quoted or forwarded one
    // ("Pav Sandhu, Leeds branch" above "-----Original Message-----").
    if (!header && i > 0 && lines[i - 1].end > lines[i - 1].content) {
      std::size_t j = i + 1;
      if (j < lines.size() && lines[j].end == lines[j].content) ++j;
      if (j < lines.size() && lines[j].prefix.size() <= l.prefix.size() + 1) {
        const View next = text.substr(lines[j].content, lines[j].end - lines[j].content);
        if (!closing_re().match(content) && (message_opening_re().match(next) || header_line(next)))
          f.signature(content, l.content);
      }
    }
  }
  for (const core::Regex* re : {&stamped_speaker_re(), &comment_author_re(), &ticket_agent_re()}) {
    re->for_each(text, [&](const core::Match& m) {
      f.speaker(m.group("name"), m.start("name"), true);
      return true;
    });
  }
  // A speaker's or a writer's line counts where the text holds two or
  // more: one line of the shape is no export.
  for (const core::Regex* re : {&speaker_time_line_re(), &bracket_author_re()}) {
    const auto found = re->finditer(text);
    if (found.size() < 2) continue;
    for (const auto& m : found) f.single(m.group("name"), m.start("name"));
  }
}

}  // namespace kestravane::engine::threads
