/*
 * Finds passages a reader should check and lists name candidates that are still open.
 * context_hints normalises the text to NFC, runs each pattern family over it, sorts the spans
 * found and drops those that touch a replaced value or an earlier hint. The families share one
 * table of compiled patterns, built on first use, and some also judge the sentence around a match
 * through sentence_around and mentions_person. unresolved_candidates works separately, from the
 * session's flag records. Spans are half-open and count UTF-32 characters of the normalised text,
 * not of the input.
 */
#include "kestravane/engine/review/review_hints.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <unordered_set>

#include "kestravane/core/errors.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::review_hints {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using RegexPtr = std::shared_ptr<const core::Regex>;

RegexPtr re(const Text& pattern) { return core::Regex::compile(View(pattern)); }

// Shared pieces of the patterns (Python dialect).
const Text SEP = UR"~(\s*[:=;]\s*)~";                             // separator
// In these raw literals the outermost parentheses belong to the C++ delimiter, not to the pattern.
// A piece thus adds no capture group, and one with a bare alternation must be wrapped in (?:...)
// where it is inserted.
const Text SHORT_DATE = UR"~(\d{1,2}\.\d{1,2}\.(?:\d{2,4})?)~";   // 1.3. / 01.03.2024
const Text CAP3 = UR"~([A-ZÄÖÜ][a-zäöüß]{2,})~";                  // capitalised word, >= 3 letters
// The double negation means a letter: a word character that is neither digit nor underscore.
// Unlike \b, this pair lets a digit stand directly beside a key, so "OPS5" still contains the key
// "OPS".
const Text NOT_LETTER_BEFORE = UR"~((?<![^\W\d_]))~";
const Text NOT_LETTER_AFTER = UR"~((?![^\W\d_]))~";

// ---- religion values -------------------------------------------------------------
const Text& RELIGION_VALUE() {
  // The abbreviations match in any case, but LT only in capitals and without a full stop after it.
  static const Text code = UR"~((?:\b(?i:ev|rk|rf|ak)\b\.?|\bLT\b(?!\.)))~";
  static const Text word =
      UR"~((?i:römisch-katholisch|(?:evangelisch|katholisch|muslimisch|islamisch|jüdisch|orthodox|konfessionslos)\w*))~";
  static const Text value = U"(?:" + word + U"|" + code + U")(?!\\w)";
  return value;
}

// ---- the 37 patterns of special categories, in table order ----------------------
// Where a pattern names a group "h", the hint covers that group only.
const std::vector<Text>& SENSITIVE_PATTERNS() {
  static const std::vector<Text> t = [] {
    const Text& rv = RELIGION_VALUE();
    // Only 100 and the tens from 10 to 90 count, as whole numbers: 50 matches, 55 does not, and
    // the 50 inside 150 is shut out by the lookbehind.
    const Text tens = UR"~((?<!\d)(?:100|[1-9]0)(?!\d))~";
    const Text sick_words = UR"~((?i:Krankheitstage|Krankentage|Fehltage wegen Krankheit|krankheitsbedingte Fehltage|Krankheitszeiten|AU-Tage|Arbeitsunfähigkeitstage))~";
    const Text sick_words_short = UR"~((?i:Krankheitstage|Krankentage|Krankheitszeiten|AU-Tage|Arbeitsunfähigkeitstage))~";
    // In pattern 10 this guards only the branch without a separator, because the alternation ends
    // before it. "Krankheitstage 12 Mitarbeiter" is a head count and gives no match; the (?!\d)
    // before the guard stops the engine from settling for the 1 of 12.
    const Text not_people =
        UR"~((?!\)?\s*(?:Mitarbeiter|Personen|Beschäftigte|Kolleg|Teilnehmer|Befragte|Fälle|Betriebe|Unternehmen|Firmen|Standorte)))~";
    // Pattern 10 uses this to keep a year from passing as a count when no separator stands
    // between: "Krankheitstage 2023" alone is no match. Pattern 11 then takes "Krankheitstage
    // 2023: 12", where the count follows the year.
    const Text year = UR"~((?:19|20)\d\d(?!\d))~";
    const Text note_words = UR"~((?:AU-Bescheinigung|Arbeitsunfähigkeitsbescheinigung|Krankmeldung))~";
    const Text unions = UR"~((?:IG\s+(?:Metall|BCE|BAU)|ver\.di|verdi|GEW|NGG|EVG|GdP))~";
    // Many entries need a value, date or verb beside the keyword, so that a mere mention of the
    // subject gives no hint. Trailing lookaheads remove general statements, such as a degree
    // followed by "ist die" in pattern 3 or "im Sinne" in pattern 33, and pattern 27 refuses
    // "schwanger mit". Patterns 13, 20 and 31 check their context in a lookahead, which leaves
    // only the keyword in the match. Case is ignored only inside (?i:...) groups.
    return std::vector<Text>{
        // 1 religion
        UR"~(\b(?i:Konfession|Konfessionsmerkmal|Konfessionsschl(?:ü|ue)ssel|Kirchensteuermerkmal|Kirchensteuerschl(?:ü|ue)ssel|Kirchensteuer|KiSt(?:[- ]?Merkmal)?|Religionszugeh(?:ö|oe)rigkeit|Religionsschl(?:ü|ue)ssel|Religion)(?:\s*[:=;]\s*|\s+))~" +
            rv,
        // 2 church tax rate
        U"\\b(?i:Kirchensteuersatz|Kirchensteuer)" + SEP + UR"~(\d{1,2}(?:,\d+)?\s*%)~",
        // 3 disability
        UR"~(\b(?:GdB|GDB)\s*(?:[:=;]|von|beträgt|liegt bei|ist)?\s*)~" + tens +
            UR"~((?!\s+(?:ist|gilt|wird|reicht)\s+(?:die|der|das|ab|als|erst)\b))~",
        // 4 disability
        UR"~(\bGrad der Behinderung\s*(?:[:=;]|von|beträgt|liegt bei)\s*)~" + tens,
        // 5 disability
        U"\\b(?:Schwerbehinderung|Schwerbehindert(?:e[rnms]?)?)" + SEP + U"\\w+",
        // 6 disability
        UR"~(\b(?:eine|einer|seine|seiner|ihre|ihrer|meine|meiner|deren|dessen)\s+Schwerbehinderung\b)~",
        // 7 disability
        UR"~(\bSchwerbehindertenausweis(?:es)?\b)~",
        // 8 disability
        UR"~(\b(?:ist|sei|war|gilt als|anerkannt als)\s+schwerbehindert\b)~",
        // 9 care level
        UR"~(\b(?i:Pflegegrad)\s*[:=;]?\s*(?<!\d)[1-5](?!\d))~",
        // 10 sick days
        U"\\b" + sick_words + U"(?:" + SEP + UR"~(\(?\d+\)?|\s+\(?(?!)~" + year + UR"~()\d+(?!\d))~" + not_people +
            U"\\)?)",
        // 11 sick days
        U"\\b" + sick_words_short + U"\\s+" + year + SEP + U"\\d+",
        // 12 sick days
        UR"~(\b\d+\s+(?i:Krankheitstage|Krankentage|AU-Tage|Arbeitsunfähigkeitstage)\b)~",
        // 13 sick note (the hint covers the keyword)
        U"\\b(?P<h>" + note_words + U")\\b(?=" + SEP + UR"~((?:\d|(?i:ja|nein|vorhanden|liegt vor)\b))~" +
            UR"~(|\s+(?:vom|seit|ab|am|bis|für den|eingereicht am|abgegeben am|eingegangen am)\s+)~" + SHORT_DATE +
            UR"~(|\s+(?:liegt|liegen|lag)\s+(?:(?:uns|mir)\s+)?(?:vor|bei)\b)~" +
            UR"~(|\s+(?:von|für)\s+(?:Herrn|Herr|Frau|Fr\.|Hr\.)\s+[A-ZÄÖÜ])~" +
            UR"~(|\s+(?:ist|wurde)\s+(?:bereits\s+)?(?:eingegangen|eingereicht|abgegeben)))~",
        // 14 sick note
        U"\\b(?:seine|seiner|ihre|ihrer)\\s+" + note_words + U"\\b",
        // 15 sick note
        U"\\bAU\\s+(?:vom|seit|ab)\\s+" + SHORT_DATE + U"(?:\\s+bis\\s+" + SHORT_DATE + U")?",
        // 16 incapacity
        U"\\b(?i:arbeitsunfähig|arbeitsunfaehig)\\s+(?:seit|vom|ab)\\s+" + SHORT_DATE,
        // 17 incapacity
        U"\\b(?i:seit)\\s+" + SHORT_DATE + U"\\s+(?i:arbeitsunfähig|arbeitsunfaehig|krankgeschrieben)\\b",
        // 18 incapacity
        UR"~(\b(?:ist|sei|war|wurde|bleibt)\s+krankgeschrieben\b)~",
        // 19 union
        U"\\b(?i:Gewerkschaft)" + SEP +
            UR"~((?:(?:IG|ig)\s+\w+|ver\.di|(?i:verdi|GEW|NGG|EVG|GdP|DGB|dbb|GDL|komba|Cockpit|Marburger Bund)\b|(?i:ja|nein|kein|keine|Mitglied)\b|[A-Z]{2,6}\b))~",
        // 20 union (the hint covers the keyword)
        UR"~(\b(?P<h>Gewerkschaftsmitglied(?:schaft)?)\b(?=\s*[:=;]\s*\S|\s+seit\s+\d{4}|\s+(?i:bei|in)\s+\S))~",
        // 21 union
        UR"~(\b(?:ist|sei|war|wurde)\s+(?:\w+\s+)?Gewerkschaftsmitglied\b)~",
        // 22 union
        UR"~(\b(?:IG[- ](?:Metall|BCE|BAU)|ver\.di|verdi|GEW|NGG|EVG|GdP)[- ](?:Mitgliedschaft|Mitglied)\b)~",
        // 23 union
        U"\\b(?:Mitgliedschaft|Mitglied)\\s+(?:in|bei|der|von)\\s+(?:der\\s+)?" + unions + U"\\b",
        // 24 union
        UR"~(\b(?:Mitgliedschaft|Mitglied)\s+(?:in|bei|der|von)\s+(?:(?:der|einer)\s+)?Gewerkschaft\b)~",
        // 25 union
        UR"~(\bGewerkschaftsbeitrag(?:es)?\s*[:=]?\s*\d+(?:,\d+)?)~",
        // 26 religion
        UR"~(\b(?i:Kirchensteuer|Konfession|KiSt)\s+(?i:lt|laut|gemäß|gem)\.?\s+[A-Za-zÄÖÜäöüß]+(?:\s+[A-Za-zÄÖÜäöüß]+)?(?:\s*[:=;]\s*|\s+))~" +
            rv,
        // 27 pregnancy
        UR"~(\b(?:ist|sei|war|wird|wurde)\s+(?:\w+\s+)?schwanger\b(?!\s+mit\b))~",
        // 28 pregnancy
        U"\\bSchwangerschaft" + SEP + UR"~((?:(?i:ja|nein|bekannt)\b|\d+\.?\s*SSW\b))~",
        // 29 maternity
        U"\\bMutterschutz\\s+(?:ab|bis|seit|vom)\\s+" + SHORT_DATE,
        // 30 maternity
        U"\\bMutterschutz" + SEP + UR"~((?:(?i:ja|nein)\b|\d))~",
        // 31 maternity (the hint covers the keyword)
        U"\\b(?P<h>Beschäftigungsverbot)\\b(?=\\s*[:=;]|\\s+(?:ab|seit|vom|bis)\\s+" + SHORT_DATE + U")",
        // 32 nationality
        U"\\bStaatsangehörigkeit" + SEP +
            UR"~((?!(?:Ein|Eine|Einer|Einen|Der|Die|Das|Den|Dem|Des|Und|Oder|Wie|Was|Warum|Wer|Überblick|Übersicht|Einführung|Definition|Regelung|Begriff|Pflicht|Pflichtfeld|Nachweis|Antrag|Recht|Rechte|Erwerb|Wechsel|Wahl|Geschichte|Rolle|siehe|Beispiel|Platzhalter|keine|ohne|unbekannt|nicht|bitte|Angabe|entfällt)\b|Muster)(?:[A-Z]{2,3}\b|[A-Za-zÄÖÜäöüß]{4,}\b)(?!\s*\((?i:Muster|Beispiel|Platzhalter)))~",
        // 33 nationality
        UR"~(\b(?:ist|sei|war)\s+[a-zäöüß]*(?:er|e)\s+Staatsangehörige[rn]?\b(?!\s+im\s+Sinne))~",
        // 34 residence
        U"\\b(?:Aufenthaltstitel|Aufenthaltserlaubnis)" + SEP +
            UR"~((?!(?:keine|ohne|unbekannt|nicht|siehe|Beispiel|Pflichtfeld|Platzhalter|entfällt)\b|Muster|k\.\s?A)[A-Za-zÄÖÜäöüß0-9][\w\-/.]{2,})~",
        // 35 residence
        UR"~(\bAufenthaltstitel\s+(?:gültig|befristet|unbefristet|bis|läuft)\b)~",
        // 36 work permit
        UR"~(\bArbeitserlaubnis\s+(?:bis|liegt vor|fehlt|beantragt|befristet|unbefristet)\b)~",
        // 37 work permit
        U"\\bArbeitserlaubnis" + SEP + UR"~((?:(?i:ja|nein|befristet|unbefristet|bis)\b|\d))~",
    };
  }();
  return t;
}

// ---- compiled tables -----------------------------------------------------------
struct Compiled {
  // Capitals matter throughout: "Down-Syndrom" matches through the general branch, while a
  // compound ending in lower-case "krankheit" does not.
  RegexPtr diagnosis = re(
      UR"~(\b(?:Morbus\s+[A-ZÄÖÜ][a-zäöüß]+|[A-ZÄÖÜ][a-zäöüß]+-?(?:Syndrom|Krankheit)|Multiple\s+Sklerose|Diabetes(?:\s+mellitus)?|Karzinom|Krebs|Leukämie|Epilepsie|Demenz|Schizophrenie|Depression|Parkinson|Alzheimer|HIV|Hepatitis\s*[ABC]|Mukoviszidose|Chorea\s+Huntington|Trisomie\s*\d+|Autismus|Bipolare\s+Störung|Borderline)\b)~");
  // The article is optional and belongs to the span, as in "der ehemalige Bürgermeister".
  RegexPtr unique = re(
      UR"~(\b(?:(?:ein|der|die|das)\s*)?(?:einzige|ehemalige|frühere|amtierende|örtliche|letzte|erste)[rnms]?\s+(?:Apotheker|Arzt|Ärztin|Zahnarzt|Zahnärztin|Tierarzt|Tierärztin|Bürgermeister|Landrat|Pfarrer|Pastor|Notar|Richter|Staatsanwalt|Schulleiter|Direktor|Chefarzt|Bäcker|Metzger|Friseur|Hebamme|Lehrer)(?:innen|in|n)?\b)~");
  std::vector<RegexPtr> sensitive;
  // The words before group h are consumed as evidence but left out of the hint. In "ist seit 2019
  // Betriebsratsmitglied" the two words after the verb use up the {0,2}, and only
  // "Betriebsratsmitglied" is covered.
  RegexPtr works_council = re(
      UR"~((?:\b(?:ist|sei|war|wurde|bleibt|als)\s+(?:\w+\s+){0,2}|[,(]\s*)(?P<h>Mitglied (?:des|im|vom) Betriebsrats?|Betriebsratsmitglied|BR-Mitglied|Betriebsratsvorsitzende[rn]?)\b)~");
  RegexPtr works_council_flag = re(U"\\bBetriebsratsmitglied" + SEP + UR"~((?i:ja|nein)\b)~");
  // At most 40 characters may lie between the word and the paragraph sign, with no full stop or
  // line break among them; (?!\d) keeps § 1020 out.
  RegexPtr hearing_near = re(UR"~(\bAnhörung\b[^.\n]{0,40}?§\s*102(?!\d))~");
  RegexPtr hearing_statute = re(UR"~(§\s*102\s+(?:Abs\.\s*\d+\s+)?BetrVG)~");
  RegexPtr business;
  RegexPtr business_exclusion = re(
      UR"~(\b(?i:Branche|Markt|Rabatt|Tombola|Pfand|mindestens|höchstens|Mindest\w*|Höchst\w*|Gewinnspiel|Verlosung|Spende|Stammkapital|Schlüssel|Gesetz|gesetzlich\w*|Vorschrift|Beispiel)\b)~");
  RegexPtr business_context = re(
      UR"~(\b(?:19|20)\d\d\b|\bQ[1-4]\b|\b(?:Quartal|Halbjahr|Geschäftsjahr|Wirtschaftsjahr|Vorjahr|Vorquartal|Monat|Bilanz|BWA|GuV|Jahresabschluss|Controlling|Steuern|Beteiligung|Mandant|Mandantin|Firma|Gesellschaft|Unternehmen|GmbH|AG|KG|OHG|UG)\b|\be\.K\.|\b(?:erste|zweite|dritte|vierte)[nrs]?\s+Quartal\b)~");
  // Code shapes.
  RegexPtr icd = re(UR"~((?<![^\W_]|\.)[A-TV-Z]\d{2}(?:\.\d{1,2})?(?![^\W_]|\.\d))~");
  // The trailing lookahead refuses a shape that runs on into letters, digits or a further dotted
  // number, so part of a longer reference is not taken for a code.
  RegexPtr ops = re(UR"~((?<![^\W_]|[.\-])[1-9]-\d{3}(?:\.\w{1,2})?(?![^\W_]|\.\d))~");
  RegexPtr drg = re(UR"~((?<![^\W_]|\.)[A-Z]\d{2}[A-Z](?![^\W_]))~");
  // The decimal part makes this shape telling enough to be searched without a key: "E11.9" counts
  // anywhere, a bare "E11" only behind a key that announces it.
  RegexPtr dotted_icd = re(UR"~((?<![\w.\-])[A-TV-Z]\d{2}\.\d{1,2}(?!\w|\.\d))~");
  // Code keys; each names the shapes it announces.
  struct Key {
    RegexPtr key;
    // Plain pointers to patterns owned by the RegexPtr members of the same Compiled, so those
    // members must not be reassigned once code_keys is filled.
    std::vector<const core::Regex*> codes;
  };
  std::vector<Key> code_keys;
  // The upper-case letter is only looked at, so the match ends right after the punctuation. A full
  // stop before a digit or a lower-case word, as in "3.5" or "1.3. bis", ends nothing.
  RegexPtr sentence_end = re(UR"~([.!?](?=\s+[A-ZÄÖÜ]))~");
  // Besides a line break this accepts Turkish capitals as sentence starts, since some code keys
  // are Turkish.
  RegexPtr window_end = re(UR"~([.!?](?=\s+[A-ZÄÖÜÇĞİŞ])|\n)~");
  // The two ways of writing an age need two group names; just one of n and m takes part in a
  // match, and ages picks that one.
  RegexPtr age = re(UR"~(\b(?P<n>\d{2,3})[- ]jährige[rnms]?\b|\b(?P<m>\d{2,3})\s+Jahre\s+alt\b)~");
  RegexPtr place_after_residence = re(
      UR"~(\b(?:wohnhaft|wohnt|wohnen|ansässig|lebt|leben|arbeitet|tätig|Sitz|geboren|stammt)\s+(?:in|bei|aus)\s+(?P<h>[A-ZÄÖÜ][a-zäöüß]{3,}(?:-[A-ZÄÖÜ][a-zäöüß]{2,})?))~");
  // The atomic group forbids falling back to a shorter name. In "in Baden-Baden Mitte" the capital
  // after the name rejects the match; without (?>...) the engine would retry with "Baden" alone,
  // followed by a hyphen, and succeed.
  RegexPtr place_after_preposition = re(
      UR"~(\b(?:in|aus|bei|nach)\s+(?P<h>(?>[A-ZÄÖÜ][a-zäöüß]{3,}(?:-[A-ZÄÖÜ][a-zäöüß]{2,})?))(?![^\W\d_])(?!\s*[\dA-ZÄÖÜ]))~");
  // Person test.
  RegexPtr person_title = re(
      U"\\b(?:Herrn|Herr|Frau|Mitarbeiterin|Mitarbeiter|Kollege|Kollegin|Beschäftigten|Beschäftigter|Beschäftigte)\\s+" +
      CAP3);
  RegexPtr person_dismissal = re(U"Kündigung\\s+(?:von|für)\\s+" + CAP3 + U"\\s+" + CAP3);
  RegexPtr person_preposition = re(U"\\b(?:gegenüber|bei|zu)\\s+" + CAP3 + U"\\s+" + CAP3);
  // The whole pair sits in a lookahead, so a match consumes nothing and pairs may overlap. In
  // "Gestern Anna Meier" a consuming pattern would take "Gestern Anna" and skip "Anna Meier"; this
  // one offers both. Group 1 is the first word of the pair.
  RegexPtr person_pair = re(U"(?<![A-Za-zÄÖÜäöüß])(?=(" + CAP3 + U")\\s+" + CAP3 + U")");

  // Runs after the member initialisers, so the shape patterns whose addresses go into code_keys
  // already exist.
  Compiled() {
    for (const auto& p : SENSITIVE_PATTERNS()) sensitive.push_back(re(p));
    const std::vector<Text> keys = {U"Jahresumsatz",      U"Gesamtumsatz",     U"Quartalsumsatz",
                                    U"Monatsumsatz",      U"Jahresgewinn",     U"Nettogewinn",
                                    U"Bruttogewinn",      U"Umsatz",           U"Umsatzes",
                                    U"Gewinn",            U"Gewinns",          U"Gewinnes",
                                    U"Verlust",           U"Verlustes",        U"Jahresüberschuss",
                                    U"Jahresfehlbetrag",  U"EBITDA",           U"EBITDA-Marge",
                                    U"EBIT",              U"EBIT-Marge",       U"Eigenkapitalquote",
                                    U"Umsatzrendite",     U"Eigenkapitalrendite", U"Bilanzsumme",
                                    U"Eigenkapital",      U"Liquidität",       U"Auftragseingang",
                                    U"Forderungen",       U"Rohertrag",        U"BWA"};
    // Reads grouped thousands with full stop or space, such as "1.250.000", and plain numbers such
    // as "3,5". It is so loose that the business pattern accepts it only together with a unit.
    const Text number = UR"~((?:\d{1,3}(?:[.\s]\d{3})+(?:,\d+)?|\d+(?:,\d+)?))~";
    const Text unit =
        UR"~((?:\s*(?:(?:Mio\.?|Mrd\.?|Millionen|Milliarden|Tsd\.?)(?:\s*(?:€|EUR|Euro))?|TEUR|T€|€|EUR|Euro|%|Prozent)))~";
    // Shapes that count as an amount without a unit: grouped thousands, four or more digits, or
    // exactly two decimals. The inner lookahead turns away a bare year, so "Umsatz: 2024" is no
    // figure, while "Umsatz: 20240" is.
    const Text value =
        UR"~((?:\d{1,3}(?:\.\d{3})+(?:,\d+)?|(?!(?:19|20)\d\d(?![\d,]))\d{4,}(?:,\d+)?|\d+,\d{2}(?!\d)))~";
    // Two ways lead from the key to its figure. Without a separator up to 50 characters may lie
    // between, where a full stop or comma counts only before a digit, and a unit is required:
    // "Umsatz stieg auf 3,5 Mio. €" reads 3,5 as number and " Mio. €" as unit. After a separator,
    // which may follow up to three more words, the stricter value form may also stand without a
    // unit.
    business = re(U"(?<![A-Za-zäöüß])(?P<key>" + core::alternation(keys) + UR"~(|(?:\w+-)?Marge)(?![A-Za-zäöüß]))~" +
                  U"(?:(?:[^\\n.!?:;,]|[.,](?=\\d)){0,50}?" + number + unit + U"|(?:\\s+\\w+){0,3}" + SEP + U"(?:" +
                  number + unit + U"|" + value + unit + U"?))");
    const Text icd_key =
        UR"~((?i:ICD(?:[- ](?:9|10|11))?(?:-GM)?(?:[- ](?:Code|Kode|Schlüssel|Schlussel))?)|(?:(?:Haupt|Neben|Entlass|Aufnahme|Einweisungs|Verdachts)[Dd]|D)iagnose(?:schlüssel|n)?|Dg\.?)~";
    const Text ops_key = UR"~(OPS(?:[- ](?:Code|Kode|Schlüssel))?|Prozeduren?(?:code|schlüssel)?)~";
    const Text drg_key = UR"~(DRG(?:[- ](?:Fallpauschale|Code|Kode))?|Fallpauschale)~";
    const Text tr_icd_key = UR"~((?i:tanı(?:lar|ler|sı)?|hastalık kodu))~";
    const Text tr_ops_key = UR"~((?i:işlem kodu))~";
    // The (?:...) keeps a key list's alternation together; without it the letter checks would bind
    // only to the first and last alternative.
    auto key = [&](const Text& k) { return re(NOT_LETTER_BEFORE + U"(?:" + k + U")" + NOT_LETTER_AFTER); };
    code_keys.push_back({key(icd_key), {icd.get()}});
    code_keys.push_back({key(ops_key), {ops.get()}});
    code_keys.push_back({key(drg_key), {drg.get()}});
    code_keys.push_back({key(tr_icd_key), {icd.get()}});
    // This key announces both shapes, so the text after it is searched once for each.
    code_keys.push_back({key(tr_ops_key), {ops.get(), icd.get()}});
  }
};

const Compiled& C() {
  // Built on the first call, which C++ makes safe across threads. Do not call this from a static
  // initialiser in another source file: the pattern pieces above, such as SEP, might not be
  // constructed yet.
  static const Compiled c;
  return c;
}

// These keys count without further context. The others, such as "Umsatz", "Gewinn" or "Marge",
// also need a business_context match in their sentence. The comparison is exact, so each spelling
// must equal one the business pattern can capture.
const std::unordered_set<Text>& STRONG_BUSINESS_KEYS() {
  static const std::unordered_set<Text> s = {
      U"Jahresumsatz", U"Gesamtumsatz", U"Quartalsumsatz", U"Monatsumsatz",     U"Jahresgewinn",
      U"Nettogewinn",  U"Bruttogewinn", U"Jahresüberschuss", U"Jahresfehlbetrag", U"EBITDA",
      U"EBITDA-Marge", U"EBIT",         U"EBIT-Marge",     U"Bilanzsumme",      U"Auftragseingang",
      U"Rohertrag",    U"BWA",          U"Eigenkapitalquote", U"Umsatzrendite", U"Eigenkapitalrendite"};
  return s;
}

// The span a match's hint covers: the group "h" when the pattern has one.
std::pair<std::size_t, std::size_t> covered(const core::Match& m) {
  if (m.regex().group_index("h") >= 0 && m.matched("h")) return {m.start("h"), m.end("h")};
  return {m.start(), m.end()};
}

struct Range {
  std::size_t start, end;
};

// Ranges that merely touch do not overlap: for 0-5 and 5-8 the test 5 < 5 fails.
bool overlaps(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) { return a0 < b1 && b0 < a1; }

// Expects text in NFC, because the values are normalised before the search. Every occurrence is
// marked, also inside longer words, and not only the place where the replacement was made.
std::vector<Range> replaced_ranges(View text, const std::vector<session::ChangeRecord>& changes,
                                   const std::vector<Text>& replaced) {
  std::vector<Text> values;
  for (const auto& c : changes) values.push_back(core::strip(c.real));
  for (const auto& r : replaced) {
    Text v = core::strip(r);
    // A one- or two-character value would turn up inside many words and suppress hints all over
    // the text. Values from change records are not held to this length.
    if (v.size() >= 3) values.push_back(std::move(v));
  }
  std::vector<Range> out;
  for (const auto& v : values) {
    // An empty needle is found at every position and would never advance the loop below.
    if (v.empty()) continue;
    const Text n = core::nfc(v);
    for (std::size_t p = text.find(n); p != View::npos; p = text.find(n, p + n.size())) out.push_back({p, p + n.size()});
  }
  return out;
}

void add_all(std::vector<Hint>& out, const core::Regex& pattern, View text, const std::string& kind) {
  for (const auto& m : pattern.finditer(text)) {
    auto [s, e] = covered(m);
    if (e > s) out.push_back({kind, s, e});
  }
}

void unique_roles(std::vector<Hint>& out, View text) {
  for (const auto& m : C().unique->finditer(text)) {
    std::size_t s = m.start();
    while (s < m.end() && core::is_space(text[s])) ++s;
    if (s < m.end()) out.push_back({"unique", s, m.end()});
  }
}

void hearings(std::vector<Hint>& out, View text) {
  for (const auto* pattern : {C().hearing_near.get(), C().hearing_statute.get()}) {
    for (const auto& m : pattern->finditer(text)) {
      // The person test covers the whole sentence, but the hint marks only the legal reference.
      // Without a person the passage is taken as general and gives nothing.
      const auto [s, e] = sentence_around(text, m.start(), m.end());
      if (mentions_person(text.substr(s, e - s))) out.push_back({"confidential", m.start(), m.end()});
    }
  }
}

void business_figures(std::vector<Hint>& out, View text) {
  for (const auto& m : C().business->finditer(text)) {
    const auto [s, e] = sentence_around(text, m.start(), m.end());
    const View sentence = text.substr(s, e - s);
    // An excluding word anywhere in the sentence wins, even over a strong key.
    if (C().business_exclusion->search(sentence)) continue;
    const bool strong = STRONG_BUSINESS_KEYS().count(Text(m.group("key"))) != 0;
    // "Der Umsatz stieg auf 3,5 Mio. €" gives no hint by itself; with "im Geschäftsjahr" in the
    // sentence it does. "Jahresumsatz" needs no such word.
    if (!strong && !C().business_context->search(sentence)) continue;
    out.push_back({"business_figure", m.start(), m.end()});
  }
}

void codes(std::vector<Hint>& out, View text) {
  // A dotted code behind a key is found here and again below; context_hints later drops the second
  // hit as an overlap.
  add_all(out, *C().dotted_icd, text, "code");
  for (const auto& k : C().code_keys) {
    for (const auto& m : k.key->finditer(text)) {
      const std::size_t from = m.end();
      std::size_t to = std::min(text.size(), from + _CODE_WINDOW);
      // The window ends before the punctuation or line break, so a key does not reach into the
      // next sentence.
      if (auto cut = C().window_end->search(text, from); cut && cut->start() < to) to = cut->start();
      if (to <= from) continue;
      for (const auto* shape : k.codes)
        for (const auto& c : shape->finditer(text, from, to)) out.push_back({"code", c.start(), c.end()});
    }
  }
}

void ages(std::vector<Hint>& out, View text) {
  for (const auto& m : C().age->finditer(text)) {
    const View n = m.matched("n") ? m.group("n") : m.group("m");
    int value = 0;
    // The pattern allows three digits at most, so value stays at 999 or below: "92" goes 9, then 9
    // * 10 + 2.
    for (char32_t c : n) value = value * 10 + static_cast<int>(c - U'0');
    if (value >= _HIGH_AGE) out.push_back({"age", m.start(), m.end()});
  }
}

bool not_a_place(View word) {
  static const std::unordered_set<Text> words(_NOT_A_PLACE().begin(), _NOT_A_PLACE().end());
  // The own list holds lower-case forms, so the word is lowered for it; the stop words are asked
  // for the word as written.
  return words.count(core::lower(word)) || lexicon::STOPWORDS().count(Text(word));
}

void places(std::vector<Hint>& out, View text) {
  // "wohnhaft in Köln" satisfies both patterns with the same span, and the overlap check in
  // context_hints keeps one of them.
  for (const auto* pattern : {C().place_after_residence.get(), C().place_after_preposition.get()}) {
    for (const auto& m : pattern->finditer(text)) {
      if (not_a_place(m.group("h"))) continue;
      out.push_back({"place", m.start("h"), m.end("h")});
    }
  }
}

}  // namespace

core::Json to_json(const Hint& hint) {
  core::Json j = core::Json::object();
  j["kind"] = hint.kind;
  j["start"] = hint.start;
  j["end"] = hint.end;
  return j;
}

core::Json to_json(const Candidate& candidate) {
  core::Json j = core::Json::object();
  j["id"] = candidate.id;
  j["value"] = core::to_utf8(candidate.value);
  j["category_guess"] = candidate.category_guess;
  return j;
}

// Holds nouns that follow "in", "aus", "bei" or "nach" in set phrases, such as "in Kürze", and
// wide areas such as "Europa". New entries may be written with capitals, since they are lowered
// once when the list is built.
const std::vector<std::u32string>& _NOT_A_PLACE() {
  static const std::vector<Text> words = [] {
    const std::vector<Text> written = {
        U"Kürze",       U"Ordnung",     U"Bezug",       U"Folge",        U"Verbindung",  U"Höhe",
        U"Anlage",      U"Anbetracht",  U"Absprache",   U"Abstimmung",   U"Rücksprache", U"Vertretung",
        U"Vollmacht",   U"Namen",       U"Auftrag",     U"Sachen",       U"Sache",       U"Fällen",
        U"Zukunft",     U"Vergangenheit", U"Betracht",  U"Kraft",        U"Frage",       U"Rede",
        U"Gang",        U"Gegenwart",   U"Ergänzung",   U"Erwartung",    U"Erfüllung",   U"Rechnung",
        U"Bearbeitung", U"Prüfung",     U"Deutschland", U"Österreich",   U"Schweiz",     U"Europa",
        U"Bedarf",      U"Wahrheit",    U"Zusammenhang", U"Zweifel",     U"Verzug",      U"Verfahren",
        U"Berufung",    U"Revision",    U"Klage",       U"Haft",         U"Vollzug",     U"Arbeit",
        U"Ruhe",        U"Anspruch",    U"Abschrift",   U"Kopie",        U"Teilen",      U"Teil",
        U"Summe",       U"Raten",       U"Natur",       U"Person",       U"Schriftform", U"Textform",
        U"Gänze",       U"Wirklichkeit"};
    std::vector<Text> out;
    for (const auto& w : written) out.push_back(core::lower(w));
    return out;
  }();
  return words;
}

// Returns the half-open span of the sentence holding start to end, limited by line breaks and
// SENTENCE_REACH. For "Kern" at 10-14 in "Gut. Frau Kern kam. Ende", with a reach of at least 10,
// the stop at 3 moves s to 4 and the stop at 18 sets e to 19. The span keeps the leading space and
// the final full stop.
std::pair<std::size_t, std::size_t> sentence_around(std::u32string_view text, std::size_t start, std::size_t end) {
  std::size_t s = start > SENTENCE_REACH ? start - SENTENCE_REACH : 0;
  // At start 0 there is nothing before the match, and start - 1 would wrap round to the largest
  // size_t.
  if (start > 0) {
    const std::size_t lf = text.rfind(U'\n', start - 1);
    if (lf != View::npos) s = std::max(s, lf);
  }
  // A sentence end needs the upper-case letter after it, which may stand
  // beyond the stretch searched; the subject is therefore never cut short.
  for (std::size_t pos = s; pos < start;) {
    // Each hit moves s forward, so the last sentence end before start decides. A match is one
    // character long, so pos always advances.
    auto m = C().sentence_end->search(text, pos);
    if (!m || m->start() >= start) break;
    s = m->end();
    pos = m->end();
  }
  const std::size_t lf = text.find(U'\n', end);
  std::size_t e = std::min(lf == View::npos ? text.size() : lf, std::min(text.size(), end + SENTENCE_REACH));
  // The 32 extra characters let the pattern see the capital after the punctuation when that lies
  // past e; a stop at or beyond e itself is still refused.
  if (auto m = C().sentence_end->search(text, end, std::min(text.size(), e + 32)); m && m->start() < e) e = m->end();
  // Callers compute e - s in unsigned arithmetic, so e must never fall below s.
  return {s, std::max(s, e)};
}

bool mentions_person(std::u32string_view sentence) {
  const auto& c = C();
  if (c.person_title->search(sentence) || c.person_dismissal->search(sentence) ||
      c.person_preposition->search(sentence))
    return true;
  // German capitalises every noun, so two capitalised words prove little; the first must also be a
  // known first name.
  for (const auto& m : c.person_pair->finditer(sentence))
    if (lexicon::is_known_first_name(m.group(1))) return true;
  return false;
}

// The result is ordered by start and free of overlaps, and its positions refer to the NFC form of
// text_in. A caller that marks them in a differently normalised text would hit the wrong
// characters.
std::vector<Hint> context_hints(std::u32string_view text_in, const std::vector<session::ChangeRecord>& changes,
                                const std::vector<std::u32string>& replaced) {
  if (core::strip(text_in).empty()) return {};
  const Text normalised = core::nfc(text_in);
  // A view into normalised, which must stay alive and unchanged while the families run.
  const View text(normalised);
  const std::vector<Range> taken = replaced_ranges(text, changes, replaced);

  // Hints are advisory: a family of patterns that hits the regex layer's
  // limits on some text gives no hints instead of failing the preview.
  std::vector<Hint> found;
  auto collect = [&](const std::function<void(std::vector<Hint>&)>& family) {
    // Each family fills its own list, so one that stops halfway leaves no partial hints in found.
    // Other exceptions still reach the caller.
    std::vector<Hint> part;
    try {
      family(part);
    } catch (const core::RegexLimitError&) {
      return;
    }
    found.insert(found.end(), part.begin(), part.end());
  };
  collect([&](auto& out) { add_all(out, *C().diagnosis, text, "diagnosis"); });
  collect([&](auto& out) { unique_roles(out, text); });
  // One collect for each pattern, so a pattern that hits the limit costs only its own hints.
  for (const auto& p : C().sensitive) collect([&](auto& out) { add_all(out, *p, text, "sensitive"); });
  collect([&](auto& out) { add_all(out, *C().works_council, text, "confidential"); });
  collect([&](auto& out) { add_all(out, *C().works_council_flag, text, "confidential"); });
  collect([&](auto& out) { hearings(out, text); });
  collect([&](auto& out) { business_figures(out, text); });
  collect([&](auto& out) { codes(out, text); });
  collect([&](auto& out) { ages(out, text); });
  collect([&](auto& out) { places(out, text); });

  // Earlier start first, and the longer span first at the same start, so the wider hint wins
  // below. For equal spans the stable sort keeps the order of the collect calls, which makes that
  // order a priority.
  std::stable_sort(found.begin(), found.end(), [](const Hint& a, const Hint& b) {
    if (a.start != b.start) return a.start < b.start;
    return (a.end - a.start) > (b.end - b.start);
  });
  std::vector<Hint> accepted;
  for (const auto& h : found) {
    const bool hit_replaced = std::any_of(taken.begin(), taken.end(),
                                          [&](const Range& r) { return overlaps(h.start, h.end, r.start, r.end); });
    // Checked before the hint can enter accepted, so a hint on a replaced value does not block
    // another that overlaps it.
    if (hit_replaced) continue;
    const bool hit_hint = std::any_of(accepted.begin(), accepted.end(),
                                      [&](const Hint& a) { return overlaps(h.start, h.end, a.start, a.end); });
    // The earlier hint wins, not the longest: of 0-10, 5-30 and 12-20 the second falls to the
    // first, and the third is kept because a dropped hint blocks nothing.
    if (!hit_hint) accepted.push_back(h);
  }
  return accepted;
}

// Lists the open candidates whose value still occurs in the text and was not replaced meanwhile,
// in flag order. The flags themselves are not changed.
std::vector<Candidate> unresolved_candidates(const std::vector<core::Json>& flags, std::u32string_view text,
                                             const std::vector<std::u32string>& replaced) {
  const Text normalised = core::nfc(text);
  std::set<Text> replaced_nfc;
  for (const auto& r : replaced) replaced_nfc.insert(core::nfc(core::strip(r)));
  std::set<Text> listed;
  std::vector<Candidate> out;
  for (const auto& f : flags) {
    // A missing or non-boolean "replaced" excludes the record, whereas below a missing "resolved"
    // counts as still open.
    if (!f.is_object() || !f.contains("replaced") || !f["replaced"].is_boolean() || f["replaced"].get<bool>()) continue;
    if (f.contains("resolved") && f["resolved"].is_boolean() && f["resolved"].get<bool>()) continue;
    if (!f.contains("value") || !f["value"].is_string()) continue;
    const Text value = core::strip(core::to_u32_lenient(f["value"].get<std::string>()));
    // Several flags with the same value give one candidate, which carries the id and guess of the
    // first that passes.
    if (value.empty() || listed.count(value)) continue;
    const Text nfc = core::nfc(value);
    // Both sides of each comparison are in NFC, so an umlaut stored as letter plus combining mark
    // still matches. The candidate itself keeps the stored spelling.
    if (normalised.find(nfc) == Text::npos || replaced_nfc.count(nfc)) continue;
    listed.insert(value);
    Candidate c;
    c.id = f.contains("id") && f["id"].is_string() ? f["id"].get<std::string>() : "";
    c.value = value;
    c.category_guess = f.contains("category_guess") && f["category_guess"].is_string()
                           ? f["category_guess"].get<std::string>()
                           : "";
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace kestravane::engine::review_hints
