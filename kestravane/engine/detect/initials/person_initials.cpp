#include "kestravane/engine/detect/initials/person_initials.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/session/markers.h"

namespace kestravane::engine::initials {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

// Abbreviations written in capitals that are no one's initials unless the
// text ties them to a person: legal forms, offices and roles, units, money,
// countries and languages, mail and document words, in the languages the
// engine reads.
const std::unordered_set<Text>& known_abbreviations() {
  static const std::unordered_set<Text> words = {
      // legal forms and bodies
      U"AG", U"KG", U"OG", U"UG", U"SE", U"EV", U"GV", U"HV", U"GL", U"GF", U"VR", U"AR", U"BR", U"PR", U"SA", U"SL",
      U"SAS", U"SARL", U"SRL", U"LLC", U"LTD", U"PLC", U"INC", U"LLP", U"CIE", U"AŞ", U"AS", U"CS", U"CA", U"CE",
      U"CSE", U"DG", U"DRH", U"RH", U"PDG", U"DAF", U"DSI", U"CEO", U"CFO", U"COO", U"CTO", U"CIO", U"HR", U"IT",
      U"QA", U"PM", U"AM", U"TL", U"GP", U"NHS", U"HMRC", U"DWP", U"IRS", U"SSA", U"FBI", U"EDV", U"EK", U"VK",
      U"AO", U"FA", U"AZ", U"SB", U"MA", U"AN", U"AP", U"OP", U"KM", U"KV", U"RV", U"PV", U"AV", U"SV", U"BU",
      U"AU", U"BEM", U"KW", U"TOP", U"TO", U"DO", U"OK", U"NB", U"PS", U"PPS", U"ID", U"NR", U"PLZ", U"ZI",
      // departments and functions
      U"QS", U"QM", U"DPO", U"DSB", U"RRH", U"RR", U"HH", U"RRHH", U"İK", U"IK", U"BT", U"SLA", U"KPI", U"OKR",
      U"PMO", U"MAV", U"SBV", U"JAV", U"BL", U"ADV", U"SAC", U"EI", U"EIRL", U"SCI", U"IRL",
      // notes of a translator or an editor, court registers
      U"TN", U"NT", U"NDT", U"NDLR", U"RG",
      // money and tax
      U"EUR", U"CHF", U"USD", U"GBP", U"TRY", U"TL", U"TTC", U"HT", U"TVA", U"IVA", U"IRPF", U"MWST", U"UST",
      U"IBAN", U"BIC", U"SEPA", U"VAT", U"ESt", U"BWA", U"KSt", U"GewSt", U"AfA", U"NIF", U"NIE", U"DNI", U"CIF",
      U"SGK", U"SSK", U"KDV", U"TC", U"RSI", U"URSSAF", U"CAF", U"CPAM", U"PIN", U"TAN",
      // places, countries, languages
      U"EU", U"US", U"UK", U"USA", U"DE", U"AT", U"CH", U"FR", U"ES", U"TR", U"IT", U"NL", U"BE", U"PL", U"EN",
      U"GB", U"IE", U"NY", U"LA", U"DC", U"UE", U"EEUU", U"RU", U"CN", U"JP",
      // mail, documents and software
      U"RE", U"AW", U"WG", U"FW", U"FWD", U"TR", U"CC", U"BCC", U"PDF", U"DOC", U"XLS", U"CSV", U"XML", U"PNG",
      U"JPG", U"URL", U"API", U"SSO", U"VPN", U"SMS", U"MMS", U"FAQ", U"CRM", U"ERP", U"SAP", U"ASAP", U"FYI",
      U"TBD", U"TBC", U"ETA", U"EOD", U"OOO", U"OOH", U"DOB", U"NI", U"ICU", U"ER", U"OR", U"MRI", U"CT", U"ECG",
      U"EKG", U"BP", U"GCS", U"IV", U"PO", U"POA", U"BOL", U"SKU", U"UPS", U"DHL", U"GLS", U"DPD", U"SAV", U"CGV",
      U"AGB", U"BGB", U"HGB", U"ZPO", U"StGB", U"SGB", U"EStG", U"UStG", U"DSGVO", U"GDPR", U"RGPD", U"KVKK",
      U"LOPD", U"TMK", U"TBK", U"HMK", U"CV", U"QR", U"TV", U"PC", U"AI", U"KI", U"OCR", U"UTC", U"CET", U"CEST",
      U"MEZ", U"GMT", U"BST", U"EST", U"PST", U"AC", U"DC", U"UV", U"LED", U"WC", U"WLAN", U"WIFI",
      // units
      U"KB", U"MB", U"GB", U"TB", U"KG", U"KW", U"KWH", U"PS", U"CM", U"MM", U"KM", U"QM", U"HZ",
  };
  return words;
}

// A chapter's or a part's number ("IV", "XII"); larger numerals ("MM",
// "CD") are rare in running text and common initials.
bool is_roman_numeral(View w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) { return c == U'I' || c == U'V' || c == U'X'; });
}

bool is_upper(char32_t c) { return core::is_upper_char(c); }
bool is_word(char32_t c) { return core::is_word_char(c); }

// A written form of initials at `at`: capitals, each either alone ("KM"),
// with a dot ("K.S."), after a hyphen ("KM-B", "K.A-B."), or a surname's
// "Mc" with its capital ("CMcG"). Returns its end, or `at` when none
// stands there. At most four letters; a longer run of capitals is a word.
std::size_t initials_end(View t, std::size_t at, int& letters, int min_letters) {
  letters = 0;
  std::size_t i = at;
  bool dotted = false, hyphen = false;
  while (i < t.size() && letters < 5) {
    if (is_upper(t[i]) && i + 2 < t.size() && t[i] == U'M' && t[i + 1] == U'c' && is_upper(t[i + 2]) && letters > 0) {
      i += 3;
    } else if (is_upper(t[i])) {
      i += 1;
    } else {
      break;
    }
    ++letters;
    if (i < t.size() && t[i] == U'.') {
      if (letters == 1) dotted = true;
      if (!dotted) break;
      ++i;
    } else if (dotted && !(i < t.size() && t[i] == U'-')) {
      // a dotted form dots every letter
      return at;
    }
    if (i + 1 < t.size() && t[i] == U'-' && is_upper(t[i + 1]) && !hyphen && (letters >= 2 || dotted)) {
      hyphen = true;
      ++i;
    }
  }
  if (letters < min_letters || letters > 4) return at;
  if (i < t.size() && (is_word(t[i]) || t[i] == U'@' || t[i] == U'-' || t[i] == U'/')) return at;
  // "K.S.Müller" or "A.B.C" run on into another word.
  if (i + 1 < t.size() && t[i] == U'.' && is_word(t[i + 1])) return at;
  if (dotted && t[i - 1] != U'.') return at;
  if (letters == 1 && !dotted) return at;
  return i;
}

Text without_dots(View w) {
  Text out;
  for (char32_t c : w)
    if (c != U'.') out += c;
  return out;
}

// The words of a name that its initials are made of: no titles, no
// nickname in quotes, a word's trailing punctuation cut.
std::vector<Text> name_words(View name) {
  std::vector<Text> out;
  for (const Text& raw : core::split(name)) {
    if (raw.find_first_of(U"\"“”„«»()") != Text::npos) continue;
    Text w = core::strip(raw, U".,;:");
    if (w.empty() || !core::is_alpha(w.front())) continue;
    if (persons::is_title_token(raw) || persons::is_title_token(w)) continue;
    if (w.find(U"__KQ_") != Text::npos) continue;
    out.push_back(std::move(w));
  }
  return out;
}

bool is_particle(View w) { return !w.empty() && core::is_lower_char(w.front()); }

Text upper_first(View w) { return w.empty() ? Text() : core::upper(w.substr(0, 1)); }

// The ways one word of a name shows among its initials.
std::vector<Text> word_segments(View w) {
  if (is_particle(w)) return {Text(), upper_first(w)};
  std::vector<Text> segs;
  const auto parts = core::split(w, U"-");
  if (parts.size() >= 2) {
    Text joined, hyphened;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      joined += upper_first(parts[i]);
      hyphened += (i ? U"-" : U"") + upper_first(parts[i]);
    }
    segs = {joined, hyphened, upper_first(parts[0])};
  } else {
    segs = {upper_first(w)};
  }
  if (w.size() > 3 && w[0] == U'M' && w[1] == U'c' && is_upper(w[2])) segs.push_back(U"Mc" + Text(1, w[2]));
  return segs;
}

// The capital (or "Mc" and capital) slots of a written form.
std::vector<Text> letter_slots(View written) {
  std::vector<Text> slots;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!is_upper(written[i])) continue;
    if (written[i] == U'M' && i + 2 < written.size() && written[i + 1] == U'c' && is_upper(written[i + 2]) &&
        !slots.empty()) {
      slots.push_back(Text(written.substr(i, 3)));
      i += 2;
      continue;
    }
    slots.push_back(Text(1, written[i]));
  }
  return slots;
}

// The author of a comment or a note ("[Kommentar KM:", "[Comment by JB]",
// "↳ note DG :"); the form must close the author's part.
const core::Regex& comment_before() {
  static const core::Regex& re = core::Regex::pinned(
      UR"~((?:^|[\[(\s↳>])(?:kommentar|comment|commentaire|comentario|yorum|anmerkung|notiz|note|nota|reply)(?:\s+(?:by|von|de|par|of|reply))?\s*(?:[–—-]\s*)?\Z)~",
      core::RE_IGNORECASE);
  return re;
}
const core::Regex& comment_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A\s*(?:[:\]]|reply\b|per\b|\())~", core::RE_IGNORECASE);
  return re;
}
// A signature, the owner or writer named by a label, an action line's item
// after ";". A signing word without a colon is a label only where it opens
// the line or a bracket: elsewhere it is a word of the sentence ("entier non
// signé", "SIGNE YEN").
const core::Regex& label_before() {
  static const core::Regex& re = core::Regex::pinned(
      UR"~((?:\bgez\.?\s*|\bsig\.\s*|\b(?:signed|sign[ée]|firmado|imza)\s*:\s*|(?:^|[(\[\]–—-]|[ \t]{2})\s*(?:signed|sign[ée]|firmado|imza)\s+|\b(?:protokoll(?:führer(?:in)?)?|minutes(?:\s+taken)?(?:\s+by)?|secrétaire(?:\s+de\s+séance)?|verantwortlich|zuständig|owner|assignee|responsable|sorumlu|bearbeiter(?:in)?|sachbearbeiter(?:in)?|fee\s+earner|reviewers?|in\s+charge[^:\n]{0,20}|ap|aktion|todo|to-do)\s*:\s*|^\s*(?:ap|action|aktion|todo|to-do)\s*:[^\n]*;\s*)\Z)~",
      core::RE_IGNORECASE);
  return re;
}
// A diary entry's author after its date ("12.11.2024 – MT – …",
// "03/09/24  JH  Attendance", "14.01.2025 (MH): …").
const core::Regex& date_before() {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(^\s*\d{1,4}[./-]\d{1,2}(?:[./-]\d{2,4})?\.?(?:,?\s*\d{1,2}[:.]\d{2})?\s*(?:[–—-]\s*)?\(?\Z)~");
  return re;
}

const core::Regex& line_opening() {
  static const core::Regex& re = core::Regex::pinned(UR"~(^\s*(?:[-–—•*>]\s*)*\Z)~");
  return re;
}
const core::Regex& speaker_colon_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A\s?[):]\s*(?!\d))~");
  return re;
}
const core::Regex& diary_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A(?:\)?\s*[–—:-]|\s\s|\)\s*:))~");
  return re;
}
// A school's functions as minutes and letters write them in brackets after
// a teacher's name ("Herr Brandt (KL)": Klassenleitung; "Mme Roux (PP)":
// professeur principal; "Ms Hale (SENCO)"; "(DSL)": designated
// safeguarding lead): the bracket tells the role, no initials, unless the
// letters are the name's own.
bool school_function(const Text& key) {
  static const std::unordered_set<Text> words = {U"KL",  U"FL",    U"SL",    U"KV",  U"SSL", U"PP",
                                                 U"CPE", U"SENCO", U"SENCo", U"DSL", U"HoY", U"TA"};
  return words.count(key) != 0;
}

const core::Regex& signature_before() {
  static const core::Regex& re = core::Regex::pinned(UR"~((?:[–—-]|/|\(|[.!?])\s*\Z)~");
  return re;
}
// The person whose given name opens with the letter at `at` when that
// letter and its dot close the text as a signature after a dash or a
// sentence's end (`before`: the line up to it); -1 otherwise, and where two
// persons' names open with it.
int closing_initial_person(View t, std::size_t at, View before, const std::vector<NamedPerson>& persons) {
  if (at + 1 >= t.size() || t[at + 1] != U'.' || !signature_before().search(before)) return -1;
  for (std::size_t k = at + 2; k < t.size(); ++k)
    if (!core::is_space(t[k])) return -1;
  int found = -1;
  for (std::size_t p = 0; p < persons.size(); ++p) {
    const std::vector<Text> words = name_words(persons[p].real);
    if (words.empty() || words.front().front() != t[at]) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(p);
  }
  return found;
}

const core::Regex& signature_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A\s*(?:,\s*[^\W\d][\w .-]{0,30})?[\])]?\s*\Z)~");
  return re;
}
const core::Regex& defined_after_marker() {
  static const core::Regex& re = core::Regex::pinned(UR"~((__KQ_[A-Z_]+_\d+__)\s*\(\s*\Z)~");
  return re;
}
const core::Regex& defined_as_marker() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A["”]?\s*=\s*(__KQ_[A-Z_]+_\d+__))~");
  return re;
}
const core::Regex& closing_after_definition() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A\s*[),;])~");
  return re;
}
// A form of address right before initials belongs to the value ("Fr. K.-B.",
// "Hr. K.").
const core::Regex& address_before() {
  static const core::Regex& re = core::Regex::pinned(
      UR"~((?:^|(?<=[\s(\[„"“]))((?:Hr|Hrn|Fr|Herr|Herrn|Frau|Mr|Mrs|Ms|Mme|Sr|Sra|Srta)\.?[ \t])\Z)~");
  return re;
}
const core::Regex& address_followed_by_name() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A\w\.[ \t]+(?:[A-ZÄÖÜ]\w|__KQ_))~");
  return re;
}
// "Sachbearbeiter: PK Lars Ebersbach": a rank before the name, no initials.
const core::Regex& name_after_label() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A[ \t]+(?:[A-ZÄÖÜ][a-zäöüß]|__KQ_))~");
  return re;
}
const core::Regex& marker_after_colon() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A\s?:\s*__KQ_)~");
  return re;
}
// Two people's initials joined as a hand-over ("SK an MT", "LM to CW").
const core::Regex& handover_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A[ \t]+(?:an|to|à|a)[ \t]+[A-ZÄÖÜ]{2,3}(?![\w.@/-]))~");
  return re;
}
const core::Regex& handover_before() {
  static const core::Regex& re = core::Regex::pinned(UR"~((?<![\w.@/-])[A-ZÄÖÜ]{2,3}[ \t]+(?:an|to|à|a)[ \t]+\Z)~");
  return re;
}
// The owner of an action item in minutes opens a clause and a verb in
// small letters follows after "to" ("— TB to chase", "; GP to raise at
// committee"). An organisation's short form stands there as well ("BBC to
// air"): the place counts as a weak one.
const core::Regex& action_owner_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A[ \t]+to[ \t]+[a-z]{3,}\b)~");
  return re;
}
const core::Regex& action_owner_before() {
  static const core::Regex& re = core::Regex::pinned(UR"~((?:\A|[;:.!?(–—-])[ \t]*\Z)~");
  return re;
}
// A form between two words written in capitals stands in a heading or a
// table line written in capitals ("SYMBOLE DU CENTIME", "LETTRE THAÏE SO
// SALA"): a word or an abbreviation of that line, no one's initials.
// A value of that line already replaced may stand on one side.
const core::Regex& capitals_word_before() {
  static const core::Regex& re = core::Regex::pinned(UR"~((?<![\w.@/-])[A-ZÀ-ÖØ-ÞŞİĞ]{2,}[ \t]+\Z)~");
  return re;
}
const core::Regex& capitals_word_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A[ \t]+[A-ZÀ-ÖØ-ÞŞİĞ]{2,}(?![\w.@/-]))~");
  return re;
}
const core::Regex& marker_word_before() {
  static const core::Regex& re = core::Regex::pinned(UR"~(__KQ_[A-Z_]+_\d+__[ \t]+\Z)~");
  return re;
}
const core::Regex& marker_word_after() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A[ \t]+__KQ_[A-Z_]+_\d+__)~");
  return re;
}
bool inside_capitals(View before, View after) {
  const bool cap_before = capitals_word_before().search(before).has_value();
  const bool cap_after = capitals_word_after().search(after).has_value();
  return (cap_before && (cap_after || marker_word_after().search(after))) ||
         (cap_after && marker_word_before().search(before));
}
const core::Regex& number_before() {
  static const core::Regex& re = core::Regex::pinned(UR"~(\d\s?\Z)~");
  return re;
}

struct Place {
  std::size_t start, end;
};

struct FormEvidence {
  Text written;
  Text initials;  // the letters without a form of address
  std::vector<Place> places;
  int letters_person = -1;   // a person whose initials these are
  int defined_person = -1;   // a person the text ties the form to
  bool strong_place = false;  // stands where only a person stands
  bool weak_place = false;    // where a person or a label stands
  bool outside_capitals = false;  // some place is not inside a run of capitals
};

}  // namespace

std::vector<Text> initials_keys(View name) {
  const std::vector<Text> words = name_words(name);
  std::vector<Text> keys;
  if (words.size() < 2 && !(words.size() == 1 && words[0].find(U'-') != Text::npos)) return keys;
  if (words.size() > 6) return keys;
  std::vector<std::vector<Text>> segs;
  for (const Text& w : words) segs.push_back(word_segments(w));
  std::vector<Text> all{Text()};
  for (const auto& choices : segs) {
    std::vector<Text> next;
    for (const Text& prefix : all)
      for (const Text& c : choices) next.push_back(prefix + c);
    all = std::move(next);
  }
  // First and last word alone ("KM" for "Karin Maria Müller").
  if (words.size() > 2)
    for (const Text& a : segs.front())
      for (const Text& b : segs.back()) all.push_back(a + b);
  for (Text& k : all) {
    if (letter_slots(k).size() < 2 || k.front() == U'-') continue;
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(std::move(k));
  }
  return keys;
}

std::vector<PersonForm> find_person_initials(View t, const std::vector<NamedPerson>& persons,
                                             const std::function<int(View marker)>& person_of_marker) {
  std::map<Text, std::vector<int>> by_key;
  for (std::size_t p = 0; p < persons.size(); ++p) {
    // A value of three words or more that opens with no given name is more
    // often the expansion of an acronym than a person ("UDP (User Datagram
    // Protocol)", "Address Resolution Protocol, ARP"): its letters are no
    // person's initials.
    const std::vector<Text> words = name_words(persons[p].real);
    if (words.size() >= 3 && !lexicon::is_known_first_name(words.front())) continue;
    for (const Text& k : initials_keys(persons[p].real)) by_key[k].push_back(static_cast<int>(p));
  }

  std::vector<FormEvidence> forms;
  auto form_of = [&](const Text& written) -> FormEvidence& {
    for (auto& f : forms)
      if (f.written == written) return f;
    forms.push_back(FormEvidence{written, written, {}, -1, -1, false, false});
    return forms.back();
  };

  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!is_upper(t[i])) continue;
    if (i > 0 && (is_word(t[i - 1]) || t[i - 1] == U'.' || t[i - 1] == U'/' || t[i - 1] == U'-' || t[i - 1] == U'&' ||
                  t[i - 1] == U'\'' || t[i - 1] == U'’'))
      continue;
    const std::size_t line_start = [&] {
      std::size_t s = i;
      while (s > 0 && t[s - 1] != U'\n') --s;
      return s;
    }();
    const View before = t.substr(line_start, i - line_start);
    auto address = address_before().search(before);
    // "Miss F. Adeyemi": the letter opens a name written after it.
    if (address && address_followed_by_name().search(t.substr(i)))
      address.reset();
    // One initial with its dot closing the text after a dash or a
    // sentence's end signs it for the person the text names by a name of
    // that letter ("Danke!! – J." of Jörg).
    const int closing = address ? -1 : closing_initial_person(t, i, before, persons);
    int letters = 0;
    const std::size_t end = initials_end(t, i, letters, address || closing >= 0 ? 1 : 2);
    if (end == i) continue;
    const Text token(t.substr(i, end - i));
    std::size_t line_end = t.find(U'\n', end);
    if (line_end == Text::npos) line_end = t.size();
    const View after = t.substr(end, line_end - end);
    const bool mention = i > 0 && t[i - 1] == U'@';
    const std::size_t start = address ? line_start + address->start(1) : i;
    const Text written(t.substr(start, end - start));
    i = end - 1;
    if (number_before().search(before)) continue;

    FormEvidence& f = form_of(written);
    f.initials = token;
    f.places.push_back(Place{start, end});
    const Text key = without_dots(token);
    if (auto it = by_key.find(key); it != by_key.end() && f.letters_person < 0) f.letters_person = it->second.front();
    if (letters == 1 && closing >= 0 && f.letters_person < 0) f.letters_person = closing;

    // A table cell opens like a line.
    const std::size_t bar = before.rfind(U'|');
    const View cell = bar == View::npos ? before : before.substr(bar + 1);
    const bool strong = mention || address.has_value() ||
                        (comment_before().search(before) && comment_after().search(after)) ||
                        (label_before().search(before) && !name_after_label().search(after)) ||
                        (date_before().search(before) && diary_after().search(after)) ||
                        handover_after().search(after) || handover_before().search(before);
    // A speaker's prefix (not a label naming the person after it, "İK:
    // Melike Tunç"), a signature closing a note: such places also hold
    // labels and codes, so they count in a text that writes initials
    // elsewhere too.
    const bool weak = (line_opening().search(cell) && speaker_colon_after().search(after) &&
                       !marker_after_colon().search(after)) ||
                      (signature_before().search(before) && signature_after().search(after)) ||
                      (action_owner_before().search(before) && action_owner_after().search(after));
    if (strong) f.strong_place = true;
    if (weak) f.weak_place = true;
    if (address || !inside_capitals(before, after))
      f.outside_capitals = true;

    if (f.defined_person < 0 && person_of_marker) {
      if (auto m = defined_after_marker().search(before); m && closing_after_definition().search(after)) {
        f.defined_person = person_of_marker(m->group(1));
      } else if (auto d = defined_as_marker().search(after)) {
        f.defined_person = person_of_marker(d->group(1));
      }
    }
  }

  // A definition in brackets after a name ("Frau Goebel (GO)") holds a
  // role or an affiliation as often ("Herr Koch (SHP)", "(KEN)"): it counts
  // for two letters that open with a letter of the name, and for longer
  // forms only when the letters are the name's.
  for (FormEvidence& f : forms) {
    if (f.defined_person < 0 || f.defined_person == f.letters_person) continue;
    const Text key = without_dots(f.initials);
    if (school_function(key)) {
      f.defined_person = -1;
      continue;
    }
    bool opens = false;
    if (letter_slots(key).size() == 2)
      for (const Text& w : name_words(persons[f.defined_person].real)) opens |= upper_first(w) == key.substr(0, 1);
    if (!opens) f.defined_person = -1;
  }
  auto abbreviation = [](const Text& key) {
    return known_abbreviations().count(key) != 0 || known_abbreviations().count(core::upper(key)) != 0 ||
           is_roman_numeral(key);
  };
  // A word of the text's language or of English in capitals ("OJO:", "ON")
  // is no one's initials by its place alone.
  auto ordinary = [](const Text& key) {
    // Two letters are too often a short word somewhere ("cf", "dm").
    if (letter_slots(key).size() < 3) return false;
    const Text word = core::capitalize(core::lower(key));
    return lexicon::is_ordinary_word(word, lexicon::dictionary_language()) || lexicon::is_ordinary_word(word, "en") ||
           lexicon::is_ordinary_word(core::lower(key), lexicon::dictionary_language());
  };
  auto by_place = [&](const FormEvidence& f, bool weak_counts) {
    const Text key = without_dots(f.initials);
    if (abbreviation(key) || ordinary(key) || letter_slots(key).size() > 3) return false;
    return f.strong_place || (weak_counts && f.weak_place && letter_slots(key).size() == 2);
  };
  bool text_writes_initials = false;
  for (const FormEvidence& f : forms) {
    const Text key = without_dots(f.initials);
    if ((!abbreviation(key) && (f.letters_person >= 0 || f.defined_person >= 0)) || by_place(f, false))
      text_writes_initials = true;
  }

  std::vector<PersonForm> out;
  for (const FormEvidence& f : forms) {
    const Text key = without_dots(f.initials);
    bool person = false;
    if (f.written.size() > f.initials.size())
      person = true;  // after a form of address
    else if (!f.outside_capitals)
      person = f.strong_place || f.defined_person >= 0;
    else if (abbreviation(key))
      person = f.letters_person >= 0 && (f.defined_person >= 0 || f.strong_place || f.weak_place);
    else if (f.letters_person >= 0 || f.defined_person >= 0)
      person = true;
    else
      person = by_place(f, text_writes_initials);
    if (!person) continue;
    // Written otherwise elsewhere ("km" beside the initials "KM"), the
    // letters would stay in clear as a word: no value is recorded then.
    const Text folded = core::casefold(f.written);
    const Text first_lower = core::lower(f.written.substr(0, 1));
    const Text first_upper = core::upper(f.written.substr(0, 1));
    bool elsewhere = false;
    for (std::size_t at = 0; !elsewhere && at < t.size(); ++at) {
      if (t[at] != first_lower[0] && t[at] != first_upper[0] && t[at] != f.written[0]) continue;
      if (at > 0 && is_word(t[at - 1])) continue;
      const std::size_t e = at + f.written.size();
      if (e > t.size() || (e < t.size() && is_word(t[e]))) continue;
      if (core::casefold(t.substr(at, f.written.size())) != folded) continue;
      bool listed = false;
      for (const Place& p : f.places) listed |= p.end == e;
      elsewhere = !listed;
    }
    if (elsewhere) continue;
    PersonForm pf;
    pf.written = f.written;
    pf.person = f.defined_person >= 0 ? f.defined_person : f.letters_person;
    for (const Place& p : f.places) pf.places.emplace_back(p.start, p.end);
    out.push_back(std::move(pf));
  }
  return out;
}

Text initials_like(View written_form, View fake) {
  const std::size_t gap = written_form.rfind(U' ');
  const Text address(gap == View::npos ? View() : written_form.substr(0, gap + 1));
  const View written = gap == View::npos ? written_form : written_form.substr(gap + 1);
  std::vector<Text> letters;
  const std::vector<Text> words = name_words(fake);
  for (const Text& w : words) {
    if (is_particle(w)) continue;
    for (const Text& part : core::split(w, U"-"))
      if (!part.empty() && core::is_alpha(part.front())) letters.push_back(upper_first(part));
  }
  if (letters.empty()) return Text();
  const std::vector<Text> slots = letter_slots(written);
  const std::size_t k = slots.size();
  std::vector<Text> chosen;
  if (letters.size() >= k) {
    for (std::size_t i = 0; i + 1 < k; ++i) chosen.push_back(letters[i]);
    chosen.push_back(letters.back());
  } else {
    // Fewer words than letters: the surname's next letters fill the gap.
    const Text& last = words.back();
    for (std::size_t i = 0; i + 1 < letters.size(); ++i) chosen.push_back(letters[i]);
    for (std::size_t j = 1; chosen.size() + 1 < k; ++j) {
      if (j >= last.size()) return Text();
      if (core::is_alpha(last[j])) chosen.push_back(core::upper(Text(1, last[j])));
    }
    chosen.push_back(letters.back());
  }
  Text out = address;
  std::size_t slot = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (is_upper(written[i])) {
      if (slot < chosen.size()) out += chosen[slot++];
      if (written[i] == U'M' && i + 2 < written.size() && written[i + 1] == U'c' && is_upper(written[i + 2]) && i > 0)
        i += 2;
      continue;
    }
    out += written[i];
  }
  return out;
}

// ---- handles -------------------------------------------------------------

namespace {

// A name word as a login writes it: small letters, no accents, umlauts
// either spelled out or bare.
std::vector<Text> login_spellings(View word) {
  const Text low = core::lower(word);
  Text spelled;
  for (char32_t c : low) {
    if (const auto umlaut = lexicon::spelled_umlaut(c); !umlaut.empty()) spelled += umlaut;
    else spelled += c == U'ı' ? U'i' : c;
  }
  std::vector<Text> out{core::strip_accents(spelled)};
  Text bare = core::strip_accents(low);
  for (char32_t& c : bare)
    if (c == U'ı') c = U'i';
  if (bare != out[0]) out.push_back(bare);
  for (Text& s : out) {
    Text kept;
    for (char32_t c : s)
      if (c != U'\'' && c != U'’' && c != U' ') kept += c;
    s = std::move(kept);
  }
  return out;
}

enum class HandleShape { dot, underscore, hyphen, joined, initial_surname, initial_dot_surname, given_dot_initial };

Text build_handle(HandleShape shape, const Text& given, const Text& surname, View given_written, View surname_written) {
  switch (shape) {
    case HandleShape::dot: return given + U"." + surname;
    case HandleShape::underscore: return given + U"_" + surname;
    case HandleShape::hyphen: return given + U"-" + surname;
    case HandleShape::joined: return given + surname;
    case HandleShape::initial_surname: return given.substr(0, 1) + surname;
    case HandleShape::initial_dot_surname: return given.substr(0, 1) + U"." + surname;
    case HandleShape::given_dot_initial:
      return Text(given_written) + U"." + core::upper(surname_written.substr(0, 1));
  }
  return Text();
}

constexpr HandleShape kShapes[] = {HandleShape::dot,          HandleShape::underscore,
                                   HandleShape::hyphen,       HandleShape::joined,       HandleShape::initial_surname,
                                   HandleShape::initial_dot_surname, HandleShape::given_dot_initial};

// The given name and the surname of a person's name (first and last word),
// when it has both.
bool given_and_surname(View name, Text& given, Text& surname) {
  std::vector<Text> words;
  for (Text& w : name_words(name))
    if (!is_particle(w) && core::isalpha(w)) words.push_back(std::move(w));
  if (words.size() < 2) return false;
  if (words.front().size() < 2 || words.back().size() < 2) return false;
  given = words.front();
  surname = words.back();
  return true;
}

std::optional<HandleShape> handle_shape_of(View written, View real) {
  Text given, surname;
  if (!given_and_surname(real, given, surname)) return std::nullopt;
  for (const Text& g : login_spellings(given))
    for (const Text& s : login_spellings(surname))
      for (HandleShape shape : kShapes) {
        const Text h = build_handle(shape, g, s, given, surname);
        if (h == written) return shape;
      }
  return std::nullopt;
}

bool handle_char(char32_t c) { return core::is_alnum(c) || c == U'.' || c == U'_' || c == U'-'; }

}  // namespace

std::vector<PersonForm> find_person_handles(View t, const std::vector<NamedPerson>& persons) {
  std::vector<PersonForm> out;
  // Every handle of every person, looked up per word of the text (by its
  // view: a word is copied only when it is a handle).
  struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(View v) const { return std::hash<View>{}(v); }
  };
  std::unordered_map<Text, int, ViewHash, std::equal_to<>> handles;
  for (std::size_t p = 0; p < persons.size(); ++p) {
    Text given, surname;
    if (!given_and_surname(persons[p].real, given, surname)) continue;
    for (const Text& g : login_spellings(given))
      for (const Text& s : login_spellings(surname))
        for (HandleShape shape : kShapes) handles.emplace(build_handle(shape, g, s, given, surname), static_cast<int>(p));
  }
  if (handles.empty()) return out;
  for (std::size_t i = 0; i < t.size();) {
    if (!core::is_alpha(t[i]) || (i > 0 && (handle_char(t[i - 1]) || t[i - 1] == U'/' || t[i - 1] == U':'))) {
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < t.size() && handle_char(t[e])) ++e;
    std::size_t end = e;
    while (end > i && (t[end - 1] == U'.' || t[end - 1] == U'-' || t[end - 1] == U'_')) --end;
    const std::size_t next = e;
    // Part of a mail address, a path or a host: no handle.
    if (e < t.size() && (t[e] == U'@' || t[e] == U'/' || t[e] == U'\\')) {
      i = next;
      continue;
    }
    // After "@": a mention, unless the "@" itself follows a word (a mail
    // address's domain).
    const bool in_domain = i >= 2 && t[i - 1] == U'@' && handle_char(t[i - 2]);
    const View written = t.substr(i, end - i);
    i = next;
    if (in_domain) continue;
    if (written.size() < 6 || written.find(U"__KQ_") != View::npos) continue;
    const auto h = handles.find(written);
    if (h == handles.end()) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const PersonForm& f) { return f.written == written; });
    if (it == out.end()) {
      out.push_back(PersonForm{Text(written), h->second, {}});
      it = std::prev(out.end());
    }
    it->places.emplace_back(end - written.size(), end);
  }
  return out;
}

Text handle_like(View written, View real, View fake) {
  const auto shape = handle_shape_of(written, real);
  if (!shape) return Text();
  Text given, surname;
  if (!given_and_surname(fake, given, surname)) return Text();
  const Text g = login_spellings(given).front();
  const Text s = login_spellings(surname).front();
  return build_handle(*shape, g, s, given, surname);
}

}  // namespace kestravane::engine::initials
