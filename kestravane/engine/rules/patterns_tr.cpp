// Turkish patterns: builders, word lists, fragments and the pattern table.
#include "kestravane/engine/rules/patterns_tr.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns_parts.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/tr_places.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::patterns {

using core::RE_IGNORECASE;
using core::RE_MULTILINE;
using Text = std::u32string;
using View = std::u32string_view;

namespace {

void add_unique(std::vector<Text>& out, Text w) {
  if (!w.empty() && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
}

// Longest first; equal lengths keep their order.
void longest_first(std::vector<Text>& words) {
  std::stable_sort(words.begin(), words.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });
}

// Turkish capitals of the first letter, the rest as written.
Text capital_first(View w) {
  if (w.empty()) return Text();
  return lexicon::tr_upper(w.substr(0, 1)) + Text(w.substr(1));
}

Text group_of(const std::vector<Text>& escaped) {
  Text out = U"(?:";
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (i) out += U'|';
    out += escaped[i];
  }
  return out + U")";
}

// Sorted by decreasing length, then alphabetically; escaped; as one group.
Text lexicon_alt(const lexicon::WordSet& set) {
  std::vector<Text> words(set.begin(), set.end());
  std::sort(words.begin(), words.end(), [](const Text& a, const Text& b) {
    if (a.size() != b.size()) return a.size() > b.size();
    return a < b;
  });
  return U"(?:" + core::alternation(words) + U")";
}

Text alt(const std::vector<Text>& words) { return U"(?:" + core::alternation(words) + U")"; }

const Text BLANK = detail::BLANK;
const Text BLANKS = detail::BLANKS;
const Text NOT_AFTER_WORD_OR_BRACKET = U"(?<![\\w\\[])";
const Text NOT_BEFORE_WORD_OR_BRACKET = U"(?![\\w\\]])";
// No "@" before the next whitespace: the word does not begin an e-mail address.
const Text NOT_MAIL = U"(?![^\\s@]*@)";

Text upper() { return U"[" + NAME_UPPER() + U"]"; }
Text lower() { return U"[" + NAME_LOWER() + U"]"; }
Text letter() { return U"[" + NAME_UPPER() + NAME_LOWER() + U"]"; }

// ---- shared fragments ------------------------------------------------------------------

const Text& YEAR() {
  static const Text s = U"(?:19[89]\\d|20\\d{2})";
  return s;
}
const Text& FILE_NUMBER() {
  static const Text s = YEAR() + U"/\\d{1,7}";
  return s;
}
// Optional spaces, ".", spaces, ":" or ".", spaces after a document label.
const Text& CONTEXT_END() {
  static const Text s = BLANK + U"*\\.?" + BLANK + U"*[:.]?" + BLANK + U"*";
  return s;
}
const Text& ADDRESS_WORD() {
  static const Text s = upper() + letter() + U"+(?:-" + upper() + letter() + U"+)?";
  return s;
}
const Text& ADDRESS_NAME() {
  // A street may be named by its number alone: "1790 Sokak", "47. Sokak",
  // "47 No'lu Sokak", "12 Numaralı Sokak".
  static const Text s = U"(?:(?:\\d{1,4}\\.? )?" + ADDRESS_WORD() + U"(?: " + ADDRESS_WORD() +
                        U"){0,2}|\\d{1,4}\\.|\\d{1,4} (?:No['’]?lu|NO['’]?LU|Numaralı|NUMARALI))";
  return s;
}
const Text& HOUSE_NUMBER() {
  static const Text s = [] {
    const Text second = U"(?: ?/ ?(?:\\d{1,4}[A-Za-z]?|[A-Za-z]))?";
    return U"(?:,? ?(?:Numara|NUMARA|No|NO|no) ?[:.]? ?\\d{1,4}[A-Za-z]?" + second + U"| \\d{1,4}[A-Za-z]?" + second +
           U")";
  }();
  return s;
}
const Text& ADDRESS_EXTRA() {
  static const Text s = U"(?:,? (?:Daire|DAİRE|DAIRE|Kat|KAT|Blok|BLOK|D|K) ?[:.]? ?\\d{1,3}[A-Za-z]?|,? (?:Blok|BLOK) " +
                        upper() + U")";
  return s;
}
const Text& BUILDING() {
  static const Text s = U"(?: ?" + ADDRESS_WORD() +
                        U" (?:Apartmanı|Apartmani|APARTMANI|SİTESİ|SITESI|Sitesi|Apt\\.?|APT\\.?)(?!\\w))";
  return s;
}
const Text& POST_CODE() {
  static const Text s = U"(?:0[1-9]|[1-7]\\d|8[01])\\d{3}";
  return s;
}
const Text& NAME_WORD() {
  static const Text s = U"(?:" + upper() + lower() + U"{2,25}|" + upper() + U"{3,25})";
  return s;
}
// A name word that is no post honorific, so that an honorific after a run
// is read as the honorific. A double surname joined by a hyphen
// ("Şimşek-Yılmaz") is one word of the run: cut at the hyphen, half of it
// would stand in clear beside the surrogate of the other.
const Text& RUN_WORD() {
  static const Text s = U"(?!" + TR_POST_HONORIFIC() + U")" + NAME_WORD() + U"(?:-" + NAME_WORD() + U")?";
  return s;
}
// One to three name words; a surname of two letters ("Ay", "Er", "Ok") may
// close a run of longer words. The words stand one blank apart: a run of
// blanks or a tab parts the columns of a table, not the words of a name.
const Text& NAME_RUN() {
  static const Text s = RUN_WORD() + U"(?:" + detail::NAME_GAP + RUN_WORD() + U"){0,2}(?:" + detail::NAME_GAP + upper() +
                        lower() + U"(?![\\w.'’]))?";
  return s;
}
const Text& VKN_WORD() {
  static const Text s = U"(?:V\\.?K\\.?N\\.?|Vergi" + BLANKS + U"(?:Kimlik" + BLANKS +
                        U")?(?:Numarası|Numarasi|Numaralı|Numarali|No))";
  return s;
}
const Text& TITLE_TOKEN() {
  static const Text s = U"(?i:" + alt(TR_TITLE_TOKENS()) + U")(?!\\w)";
  return s;
}
const Text& FIRST_NAME_ALT() {
  static const Text s = lexicon_alt(lexicon::TR_ALL_FIRST_NAMES());
  return s;
}
const Text& ROLE_WORD_ALT() {
  static const Text s = lexicon_alt(lexicon::TR_ROLE_WORDS_EFFECTIVE());
  return s;
}
const Text& MONTH_ALT() { return TR_MONTH_ALT_REGEX_FRAGMENT(); }

const Text& HARD_COMPANY_FORM() {
  static const Text s =
      U"(?:(?-i:A\\.? ?[ŞS]\\.?)|(?-i:T\\.A\\.O\\.?)|Ltd\\.?|[ŞşSs]ti\\.?|Koll?\\.? ?[ŞşSs]ti\\.?|Kom\\.? ?[ŞşSs]ti\\.?|"
      U"Koop\\.?)(?!\\w)";
  return s;
}

const Text& COMPANY_TOKEN() {
  static const Text s = U"(?!" + HARD_COMPANY_FORM() + U")(?-i:[A-ZÇĞİÖŞÜÂÎÛ0-9])[\\w\\-.+&'’]{0,25}";
  return s;
}

const std::vector<Text>& BIRTH_KEYWORDS() {
  static const std::vector<Text> v = {U"doğum tarihi", U"doğum tarihli", U"doğum tar.", U"doğ. tar.",
                                      U"doğumu",       U"doğdu",         U"doğum",      U"d.t.",
                                      U"d. t.",        U"d.tarihi",      U"d. tarihi"};
  return v;
}

const std::vector<Text>& FILE_MARKERS() {
  static const std::vector<Text> v = {U"esas",      U"karar", U"dosya",  U"soruşturma", U"hazırlık",
                                      U"değişik iş", U"icra dosya", U"evrak", U"talimat", U"tensip"};
  return v;
}

}  // namespace

// ---- builders ------------------------------------------------------------------------

Text _tr_fold(View text) {
  static constexpr std::pair<char32_t, char32_t> kFold[] = {
      {U'ç', U'c'}, {U'ğ', U'g'}, {U'ı', U'i'}, {U'ö', U'o'}, {U'ş', U's'}, {U'ü', U'u'}, {U'Ç', U'C'}, {U'Ğ', U'G'},
      {U'İ', U'I'}, {U'Ö', U'O'}, {U'Ş', U'S'}, {U'Ü', U'U'}, {U'â', U'a'}, {U'î', U'i'}, {U'û', U'u'}};
  Text out(text);
  for (char32_t& c : out)
    for (const auto& [from, to] : kFold)
      if (c == from) {
        c = to;
        break;
      }
  return out;
}

Text _tr_lit(View text) {
  Text out;
  for (char32_t c : text) {
    if (c == U' ') {
      out += U"[ ]";
    } else {
      out += core::regex_escape(View(&c, 1));
    }
  }
  return out;
}

Text _tr_alts(const std::vector<Text>& words) {
  std::vector<Text> all;
  for (const auto& w : words) {
    add_unique(all, w);
    add_unique(all, _tr_fold(w));
  }
  longest_first(all);
  std::vector<Text> escaped;
  for (const auto& w : all) escaped.push_back(_tr_lit(w));
  return group_of(escaped);
}

std::vector<Text> _tr_tw_forms(const std::vector<Text>& forms) {
  std::vector<Text> all;
  for (const auto& f : forms) {
    for (const Text& v : {f, _tr_fold(f)}) {
      add_unique(all, v);
      add_unique(all, lexicon::tr_upper(v));
      add_unique(all, core::upper(v));
    }
  }
  longest_first(all);
  return all;
}

Text _tr_tw(const std::vector<Text>& forms) {
  std::vector<Text> escaped;
  for (const auto& w : _tr_tw_forms(forms)) escaped.push_back(_tr_lit(w));
  return group_of(escaped);
}

Text _tr_numword(const std::vector<Text>& forms) {
  std::vector<Text> all = _tr_tw_forms(forms);
  for (const auto& f : forms) {
    add_unique(all, capital_first(f));
    add_unique(all, capital_first(_tr_fold(f)));
  }
  longest_first(all);
  std::vector<Text> escaped;
  for (const auto& w : all) escaped.push_back(_tr_lit(w));
  return group_of(escaped);
}

Text _tr_form_word(View word) {
  std::vector<Text> forms;
  const Text ascii = lexicon::ascii_translit(word);
  for (const Text& f : {Text(word), lexicon::tr_upper(word), ascii, core::upper(ascii)}) add_unique(forms, f);
  std::sort(forms.begin(), forms.end(), [](const Text& a, const Text& b) {
    if (a.size() != b.size()) return a.size() > b.size();
    return a < b;
  });
  std::vector<Text> escaped;
  for (const auto& f : forms) escaped.push_back(core::regex_escape(f));
  return group_of(escaped);
}

Text _tr_form_phrase(View phrase) {
  Text out;
  for (const auto& w : core::split(phrase)) {
    if (!out.empty()) out += U' ';
    out += _tr_form_word(w);
  }
  return out;
}

// ---- word lists ----------------------------------------------------------------------

const std::vector<Text>& TR_NUMBER_WORDS() {
  static const std::vector<Text> v = {U"sıfır", U"bir",    U"iki",    U"üç",     U"dört",   U"beş",
                                      U"altı",  U"yedi",   U"sekiz",  U"dokuz",  U"on",     U"yirmi",
                                      U"otuz",  U"kırk",   U"elli",   U"altmış", U"yetmiş", U"seksen",
                                      U"doksan", U"yüz",   U"bin",    U"milyon", U"milyar", U"trilyon"};
  return v;
}

const std::vector<Text>& TR_SHORT_SURNAMES() {
  static const std::vector<Text> v = {U"Ay", U"AY", U"Ak", U"AK", U"Er", U"ER", U"Öz", U"ÖZ", U"Oz",
                                      U"OZ", U"Uz", U"UZ", U"Oy", U"OY", U"Ün", U"ÜN", U"Ar", U"AR"};
  return v;
}

const std::vector<Text>& TR_TITLE_TOKENS() {
  static const std::vector<Text> v = {U"Av.",  U"Doç.",  U"Yrd.", U"Uzm.", U"Op.",   U"Dt.",  U"Ecz.",  U"Müh.",
                                      U"Mim.", U"Vet.",  U"Hek.", U"Öğr.", U"Gör.",  U"Arş.", U"Üyesi", U"Dr.",
                                      U"Prof.", U"SMMM", U"YMM",  U"Hacı", U"Bayan", U"Bay",
                                      // An engineer's branch before "Müh." ("İnş. Müh.", "Mak. Müh.").
                                      U"İnş.", U"Mak.", U"Elk."};
  return v;
}

const std::vector<Text>& TR_COMPANY_FORM_PHRASES() {
  static const std::vector<Text> v = {U"Anonim Şirketi",     U"Limited Şirketi",     U"Kollektif Şirketi",
                                      U"Komandit Şirketi",   U"Kooperatifi",         U"Holding",
                                      U"Vakfı",              U"Derneği",             U"Ortaklığı",
                                      U"Şirketi",            U"Hukuk Bürosu",        U"Avukatlık Bürosu",
                                      U"Avukatlık Ortaklığı", U"Hukuk Danışmanlığı",
                                      // The offices of the other chartered professions, named
                                      // like a law office ("… SMMM Bürosu").
                                      U"SMMM Bürosu",        U"YMM Bürosu",          U"Mali Müşavirlik Bürosu",
                                      U"Muhasebe Bürosu",    U"Mimarlık Bürosu",     U"Mühendislik Bürosu",
                                      // A club is named like an association ("… Spor Kulübü").
                                      U"Kulübü",
                                      // The management of an apartment house or an estate, as its
                                      // owners' association writes its name ("Çamlık Apartmanı
                                      // Yöneticiliği", "… APT. YÖNETİMİ").
                                      U"Apartmanı Yöneticiliği", U"Apartmanı Yönetimi", U"Apt. Yönetimi",
                                      U"Apt. Yöneticiliği", U"Sitesi Yönetimi", U"Sitesi Yöneticiliği"};
  return v;
}

// ---- fragments -------------------------------------------------------------------------

const Text& TR_PROVINCE_ALT() {
  static const Text s = [] {
    std::vector<Text> all;
    for (const auto* list : {&lexicon::TR_IL_LIST(), &lexicon::TR_IL_ALIASES()})
      for (const auto& p : *list) {
        add_unique(all, p);
        add_unique(all, _tr_fold(p));
      }
    return alt(all);
  }();
  return s;
}

const Text& TR_DISTRICT() {
  static const Text s = upper() + letter() + U"{2,24}(?:-" + upper() + letter() + U"+)?";
  return s;
}

const Text& TR_NEIGHBOURHOOD_WORD() {
  static const Text s = _tr_tw({U"Mahallesi", U"Mahalle", U"Mah.", U"Mah"});
  return s;
}

// The kinds of street: an avenue, a street, a boulevard, a slope (yokuş),
// a dead end (çıkmaz) and a passage (geçit).
const Text& TR_STREET_TYPE_WORD() {
  static const Text s = _tr_tw({U"Caddesi", U"Cadde", U"Cad.", U"Cad", U"Sokağı", U"Sokak", U"Sok.", U"Sok", U"Sk.",
                                U"Bulvarı", U"Bulvar", U"Bulv.", U"Blv.", U"Yokuşu", U"Yokuş", U"Çıkmazı",
                                U"Çıkmaz", U"Geçidi"});
  return s;
}

const Text& TR_LIST_STREET_TYPE() {
  static const Text s =
      U"(?:(?i:sokağı|sokagi|sokak|sok\\.?|sk\\.?|caddesi|cadde|cad\\.?|bulvarı|bulvari|bulvar|bulv\\.?|blv\\.?|"
      U"yokuşu|yokusu|yokuş|yokus|çıkmazı|cikmazi|çıkmaz|cikmaz|geçidi|gecidi)|"
      U"SOKAĞI|CADDESİ|BULVARI|YOKUŞU|ÇIKMAZI|GEÇİDİ)(?!\\w)";
  return s;
}

const Text& TR_APARTMENT_WORD() {
  static const Text s = U"(?:(?i:apartmanı|apartmani|apartman|sitesi|apt\\.?)|APARTMANI|SİTESİ)";
  return s;
}

const Text& TR_DOOR_NUMBER() {
  static const Text s =
      U"(?i:numara|no) ?[:.]? ?\\d{1,4}[A-Za-z]?(?: ?/ ?\\d{1,4}[A-Za-z]?)?(?!\\w)";
  return s;
}

const Text& TR_LIST_EXTRA() {
  static const Text s = U",? (?:(?i:daire|blok|kat|d|k)|DAİRE) ?[:.]? ?\\d{1,3}[A-Za-z]?";
  return s;
}

const Text& TR_NUMBER() {
  static const Text s = U"(?:\\d{1,3}(?:\\.\\d{3})+(?:,\\d{1,2})?|\\d+(?:,\\d{1,2})?)";
  return s;
}

const Text& TR_DATE_VALUE() {
  static const Text s = U"(?:\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}|\\d{1,2}/\\d{1,2}/\\d{2,4}|\\d{1,2}-\\d{1,2}-\\d{4}(?![\\d\\-])|"
                        U"\\d{4}-\\d{2}-\\d{2}(?![\\d\\-])|\\d{1,2}" + BLANKS + U"(?i:" +
                        MONTH_ALT() + U")" + BLANKS + U"\\d{4})";
  return s;
}

const Text& TR_COMPANY_FORM() {
  static const Text s = [] {
    Text phrases;
    std::vector<Text> list = TR_COMPANY_FORM_PHRASES();
    longest_first(list);
    for (const auto& p : list) phrases += U"|" + _tr_form_phrase(p);
    return Text(U"(?:(?-i:A\\.? ?[ŞS]\\.?)|(?-i:T\\.A\\.O\\.?)") + U"|(?-i:(?:" + phrases.substr(1) + U"))" +
           U"|(?i:Ltd\\.? ?[ŞşSs]ti\\.?|Koll?\\.? ?[ŞşSs]ti\\.?|Kom\\.? ?[ŞşSs]ti\\.?|[Şş]ti\\.?|Sti\\.|Ltd\\.?|"
           U"Koop\\.?))";
  }();
  return s;
}

const Text& TR_POST_HONORIFIC() {
  // Chat typing glues a case ending to "bey" and "hanım" ("ömer beye",
  // "kübra hanıma"): the ending stays outside the match. "Hoca" and "Usta"
  // count only capitalised: in small letters they are the nouns (teacher,
  // master of a craft, "usta bir şoför").
  static const Text s =
      U"(?:(?i:Beyefendi|Hanımefendi|Hanım|Abla|Bey|Abi)|Hoca|HOCA|Usta|USTA)(?:(?![\\w\\]])|"
      U"(?<=bey)(?=(?:e|i|in|le|den)(?![\\w\\]]))|(?<=hanım)(?=(?:a|ı|ın|la|dan)(?![\\w\\]])))";
  return s;
}

// ---- the table -------------------------------------------------------------------------

std::vector<PatternSource> tr_pattern_sources() {
  std::vector<PatternSource> out;
  const Text& FILE = FILE_NUMBER();

  // Identifiers and numbers.
  out.push_back({"IBAN_TR", UR"~((?<![A-Za-z0-9])TR\d{2}(?: ?[A-Z0-9]{4}){5} ?[A-Z0-9]{2}(?![A-Za-z0-9]))~"});
  out.push_back({"IBAN_TR_LOWER",
                 UR"~((?<![A-Za-z0-9])(?i:TR)\d{2}(?: ?[A-Za-z0-9]{4}){5} ?[A-Za-z0-9]{2}(?![A-Za-z0-9]))~"});
  out.push_back({"TCKN", UR"~((?<![\w+])(?<!\d[.,/\-])[1-9]\d{10}(?!\w)(?![.,]\d))~"});
  out.push_back({"TR_TCKN_CONTEXT",
                 UR"~((?:\bTCKN\b|Kimlik\s*(?:Numarası|No)|T\.?\s?C\.?\s*(?:Kimlik\s+)?No\b|Vatanda[şs]l[ıi]k))~",
                 RE_IGNORECASE});
  out.push_back({"TR_ESAS_SUFFIX",
                 U"(?<![\\w/.])(" + FILE + U")(?= ?(?:E\\.|K\\.|(?i:Esas|Karar)\\b|D\\. ?(?i:İş)\\.?|(?i:Sor|Hz|Tal|Müt)\\.))"});
  out.push_back({"TR_ESAS_PREFIX", U"(?<![\\w/.])(?:E\\.|K\\.|(?i:Esas|Karar)) ?(" + FILE + U")(?![\\d/])"});
  // A form pads its labels to one column with blanks ("KARAR NO   :
  // 2025/97").
  out.push_back({"TR_ESAS_MARKED",
                 U"(?<!\\w)(?i:" + _tr_alts(FILE_MARKERS()) +
                     U")[ \\t]*(?:(?i:numarası|numarasi|numara|sayısı|no)[ \\t]*)?[:.]?[ \\t]*(" + FILE + U")(?![\\d/])"});
  out.push_back(
      {"TR_YEVMIYE", UR"~((?i:yevmiye) ?(?:(?i:numarası|numarasi|numara|no) ?)?[:.]? ?(\d{1,7})(?!\d))~"});
  out.push_back({"TR_YEVMIYE_POST",
                 UR"~((?<![\w/.])(\d{1,7})(?= (?i:yevmiye) ?(?i:numaralı|numarali|numarası|numarasi|sayılı|sayili|nolu)))~"});
  const Text digit_tail = U"(?![\\d\\w])(?![.,/\\-]\\d)";
  const Text label_gap = U"\\b\\s{0,8}[:.]{0,2}\\s{0,8}";
  // A contract account ("Sözleşme Hesap No") is the supplier's customer
  // number, read by the customer rows.
  out.push_back({"TR_HESAP_NO", U"(?<!\\w)(?<!(?i:sözleşme) )(?<!(?i:sozlesme) )(?i:hesap\\s+(?:numarası|numarasi|numara|no))" + label_gap +
                                    U"(\\d{6,12})" + digit_tail});
  out.push_back({"TR_HASTA_NO",
                 U"(?<!\\w)(?i:(?:hasta\\s+(?:kay[ıi]t\\s+)?|protokol\\s+)(?:numarası|numarasi|numara|no))" + label_gap +
                     U"(\\d{4}-\\d{4,8}|\\d{6,10})" + digit_tail});
  // A pupil's or a student's school number, which schools keep short (a
  // pupil's number in a school of a few hundred holds three or four digits):
  // after its label ("Okul No: 318", "Öğrenci No (atanan): 2250108043"),
  // before "numaralı öğrencisi" ("6-A sınıfı 734 numaralı öğrencisi"), and
  // after the class in brackets beside the pupil's name ("(4-C, No: 652)").
  const Text school_tail = U"(?![\\w\\-/])(?![.,]\\d)";
  out.push_back({"TR_OKUL_NO",
                 U"(?<!\\w)(?i:öğrenci|ogrenci|okul)[ \\t]+(?i:numarası|numarasi|no)\\.?"
                 U"(?:[ \\t]*\\([^()\\n]{1,20}\\))?[ \\t]*[:.]?[ \\t]*(\\d{1,12})" + school_tail});
  out.push_back({"TR_OKUL_NO_POST",
                 U"(?<![\\w.,/\\-])(\\d{1,6})(?=[ \\t]+(?i:numaralı|numarali|nolu)[ \\t]+(?i:öğrenci|ogrenci))"});
  out.push_back({"TR_OKUL_NO_CLASS",
                 U"\\([ \\t]*\\d{1,2}[ \\t]*[\\-/]?[ \\t]*[A-ZÇĞİÖŞÜ][ \\t]*,[ \\t]*(?i:okul[ \\t]+)?(?i:no)\\.?[ \\t]*[:.]?[ \\t]*"
                 U"(\\d{1,6})(?=[ \\t]*[),;])"});
  // A student loan's or a loan's promissory note by its label ("Borç Senet
  // No: 2025-KYK-00618453", "Kredi No: 48812093"): a code with four digits
  // or more.
  out.push_back({"TR_KREDI_NO",
                 U"(?<!\\w)(?:(?i:borç|borc)[ \\t]+)?(?i:senet|senedi|kredi|kredisi)[ \\t]+(?i:numarası|numarasi|no)\\.?"
                 U"[ \\t]*[:.]?[ \\t]*((?=[A-Z0-9\\-/]*\\d{4})[A-Z0-9][A-Z0-9\\-/]{3,30}[A-Z0-9])(?![\\w\\-/])(?![.,]\\d)"});
  // An invoice's or a receipt's number by its label, also a short running
  // number ("Fatura No: 0047", "Serbest Meslek Makbuzu No: 112"): a
  // self-employed teacher or a small school numbers its own receipts.
  out.push_back({"TR_FATURA_NO",
                 U"(?<!\\w)(?i:fatura|faturası|faturasi|makbuzu|makbuz)[ \\t]+(?i:numarası|numarasi|no)\\.?[ \\t]*[:.]?[ \\t]*"
                 U"((?=[A-Z\\-/]{0,6}\\d{2})[A-Z0-9](?:[A-Z0-9\\-/]{0,24}[0-9])?)(?![\\w\\-/])(?![.,]\\d)"});
  // The number of an official letter after "Sayı:" at its head (the unit's
  // code, the file plan's code and the letter's number in hyphens, with
  // dots and a year's file in brackets: "E-12345678-120[2023/45]-998877"),
  // and the numbers an authority names by their label and "no"/"numarası":
  // an assessment slip, an application, a report, a workplace's social
  // insurance register (digit groups in blanks), a document, a receipt, a
  // record, a fine's record or violation notice ("Tutanak No", "İhlal No",
  // "Ceza Tutanağı No"), and an e-notification address. The value holds six
  // digits or more, after the issuing office's letter code and a hyphen
  // where it has one ("ANK-2025-10-338812"); "Sayı" needs its colon
  // ("sayılı" is a word of prose).
  out.push_back({"TR_SAYI_LABELED",
                 U"(?<!\\w)(?:Sayı|SAYI|Sayi)[ \\t]*:[ \\t]*((?=[A-Z0-9.\\-/\\[\\]]*(?:\\d[.\\-/\\[\\]]?){6})"
                 U"[A-Z0-9][A-Z0-9.\\-/\\[\\]]{4,48}[0-9\\]])(?![\\w.\\-/\\[\\]])"});
  out.push_back({"TR_REF_LABELED",
                 U"(?<!\\w)(?:(?:" + _tr_alts({U"tahakkuk fişi", U"tahakkuk", U"başvuru", U"rapor", U"işyeri sicil", U"İşyeri sicil",
                                              U"evrak", U"belge", U"makbuz", U"tutanak", U"Tahakkuk fişi", U"Tahakkuk",
                                              U"Başvuru", U"Rapor", U"Evrak", U"Belge", U"Makbuz", U"Tutanak",
                                              U"tutanağı", U"Tutanağı", U"ihlal", U"İhlal", U"ceza", U"Ceza"}) +
                     U")[ \\t]+(?:numarası|numarasi|numara|no|No|NO)\\.?|UETS[ \\t]+(?:[Aa]dresi|ADRESİ))[ \\t]*[:.]?[ \\t]*"
                     U"((?:[A-Z]{2,4}-)?(?=(?:\\d[ \\-/]?){6})\\d+(?:[ \\-/]\\d+)*)(?![\\w/\\-]|[.,]\\d)"});
  // The sixteen digits hold the firm's tax number: after "Mersis" alone too,
  // or the tax number found beside it would go out inside them.
  out.push_back({"TR_MERSIS",
                 U"(?<!\\w)(?i:Mersis(?:" + BLANK + U"*(?:Numarası|No))?)" + CONTEXT_END() + U"(\\d{16})(?!\\w)"});
  out.push_back({"TR_PASS", U"(?<!\\w)(?i:Pasaport" + BLANK + U"*(?:Numarası|No)|Passport" + BLANK + U"*No)" +
                                CONTEXT_END() + U"([A-Z]\\d{8})(?!\\w)"});
  out.push_back({"TR_FSNR", U"(?<!\\w)(?i:Ehliyet(?:" + BLANKS + U"Belge)?" + BLANK + U"*(?:Numarası|No)|S[üu]r[üu]c[üu]" +
                                BLANK + U"*Belgesi" + BLANK + U"*No)" + CONTEXT_END() +
                                U"((?=[A-Z0-9]*\\d)[A-Z0-9]{6,12})(?!\\w)"});
  out.push_back({"TR_KIMLIKSERI", U"(?<!\\w)(?i:(?:Kimlik" + BLANKS + U")?Seri" + BLANK + U"*(?:Numarası|No)|Belge" +
                                      BLANK + U"*No|C[üu]zdan" + BLANK + U"*No)" + CONTEXT_END() +
                                      U"((?=[A-Z0-9]*\\d)[A-Z0-9]{9})(?!\\w)"});
  out.push_back({"TR_TSICIL", U"(?<!\\w)(?i:Ticaret" + BLANKS + U"Sicil" + BLANK + U"*(?:Numarası|No)|Sicil" + BLANKS +
                                  U"No)" + CONTEXT_END() + U"(\\d{1,9})(?!\\w)"});
  out.push_back({"TR_VKN",
                 U"(?<!\\w)(?:V\\.?K\\.?N\\.?|Vergi" + BLANKS + U"Kimlik" + BLANKS + U"(?:Numarası|No)|Vergi" + BLANKS +
                     U"(?:Numarası|Numara|No)|Vergi" + BLANKS + U"Dairesi" + BLANKS + U"(?:[^\\W\\d_]+" + BLANKS +
                     U"){0,3}?(?:Numarası|No))" + BLANK + U"*\\.?" + BLANK + U"*[:.]?" + BLANK + U"*(\\d{10})(?!\\w)",
                 RE_IGNORECASE});
  out.push_back({"TR_VKN_POST", U"(?<![\\w.,/\\-+])(\\d{10})(?!\\w)(?![.,]\\d)(?=" + BLANKS + VKN_WORD() + U"(?!\\w))",
                 RE_IGNORECASE});
  out.push_back({"TR_VKN_TABLE",
                 U"^(?=[^\\n]*(?:\\||\\t))(?=[^\\n]*(?<![\\w.])" + VKN_WORD() +
                     U"(?!\\w))[^\\n]*(?:\\n[^\\S\\n]*\\S[^\\n]*){1,40}",
                 RE_IGNORECASE | RE_MULTILINE});
  // The usual groups (area code in group 1), or, after the trunk 0, ten
  // digits in irregular blank-separated groups as dictated or typed ("0 532
  // 4 41 83 02", "0 5 3 2 ..."; the run in group 2, whose area code the
  // handler reads from its digits).
  out.push_back({"TR_TEL",
                 UR"~((?<![\w+.,/\-])(?:(?:\+|00)90[ .\-]?\(?0?\)?[ .\-]?|\(?0 ?\(?)([2-58]\d{2})\)?[ .\-]?\d{3}[ .\-]?\d{2}[ .\-]?\d{2}(?!\w)(?![.,\-]\d))~"
                 UR"~(|(?<![\w+.,/\-])(0 ?\(?(?=[2-58](?:\)? ?\d){9}(?!\)? ?\d))[2-58]\d{0,3}\)?(?: \d{1,4}){1,9})(?!\w)(?![.,\-]\d))~"});
  out.push_back({"TR_PLAKA",
                 UR"~((?<!\w)((?:0[1-9]|[1-7]\d|8[01]) ?([ABCDEFGHIJKLMNOPRSTUVYZ]{1,3}) ?(\d{2,4}))(?!\w))~"});

  // Addresses.
  out.push_back({"TR_STREET", U"(?<![\\w'’])((?:" + ADDRESS_NAME() + U" " + TR_NEIGHBOURHOOD_WORD() + U",? )?" +
                                  ADDRESS_NAME() + U" " + TR_STREET_TYPE_WORD() + BUILDING() + U"?" + HOUSE_NUMBER() +
                                  U"(?:" + ADDRESS_EXTRA() + U"){0,3})(?!\\w)"});
  {
    const Text w = U"[^\\W\\d_]{2,25}";
    out.push_back(
        {"TR_STREET_CI",
         U"(?<![\\w'’])((?:" + w + U" (?i:mahallesi|mahalle|mah)\\.?[ ,]+)?(?:" + w +
             U" ){1,2}(?i:caddesi|cadde|cad\\.?|sokağı|sokagi|sokak|sok\\.?|sk\\.?|bulvarı|bulvari|bulvar|bulv\\.?|"
             U"yokuşu|yokusu|yokuş|yokus|çıkmazı|cikmazi|çıkmaz|cikmaz|geçidi|gecidi)[ ,]+"
             U"(?i:numara|no) ?[:.]? ?\\d{1,4}[A-Za-z]?(?:/\\d{1,4}[A-Za-z]?)?(?:,? (?i:daire|kat|d|k) ?[:.]? ?\\d{1,3}){0,2})"
             U"(?!\\w)"});
  }
  const Text province_ci = U"(?i:" + TR_PROVINCE_ALT() + U")";
  out.push_back({"TR_PLZ_ILCE", U"(?<![\\w.])(" + POST_CODE() + U")" + BLANKS + U"(" + TR_DISTRICT() + U")(?: ?[/\\-] ?(" +
                                    TR_DISTRICT() + U")|,?" + BLANKS + U"(" + province_ci + U"))?(?!\\w)"});
  out.push_back({"TR_ILCE_IL", U"(?<![\\w/])(" + TR_DISTRICT() + U") ?/ ?(" + province_ci + U")(?!\\w)"});
  {
    const Text any_word = U"[^\\W\\d_]{2,25}";
    const Text cap_word = upper() + letter() + U"{2,24}";
    const Text neighbourhood = U"(?i:mahallesi|mahalle|mah)\\.?[ ,]+";
    // The neighbourhood's name may open with an ordinal ("100. Yıl Mah."); an
    // industrial estate is named by a word and its abbreviation ("Ostim OSB").
    const Text lead = U"(?:(?:(?:\\d{1,4}\\. )?" + cap_word + U"(?: " + cap_word + U")?|" + any_word + U") " +
                      neighbourhood + U"|" + cap_word + U"(?: (?-i:[A-ZÇĞİÖŞÜ]{2,5}))?(?:, *| +))";
    const Text apartment = U",? " + any_word + U"(?: " + any_word + U")? " + TR_APARTMENT_WORD();
    const Text apt_lead = any_word + U"(?: " + any_word + U")? " + TR_APARTMENT_WORD() + U",? ";
    const Text numbered = U"\\d{1,4}(?:/\\d{1,4})?\\.? ?" + TR_LIST_STREET_TYPE() + U",? " + TR_DOOR_NUMBER() + U"(?:" +
                          TR_LIST_EXTRA() + U"|" + apartment + U"){0,5}";
    const Text named = U"(?:" + cap_word + U"(?: " + cap_word + U")?|" + lower() + U"{2,25}) " + TR_LIST_STREET_TYPE() +
                       U",? " + TR_DOOR_NUMBER() + U"(?:" + TR_LIST_EXTRA() + U"){0,3}" + apartment + U"(?:" +
                       TR_LIST_EXTRA() + U"|" + apartment + U"){0,3}";
    const Text tail = U"(?:,? ?" + TR_DISTRICT() + U" ?/ ?" + province_ci + U"|,? " + TR_DISTRICT() + U" " + province_ci +
                      U"|, ?" + TR_DISTRICT() + U", ?" + province_ci + U"|,? " + province_ci + U")";
    // The district and province after the door number are matched but stay
    // outside the value: they name a place, which the district rows take.
    out.push_back({"TR_ADDR_LIST", U"(?<![\\w'’])((?:" + lead + U")?(?:" + apt_lead + U")?(?:" + numbered + U"|" +
                                       named + U"))(?:" + tail + U"(?!\\w))?(?!\\w)"});
  }

  // Dates, times and amounts.
  out.push_back({"TR_DATE_SPELLED", U"\\b\\d{1,2}" + BLANKS + U"(?:" + MONTH_ALT() + U")" + BLANKS + U"\\d{4}\\b",
                 RE_IGNORECASE});
  // Also a day and month with a dot and no year, as tickets, task lists and
  // handovers write them, where a time, a case ending, a part of the day or
  // the end of a listed task marks it as a day ("13.03 10:00–12:00",
  // "Teslim 14.05'e kaydı", "08.01 akşamı", "– 28.05" at a line's end,
  // "(havale 02.06)");
  // not after "saat", where the same shape is a time of day ("saat 13.30").
  // A rota or a trip plan gives a span of days of one month with a dash
  // before the month ("01–03.07", "10-12.07"): both days of two digits.
  // A payment's word before the day marks it as the day of that payment
  // ("ödendi (havale 02.06)", "EFT 14.03").
  out.push_back({"TR_DATE_DASH",
                 UR"~((?<![\w\-])(?:0?[1-9]|[12]\d|3[01])-(?:0?[1-9]|1[0-2])-(?:19|20)\d{2}(?![\w\-])|)~"
                 UR"~((?<![\w.,:/\-–])(?:0[1-9]|[12]\d|3[01])[–\-](?:0[1-9]|[12]\d|3[01])\.(?:0[1-9]|1[0-2])(?![\w.,:/\-–])|)~"
                 UR"~((?<=havale[ \t]|Havale[ \t]|HAVALE[ \t]|eft[ \t]|EFT[ \t]|ödeme[ \t]|Ödeme[ \t]|ödendi[ \t]|tahsilat[ \t]|Tahsilat[ \t]|iade[ \t]|İade[ \t])(?:0[1-9]|[12]\d|3[01])\.(?:0[1-9]|1[0-2])(?![\w.,:/])|)~"
                 UR"~((?<![\w.,:/\-])(?<!(?i:saat)[ \t])(?:0[1-9]|[12]\d|3[01])\.(?:0[1-9]|1[0-2])(?![\w.,:/]))~"
                 UR"~((?=[ \t]+\d{1,2}[:.]\d{2}(?!\d)|['’][a-zçğıöşü]{1,5}(?![\w'’])|)~"
                 UR"~([ \t]+(?:sabah|öğle|öğleden|akşam|gece)\w*|(?<=[–\-:][ \t]\d\d\.\d\d)[ \t]*(?:\n|\Z)|)~"
                 // A bracket closing after a word and the pair, as a list
                 // of payments notes the day ("ödendi (havale 02.06)").
                 UR"~((?<=[^\W\d_][ \t]\d\d\.\d\d)\)))~"});
  // A record writes the birth date in brackets after the name with "d."
  // ("Saniye Koç (d. 12.08.1944)").
  out.push_back({"TR_GEBURTSDATUM", U"(?:\\b(?i:" + _tr_alts(BIRTH_KEYWORDS()) + U")|(?<=\\()(?i:d|doğ)\\.)[\\s:]+(?:(?i:" +
                                        _tr_alts({U"yeri ve tarihi", U"yeri/tarihi"}) + U")[\\s:]+)?(?:" + upper() +
                                        letter() + U"+(?: *[,/] *| +))?(" + TR_DATE_VALUE() + U")"});
  out.push_back({"TR_GEBURTSDATUM_POST",
                 U"(?<![\\d.])(" + TR_DATE_VALUE() + U")(?=" + BLANKS + U"(?i:doğumlu|dogumlu)\\b|" + BLANKS +
                     U"(?i:tarihinde)(?:" + BLANKS + U"[^\\s,.;:!?]{1,30}){0,2}" + BLANKS +
                     U"(?i:doğmuştur|doğmuştu|doğmuş|doğdu|dogmustur|dogmus|dogdu)(?!\\w))"});
  // Not followed by a digit, nor by "." and a digit: a time at the end of a
  // sentence ("saat 14.30.") is still a time.
  out.push_back({"TR_TIME_SAAT", UR"~((?i:\bsaat) ?:? ?(\d{1,2}[.:][0-5]\d)(?!\d)(?!\.\d))~"});
  // Digits with the word of a thousand or a million before the currency
  // are one amount ("15 bin lira", "2,5 milyon TL"). A case ending glued to
  // "lira" is no part of the value ("15 bin lirayı", "5 bin liradan").
  out.push_back({"TR_AMOUNT_WORD",
                 U"(?<![\\w.,])" + TR_NUMBER() +
                     U"(?: ?(?i:t[üu]rk liras[ıi]|liras[ıi]|lira)"
                     U"(?=(?:y[ıia]|d[ae]n?|n[ıi]n|l[ıi]k\\w*)?(?!\\w))|"
                     U" (?i:bin|milyon|milyar) (?:(?i:t[üu]rk liras[ıi]|liras[ıi]|lira)"
                     U"(?=(?:y[ıia]|d[ae]n?|n[ıi]n|l[ıi]k\\w*)?(?!\\w))|TL(?!\\w)|₺)|"
                     U" ?(?i:milyon TL|milyar TL|bin TL|milyon ₺|bin ₺)(?!\\w))"});
  {
    const Text number_word = _tr_numword(TR_NUMBER_WORDS());
    const Text currency = U"(?:" + _tr_numword({U"Türk lirası"}) + U"|" +
                          _tr_numword({U"lirası", U"lira", U"doları", U"dolar", U"euro", U"avro", U"sterlin"}) +
                          U"|TL|₺|TRY|EUR|USD)";
    out.push_back({"TR_AMOUNT_SPELLED", U"(?<![\\w.,])(?<!\\d )(?!" + _tr_numword({U"bir"}) + BLANKS + currency +
                                            U"(?!\\w))(?:" + number_word + BLANKS + U"){1,8}" + currency + U"(?!\\w)"});
  }

  // Companies.
  out.push_back({"TR_FIRMA", U"(?<!\\w)(" + COMPANY_TOKEN() + U" (?:" + COMPANY_TOKEN() + U" |(?:ve|ile|&) " +
                                 COMPANY_TOKEN() + U" ){0,6}" + TR_COMPANY_FORM() + U")(?!\\w)",
                 RE_IGNORECASE});
  out.push_back({"_TR_FIRMA_FORM_END", U"(?<![^ ])" + TR_COMPANY_FORM() + U"\\Z", RE_IGNORECASE});

  // Person names.
  const Text first = U"(?i:" + FIRST_NAME_ALT() + U")";
  out.push_back({"TR_GAZETTEER_NAME", NOT_AFTER_WORD_OR_BRACKET + U"(" + first + U")(?:" + BLANKS + U"((?:" + letter() +
                                          lower() + U"{2,20}|" + caps_name_token(3, 21) + U")))?" +
                                          NOT_BEFORE_WORD_OR_BRACKET + NOT_MAIL});
  out.push_back({"TR_SHORT_SURNAME", NOT_AFTER_WORD_OR_BRACKET + U"(" + first + U")" + BLANKS + U"((?:" +
                                         alt(TR_SHORT_SURNAMES()) + U")" + NOT_BEFORE_WORD_OR_BRACKET + U"(?!" +
                                         BLANKS + upper() + lower() + U")|" + upper() + lower() + U"{2,20}" +
                                         NOT_BEFORE_WORD_OR_BRACKET + U"(?!" + BLANKS + upper() + U"))" + NOT_MAIL});
  out.push_back({"TR_FAMILY_NAME", NOT_AFTER_WORD_OR_BRACKET + U"(" + upper() + lower() + U"{2,24}|" + upper() +
                                       U"{3,25})(?=" + BLANKS +
                                       U"(?:ailesi|Ailesi|AİLESİ|AILESI)(?:nin|nden|nde|ni|ne|yle|ydi|dir|dır)?(?!\\w))"});
  out.push_back({"TR_NOAPO_NAME", NOT_AFTER_WORD_OR_BRACKET + U"(" + upper() + lower() + U"{3,24}|" + upper() +
                                      U"{4,25})" + NOT_BEFORE_WORD_OR_BRACKET});
  // The same in small letters (chat typing): the handler takes only a
  // given name with a case ending or the plural.
  out.push_back({"TR_NOAPO_NAME_LOWER", NOT_AFTER_WORD_OR_BRACKET + U"(" + lower() + U"{4,25})" +
                                            NOT_BEFORE_WORD_OR_BRACKET});
  out.push_back({"TR_ROLE_TITLED_NAME",
                 NOT_AFTER_WORD_OR_BRACKET + U"((?i:" + ROLE_WORD_ALT() + U"(?:s?[ıiuü]|ğ[ıiuü])?))(?:" + BLANK + U"*:" +
                     BLANK + U"*|" + BLANKS + U")((?:(?i:Av\\.|Dr\\.|Prof\\.|Doç\\.|Uzm\\.|Op\\.|Dt\\.|Ecz\\.|Müh\\.|"
                     U"İnş\\.|Mak\\.|Elk\\.|Mim\\.|Sn\\.|Sayın)" + BLANKS + U")*)(" + NAME_RUN() + U")" + NOT_BEFORE_WORD_OR_BRACKET});
  out.push_back({"TR_TITLED_NAME", NOT_AFTER_WORD_OR_BRACKET + U"((?:" + TITLE_TOKEN() + BLANKS + U"){1,5})(" +
                                       NAME_RUN() + U")(?:" + BLANKS + U"(" + TR_POST_HONORIFIC() + U"))?" +
                                       NOT_BEFORE_WORD_OR_BRACKET});
  // A ticket writes surname and given name in capitals with a slash
  // ("KARA/AYŞE HANIM"): one name.
  out.push_back({"TR_NAME_HONORIFIC_POST", NOT_AFTER_WORD_OR_BRACKET + U"([^\\W\\d_]{3,25}(?:" + BLANKS +
                                               U"[^\\W\\d_]{3,25}|(?<=[A-ZÇĞİÖŞÜ])/[A-ZÇĞİÖŞÜ]{3,25}){0,2})" + BLANKS +
                                               U"(" + TR_POST_HONORIFIC() + U")"});
  out.push_back({"TR_SAYIN_NAME", NOT_AFTER_WORD_OR_BRACKET + U"((?i:Sayın|Sn\\.)(?!\\w))" + BLANKS + U"((?:" +
                                      TITLE_TOKEN() + BLANKS + U"){0,5})(" + NAME_RUN() + U")(?:" + BLANKS + U"(" +
                                      TR_POST_HONORIFIC() + U"))?" + NOT_BEFORE_WORD_OR_BRACKET});
  out.push_back({"TR_DOUBLE_GIVEN", NOT_AFTER_WORD_OR_BRACKET + U"(" + first + U")" + BLANKS + U"(" + first + U")" +
                                        BLANKS + U"(" + RUN_WORD() + U")(?:" + BLANKS + U"(" + TR_POST_HONORIFIC() +
                                        U"))?" + NOT_BEFORE_WORD_OR_BRACKET + NOT_MAIL});
  return out;
}

}  // namespace kestravane::engine::patterns
