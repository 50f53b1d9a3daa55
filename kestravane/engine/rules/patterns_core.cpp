// Core personal data: contact data, dates and times, post codes, streets and
// places, amounts, companies and projects, cards, vehicle numbers, the
// calculation test, secrets and technical values, and the generic IBAN.
#include "kestravane/core/regex.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns {

using core::RE_IGNORECASE;
using detail::alt;
using detail::BLANK;
using detail::BLANKS;
using detail::CITY_CAPITALS;
using detail::CITY_LETTERS;
using detail::CITY_LOWER;
using detail::PHONE_SEP;

const std::vector<std::u32string>& GENERIC_MAILBOXES() {
  static const std::vector<std::u32string> list = {
      U"büro",        U"info",          U"jobs",         U"lohn",        U"mail",         U"post",
      U"team",        U"admin",         U"buero",        U"hallo",       U"hello",        U"sales",
      U"office",      U"praxis",        U"presse",       U"termin",      U"anfrage",      U"billing",
      U"contact",     U"einkauf",       U"empfang",      U"invoice",     U"kanzlei",      U"kontakt",
      U"noreply",     U"service",       U"support",      U"termine",     U"verkauf",      U"anfragen",
      U"karriere",    U"no-reply",      U"personal",     U"rechnung",    U"vertrieb",     U"zentrale",
      U"anmeldung",   U"bewerbung",     U"impressum",    U"mandanten",   U"marketing",    U"rezeption",
      U"webmaster",   U"accounting",    U"bestellung",   U"rechnungen",  U"verwaltung",   U"bewerbungen",
      U"buchhaltung", U"datenschutz",   U"sekretariat",  U"bestellungen", U"kundendienst", U"kundenservice",
      U"geschäftsleitung", U"geschaeftsleitung"};
  return list;
}

const std::vector<std::u32string>& FIRMA_CTX_STOPWORDS() {
  static const std::vector<std::u32string> list = {
      // prepositions, articles, conjunctions and possessives
      U"an", U"am", U"zu", U"zum", U"zur", U"bei", U"beim", U"mit", U"von", U"vom", U"für", U"fuer", U"gegen",
      U"über", U"ueber", U"durch", U"aus", U"nach", U"per", U"via", U"ohne", U"und", U"oder", U"sowie", U"der",
      U"die", U"das", U"den", U"dem", U"des", U"ein", U"eine", U"einer", U"einem", U"einen", U"mein", U"meine",
      U"meiner", U"meinem", U"meinen", U"unser", U"unsere", U"unserer", U"unserem", U"unseren", U"ihr", U"ihre",
      U"ihrer", U"ihrem", U"ihren", U"sein", U"seine", U"seiner", U"seinem", U"seinen", U"dein", U"deine",
      U"euer", U"eure", U"dieser", U"diese", U"diesem", U"diesen",
      // parties and roles
      U"kläger", U"klaeger", U"klägerin", U"klaegerin", U"beklagte", U"beklagten", U"beklagter", U"mandant",
      U"mandantin", U"mandanten", U"rechtsanwalt", U"rechtsanwältin", U"rechtsanwaeltin", U"anwalt",
      U"geschäftsführer", U"geschaeftsfuehrer", U"geschäftsführerin", U"geschaeftsfuehrerin",
      U"insolvenzverwalter", U"insolvenzverwalterin", U"gläubiger", U"glaeubiger", U"gläubigerin",
      U"glaeubigerin", U"schuldner", U"schuldnerin", U"auftraggeber", U"auftragnehmer", U"arbeitgeber",
      U"vermieter", U"mieter", U"käufer", U"kaeufer", U"verkäufer", U"verkaeufer", U"lieferant", U"kunde",
      U"kundin", U"inhaber", U"inhaberin", U"gesellschafter", U"vorstand",
      // the part a firm plays towards a building, a plant or a product
      // ("Verwaltung Immo Keller AG", "Hersteller Brunner GmbH")
      U"verwaltung", U"eigentümer", U"eigentümerin", U"betreiber", U"betreiberin", U"hersteller",
      U"herstellerin", U"bauherr", U"bauherrin", U"auftraggeberin", U"auftragnehmerin", U"vermieterin",
      U"lieferantin",
      // business nouns
      U"rechnung", U"vertrag", U"lieferung", U"wartung", U"support", U"angebot", U"auftrag", U"bestellung",
      U"kündigung", U"kuendigung", U"mahnung", U"zahlung", U"gutschrift", U"leistung", U"beratung",
      U"projekt", U"schreiben", U"anfrage", U"firma", U"unternehmen", U"gesellschaft", U"konzern", U"verein",
      U"niederlassung", U"filiale", U"partner"};
  return list;
}

const std::vector<std::u32string>& COMPANY_SALUTATION_WORDS() {
  static const std::vector<std::u32string> list = {
      U"Herr",  U"Herrn", U"Herren", U"Frau", U"Hr.",   U"Fr.",   U"Mr",     U"Mr.",    U"Mrs",      U"Mrs.",
      U"Ms",    U"Ms.",   U"Miss",   U"Miss.", U"Monsieur", U"Madame", U"Mlle", U"Mlle.", U"Mme", U"Mme.",
      U"M.",    U"Don",   U"Doña",   U"D.",   U"Dña",   U"Dña.",  U"Señor",  U"Señora", U"Señorita", U"Sr",
      U"Sr.",   U"Sra",   U"Sra.",   U"Srta", U"Srta.", U"Estimado", U"Estimada"};
  return list;
}

const std::u32string& FIRMA_LEGAL_FORM() {
  // Tried in this order (not longest first): the order decides between the
  // dotted and plain spellings. The two-letter forms are read in any case
  // here, which keeps the search windows before them narrow; the company
  // handler takes them only in capitals ("3 kg Kaffee" is no firm). The
  // Spanish forms include the professional and the worker-owned companies
  // (S.L.P., S.L.L., S.A.L.).
  // The forms of other countries come before the Spanish and French ones
  // they begin like ("S.A.S." before "S.A."). Those that are words or
  // letters of ordinary text in another case stand in their own case only:
  // "SpA" (Italy; "spa"), "Oy" (Finland), "a.s." (Czechia; initials "A.S."),
  // "N.V." (German "n.v.", not available). Left out: "AS" (Norway), the
  // English word in capitals, and "AB" (Sweden), in capitals the European
  // Union in Turkish and a French land register's section ("parcelle AB").
  // The Austrian sole trader "e.U." and partnership "OG", the French
  // one-person "EURL" and worker cooperative "SCOP", the Spanish "Sociedad
  // Cooperativa" and the Irish "DAC", "CLG" (a company limited by
  // guarantee, the form of clubs, residents' and management companies) and
  // "Unlimited Company" close a name as the others do; "OG" (a German upper floor, "2. OG") and "DAC" (a
  // pharmacopoeia's mark, "Basiscreme DAC") are checked in the company
  // handler.
  // "a.s." and "d.o.o." are spelt out with and without blanks: written
  // with an optional space they would be keyed by " a." and " d.", which
  // wake the firm rows at every German "u. a." and "d. h.".
  static const std::u32string s =
      UR"~((?:gGmbH|GmbH|mbH|KGaA|OHG|GbR|e\.\s*V\.?|e\.\s*K\.?|Inc\.?|Pty\.?\s?Ltd\.?|Pte\.?\s?Ltd\.?|Ltd\.?|Limited|LLP|LLC|PLLC|PLC|(?-i:Corporation|Incorporated)|Corp\.?|)~"
      UR"~(Sp\.\s?z\s?o\.\s?o\.?|(?-i:B\.V\.?|N\.V\.?)|BVBA|SPRL|S\.r\.l\.?|Srl|S\.p\.A\.?|(?-i:SpA)|S\.A\.S\.?|S\.\s?à\s?r\.\s?l\.?|)~"
      UR"~(Kft\.?|Zrt\.?|Nyrt\.?|spol\.\s?s\s?r\.\s?o\.?|s\.\s?r\.\s?o\.?|(?-i:a\.s\.|a\. s\.)|d\.o\.o\.?|d\. o\. o\.?|Oyj|(?-i:Oy|OY)|)~"
      UR"~((?-i:ApS|A/S)|Ltda\.?|Lda\.?|Sdn\.?\s?Bhd\.?|)~"
      UR"~(S\.A\.U\.?|S\.A\.L\.?|S\.A\.?|AG|UG[ ]?\(haftungsbeschränkt\)|UG|KG|(?-i:SE)|BV|NV|Solicitors|Chartered Accountants|SARL|SAS|(?-i:SA)|Associés(?:[ ](?-i:SAS|SARL|SA)(?!\w))?|Partenaires(?:[ ](?-i:SAS|SARL|SA)(?!\w))?|S\.L\.U\.?|S\.L\.P\.?|S\.L\.L\.?|S\.L\.?|S\.\s?Coop\.?|Partnerschaft mbB|PartG mbB|mbB|(?-i:eG)|GesmbH|Ges\.m\.b\.H\.|Sàrl|)~"
      UR"~(EURL|(?-i:SCOP)|Sociedad Cooperativa|(?-i:e\.\s?U\.)|(?-i:OG)|Unlimited Company|(?-i:DAC)|(?-i:CLG)|(?-i:P\.C\.)))~";
  return s;
}

namespace {
const std::u32string& legal_form_tail() {
  static const std::u32string s = UR"~((?:\s*&\s*(?:Co\.?|Cie\.?)(?:\s?KG)?|\s*&\s*Partner)?)~";
  return s;
}
}  // namespace

// French forms write the label for either sex, with or without its accent
// ("Né(e) le", "Ne(e) le").
const std::u32string& GEBURTSDATUM_KEYWORDS() {
  static const std::u32string s =
      UR"~((?:geboren|geb(?:urts)?\.?-?[ ]?dat(?:um|\.)?|geb\.|Geburtsdatum|Geburtstag|DOB|born|date of birth|n[ée]\(e\)|née|né|date de naissance|date et lieu de naissance|date and place of birth|DDN|nació|nacido|nacida|fecha de nacimiento|fecha y lugar de nacimiento|nacimiento|nac\.))~";
  return s;
}

const std::u32string& GEBURTSDATUM_FILLER() {
  static const std::u32string s =
      UR"~((?:(?:am|den|el|on|as|is(?:\s+recorded\s+as)?|est[\s:]+enregistrée[\s:]+comme)[\s:]+)?(?:(?:the|le)[\s:]+)?(?:(?:äh|ähm|öhm|ehm|uh|um)[\s,]+)?)~";
  return s;
}

const std::u32string& AMOUNT_CURRENCY_WORDS_CI() {
  static const std::u32string s =
      U"(?i:" + core::alternation({U"eur", U"euro", U"euros", U"usd", U"dollar", U"dollars", U"chf", U"gbp",
                                   U"pfund", U"yen", U"jpy", U"tl", U"zł", U"kč"}) +
      U")";
  return s;
}

const std::u32string& AMOUNT_CURRENCY_SYMBOLS() {
  static const std::u32string s = U"[€£$¥₺]";
  return s;
}

const std::u32string& AMOUNT_CURRENCY_ISO_CS() {
  static const std::u32string s = U"(?-i:TRY|PLN|CZK|SEK|NOK|DKK|HUF)";
  return s;
}

const std::u32string& ISO_COUNTRY_CODE() {
  // The ISO 3166 alpha-2 codes in use, and XK (Kosovo), which banks use too.
  static const std::u32string s =
      U"(?:A[DEFGILMOQRSTUWXZ]|B[ABDEFGHIJLMNOQRSTVWYZ]|C[ACDFGHIKLMNORUVWXYZ]|D[EJKMOZ]|E[CEGHRST]|F[IJKMOR]|"
      U"G[ABDEFGHILMNPQRSTUWY]|H[KMNRTU]|I[DELMNOQRST]|J[EMOP]|K[EGHIMNPRWYZ]|L[ABCIKRSTUVY]|"
      U"M[ACDEFGHKLMNOPQRSTUVWXYZ]|N[ACEFGILOPRUZ]|OM|P[AEFGHKLMNRSTWY]|QA|R[EOSUW]|"
      U"S[ABCDEGHIJKLMNORSTVXYZ]|T[CDFGHJKLMNORTVWZ]|U[AGMSYZ]|V[ACEGINU]|W[FS]|XK|Y[ET]|Z[AMW])";
  return s;
}

namespace detail {

const std::u32string& QUANTITY_UNIT_AFTER() {
  // Single capitals (A, B, V, W) are left out: "12 A" is a house number.
  static const std::u32string s =
      // A count of pieces ("1 St.", "4 Stück") is a quantity too, but "St."
      // before a name opens a place ("12 St. Gallen").
      U"(?!" + BLANK + U"*(?:[%‰°]|(?-i:Stück(?!\\w)|St\\.(?!" + BLANK + U"*[A-ZÄÖÜ]))|(?-i:" +
      core::alternation({U"mg", U"µg", U"μg", U"g", U"kg", U"t", U"ml", U"cl", U"dl", U"l", U"mm", U"cm", U"m",
                         U"km", U"qm", U"m²", U"m³", U"cm²", U"min", U"h", U"Std", U"sek", U"kW", U"kWh", U"Wp",
                         U"kWp", U"Ah", U"mAh", U"mA", U"Nm", U"dB", U"Hz", U"bar", U"IE", U"EL", U"TL", U"Stk",
                         U"PS", U"mmol", U"Gbit", U"Mbit"}) +
      U")(?![\\w²³])))";
  return s;
}

namespace {

// One URL label: units (ASCII letters, digits, German letters, or a whole
// placeholder marker) with hyphens only between units.
std::u32string url_label() {
  const std::u32string unit = UR"~((?:[A-Za-z0-9ÄÖÜäöüß]|(?-i:__KQ_[A-Z][A-Z_]*_\d+__)))~";
  return unit + U"+(?:-+" + unit + U"+)*";
}

std::u32string number_form() {
  return UR"~((?:\d{1,3}(?:[ \u00A0\u202F]\d{3})+(?:[.,]\d+)?|\d{1,3}(?:['’]\d{3})+(?:[.,]\d+)?|\d+(?:[.,]\d+)*))~";
}

// An amount's number: a number, and whole units may close with a dash for
// the zero cents, as German, Austrian and Swiss price and invoice lines
// write them ("€ 400,–", "CHF 1'850.–", "EUR 18.450,-", "120,-- €"). The
// dash belongs to the amount, so its surrogate keeps it and no "€ 400"
// stands apart from its tail.
std::u32string amount_number() {
  return number_form() + UR"~((?:[.,](?:-{1,2}|[–—])(?![\w\-–—]))?)~";
}

std::u32string firma_body() {
  const std::u32string tokch = UR"~([\w\-.+&'’])~";
  const std::u32string legal = FIRMA_LEGAL_FORM();
  const std::u32string upper = U"[" + NAME_UPPER() + U"]";
  // A capitalised word in brackets among the words, the place of a branch
  // ("Harbour Joinery (Leeds) Ltd").
  const std::u32string bracketed = U"\\((?-i:" + upper + U")[\\w\\-]{1,25}\\)";
  const std::u32string token = U"(?!" + legal + U"(?!\\w))(?!(?i:" + core::alternation(COMPANY_SALUTATION_WORDS()) +
                               U")(?!\\w))(?:(?-i:[" + NAME_UPPER() + U"0-9])" + tokch + U"?|\\d{3,4}(?:(?![\\w.,])|(?=,[ ]" + legal + U"(?!\\w)))|" +
                               bracketed + U"|[^\\W\\d_]" +
                               tokch + U"{2,35})(?:(?<!\\.)|(?<=(?-i:Gebr|Hnos)\\.)|(?<=(?<!\\w)(?-i:St)\\.)|(?!\\s+(?-i:" + upper + U"))|(?=\\s+" + legal +
                               U"(?!\\w)))";
  // "Co. KG" / "Cie KG" on its own is the tail of "GmbH & Co. KG" whose
  // company part is already replaced, never a company of its own.
  // A founding year may stand among the words ("Brauerei Aschenbach 1878
  // AG"), never first.
  // Between two words a French or Spanish link in small letters ("Cooperativa
  // Agrícola San Isidro de Alfaro, S. Coop.", "Ateliers du Port SARL"), the
  // Spanish "y" and "e" and the Catalan "i" of a family firm ("Pinturas
  // Lledó e Hijos, S.L."), and "Hnos." for "Hermanos" as "Gebr." in German.
  const std::u32string link = UR"~((?:(?-i:de la|de|del|du|des) )?)~";
  // A partnership of professions names its legal form after the profession
  // ("Hartley Bond Solicitors LLP", "Chartered Accountants Limited").
  const std::u32string second_form = UR"~((?:[ ](?:LLP|LLC|PLLC|PLC|Ltd\.?|Limited))?)~";
  // An initial may open the name before a capitalised word ("to J. Harland
  // & Sons Ltd"), where a word or a comma stands before it on the line: a
  // capital and its period that open a line or a sentence are a list's or a
  // transcript's mark ("A. Brazos Freight LLC" answers a question).
  const std::u32string initial =
      U"(?:(?<=[^\\W\\d_][ ]|,[ ])(?-i:" + upper + U")\\.[ ](?=(?-i:" + upper + U")))?";
  return U"(?<!\\w)(?!(?:Co|Cie)\\.?\\s*KG(?!\\w))(?=[^\\W\\d_])" + initial + U"(?:" + token + U",? (?:(?:&|y|e|i) )?" + link + U"){1,6}" +
         legal + second_form + legal_form_tail();
}

// The house number, with the staircase and door of an Austrian address
// after slashes ("Thaliastraße 48/3/12", "Lerchenfelder Str. 41/14"). A
// number with a colon and digits after it is a score or a time, no house
// number ("TSV Eiterfeld 9:5", "SG Auental 3:4"), nor is the whole part of a
// decimal ("Höchsttarif Vorarlberg 74,20 €"). A gap of three blanks or more
// is a table's column gap: the number after it is the next cell ("Dichtring
// 1 St." in a parts list), not a house number. A number with a unit after it
// is a quantity, not a house number ("Ringleitung 4 m").
std::u32string house_number() {
  return UR"~((?:(?![ \t]{3})\s+\d{1,4}(?![\d:]|[.,]\d)[A-Za-z]?(?:/\d{1,3}){0,2})~" + QUANTITY_UNIT_AFTER() + U")";
}

// A flat, a floor or a side of the house written after the house number on
// the street's line belongs to the address: "Lindenallee 9 / Whg. 12",
// "Schillerstr. 22, 2. OG rechts", "Grindelallee 117, App. 4.12", "Hauptstr.
// 5, EG links", Austrian "Top 7". Only after a digit, so a street without
// its number never takes one; the words are case-sensitive inside the
// case-blind street rows ("og" is no floor).
std::u32string flat_after_number() {
  return UR"~((?:(?:(?<=[0-9])|(?<=[0-9][A-Za-z]))(?-i:(?:[ \t]*[,/][ \t]*|[ \t]+))~"
         UR"~((?:(?:Whg|Wohnung|App|Appartement|Apartment|Apt|Top)\.?[ \t]?(?:Nr\.[ \t]?)?\d{1,3}(?:[./-]\d{1,3})?[A-Za-z]?)~"
         UR"~(|\d{1,2}\.[ \t]?(?:OG|Obergeschoss|Stock|Etage)|EG|DG|UG|Erdgeschoss|Dachgeschoss|Hochparterre|Souterrain))~"
         UR"~((?:,?[ \t]+(?:rechts|links|Mitte|re\.|li\.))?(?![\w\-])(?![.,]\d)))?)~";
}

std::u32string street_head() { return U"[" + CITY_CAPITALS + U"a-zäöü][a-zäöüßàâéèêëîïôùûçœáíóúñ]{2,25}"; }

const std::u32string STRONG_ENDINGS =
    UR"~((?:stra(?:ß|ss)e|str\.?|weg|allee|platz|gasse|ring|damm|ufer|h(?:ö|o)fe|kehre|pfad|chaussee|zeile|steig|vorstadt))~";
const std::u32string WEAK_ENDINGS = UR"~((?:feld|berg|tal|hof|park|markt))~";

// A day, its month spelled, a year. With `first_ordinal`, also the French
// ordinal of the first day ("1er janvier 2025").
std::u32string date_spelled_core(const std::u32string& ws, bool first_ordinal = false) {
  return (first_ordinal ? U"(?:1er|" + DAY_ORDINAL_REGEX_FRAGMENT() + U")" : DAY_ORDINAL_REGEX_FRAGMENT()) + U"\\.?" + ws + U"+" + spelled_filler(ws) + U"(?:" +
         MONTH_ALT_REGEX_FRAGMENT() + U")" + ws + U"+" + spelled_filler(ws) + U"\\d{4}";
}

}  // namespace

void add_core_patterns(std::vector<PatternSource>& out) {
  const std::u32string up = U"[" + NAME_UPPER() + U"]";
  const std::u32string low = U"[" + NAME_LOWER() + U"]";
  const std::u32string label = url_label();
  const std::u32string tail_test = UR"~((?![\w@\-])(?!\.[A-Za-z0-9]))~";

  // The generic IBAN: two letters of one case, two digits, 4-9 digit groups.
  // The groups of an IBAN stand on one line: a line break ends it (a date
  // on the next booking line is no part of it).
  out.push_back({"IBAN", UR"~((?<!(?i:ISIN)[ :])\b(?:[A-Z]{2}|[a-z]{2})\d{2}(?:[^\S\r\n]?\d{1,4}){4,9}\b)~"});
  // An IBAN of any country, capitals and digits in its account part, the
  // groups on one line; the handler checks the country and mod 97 and gives
  // back a word the last group ran into.
  out.push_back({"IBAN_ANY_COUNTRY", UR"~((?<![\w\-.])[A-Z]{2}\d{2}(?:[^\S\r\n]?[A-Z0-9]){11,30}(?![\w\-/]))~"});

  // E-mail: local part and domain may hold letters of any script.
  out.push_back({"EMAIL", UR"~(\b[\w.%+\-]+@(?:[^\W_]|[.\-])+\.[^\W\d_]{2,}\b)~"});
  // A mail address that a calendar's or a contact card's line folding cut
  // in two: a line break and one blank inside it ("mailto:lferr\n
  // andiz.gil@correo-rioja.es"); the handler takes it only in such a file.
  out.push_back({"EMAIL_FOLDED",
                 UR"~((?<=[:;])(?=[^@\s]*\r?\n[ \t][^@\s]*@|[^@\s]+@[^\s@]*\r?\n[ \t]))~"
                 UR"~([\w.%+\-]+(?:\r?\n[ \t][\w.%+\-]+)?@(?:[^\W_]|[.\-])+(?:\r?\n[ \t](?:[^\W_]|[.\-])+)?\.[^\W\d_]{2,}\b)~"});
  // The number after its label stays on the label's line: digits on the
  // next line begin something else ("tel. 9413 10 448\n20 cajas").
  out.push_back({"TEL_MARKED",
                 UR"~(\b(Tel\.?|Telefon|Fon|Mobil|Mobile|Handy|Phone|Rufnummer|Nr\.?)[\s:.](\+?\d[\d \t\u00A0\-/]{3,25}\d))~",
                 RE_IGNORECASE});
  // An area code in brackets closes its bracket: a number in brackets as a
  // whole ("Cris (660 318 472)") leaves both brackets outside the value.
  // After a country code the area code may be one digit (Austria's "+43 1"
  // Vienna, "+43 5" for nationwide company numbers): "+43 5 90500-4127";
  // the one digit stands apart from a whole country code, so that a
  // country code's last digit is never read as one ("+49 116 116").
  out.push_back({"TEL_BARE", U"(?<!\\w)(?<!\\d\\.)(?:\\+\\d{1,3}" + PHONE_SEP +
                                 U"?(?:\\(\\d{2,5}\\)|\\d{2,5})|\\+\\d{1,3}(?!\\d)" + PHONE_SEP + U"(?:\\(\\d\\)|\\d)|\\(\\d{2,5}\\)|\\d{2,5})" +
                                 PHONE_SEP +
                                 U"?\\d{3,5}" + PHONE_SEP + U"?\\d{2,5}(?:" + PHONE_SEP +
                                 U"?\\d{2,4})?(?!\\w)(?!\\.\\d)"});
  // A number after its trunk 0 and area code in irregular groups of one to
  // four digits, with an extension after a hyphen ("0941 5 68 47 21",
  // "0621 4 03 58-217"). A pattern of its own, so that the usual groups
  // keep their narrow search windows.
  out.push_back({"TEL_GROUPED", U"(?<!\\w)(?<!\\d\\.)0\\d{2,4}(?:[ \\u00A0]\\d{1,4}){2,5}(?:-\\d{1,4})?(?!\\w)(?!\\.\\d)"});
  // A number whose groups stand apart by a slash or dash with blanks around
  // it, or by blanks alone after a short area code, with the trunk 0 written
  // in brackets after the country code ("0152 / 29 81 7 44", "0176 – 2233
  // 9041", "+49 (0)6221 47 18 30", "07 81 4 2 90 63"); a lone trunk 0 before
  // the area code only where a slash follows ("0 71 52 / 9 33 47-21").
  {
    const std::u32string sep = U"(?:[ \\u00A0]?[/\u2013-][ \\u00A0]?|[ \\u00A0])";
    out.push_back({"TEL_GROUPED_SEP",
                   U"(?<!\\w)(?<!\\d\\.)(?<![\\d/\u2013-][ \\u00A0])(?:\\+\\d{2,3}[ \\u00A0]?(?:\\(0\\)[ \\u00A0]?)?[1-9]\\d{0,4}|"
                   U"0[1-9]\\d{0,4}|0[ \\u00A0][1-9]\\d{1,3}(?=(?:[ \\u00A0]\\d{1,4})*[ \\u00A0]?/))(?:" + sep +
                       U"\\d{1,4}){1,6}(?!\\w)(?!\\.\\d)(?![:.,]\\d)(?![ \\u00A0]?[/\u2013-]?[ \\u00A0]?\\d)"});
  }

  // A date and time as programs write them, one stamp (read by the
  // date_stamp handler): ISO 8601 joined by "T" with seconds or an offset,
  // fraction and offset as written (hours and minutes alone after the "T"
  // are read as a date and a time of day); a date and a time with a
  // fraction of seconds or an offset after a blank, as logs write them; a
  // date and a time with seconds that fill a field of a record or a table
  // on their own; the compact calendar form ("20261114T093000Z"); an access
  // log's and a commit's stamp; and compact digits of a date with its time
  // or without, which the handler takes only where they fill a record's
  // field.
  {
    const std::u32string month = U"(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)";
    const std::u32string weekday = U"(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun)";
    const std::u32string offset = UR"~((?:Z|[ ]?[+-]\d{2}:?\d{2}))~";
    out.push_back({"DATE_STAMP",
                   UR"~((?<![\w.,/+-])(?:\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}(?::\d{2}(?:[.,]\d{1,9})?(?:Z|[+-]\d{2}:?\d{2})?|(?:Z|[+-]\d{2}:?\d{2})))~"
                   UR"~(|[ ]\d{2}:\d{2}:\d{2}[.,]\d{1,9})~" + offset + UR"~(?|[ ]\d{2}:\d{2}(?::\d{2})?)~" + offset +
                       UR"~()(?![\w:])|\d{4}-\d{2}-\d{2}[ ]\d{2}:\d{2}:\d{2}(?![\w:.,]))~"
                       UR"~(|\d{8}T\d{4}(?:\d{2})?Z?(?!\w)|\d{2}/)~" + month + UR"~(/\d{4}:\d{2}:\d{2}:\d{2}(?:[ ][+-]\d{4})?(?![\w:]))~"
                       UR"~(|)~" + weekday + U"[ ]" + month +
                       UR"~([ ]{1,2}\d{1,2}[ ]\d{2}:\d{2}:\d{2}[ ]\d{4}(?:[ ][+-]\d{4})?(?![\w:]))~"
                       UR"~(|(?:19|20)\d{6}(?:\d{4}(?:\d{2}(?:\d{3})?)?)?(?![\w.])))~"});
    // The date and time of an interchange header ("UNB+UNOC:3+...+260318:1042+").
    out.push_back({"DATE_STAMP_EDIFACT", UR"~((?:\A|(?<=\n))UNB\+[^\n']*?\+(\d{6}):(\d{4})\+)~"});
    // Seconds since 1970 after a field's name ("updated_at": 1772645400);
    // the handler reads the name.
    out.push_back({"DATE_EPOCH_FIELD",
                   UR"~((?<![\w])["']?([A-Za-z][\w.-]{0,40})["']?[ \t]*[:=][ \t]*["']?(1[5-9]\d{8})(?![\w.]))~"});
  }

  // Dates and times. Two days of one month written as one date ("vom
  // 14./15.11.2024", a night over two days) are one value, so that the
  // first day does not stay in clear beside the second one's date; so is a
  // span whose first day (or day and month) leans on the last one's month
  // and year ("09.–12.10.2024", "01.07.–30.08.2025"). Tickets and boarding
  // passes write the day before the English month short in capitals, the
  // year in two digits or left out ("DATE: 21JUN", "22MAY26").
  out.push_back({"DATE", UR"~(\b(?:\d{1,2}\./\d{1,2}\.\d{1,2}\.\d{2,4}|)~"
                         UR"~((?:\d{1,2}\.(?:\d{1,2}\.)?[ \u00A0]?[\u2013-][ \u00A0]?)?\d{1,2}\.\d{1,2}\.\d{2,4}|)~"
                         UR"~(\d{4}-\d{2}-\d{2}|\d{1,2}/\d{1,2}/\d{2,4}|)~"
                         UR"~((?<![\w/.\-])(?:0[1-9]|[12]\d|3[01])(?:JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)(?:\d{4}|\d{2})?(?![\w/.\-]\w)))~"
                         UR"~(\b)~"});
  // A German date without its year, as a record, a calendar or a note writes
  // it ("am 15.03.", "WV 28.04., 14:30"): day and month in two digits, so
  // that a section or room number ("Ziffer 3.2.", "Zimmer 3.12.") is none;
  // not inside a dotted chain, nor before a year written apart.
  // Day and month may also be written without their zero, or the month
  // spelled ("vom 4.11. bis 22.11.", "Montag, 19.5.", "am 18. Februar", "ab
  // 10. April"): the one-digit form after a word of a day's date ("vom",
  // "am", "ab", "bis", "seit", "zum") or a weekday, the spelled month with no
  // year after it and no article before it (a day of every year: "der 8.
  // März wird als Gedenktag begangen"). "Stand" dates a list or a balance
  // ("variabel (Stand 22.3.)"). A span of days leaning on the last day's
  // month is one value with it ("10.–14.11.", "vom 13. bis 24. Januar"),
  // so that the first day does not stay in clear.
  {
    const std::u32string end = UR"~((?![\w/-]|[.,]\d|[ \t]?\d{2,4}\b(?![.:,]\d)))~";
    std::u32string cue;
    for (const char32_t* word : {U"[Vv]om", U"[Aa]m", U"[Aa]b", U"[Bb]is", U"[Ss]eit", U"[Zz]um", U"[Ss]tand",
                                 U"Montag", U"Dienstag", U"Mittwoch", U"Donnerstag", U"Freitag", U"Samstag",
                                 U"Sonntag", U"Mo", U"Di", U"Mi", U"Do", U"Fr", U"Sa", U"So"})
      for (const char32_t* tail : {U"", U",", U".", U".,", U":"})
        cue += (cue.empty() ? U"" : U"|") + std::u32string(U"(?<=\\b") + word + core::regex_escape(tail) + U"[ \\t])";
    const std::u32string day = UR"~((?:0?[1-9]|[12]\d|3[01]))~";
    const std::u32string month_word =
        UR"~((?:Januar|J(?:ä|a)nner|Februar|Feber|M(?:ä|ae|a)rz|April|Mai|Juni|Juli|August|September|Oktober|)~"
        UR"~(November|Dezember))~";
    const std::u32string span = UR"~((?:(?:0?[1-9]|[12]\d|3[01])\.?[ \t\u00A0]?[\u2013-][ \t\u00A0]?)?)~";
    const std::u32string spelled_span =
        UR"~((?:(?:0?[1-9]|[12]\d|3[01])\.[ \t\u00A0]*(?:[\u2013-]|bis)[ \t\u00A0]*(?=\d))?)~";
    out.push_back({"DATE_NO_YEAR_DE",
                   UR"~((?<![\w.,/-]))~" + span + UR"~((?:0[1-9]|[12]\d|3[01])\.(?:0[1-9]|1[0-2])\.)~" + end +
                       UR"~(|(?<![\w.,/-])(?=\d{1,2}\.\d{1,2}\.)(?:)~" + cue + U")" + day +
                       UR"~(\.(?:0?[1-9]|1[0-2])\.)~" + end + UR"~(|(?<![\w.,/-])(?<!\b[Dd]er[ \t])(?<!\b[Dd]es[ \t]))~" + spelled_span + day + UR"~(\.[ \t\u00A0]?)~" +
                       month_word + UR"~((?!\w)(?![ \t\u00A0]*,?[ \t\u00A0]*(?:\d|')))~" +
                       // A chat or a hasty note leaves the closing dot out
                       // after a word of a day's date too ("die Frist war am
                       // 15.2", "seit 3.11 krank"); "ab" and "bis" stay out,
                       // as they also stand before a version ("ab 3.10"), and
                       // a unit or a sign after the pair makes it a measure.
                       UR"~(|(?:(?<=\b[Aa]m[ \t])|(?<=\b[Vv]om[ \t])|(?<=\b[Zz]um[ \t])|(?<=\b[Ss]eit[ \t])))~"
                       UR"~((?:0?[1-9]|[12]\d|3[01])\.(?:0?[1-9]|1[0-2])(?![\w/.-]|,\d))~"
                       UR"~((?![ \t\u00A0]*(?:%|€|\$|£|°|[kcm]?m\b|kg\b|g\b|l\b|h\b|Liter|Prozent|Punkte|Std|Mio|Mrd|Euro|EUR|CHF|Grad|Uhr)))~" +
                       // Today's day and month after the word for today, the
                       // closing dot left out as notes do ("(hoy 27.02)",
                       // "heute 3.4"): no sum is written after that word.
                       UR"~(|(?:(?<=\b[Hh]eute[ \t])|(?<=\b[Tt]oday[ \t])|(?<=\b[Hh]oy[ \t])|(?<=\b[Aa]ujourd['’]hui[ \t])|(?<=\b[Bb]ugün[ \t]))(?:0?[1-9]|[12]\d|3[01])\.(?:0?[1-9]|1[0-2])\.?(?![\w/-]|[.,]\d))~"});
  }
  // A short day or a span of days in one month opening a line, a name or a
  // note after a tab, a gap or a colon, as rotas and duty plans write them
  // ("5.3.<tab>Ruth ...", "01–03.07  Kadir ..."); group 1 the (first) day,
  // group 2 the month. The handler (rota_line_date) takes them only in a
  // run of such lines.
  out.push_back({"DATE_ROTA_LINE",
                 UR"~((?m)^(\d{1,2})(?:\.?[–-]\d{1,2})?\.(\d{1,2})\.?(?=\t|[ \t]{2,}|[ \t]*[:–-][ \t]*[A-ZÀ-ÖØ-ÞĞİŞŁŠŽČ]))~"});
  // American mail and ticket systems write the month short before the day
  // and a comma before the year ("Apr 2, 2025").
  // A span of days in one spelled month is one date, its first day with
  // it ("13.–14. September 2025", "20 y 21 de junio de 2025", "3 et 4 mai
  // 2025"), so that the first day does not stay in clear.
  out.push_back({"DATE_SPELLED",
                 U"\\b(?:(?<![\\d.,:/])(?:(?:\\d{1,2}\\.?[ \\t\\u00A0]?[–-][ \\t\\u00A0]?|\\d{1,2}\\.?[ \\t\\u00A0]+(?:y|et|and|und|bis|al|au)[ \\t\\u00A0]+)"
                 U"(?=\\d{1,2}\\.?[ \\t\\u00A0]+(?:de[ \\t\\u00A0]+)?[^\\W\\d_]))?(?:" + date_spelled_core(BLANK, true) + U"|" + MONTH_DAY_YEAR_REGEX_FRAGMENT() +
                     U"|(?-i:Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sep|Sept|Oct|Nov|Dec)\\.?[ \\t\\u00A0]\\d{1,2}(?:st|nd|rd|th)?,"
                     U"[ \\t\\u00A0]\\d{4}))\\b",
                 RE_IGNORECASE});
  // A time of day: hours and minutes, with "Uhr" or the English half of the
  // day after it; the English forms also take a bare hour or hours and
  // minutes with a dot ("3pm", "10.30 a.m.", "9 AM", "2.15pm"), the hour of
  // twelve, never after a currency sign ("£12 pm" is a month's sum). German,
  // Austrian and Swiss papers write hours and minutes with a dot before
  // "Uhr" ("ab 08.00 Uhr", "Schluss: 10.15 Uhr"), and the first time of a
  // span before the second one's "Uhr" ("zwischen 12.00 und 13.30 Uhr").
  // Spanish papers write the hour's sign after the time ("a partir de las
  // 17:00 h", "llegada 18.30h"): it belongs to the value.
  // A full hour with "Uhr" ("ab 14 Uhr erreichbar", "bis 12 Uhr") is a time
  // too, but not the end of a span or a list of hours ("Mo–Fr 8–12 Uhr",
  // "zwischen 8 und 16 Uhr", "um 11, 12 und 15 Uhr"): those are opening
  // hours and timetables.
  out.push_back({"TIME", UR"~(\b(?:\d{1,2}:\d{2}(?::\d{2})?(?:[ \u00A0]?h(?![\w:])|\s?[ap]\.m\.|(?:\s(?:Uhr|AM|PM|am|pm)|[ap]m|[AP]M)?\b)|)~"
                         UR"~((?<![\d.,])(?:[01]?\d|2[0-3])\.[0-5]\d(?:[ \u00A0]?Uhr\b|(?<=\b(?:[01]\d|2[0-3])\.[0-5]\d)h(?!\w)|(?=[ \u00A0]?(?:[-\u2013]|bis|und)[ \u00A0]?(?:[01]?\d|2[0-3])\.[0-5]\d[ \u00A0]?Uhr\b))|)~"
                         UR"~((?<![\d.,:/\-\u2013])(?<!\d[ \u00A0][-\u2013][ \u00A0])(?<!\d[ \u00A0]und[ \u00A0])(?<!\d[ \u00A0]bis[ \u00A0])(?<!\d,[ \u00A0])(?<!\d[ \u00A0]oder[ \u00A0])(?:[01]?\d|2[0-3])[ \u00A0]Uhr\b|)~"
                         UR"~((?<![£$€¥][ \u00A0]|[£$€¥])(?<!\d[.,])(?:1[0-2]|0?\d)(?:\.[0-5]\d)?(?:\s?[ap]\.m\.|(?:\s?[ap]m|\s?[AP]M)\b)|)~"
                         // Hours and minutes with a dot and no unit where the
                         // words around make them an hour: right after a date
                         // ("MV 27.11.24 19.00", "Sonntag 9.2. 08.00"; the
                         // handler checks the date, which may stand as its
                         // marker already), after a German word of the hour
                         // ("um 19.30", "Abfahrt 08.00"), before "sharp"
                         // ("leaves 12.45 sharp"), and before a Turkish case
                         // ending of a point in time where the minutes cannot
                         // be a month ("17.40'ta kapatıldı"; "14.05'te" is a
                         // day); an hour a span starts or ends at ("10.00'dan",
                         // "21.00'e kadar", "23.00'ten sonra") is a schedule's
                         // or a rule's, and so is an hour of every day
                         // ("müzeler 17.00'de kapanır"). A table's tab between
                         // a date and a number makes the number a column's.
                         UR"~((?<![\d.,:/])(?:(?<=__[ \u00A0])|(?<=__,[ \u00A0])|(?<=\d\.[ \u00A0])|(?<=\d\.\d\d[ \u00A0])|)~"
                         UR"~((?<=\d\.\d{4}[ \u00A0])|(?<=\d/\d\d[ \u00A0])|(?<=\d/\d{4}[ \u00A0])|(?<=\d-\d\d[ \u00A0])))~"
                         UR"~((?P<after_date>(?:[01]?\d|2[0-3])\.[0-5]\d)(?![\w,:/]|[.,]\d|\.\w)(?![ \u00A0]?(?:€|EUR|Euro|CHF|Fr\.|%|[kc]?m\b|kg\b))|)~"
                         UR"~((?:(?<=\b[Uu]m[ \u00A0])|(?<=\b[Aa]b[ \u00A0])|(?<=\b[Gg]egen[ \u00A0])|(?<=\bAbfahrt[ \u00A0])|(?<=\bAbfahrt:[ \u00A0])|)~"
                         UR"~((?<=\bBeginn[ \u00A0])|(?<=\bBeginn:[ \u00A0])|(?<=\bTreffpunkt[ \u00A0])|(?<=\bTreffen[ \u00A0])))~"
                         UR"~((?:[01]?\d|2[0-3])\.[0-5]\d(?![\w,:/]|[.,]\d|\.\w)(?![ \u00A0]?(?:€|EUR|Euro|CHF|Fr\.|%|[kc]?m\b|kg\b))|)~"
                         // English writes the hour after "at" with a dot as well
                         // ("collected at 1.30 today", "at 14.15"); a leading
                         // zero alone is a decimal, and a price or rate after
                         // "at" has its unit or "each", "per", "a" behind it.
                         UR"~((?<=\bat[ \u00A0])(?:0[1-9]|1\d|2[0-3]|[1-9])\.[0-5]\d(?![\w,:/]|[.,]\d|\.\w)(?![ \u00A0]?(?:€|EUR|Euro|CHF|Fr\.|%|[kc]?m\b|kg\b|each\b|per\b|a\b|an\b|x\b))|)~"
                         UR"~((?<![\d.,:/])(?:[01]?\d|2[0-3])\.[0-5]\d(?=[ \u00A0]sharp\b)|)~"
                         UR"~((?<![\d.,:/])(?:[01]?\d|2[0-3])\.(?:00|1[3-9]|[2-5]\d)(?=['’](?:te|ta|de|da|e|a|ye|ya)(?!\w)(?![ \u00A0]+(?:kadar|sonra|önce|dek|kapanır|açılır|açıktır)\b))|)~"
                         // A Spanish full hour with its unit after "a las",
                         // "de las", "hasta las" ("a partir de las 19 h", "a
                         // las 9 horas"), not a count of hours ("las 8 horas
                         // diarias").
                         UR"~((?:(?<=\b[Aa][ \u00A0]las[ \u00A0])|(?<=\b[Dd]e[ \u00A0]las[ \u00A0])|(?<=\b[Hh]asta[ \u00A0]las[ \u00A0])|)~"
                         UR"~((?<=\b[Dd]esde[ \u00A0]las[ \u00A0])|(?<=\b[Ss]obre[ \u00A0]las[ \u00A0])|(?<=\b[Hh]acia[ \u00A0]las[ \u00A0])))~"
                         UR"~((?:[01]?\d|2[0-3])[ \u00A0]?(?:h|horas)(?!\w)(?![ \u00A0]*(?:diarias|semanales|mensuales|al[ \u00A0]d[ií]a|)~"
                         UR"~(por[ \u00A0]semana|extra|de[ \u00A0](?:trabajo|clase|duraci[oó]n|viaje|vuelo|camino)))))~"});

  // Post codes, streets and places.
  const std::u32string city_lead = U"(?:[" + CITY_CAPITALS + U"]|[a-zäöü])[" + CITY_LETTERS + U"\\-]{2,}";
  const std::u32string city_cont = U"(?:-(?:d|l)['’][" + CITY_CAPITALS + U"][" + CITY_LETTERS + U"]+|[ \\u00A0](?:d|l)['’][" +
                                   CITY_CAPITALS + U"][" + CITY_LETTERS + U"]+|-[" + CITY_LETTERS + U"]+|[ \\u00A0](?:(?:am|an|im|in|ob|vor|auf|bei|unter|der|dem|den|zu|zur|zum|de|del|la|las|los|da|do|das|dos|di)[ \\u00A0]){0,2}[" +
                                   CITY_CAPITALS + U"][" + CITY_LETTERS + U"]*(?!\\.\\w)|"
                                   // The region abbreviated after the place's
                                   // name ("Langnau i.E.", "Affoltern a.A.",
                                   // "Freiburg i. Br."); "i.A." and "i.V."
                                   // after a place sign a letter instead.
                                   U"[ \\u00A0](?![iI]\\.[ \\u00A0]?[AV]\\.)[abio]\\.[ \\u00A0]?[" + CITY_CAPITALS +
                                   U"][a-zäöü]{0,3}\\.)";
  // Link words inside a place's name are German ("Ludwigshafen am Rhein")
  // or Romance ("Las Palmas de Gran Canaria", "Alcalá de Henares", "São João
  // da Madeira"); an abbreviated word ("Las Palmas de G.C.") ends the place
  // before it.
  // The place may stand on the next line after a post code that ends a
  // line after a street and house number ("Tal 12, 80331" / "München"),
  // as a PDF wraps an address.
  const std::u32string wrapped = U"(?<=[0-9a-z], [0-9]{5})[^\\S\\n]*\\n[^\\S\\n]*";
  // The place ends where its word ends: a word with letters outside the
  // place letters ("29363 sayılı", Turkish for "numbered") is no place, and a
  // value cut inside a word would leave its rest glued to the surrogate.
  const std::u32string word_end = U"(?!\\w)";
  // A Galician or Portuguese article opens the name ("A Coruña", "O
  // Porriño"); an elided article joins a name's parts ("Villeneuve-d'Ascq",
  // "Port d'Andratx").
  const std::u32string article = U"(?:[AO][ \\u00A0](?=[" + CITY_CAPITALS + U"]))?";
  // Five digits before a firm's name and its legal form on the line are an
  // account or a customer number in a booking list ("70412 Holzhandel
  // Fichtner KG"), no post code and place.
  const std::u32string firm_after = U"(?![ \\t]+(?:\\S+[ ]){1,4}" + FIRMA_LEGAL_FORM() + U"(?!\\w))";
  // A saint's place abbreviates its first word ("3100 St. Pölten", "9000
  // St. Gallen", "66386 St. Ingbert").
  const std::u32string saint = U"(?:(?:St|Ste)\\.[ \\u00A0](?=[" + CITY_CAPITALS + U"]))?";
  // A German place's official name may carry its river or region in
  // brackets ("06108 Halle (Saale)", "15230 Frankfurt (Oder)", "33602
  // Bielefeld (Westf.)"); the handler keeps a bracket that holds a word of
  // the language instead ("(Schuldner)", "(Stand ...)"). The same name is
  // also written with a slash ("21481 Lauenburg/Elbe", "84453
  // Mühldorf/Inn"); a second slash or a digit after it makes a list or a
  // range of places, no name.
  const std::u32string qualifier_word = U"[" + CITY_CAPITALS + U"][a-zäöüß]{2,20}\\.?";
  const std::u32string qualifier = U"(?:[ \\u00A0]\\((?P<qual>" + qualifier_word + U")\\)|/(?P<qslash>" +
                                   qualifier_word + U")(?![\\w/]))?";
  out.push_back({"PLZ_CITY", U"\\b\\d{5}" + firm_after + U"(?:" + BLANKS + U"|" + wrapped + U")" + article + saint +
                                 city_lead + city_cont + U"*" + word_end + U"(?!['’]\\w)" + qualifier});
  // A French-speaking place in Switzerland or Belgium may open with its
  // article ("1814 La Tour-de-Peilz", "2300 La Chaux-de-Fonds", "1348 Le
  // Brassus").
  const std::u32string fr_article = U"(?:(?:La|Le|Les)[ \\u00A0](?=[" + CITY_CAPITALS + U"]))?";
  out.push_back({"PLZ_CITY_4", U"\\b\\d{4}" + BLANKS + saint + fr_article + city_lead + city_cont + U"*" + word_end});
  // A street named after a person or a title joins the words of the name
  // and the street word by hyphens ("Heinrich-Heine-Allee 12", "Graf-Adolf-
  // Str. 41", "Rosa-Luxemburg-Platz 2"); with its house number only, since
  // a double surname may end in such a word ("Frau Müller-Ring").
  const std::u32string hyphen_street =
      U"(?:(?-i:[" + CITY_CAPITALS + U"])[a-zäöüß]{1,25}-){1,3}(?-i:Straße|Strasse|Str\\.|Allee|Platz|Gasse|Weg|Ring|"
      U"Damm|Ufer|Chaussee|Steig|Pfad|Zeile|Kehre)" + house_number();
  out.push_back({"STREET",
                 U"\\b(?:(?P<hyphen>" + hyphen_street + U")|" + street_head() + U"(?:" + STRONG_ENDINGS + house_number() +
                     U"?|(?P<weak>" + WEAK_ENDINGS + U")" + house_number() + U"?))\\b" + flat_after_number(),
                 RE_IGNORECASE});
  // A street name after the adjective of a place or an old attribute
  // ("Hernalser Hauptstraße 44/2/17", "Vegesacker Heerstr. 101", "Obere
  // Bahnhofstrasse 3", "Linke Wienzeile 148"): the adjective belongs to the
  // name. Only with a house
  // number; the handler asks that the first word be no ordinary word.
  out.push_back({"STREET_PLACE_ADJECTIVE",
                 U"(?<![\\w-])(?P<pre>[" + CITY_CAPITALS + U"][a-zäöüß]{3,20}er|Obere|Untere|Alte|Neue|Hohe|Lange|Kurze|Gro(?:ß|ss)e|Kleine|"
                     U"Linke|Rechte|Innere|Äu(?:ß|ss)ere|Vordere|Hintere|Mittlere)" +
                     BLANKS + U"(?P<street>[" + CITY_CAPITALS + U"][a-zäöüß]{2,25}(?i:stra(?:ß|ss)e|str\\.|weg|allee|platz|gasse|damm|ring|ufer|chaussee|steig|zeile))" +
                     house_number() + U"\\b" + flat_after_number()});
  out.push_back({"STREET_STRICT",
                 U"\\b" + street_head() + U"(?:" + STRONG_ENDINGS + house_number() + U"?|" + WEAK_ENDINGS +
                     house_number() + U")\\b",
                 RE_IGNORECASE});
  // A town right after a replaced street in an English address block.
  out.push_back({"TOWN_AFTER_STREET",
                 UR"~(__KQ_ORT_STREET_\d+__(?:,[ 	]*|[ 	]*
?
[ 	]*)(?P<town>[A-Z][a-z]+(?:[ \-](?:upon[ \-]|on[ \-]|under[ \-])?[A-Z][a-z]+){0,2})(?=[ 	]*(?:,|\.|
?
|\Z|__KQ_(?:POSTGB|EIRCODE|USZIP)_)))~"});
  out.push_back({"STREET_TWO_WORD",
                 U"\\b[" + CITY_CAPITALS + U"][" + CITY_LOWER + U"]{2,25}" + BLANKS +
                     UR"~((?:Straße|Strasse|Str\.|Allee|Platz|Gasse|Damm|Ufer|Höfe|Hofe|Kehre|Pfad|Chaussee|Zeile|Steig|Weg|)~"
                     // A noun that names a street only in an address ("Bonner
                     // Wall 15, 50677 Köln"); the handler asks for one.
                     UR"~((?P<noun>Ring|Wall|Markt|Graben|Tor|Steg|Hof|Kamp|Deich|Anger|Stieg|Bogen|Kai)))~" +
                     house_number() + U"\\b" + flat_after_number()});
  const std::u32string capword = up + low + U"{2,25}";
  out.push_back(
      {"STREET_PREP",
       U"(?<![\\w\\[])(?i:An der|An den|An dem|Auf dem|Auf der|Auf den|In der|In den|Unter den|Unter dem|Unter der|"
       U"Hinter dem|Hinter der|Vor dem|Vor der|Bei der|Bei dem|Neben dem|Zwischen den|Am|An|Im|In|Zum|Zur|Auf|"
       U"Unter|Hinter|Hinterm|Unterm)" +
           BLANKS + U"(?P<name>" + capword + U"(?:-" + up + U"?" + low + U"{2,25})*(?:" + BLANKS + capword +
           U"){0,2})" + BLANKS + U"(?P<nr>\\d{1,3}[A-Za-z]?)(?![\\w/\\-])(?!\\.\\d)(?!" + BLANKS +
           U"(?:Uhr|Tage|Tagen|Seiten|Seite|Mal|Jahre|Jahren|Euro|EUR|Prozent|Stück|Wochen|Monate|Monaten|Stunden|"
           U"Minuten|Personen|Namen|Fälle|Punkte|Punkten)\\b)" + QUANTITY_UNIT_AFTER() + U"(?!" +
           BLANKS + U"[A-Za-z]{1,3}" + BLANKS + U"\\d{1,5}" + BLANK + U"*/" + BLANK + U"*\\d{2})"});
  // A street named by one word without a street ending, or by a place's
  // adjective and a short word ("Oberdorf 14", "Heidkamp 4", "Höttinger Au
  // 64"), is one where its post code and place follow right after a comma
  // (by now the place's marker): the handler keeps out rooms, buildings and
  // ordinary words that number a thing.
  out.push_back({"STREET_BEFORE_POST_CODE",
                 U"(?<![\\w\\-.])(?P<name>(?:" + up + low + U"{2,20}er[ \\t])?" + up + low + U"{1,25})[ \\t](?P<nr>\\d{1,4}[a-z]?)"
                 U"(?=[ \\t]*,[ \\t]*__KQ_ORT_\\d+__)"});
  // A birthplace: the place after "geboren in", "born in", "né à", "nacido
  // en", also after the birth date ("geboren am 08.11.1979 in Kayseri",
  // the date a marker by now), and after "doğum yeri". A place of two
  // words ("Baton Rouge", "Merthyr Tydfil") is taken whole where the second
  // word ends the clause, and so is one linked by "de los" ("Ejea de los
  // Caballeros"): a place cut there would leave its rest in clear.
  {
    const std::u32string place_word = up + low + U"{2,30}";
    const std::u32string date_between =
        U"(?:[^\\S\\n]+(?:(?i:am|on|le|el|the)[^\\S\\n]+)?(?:__KQ_[A-Z_]+_\\d+__|\\d{4}))?,?";
    out.push_back(
        {"BIRTHPLACE",
         U"(?<![\\w.])(?:(?i:geboren|geb\\.|born|née|né|nacido|nacida)" + date_between +
             U"[^\\S\\n]+(?i:in|à|en)|(?i:doğum|dogum)[^\\S\\n]+(?i:yeri)[^\\S\\n]*:?)[^\\S\\n]+(?P<place>" +
             U"(?:(?:Bad|Sankt|St\\.|Saint|San|Santa|New|Los|Las|El|La|Le|Port|Fort)[^\\S\\n]+)?" + place_word +
             U"(?:-" + place_word + U")*(?:[^\\S\\n]+(?:am|an der|upon|on|sur|de los|de las|de la|de|del)[^\\S\\n]+" +
             place_word + U"|[^\\S\\n]+" + place_word + U"(?=[^\\S\\n]*(?:[,;.)]|\\n|\\Z)))?)(?![\\w-])"});
  }
  out.push_back({"PLACE_ECHO", U"(?<![\\w\\[])(?P<tok>" + up + low + U"{3,30})(?![\\w\\]\\-])"});

  // Amounts.
  const std::u32string currency =
      U"(?:" + AMOUNT_CURRENCY_SYMBOLS() + U"|" + AMOUNT_CURRENCY_WORDS_CI() + U"|" + AMOUNT_CURRENCY_ISO_CS() + U")";
  // A year before a currency that leads an amount ("für 2024 CHF 61'200.–",
  // "2025 EUR 1.200,00") is no amount of its own: the currency belongs to
  // the number after it.
  out.push_back({"AMOUNT_SUFFIX",
                 U"\\b(?!(?:19|20)\\d\\d[ \\t\\u00A0]?" + currency + U"[ \\t\\u00A0]?\\d)" + amount_number() + U"\\s?" +
                     currency + U"(?!\\w)",
                 RE_IGNORECASE});
  // An invoice's or a reminder's column sets the currency at the cell's
  // left edge and pads the sum to its right ("Mahngebühr      CHF    30.00",
  // "Réduction fratrie      CHF  -117.00"): the padding and a minus sign
  // after it are the amount's as written. Only a sum in cents or closed by
  // a dash is read so, where the currency leads its cell (no number stands
  // right before it): a rate of four decimals in a list of currencies
  // ("CHF   0,9611") is no sum, and a currency after the previous cell's
  // number is that cell's.
  const std::u32string currency_word = U"(?:" + AMOUNT_CURRENCY_WORDS_CI() + U"|" + AMOUNT_CURRENCY_ISO_CS() + U")";
  const std::u32string padded_sum =
      UR"~((?<!\d[ \t\u00A0])(?<!\d))~" + currency_word +
      UR"~([ ]{2,12}[-−]?(?=(?:\d{1,3}(?:[.,'’]\d{3})+|\d+)[.,](?:\d{2}|-{1,2}|[–—])(?![\d\-–—])))~";
  out.push_back({"AMOUNT_PREFIX_WORD",
                 U"\\b(?:" + padded_sum + U"|" + currency_word + U"\\s?)" + amount_number() + U"(?!\\w)",
                 RE_IGNORECASE});
  out.push_back({"AMOUNT_PREFIX_SYM", AMOUNT_CURRENCY_SYMBOLS() + U"\\s?" + amount_number() + U"(?!\\w)"});
  // A sum in the Swiss notation, thousands grouped by apostrophes and two
  // decimals after a point ("12'480.55", "1'950.00"), as a statement or a
  // payroll column writes it without a currency: no count, year, time or
  // measure has that shape.
  out.push_back({"AMOUNT_GROUPED_CH", UR"~((?<![\w'’.,])\d{1,3}(?:['’]\d{3})+\.\d{2}(?![\w'’]|[.,]\d))~"});
  // A sum in cents written bare ("eure 77,50 weiter"); the handler
  // (amount_repeat) takes it only where the text writes the same sum with
  // its currency elsewhere.
  out.push_back({"AMOUNT_REPEAT", UR"~((?<![\w'’.,/:€$£\-])\d{1,3}(?:[.,'’]\d{3})*[.,]\d{2}(?![\w'’%/°]|[.,]\d))~"});

  // Companies and projects.
  const std::u32string firma = firma_body();
  out.push_back({"FIRMA", firma + U"(?!\\w)", RE_IGNORECASE});
  // A firm after a job title or a booking word and a comma, as a CV or a
  // statement line writes it ("Laborleiter, BioMed Analytics AG", "Audit
  // Manager, Pennine Harper LLP"): the words before the comma are the group
  // `role`; the handler hands the firm after it to the firm handler.
  out.push_back({"FIRMA_AFTER_ROLE",
                 U"(?<![\\w,] )(?<![\\w.,&-])(?P<role>(?-i:[" + NAME_UPPER() + U"])[\\w-]{2,30}(?:[ ](?-i:[" + NAME_UPPER() +
                     U"])[\\w-]{2,30}){0,2}),[ ](?P<firm>(?=(?-i:[" + NAME_UPPER() + U"]))" + firma + U")(?!\\w)",
                 RE_IGNORECASE});
  out.push_back(
      {"FIRMA_LEGAL_FORM_END", FIRMA_LEGAL_FORM() + legal_form_tail() + U"(?!\\w)\\s*\\Z", RE_IGNORECASE});
  out.push_back({"FIRMA_STUB_SUFFIX",
                 U"(?<!\\w)(?P<stub>[A-ZÄÖÜ]{2,5})" + BLANKS + U"(?P<suffix>(?=[A-ZÄÖÜ])(?i:" +
                     core::alternation({U"bau", U"gruppe", U"handel", U"handels", U"holding", U"montage", U"service",
                                        U"system", U"systeme", U"technik", U"beratung", U"logistik", U"vertrieb",
                                        U"solutions", U"consulting", U"immobilien", U"controlling",
                                        U"versicherung"}) +
                     U"))(?!\\w)"});
  out.push_back({"FIRMA_GENITIVE", firma + U"(?-i:s)(?!\\w)", RE_IGNORECASE});
  // A firm named without a legal form by its own name and its trade: in
  // English the trade or the partners close the name ("Tillman Brothers
  // Engineering", "Nordby & Sons Funeral Home", "Harbour Lettings", "SC
  // Plumbing & Heating", also two families joined by a hyphen before the
  // trade), also a lender's, an insurer's, a provider's or a practice
  // group's ("Larkspur Valley Credit Union", "Quarry Hill Bank",
  // "Ashdown Card Services", "Fenbrook Broadband", "Tolland Medical
  // Group"); in Spanish the kind of shop opens it ("Panadería Hermanos
  // Cordero", "Bar Restaurante La Parrala", "Asador Cifuentes").
  // In German the owner after "Inh." marks the words before as a sole
  // trader's firm ("Café Zuckerhut Inh. Birgit …", "Gasthof Zur Linde,
  // Inh. …"). The handler decides whether the own name is a name.
  {
    const std::u32string en_word = U"(?!(?:Brothers|Sons|The)(?!\\w))(?:" + up + U"[a-z'’]+(?:-" + up + U"[a-z'’]+)?|[A-Z]{2,4})";
    const std::u32string en_heads =
        U"(?P<head>Lettings|Funeral[ ]Home|Removals|Realty|Joinery|Plumbing[ ]&[ ]Heating|Engineering|Partners|"
        U"Dental|Construction|Plumbing|Heating|Roofing|Electrical|Landscaping|Builders|Motors|Contractors|"
        U"Credit[ ]Union|Building[ ]Society|Medical[ ]Group|Card[ ]Services|Property[ ]Management|Broadband|Bank)";
    const std::u32string es_kind =
        U"(?:Panadería|Pastelería|Confitería|Bar|Restaurante|Asador|Cafetería|Taberna|Mesón|Ferretería|"
        U"Peluquería|Carnicería|Pescadería|Frutería|Librería|Marisquería|Churrería|Pizzería|Heladería|"
        U"Floristería|Hostal)";
    const std::u32string es_word = up + U"[a-záéíóúñü]{2,}";
    // A Spanish mutual insurer opens with its trade and closes with it or
    // with what it insures ("Seguros Alcotán Mutua", "Mutua Riojana de
    // Previsión", "Mutua Sierra Seguros").
    const std::u32string es_insurer = U"(?P<esins>(?:Seguros|Mutua|Mutualidad)[ ](?:" + es_word +
                                      U"[ ]){1,2}(?:Mutua|Seguros|Salud|de[ ]Previsión(?:[ ]Social)?|de[ ]Seguros))";
    // French: an undertaker's trade before its own name ("Pompes Funèbres
    // Ligériennes"), and the partners' names of a practice that the text
    // names by its kind in small letters ("office notarial Garnier &
    // Vauclair", "le cabinet Roux & Tessier").
    const std::u32string fr_word = up + U"[a-zàâçéèêëîïôûùüÿœæ'’\\-]{2,}";
    // A mutual insurer between its trade words too ("Mutuelle Armoricaine
    // Assurances", "Mutuelle Cévenole Santé").
    const std::u32string fr_firm =
        U"(?:Mutuelle[ ](?:" + fr_word + U"[ ]){1,2}(?:Assurances|Santé|Prévoyance)(?P<frins>)|" +
        U"Pompes[ ]Funèbres[ ](?P<frname>" + fr_word + U"(?:[ ]" + fr_word + U")?)|" +
        U"(?:office[ ]notarial|étude(?:[ ]notariale)?|cabinet(?:[ ]d['’]avocats)?)[ ](?P<frpart>" + fr_word +
        U"[ ]&[ ]" + fr_word + U"))";
    // The firm a card payment or a debt went to, after its label in a card
    // dispute, a statement or a collection letter ("Merchant: BRIGHTWAY
    // OUTDOOR SUPPLY", "Original creditor: Saguaro Home Furnishings"): the
    // rest of the line, two words or more, capitalised or in capitals.
    const std::u32string label_word = U"(?:[A-Z][a-z'’\\-]+|[A-Z0-9][A-Z0-9'’\\-]+)";
    const std::u32string en_labelled = U"(?:(?i:merchant(?:[ ]name)?|original[ ]creditor)[ \\t]*:[ \\t]*(?P<enlab>" +
                                       label_word + U"(?:[ ](?:&[ ])?" + label_word + U"){1,5})(?=[ \\t]*(?:\\n|\\(|,|\\Z)))";
    out.push_back({"FIRMA_TRADE_NAME",
                   U"(?<![\\w&'’\\-])(?:(?P<en>(?:(?:The|A|An)[ ])?(?:" + en_word + U"[ ](?:&[ ])?){1,3}(?:(?P<sons>&[ ]Sons|Brothers)[ ])?" +
                       en_heads + U")|" + en_labelled + U"|" + es_insurer + U"|(?P<fr>" + fr_firm + U")|(?P<es>" + es_kind + U"(?:[ ](?:Bar|Restaurante|Asador|Cafetería|Taberna|Mesón))?[ ]" +
                       U"(?P<esname>(?P<eslead>(?:Hermanos|La|El|Los|Las)[ ])?" + es_word + U"(?:[ ]" + es_word +
                       U")?))|(?P<de>" + up + U"[\\w&'’\\-]+(?:[ ](?:" + up + U"[\\w&'’\\-]+|&|und|Zur|Zum|zur|zum)){0,4})" +
                       U"(?=(?:,|[ ][–-])?[ \\t]*\\n?[ \\t]*Inh\\.[ ]+" + up + U"))(?![\\w'’])"});
  }
  out.push_back({"ORG_SHORT_FORM", U"(?<![\\w\\[])(?P<tok>" + up + low + U"{3,30}|[" + NAME_UPPER() +
                                       U"ß]{4,30})(?![\\w\\]\\-])"});
  // A project name's words take every Latin letter, and each ends where its
  // word ends: a word with a letter the class lacks is not cut in two (the
  // value would end inside a word and its surrogate glue onto the rest).
  const std::u32string pchars = U"A-Za-zÀ-ÖØ-öø-ÿĀ-ſ0-9\\-";
  out.push_back({"PROJECT", U"\\b((?i:Projektname|Projekt|Project|Auftrag|Mandat))" + BLANKS + U"([" +
                                CITY_CAPITALS + U"][" + pchars + U"]{1,25}(?!\\w)(?:" + BLANKS + U"[" +
                                CITY_CAPITALS + U"0-9][" + pchars + U"]{0,25}(?!\\w)){0,2})"});

  // Cards (16 digits in 4-4-4-4, and 15 digits in 4-6-5) and vehicles.
  out.push_back({"KREDITKARTE",
                 UR"~(\b(\d{4}(?:[\s\-]?\d{4}){3}|\d{4}[\s\-]?\d{6}[\s\-]?\d{5})\b)~"});
  // Besides the keywords, the star of register extracts and family trees
  // ("Ohlsen, Jens, Flensburg, *14.08.1975") marks a birth date. Forms write
  // the date with hyphens too, day first or year first ("F. nac.: 04-11-1962",
  // "Fecha de nacimiento: 1962-11-04").
  // A transcript of speech and a form typed without separators keys give
  // the date in numbers between blanks ("DOB 6 14 1958", "date of birth is
  // 17 04 1952"): after a keyword it is a birth date too.
  // Records put the birth date in brackets after the name with "n." or
  // "b." ("Sra. Herminia Castells Bosch (n. 14/07/1941)").
  // French deeds and records put the birthplace between "né" and the date
  // ("né à Sarlat-la-Canéda le 8 juillet 1948", "née à Brest (29) le
  // 03/02/1971"); the place's department follows it in brackets as its
  // number, its post code or its name ("né à Pau (64000) le", "né à Nevers
  // (Nièvre) le").
  const std::u32string birthplace_word = U"[" + CITY_CAPITALS + U"][" + CITY_LETTERS + U"'’\\-]*";
  const std::u32string department = U"\\((?:\\d{2,5}|2[AB]|" + birthplace_word + U"(?:[ \\t\\-](?:" + birthplace_word +
                                    U"|de|du|des|la|le|les|sur|et|en)){0,3})\\)";
  const std::u32string born_at_place = U"\\bnée?s?[ \\t]+à[ \\t]+" + birthplace_word + U"(?:[ \\t]+(?:" +
                                       birthplace_word + U"|de|du|des|la|le|les|sur|en)){0,4}[ \\t]+(?:" + department +
                                       U"[ \\t]+)?le[ \\t]+";
  out.push_back({"GEBURTSDATUM",
                 U"(?:(?:\\b" + GEBURTSDATUM_KEYWORDS() + U"|(?<=\\()[nb]\\.)[\\s:]+" + GEBURTSDATUM_FILLER() + U"|" + born_at_place +
                     U"|(?<![\\w*])\\*[ \\t]?(?=\\d))" +
                     UR"~((\d{1,2}\.[ ]?\d{1,2}\.[ ]?\d{2,4}(?!\d)|\d{1,2}/\d{1,2}/\d{2,4}|\d{1,2}-\d{1,2}-\d{4}(?![\d\-])|\d{1,2}[ ]\d{1,2}[ ]\d{4}(?![\d\-])|\d{4}-\d{2}-\d{2}(?![\d\-])|)~" + date_spelled_core(U"\\s") + U"|" +
                     DAY_ORDINAL_REGEX_FRAGMENT() + U"\\.?\\s+of\\s+(?:" + MONTH_ALT_REGEX_FRAGMENT() +
                     U")\\s+\\d{4}|" + MONTH_DAY_YEAR_REGEX_FRAGMENT() + U")",
                 RE_IGNORECASE});

  // Secrets and technical values.
  out.push_back({"API_KEY", UR"~(\bsk-(?:[a-z]+-)?[A-Za-z0-9_\-]{20,120}\b)~"});
  out.push_back(
      {"API_KEY_VENDOR",
       UR"~(\b(?:gh[pousr]_[A-Za-z0-9]{36,255}|github_pat_[A-Za-z0-9_]{22,255}|(?:AKIA|ASIA|AROA|AIDA)[A-Z0-9]{16}|AIza[A-Za-z0-9_\-]{35}|xox[baprs]-[A-Za-z0-9\-]{10,72}|glpat-[A-Za-z0-9_\-]{20,64}|npm_[A-Za-z0-9]{36}|hf_[A-Za-z0-9]{34,40}|dckr_pat_[A-Za-z0-9_\-]{20,64}|(?:rk|pk|sk)_(?:live|test)_[A-Za-z0-9]{20,99}|shpat_[A-Fa-f0-9]{32}|SG\.[A-Za-z0-9_\-]{20,70}(?:\.[A-Za-z0-9_\-]{20,70})?|eyJ[A-Za-z0-9_\-]{7,}\.[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})\b)~"});
  // A key block is taken whatever its length; a begin marker without an end
  // marker takes the rest of the text, so no part of a key goes out.
  const std::u32string key_kind =
      UR"~((?:(?:RSA |EC |DSA |OPENSSH )?PRIVATE KEY|PGP PRIVATE KEY BLOCK))~";
  out.push_back({"PRIVATE_KEY_BLOCK", U"-----BEGIN " + key_kind + U"-----(?:[\\s\\S]*?-----END " + key_kind +
                                          U"-----|[\\s\\S]*\\Z)"});
  out.push_back(
      {"CONNECTION_URI",
       UR"~(\b(?:postgresql|postgres|mysql|mongodb\+srv|mongodb|redis|amqp|ftp|ssh|https|http)://[^\s:@/]{1,64}:[^\s@/]{1,128}@[^\s/]{1,255})~",
       RE_IGNORECASE});
  // A password after its label and a colon or equals sign, after "ist" /
  // "lautet" as a German chat or mail says it ("das Passwort ist übrigens
  // ..."), after "is" ("the wifi password is ...", "la contraseña del wifi
  // es ..."), or after the Turkish possessive label ("wifi şifresi ..."):
  // group 1, four to 64 characters with at least one digit or sign (a phrase
  // such as "Passwort: siehe Anlage" is no password, nor a length such as
  // "12-stellig"), a final full stop or comma left out. Also a door, gate or
  // access code said the same way ("le code du portail c'est 4471B"), a
  // label with what it opens ("Das Kennwort für das Belegportal lautet
  // unverändert: ..."), and the answer in a chat to a question for the
  // password on the line before ("wifi password again?\nsure it's ...",
  // or a chat's next message that starts with a code: "[14.11.26, 09:13]
  // Inès: 4471B."). A
  // compound names the password too ("Initialpasswort"), and a few words may
  // stand between the label and its colon ("Mot de passe provisoire
  // communiqué par téléphone : ..."). A variable's name ends in the label
  // ("DB_PASSWORD=...", "mot_de_passe=..."), the Turkish label may carry its
  // possessive ending ("portal şifresi değişti: ..."), and a value in quotes
  // or backticks may follow the label directly ("Initialpasswort `...`");
  // the handler leaves the quotes out.
  // A person's user name after its label, as accounts, tickets and logs
  // write it ("Benutzer: jschwalbe", "AD-Konto ist dstrasser", "failed login
  // for user \"m.reinholz\"", "account locked: m.reinholz"): small letters
  // and digits, joined by dots, underscores or hyphens. The label needs its
  // colon, "=" or "ist" ("Login klappt nicht" names no one). The accounts of
  // a system (root, admin, ...) are no one's, nor is a sending account
  // named after a mailbox that takes no answers ("noreply-portail").
  // The members of a marketplace, a dating site or a network go by user
  // names of any case after a profile's or a message's label ("Profil:
  // Stefan_HH_79", "Nachricht von ramona_k87:", "Profil: @jonas-r"): there
  // the name needs a digit or an underscore, or an "@" and a joiner, so a
  // plain given name ("Nachricht von Ramona") is left to the name rows; the
  // handler takes it only where it is built on a given name the text
  // names (a forum's pseudonym, "lapiz_azul", names no one).
  out.push_back(
      {"USER_HANDLE_LABELED",
       UR"~((?<![\w.\-])(?:(?i:Benutzer(?:name|kennung|konto)?|Anmeldename|Login(?:name)?|User(?:name)?|AD-Konto|)~"
       UR"~(Windows-Konto|Konto)(?:[ \t]+ist[ \t]|[ \t]*[:=])|(?i:for[ \t]+user|account[ \t]+locked[ \t]*:))[ \t]*["'„“]?)~"
       UR"~(((?!(?:root|admin|administrator|system|guest|gast|nobody|daemon|service|test|user|support|info|backup|)~"
       UR"~(deploy|postgres|mysql|www-data|anonymous|unknown|unbekannt|keine?|ja|nein)(?![\w.\-])))~"
       UR"~((?!(?:noreply|no-reply|donotreply|do-not-reply|mailer-daemon|postmaster|webmaster|hostmaster)(?![a-z0-9])))~"
       UR"~([a-z][a-z0-9]*)~"
       UR"~((?:[._\-][a-z0-9]+){0,3})(?![\w@\-]|\.[a-z0-9]))~"
       UR"~(|(?<![\w.\-])(?:(?i:Profil|Profile|Perfil|Nutzer(?:name)?|Mitglied|Pseudo(?:nyme)?|Usuario|Nick(?:name)?|)~"
       UR"~(Kullanıcı(?:[ \t]+adı)?)[ \t]*:|(?i:Nachricht|Antwort|Anfrage|Message|Reply|Mensaje|Respuesta|R[ée]ponse)[ \t]+)~"
       UR"~((?i:von|from|de))[ \t]*(?:@((?=[A-Za-z0-9]*[._\-])[A-Za-z][A-Za-z0-9]*(?:[._\-][A-Za-z0-9]+){1,3})|)~"
       UR"~(((?=[A-Za-z0-9._\-]*[\d_])[A-Za-z][A-Za-z0-9]*(?:[._\-][A-Za-z0-9]+){0,3}))(?![\w@\-]|\.[A-Za-z0-9]))~"});
  // A password or an access code after its label, in the five languages
  // (the Spanish "clave" of a Wi-Fi too): after a colon, "=", a quote or
  // "is"; right after the word only where the value mixes letters and
  // digits ("password kerry2boats"), as a password does and a plain word
  // ("password reset") does not, nor a manual page's name with its section
  // ("--root-password systemd-firstboot(1)").
  out.push_back(
      {"PASSWORD_LABELED",
       UR"~((?<![\w.])(?:[A-Za-z][A-Za-z0-9]*_)*(?:(?:[^\W\d_]*passwort|[^\W\d_]*kennwort|Password|Passwd|Passcode|Mot[\s_]+de[\s_]+passe|Contrase(?:ñ|n)a|Clave|Şifre(?:si)?|Sifre(?:si)?|Parola(?:sı|si)?|)~"
       UR"~((?:Zugangs|Tür|Tor)code|(?:access|door|gate|entry)\s+code|digicode|)~"
       UR"~(code\s+(?:d['’]acc(?:è|e)s|du\s+portail|de\s+la\s+porte|d['’]entr(?:é|e)e)|c(?:ó|o)digo\s+(?:de\s+acceso|del\s+portal|de\s+la\s+puerta)))~"
       UR"~((?:\s+(?:für|for|to|of|du|de|del|pour)\s+(?:(?:das|die|den|the|le|la|l['’]|el|our|my|your)\s+)?[\w\-]+)?)~"
       UR"~((?:(?:[ \t]+[^\s:=]{1,25}){0,5}?\s*[:=]|[ \t]+(?=[`"„“«])|[ \t]+(?=(?=\S*[^\W\d_])(?=\S*\d)[^\s"'„“«(]{4,63}(?:[\s.,;!?)]|\Z))|\s+(?:ist|lautet|is|est|es|c['’]est)(?:\s+(?:übrigens|jetzt|nun|weiterhin|immer\s+noch|unverändert|still|now|toujours|encore))?\s*:?)\s*|)~"
       UR"~((?:Password|Mot\s+de\s+passe(?:\s+du\s+\w+)?|Contrase(?:ñ|n)a(?:\s+del?\s+\w+)?)\s+(?:is|est|es)\s+|(?:Şifresi|Sifresi|Parolası|Parolasi)\s+|)~"
       UR"~((?<!\w)(?:password|passwort|kennwort|mot\s+de\s+passe|contrase(?:ñ|n)a|code)\b[^\n?]{0,60}\?[^\n]{0,30}\n)~"
       UR"~((?:[^\n]{0,25}?\b(?:it['’]s|it\s+is|c['’]est|es|ist)\s+|(?:\[[^\]\n]{4,30}\][ \t]*)?[^\n:\[\]]{1,40}:[ \t]+(?=[A-Za-z]{0,2}\d))))~"
       UR"~(((?=\S*[0-9!#$%&*+=?@^_~\-/])(?!\d+-?(?:stellig|Zeichen|mal)\b)\S{3,63}[^\s.,;:]))~",
       RE_IGNORECASE});
  // A secret, token or key of a configuration file after its key name and
  // "=" or ":" ("JWT_SECRET=…", "MAILJET_API_KEY=…", "auth_token: \"…\"",
  // a log's "session=…"):
  // group 1 the key's name, group 2 the value, 16 or more characters of a
  // token's alphabet with a digit and a letter, quotes left out.
  out.push_back(
      {"CONFIG_SECRET_LABELED",
       UR"~((?<![\w.\-])((?:[A-Za-z][A-Za-z0-9]*[_\-])*(?:SECRET(?:[_\-]?KEY)?|API[_\-]?KEY|ACCESS[_\-]?KEY|)~"
       UR"~((?:AUTH|ACCESS|API|BEARER|REFRESH)[_\-]?TOKEN|SESSION(?:[_\-]?(?:ID|TOKEN|KEY))?))[ \t]*[:=][ \t]*["']?)~"
       UR"~(((?!__KQ_)(?=[A-Za-z0-9+/=_\-.~]*\d)(?=[A-Za-z0-9+/=_\-.~]*[A-Za-z])[A-Za-z0-9+/=_\-.~]{16,256})(?![\w+/=\-.~]))~",
       RE_IGNORECASE});
  out.push_back(
      {"IPV4_ADDRESS_CTX",
       UR"~((?:IP(?:-|\s)?Adresse|IP|Host|Server|Client|Gateway|Remote)(?:[-\s]?Addr)?["']?[\s:.=]+["']?((?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(?:\.(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))~",
       RE_IGNORECASE});
  // The address a person connects from, where a log or a mail header writes
  // it without a label: the client at the start of an access log's line
  // ("86.152.47.203 - - [12/Nov/2026…"), the first address of a forwarding
  // header, the address of an accepted login ("Accepted publickey for … from
  // 93.211.47.160 port …") and the sender's address in brackets in a
  // "Received:" header ("(dsl.example.net [88.241.62.17])"). Group 1.
  {
    const std::u32string ipv4 = UR"~((?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(?:\.(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3})~";
    out.push_back(
        {"IPV4_CLIENT_LOGGED",
         UR"~((?:(?:\A|(?<=\n))(?=[\d.]{7,15}[ \t]+-[ \t]+\S+[ \t]+\[)|)~"
         UR"~(\bX-(?:Forwarded-For|Real-IP|Client-IP|Originating-IP):[ \t]*\[?|)~"
         UR"~(\bAccepted[ \t]+[\w\-]+[ \t]+for[ \t]+\S+[ \t]+from[ \t]+|)~"
         UR"~(\bReceived:[^\n]*?\((?:[\w.\-]+[ \t]+)?\[)()~" +
             ipv4 + UR"~()(?![\w.]))~"});
  }
  out.push_back({"MAC_ADDRESS", UR"~(\b[0-9A-Fa-f]{2}(?:[:\-][0-9A-Fa-f]{2}){5}\b)~"});
  out.push_back(
      {"UUID_VALUE",
       UR"~(\b[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[1-5][0-9A-Fa-f]{3}-[89abAB][0-9A-Fa-f]{3}-[0-9A-Fa-f]{12}\b)~"});

  // Web addresses and shared mailboxes.
  out.push_back({"WEB_URL",
                 U"(?<![\\w@./:\\-])((?:(?:https?://(?:www\\.)?|www\\.)(?:" + label + U"\\.)+[A-Za-z]{2,24}|(?:" +
                     label + U"\\.)+" +
                     alt({U"de", U"com", U"org", U"net", U"eu", U"at", U"ch", U"info", U"biz", U"io", U"example",
                          U"test", U"invalid"}) +
                     UR"~()(?::\d{2,5})?(?:/[^\s<>"'\])]*[^\s<>"'\]).,;:!?])?))~" + tail_test,
                 RE_IGNORECASE});
  out.push_back({"EMAIL_GENERIC",
                 U"(?<![\\w.%+\\-@])(" + alt(GENERIC_MAILBOXES()) + U"@(?:" + label + U"\\.)+[A-Za-z]{2,24})" +
                     tail_test,
                 RE_IGNORECASE});

  out.push_back({"FIN", UR"~(\b[A-HJ-NPR-Z0-9]{17}\b)~"});

  // Calculation test.
  out.push_back(
      {"MATH_KEYWORDS",
       UR"~(\b(?:gesamt|insgesamt|summe|summiere|rechne|berechne|addiere|subtrahiere|multipliziere|dividiere|ergibt|ergeben|beträgt|betragt|plus|minus|geteilt|ist\s+gleich|prozent|mehrwertsteuer|mwst|netto|brutto|pro\s+(?:stunde|tag)|stundenlohn|wie\s*viel|wieviel)\b)~",
       RE_IGNORECASE});
  out.push_back(
      {"MATH_REQUEST",
       UR"~(\b(?:rechne|berechne)\b|\b(?:summiere|addiere|subtrahiere|multipliziere|dividiere)\b|\d\s*[+*/×÷=]\s*\d|\d\s-\s\d|\bwie\s*viel\b|\bwieviel\b|\bwas\s+(?:ergibt|ist|macht)\b)~",
       RE_IGNORECASE});
}

}  // namespace detail
}  // namespace kestravane::engine::patterns
