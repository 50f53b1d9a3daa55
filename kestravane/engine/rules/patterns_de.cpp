// German identifiers: tax, social insurance, identity documents, health care,
// banking and securities, invoices and accounting (DATEV), human resources.
#include "kestravane/core/regex.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns::detail {

using core::RE_IGNORECASE;

void add_de_patterns(std::vector<PatternSource>& out) {
  const std::u32string& LS = LABEL_SEP;
  const std::u32string& NPL = NOT_AFTER_LETTER;
  const std::u32string no_letter_any_script = U"(?<![^\\W\\d_])";
  const std::u32string not_more_number = UR"~((?!\d)(?![.:/,]\d))~";

  // Tax.
  const std::u32string shape = UR"~((\d{2}[ \u00A0\u202F]?\d{3}[ \u00A0\u202F]?\d{3}[ \u00A0\u202F]?\d{3}))~";
  const std::u32string tax_word =
      UR"~((?:Steuer-?ID|Steueridentifikation(?:snummer)?|Identifikationsnummer|IdNr))~";
  const std::u32string negation =
      UR"~((?:nicht|kein|keine|keinen|keiner|keinem|ohne|fehlt|fehlen|unbekannt))~";
  out.push_back({"STEUER_ID",
                 UR"~((?:Steuer[\-\s]?ID|Steueridentifikation|IdNr)[\s:.]+(\d{2}\s?\d{3}\s?\d{3}\s?\d{3})(?!\d))~",
                 RE_IGNORECASE});
  out.push_back({"STEUER_ID_BARE",
                 UR"~((?<![\d\-/])(?<!\d\.)(\d{2}[ \u00A0]?\d{3}[ \u00A0]?\d{3}[ \u00A0]?\d{3})(?![\d\-/])(?!\.\d))~"});
  out.push_back(
      {"STEUER_ID_CTX_BEFORE",
       U"(?<!\\bnicht )(?<!\\bkein )(?<!\\bkeine )(?<!\\bkeinen )(?<!\\bkeiner )(?<!\\bohne )" + tax_word +
           U"(?:(?!\\b" + negation + U"\\b)(?:(?<=Nr)\\.|(?<=Nummer)\\.|[^\\n\\d.;!?])){0,40}?" + shape +
           U"(?![\\d\\-/])(?!\\.\\d)",
       RE_IGNORECASE});
  out.push_back({"STEUER_ID_CTX_AFTER",
                 U"(?<![\\d\\-/])(?<!\\d\\.)" + shape +
                     U"(?![\\d\\-/])(?!\\.\\d)(?=[^\\n]{0,60}?(?<!keine )(?<!kein )(?<!keiner )(?<!keinen )(?<!nicht )(?<!nicht die )" +
                     tax_word + U")",
                 RE_IGNORECASE});
  // Letterheads abbreviate the label with dots ("St.-Nr. 257/218/40115",
  // "St.Nr.").
  out.push_back({"STEUERNUMMER",
                 U"(?:Steuernummer|" + no_letter_any_script + U"(?:StNr|St-Nr|St\\.[\\-\\s]?Nr))" + LS +
                     UR"~((\d{2,3}\s*/?\s*\d{3}\s*/?\s*\d{3,5})(?!\d))~",
                 RE_IGNORECASE});
  out.push_back({"UST_ID", UR"~(\bDE\s?\d{9}\b)~"});
  out.push_back({"WIRTSCHAFTS_ID", UR"~(\bDE\s?\d{9}[\-–]\d{5}\b)~"});
  out.push_back({"ELSTER_TICKET", U"(?:Transferticket|Telenummer|Ticketnummer)" + LS + U"([A-Za-z0-9\\-]{8,40})",
                 RE_IGNORECASE});
  out.push_back({"EORI", U"EORI(?:[\\-\\s]?Nr\\.?)?" + LS + U"([A-Za-z]{2}\\s?\\d{10,15})", RE_IGNORECASE});
  out.push_back({"ETIN", U"eTIN" + LS + U"([A-Za-z0-9]{14})", RE_IGNORECASE});

  // Social insurance and identity documents.
  out.push_back({"SVNR", UR"~(\b\d{2}\s?\d{6}\s?[A-Z]\s?\d{3}\b)~"});
  out.push_back({"PERSONALAUSWEIS",
                 U"(?:Personalausweis|Ausweisnummer|Ausweis(?:[\\-\\s]?Nr\\.?)?|" + no_letter_any_script + U"PA)" +
                     LS +
                     UR"~(([CFGHJKLMNPRTVWXYZ0-9]{9}|(?=[A-Za-z0-9]*?\d)(?=[A-Za-z0-9]*?[A-Za-z])[A-Za-z0-9]{10,20})(?![A-Za-z0-9]))~",
                 RE_IGNORECASE});
  // A passport's and a driving licence's label with its number word joined
  // by a hyphen or in brackets ("Reisepass-Nr.: ...", "Kopie des
  // Reisepasses (Nr. ...)", "Führerschein-Nr.: ...", the short "FS-Nr.
  // ..."); a foreign passport's series letters may stand apart from its
  // digits after "Nr." ("FE 481922"). A passport's word of any of the five
  // languages that fills a table's cell ("| Pasaporte| CB118047") labels the
  // number in the next cell, in capitals and digits. A licence's number
  // holds a digit, so a word after the label ("Führerschein vorhanden") is
  // none.
  out.push_back({"REISEPASS",
                 U"(?:Reisepass(?:es)?(?:[ \\t]*\\((?=Nr)|-|[ \\t]*)(?:Nr\\.?|nummer)|Reisepass|Passnummer|Pass[\\-\\s]?Nr\\.?|"
                 U"Passport(?:[\\-\\s]?No\\.?)?|"
                 U"(?<=\\|)[ \\t]*(?:Pasaporte|Passeport|Pasaport|Passport|Reisepass)[ \\t]*\\|(?=[ \\t]*[A-Z0-9]*\\d))" +
                     LS +
                     U"([CFGHJKLMNPRTVWXYZ0-9]{9}|(?<=Nr\\.[ \\t]|Nr\\.:[ \\t]|Nr:[ \\t]|Nr[ \\t])(?-i:[A-Z]{1,2}) \\d{6,8}(?![\\w\\-/])|"
                     U"(?<=\\|[ \\t]|\\|[ \\t]{2}|\\|[ \\t]{3})(?-i:(?=[A-Z]*\\d)[A-Z0-9]{7,10})(?![\\w\\-/]))",
                 RE_IGNORECASE});
  out.push_back({"FUEHRERSCHEIN",
                 U"(?:F(?:ü|u)hrerschein(?:nummer|[\\-\\s]?Nr\\.?)?|FS-Nr\\.?|Fahrerlaubnis(?:nummer)?)" + LS +
                     U"((?=[A-Za-z]*\\d)[A-Za-z0-9]{9,12})",
                 RE_IGNORECASE});
  // A post-office box also under its English, French and Spanish labels;
  // the number never ends inside a longer run of digits.
  out.push_back({"POSTFACH",
                 U"\\b(?:Postfach|P\\.\\s?O\\.\\s?Box|PO\\s?Box|Post\\s+Office\\s+Box|Bo[iî]te\\s+postale|"
                 U"Apartado\\s+de\\s+correos)" +
                     LS + UR"~((\d{1,3}(?:\s?\d{2,3}){0,3})(?!\d))~",
                 RE_IGNORECASE});

  // Health care.
  out.push_back({"ICD_CODE", UR"~(\b[A-TV-Z]\d{2}(?:\.\d{1,2})?\b)~"});
  // The certainty letter is an upper-case G, V, Z or A standing alone, so a
  // following word never lends its first letter to the code.
  out.push_back(
      {"DIAGNOSE_CODE_CTX",
       UR"~((?:ICD(?!-?(?:10|11|9)\b)(?!-GM)|ICD-10(?:-GM)?|ICD-11|ICD-9|OPS|Diagnose(?:schl(?:ü|u)ssel)?|Dg\.?|Prozedur)[\s:.\-]+([A-Za-z]?\d{1,2}[\-.]?\d{0,3}(?:\.\w{1,2})?(?:\s?(?-i:[GVZA])(?!\w))?))~",
       RE_IGNORECASE});
  // A patient number may be written in digit groups ("Pat.-Nr.: 10 447
  // 219", "PatNr. 20-8841"), and a clinic's patient identifier after "PID"
  // in capitals ("PID 7701 2245").
  out.push_back({"PATIENT_NR",
                 U"\\b(?:PAT|P)-?\\d{4,10}\\b|(?:Patient(?:en)?[\\-\\s]?(?:Nummer|Nr|ID)|" + NPL +
                     U"Pat\\.?[\\-\\s]?(?:Nummer|Nr)|(?:Kartei|Klienten|Bewohner)[\\-\\s]?(?:Nummer|Nr)|\\bMRN|\\b(?-i:PID)|\\bMedical\\s+Record\\s+(?:No\\.?|Number)|"
                     U"\\bPatient\\s+No\\.?|\\bN°\\s+(?:de\\s+)?patient|\\bHistoria\\s+cl[íi]nica)" +
                     LS + U"(\\d{2,4}(?:[ \\-]\\d{3,5}){1,2}|(?:[A-Za-z]{1,5}-)?\\d{4,10})(?!\\d)",
                 RE_IGNORECASE});
  out.push_back(
      {"VERSICHERTENNR",
       U"(?:Versichertennummer|Versichertennr\\.?|Vers[.\\-]?Nr\\.?|eGK[\\-\\s]?Nr\\.?|KVNR|Krankenversicherungsnummer|"
       U"Krankenversicherungsnr\\.?|KV[\\-\\s]?Nr\\.?|Mitgliedsnummer|Mitgliedsnr\\.?)" +
           LS + U"([A-Za-z]\\d{9})",
       RE_IGNORECASE});
  out.push_back({"KVNR_BARE", UR"~((?<![A-Za-z0-9_\-/])([A-Z]\d{9})(?![A-Za-z0-9_\-/]))~"});
  const std::u32string prefixed_number = UR"~((?:[A-Za-z]{1,4}[\-/])?)~";
  // A document noun without "-nummer" ("Rechnung ER-88412", "Lieferschein
  // LS-2025-08817", "Police KV-33018476") labels the code right after it only
  // when that is one: a letter prefix with digits, digit groups joined by a
  // hyphen or slash, or a long run ("Bestellung 500 Stück" is none), never
  // a financial year ("Rechnung 2024/25": the accounts of that year).
  const std::u32string code_ahead =
      UR"~((?=[ \t:]+(?!(?:19|20)\d{2}[\-/](?:19|20)?\d{2}(?![\w\-/]))(?:(?-i:[A-Z]{1,5})[\-/]\d|\d{3,}[\-/]\d|\d{10,})))~";
  // A report's number may begin with the year's two digits ("Befund-Nr.
  // 24-88107-3").
  out.push_back({"BEFUND_ID",
                 U"\\bBEF-\\d{4}-\\d{4,8}\\b|(?:Befund[\\-\\s]?(?:Nummer|Nr|ID)" + LS +
                     U"|\\bBefund[\\s:]+(?=\\d{4}-[A-Za-z]-\\d))(" + prefixed_number +
                     U"(?:\\d{3,10}|\\d{2}(?=-\\d{3}))(?:[\\-/][A-Za-z0-9]{1,10}){0,3})(?![.:/,]?\\d)",
                 RE_IGNORECASE});
  out.push_back({"ARZTNUMMER",
                 U"(?:LANR|Arztnummer|Arzt[\\-\\s]?Nr|Betriebsst(?:ä|a)ttennr|" + NPL + U"BSNR)" + LS +
                     U"(\\d{7,9})",
                 RE_IGNORECASE});
  out.push_back({"PZN", UR"~(PZN[\s:.\-]*(\d{7,8}))~", RE_IGNORECASE});
  out.push_back({"IK_NUMMER", UR"~((?:IK|Institutionskennzeichen)[\s:.\-]+(\d{9}))~", RE_IGNORECASE});
  // A hospital writes the case number also after "Fall" alone ("Fall
  // 7044182", capitalised, before a run of five digits or more), after
  // "Fall-ID", "Fallzahl" and after the Austrian "Aufnahmezahl".
  out.push_back({"FALLNUMMER",
                 U"(?:Fallnummer\\.?|Fallzahl|Fall[\\-\\s]?Nr\\.?|Fall-ID|Aufnahme[\\-\\s]?(?:Nummer|Nr)\\.?|Aufnahmezahl|"
                 U"Behandlungsfall|\\b(?-i:Fall)(?=[ \\t]+\\d{5,}(?!\\d*[.,/]\\d))|"
                 // a Spanish hospital's case: its episode, before a number
                 U"\\bEpisodio(?=[\\s:.]+(?:[A-Za-z]{1,4}[\\-/]?)?\\d))" + LS +
                     U"([^\\W_](?:[^\\W_]|[\\-/]){3,20})",
                 RE_IGNORECASE});
  out.push_back({"LABOR_NR",
                 U"(?:Labor(?:auftrag)?[\\-\\s]?(?:Nummer|Nr)\\.?|Auftragsnummer|Proben[\\-\\s]?(?:Nummer|Nr)\\.?|"
                 U"Einsendenummer|Einsendung" + code_ahead + U")" +
                     LS + U"(" + prefixed_number + U"\\d{4,12}(?:[\\-/][A-Za-z0-9]{1,10}){0,3})(?![.:/,]?\\d)",
                 RE_IGNORECASE});
  const std::u32string org_char = U"[" + NAME_UPPER() + NAME_LOWER() + U"ß0-9&.\\-]";
  const std::u32string org_value = U"([" + NAME_UPPER() + U"]" + org_char + U"*,?(?: [" + NAME_UPPER() + U"0-9&]" +
                                   org_char + U"*,?){0,5})";
  out.push_back({"ARBEITGEBER",
                 U"(?:Arbeitgeberfirma|Arbeitgeberin|Arbeitgeber|Beschaeftigungsbetrieb|Beschäftigungsbetrieb|AG-"
                 U"Betrieb)\\s*[:\\-]?[ \\t]*" +
                     org_value});
  // A law firm after the role it holds, also without a legal form:
  // "Prozessbevollmächtigte: Rechtsanwälte Brenner & Kollegen", "Kanzlei
  // Behr & Partner", "Solicitors for the Claimant: Harper Lowe". Counsel may
  // be one person: only a name with "&" counts after that label.
  out.push_back({"FIRMA_ROLE_CTX",
                 U"(?:(?:Prozess|Verfahrens)bevollm(?:ä|ae)chtigte[rn]?\\s*:\\s*(?:Rechtsanw(?:ä|ae)lte|"
                 U"Rechtsanwaltskanzlei|Kanzlei|Soziet(?:ä|ae)t)\\s+|\\b(?:Rechtsanwaltskanzlei|Anwaltskanzlei|Kanzlei|"
                 U"Soziet(?:ä|ae)t)[ \\t]+|\\b(?:Solicitors|Attorneys|Law\\s+firm)(?:\\s+for\\s+(?:the\\s+)?\\w+)?\\s*:[ \\t]*|"
                 U"\\bCounsel(?:\\s+for\\s+(?:the\\s+)?\\w+)?\\s*:[ \\t]*(?=[^\\n]*?\\s&\\s))" +
                     org_value});
  out.push_back({"UNFALLBETRIEB",
                 U"(?:Unfallbetrieb(?:es|s)?|Betrieb\\s+des\\s+Unfalls|Unfallunternehmen|UFB)\\s*[:\\-]?[ \\t]*" +
                     org_value});

  // Banking and securities.
  out.push_back({"BIC_CODE", UR"~(\b[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}(?:[A-Z0-9]{3})?\b)~"});
  out.push_back({"BIC_CODE_STRICT",
                 U"\\b[A-Z]{4}(?:AD|AE|AT|AU|BE|BG|BR|CA|CH|CN|CY|CZ|DE|DK|EE|ES|FI|FR|GB|GR|HR|HU|IE|IL|IN|IS|IT|JP|"
                 U"LI|LT|LU|LV|MC|MT|NL|NO|PL|PT|RO|RS|RU|SE|SG|SI|SK|SM|TR|UA|US|VA|ZA)[A-Z0-9]{2}(?:[A-Z0-9]{3})?"
                 U"\\b"});
  // The code after its label is one whole token written in one case, with a
  // country code in its 5th and 6th letters: a BIC is never the front of a
  // longer word, and a capitalised word after the label ("SWIFT\n\nZahlungen
  // in USD") is the next sentence.
  out.push_back(
      {"BIC_CODE_CTX",
       UR"~((?:BIC|SWIFT(?:[\-\s]?Code)?|Bank[\-\s]?Identifier)[\s:.\-]+((?-i:[A-Z]{4})~" + ISO_COUNTRY_CODE() +
           UR"~([A-Z0-9]{2}(?:[A-Z0-9]{3})?)|(?-i:(?=[a-z]{6})[a-z]{4}(?i:)~" + ISO_COUNTRY_CODE() +
           UR"~()[a-z0-9]{2}(?:[a-z0-9]{3})?))(?![\w\-]))~",
       RE_IGNORECASE});
  out.push_back({"GLAEUBIGER_ID", UR"~(\b[A-Z]{2}\d{2}[A-Z0-9]{3}\d{11}\b)~"});
  // A mandate's reference holds a digit: after "Mandatsreferenz wird ..."
  // a sentence goes on.
  out.push_back({"MANDATSREFERENZ",
                 U"(?:Mandatsreferenz|Mandats[\\-\\s]?(?:Nr|ID)\\.?)" + LS + U"((?=[^\\s,;)]*\\d)[^\\W_](?:[^\\W_]|[\\-/.+]){3,34})",
                 RE_IGNORECASE});
  out.push_back({"ISIN", UR"~(\b[A-Z]{2}[A-Z0-9]{9}\d\b)~"});
  out.push_back({"WKN", UR"~(WKN[\s:.\-]+([A-Za-z0-9]{6}))~", RE_IGNORECASE});
  // A British sort code is the bank code of a UK account ("sort code 40-11-62").
  out.push_back({"BLZ", UR"~((?:(?:BLZ|Bankleitzahl)[\s:.\-]+|\bSort[\s\-]?Code[\s:.]+)(\d{8}|\d{2}-\d{2}-\d{2}(?![\d\-])))~",
                 RE_IGNORECASE});
  // Also after English ("Account", "Acct", "acc"), French and Spanish
  // account labels; the number never ends inside a longer run of digits.
  out.push_back({"KONTONUMMER",
                 U"(?:Kto\\.?[\\-\\s]?Nr\\.?|Kontonummer|Konto[\\-\\s]?Nr\\.?|\\bAccount(?:\\s+(?:No\\.?|Number|#))?|"
                 U"\\bAcct\\.?(?:\\s+No\\.?)?|\\bacc\\b\\.?|\\ba/c(?![\\w/])|\\bN°\\s+de\\s+compte|\\bN[úu]mero\\s+de\\s+cuenta)" +
                     LS + U"(\\d{6,12})(?!\\d)",
                 RE_IGNORECASE});
  // A contract account names the customer's contract with a utility,
  // also in groups apart by single blanks ("Vertragskonto 2100 4418 7730").
  out.push_back({"VERTRAGSKONTO", U"(?:Vertragskonto(?:nummer)?|VK[\\-\\s]?Nr\\.?)" + LS + U"(\\d{6,14}(?![ ]\\d)|\\d{3,4}(?:[ ]\\d{2,4}){1,3})(?![\\w\\-/])(?![.,]\\d)",
                 RE_IGNORECASE});
  out.push_back({"PIN_TAN", UR"~(\b(?:PIN|TAN|Zugangscode|Startcode)[\s:.\-]+(\d{4,10})\b)~"});
  // A securities account's number after its label, also in groups apart
  // by single blanks ("Depot Nr. 7044 1183 02") and after the Turkish
  // "Depo Hesap No" ("3370-5582014").
  out.push_back({"DEPOTNR",
                 U"\\bDEP-\\d{4,8}(?:-\\d{2,4})?\\b|(?:Depot[\\-\\s]?(?:Nummer|Nr|ID|Konto(?:nummer|[\\-\\s]?Nr)?)|"
                 U"\\b(?:Depo|Yat(?:ı|i)r(?:ı|i)m)[ ]+Hesap[ ]+(?:No|Numaras(?:ı|i)))" + LS +
                     U"(\\d{4,12}(?:-\\d{4,10})?(?![ ]\\d)|\\d{3,4}(?:[ ]\\d{2,4}){1,3})(?![\\w\\-/])(?![.,]\\d)",
                 RE_IGNORECASE});
  // A customer, tenant, member or subscriber number after its label, also
  // with a letter prefix and further groups ("Mieternummer M-4711-03",
  // "Kunden-Nr. KD-2024-00817"), taken whole; a bare run of digits as
  // before. The user of a heating bill, the buyer of a flat and the
  // household of a chimney sweep's book are customers too ("Nutzer-Nr.
  // 0217-044", "Käufer-Nr. KW-B12", "Kehrbuch-Nr. 1127"). Digits in groups
  // of three or four apart by single blanks are one number ("Kunden-Nr.
  // 502 118"). A purpose line of a transfer abbreviates the label to "Kd"
  // ("RE 2025-118 … Kd 4410"); a member's label to "Mitgl.-Nr.".
  out.push_back({"KUNDENNR",
                 U"\\bKD-?\\d{6,12}\\b|(?:(?:Kunden|\\bKd\\.?|Mieter|Mitglieds|\\bMitgl\\.|Abonnenten|Abo|Teilnehmer|Nutzer|K(?:ä|ae)ufer|Kehrbuch)[\\-\\s]?(?:Nummer|Nr|ID)|"
                 U"(?-i:\\bKd)(?=[ ]\\d{4,10}(?![\\w\\-/])(?![.,:]\\d)))" +
                     LS + UR"~(((?:[A-Za-z]{1,5}[\-/])?(?:\d{3,}|\d{2}(?=[\-/]\d{3}))(?:[\-/][A-Za-z0-9]+){0,3}(?![\w\-/])(?![.:,]\d)(?![ \t]\d)|)~"
                     UR"~(\d{2,4}(?:[ ]\d{3,4}){1,3}(?![\w\-/])(?![.:,]\d)(?![ \t]?\d)|(?-i:[A-Z]{1,5}-[A-Z]{1,2}\d{2,6})(?![\w\-/])|\d{4,12}))~",
                 RE_IGNORECASE});
  out.push_back({"KREDITNR",
                 U"\\bKR-\\d{4}-\\d{4,8}\\b|Kredit[\\-\\s]?(?:Nummer|Nr|ID|Vertrag)" + LS + U"(\\d{4,12})",
                 RE_IGNORECASE});

  // Invoices and accounting.
  // The label also in English, French and Spanish (Invoice No., Facture
  // n°, Factura n.º): invoices of foreign firms carry the same numbers.
  out.push_back({"RECHNUNGSNR",
                 U"\\b(?:RE|RG|RN)[\\-/\\s]?\\d{4}[\\-/]\\d{1,6}\\b|\\bR[EGN]?-?\\d{6,12}\\b|(?:Rechnungs?[\\-\\s]?(?:"
                 U"Nummer|Nr)\\.?|\\bInvoice(?:[\\-\\s]?(?:Number|No|Nr)\\.?|(?=\\s?[#:]))|\\bInv\\.?[\\-\\s]?No\\.?|"
                 U"\\bFacture(?:\\s?n[°o]\\.?|(?=\\s?:))|\\bFactura(?:\\s?n\\.?[º°o]\\.?|(?=\\s?:))|\\bRechnung" + code_ahead +
                     U")[\\s:.#]+"
                     UR"~(([A-Za-z]{0,3}-?\d{5,12}|[A-Za-z]{0,3}[\-/\s]?\d{2,4}(?:[\-/]\d{1,6})?|(?-i:[A-Z]{2,10}(?![a-z])))(?!\d))~",
                 RE_IGNORECASE});
  // A voucher's number of two digits alone ("Beleg Nr. 87") is a running
  // number of a small book, read by no one outside it.
  out.push_back({"DATEV_BELEG",
                 U"\\bBU[\\s\\-]\\d{3,8}\\b|(?:Beleg[\\-\\s]?(?:Nummer|Nr)\\.?|Belegnummer|Buchungs[\\-\\s]?(?:"
                 U"Nummer|Nr)\\.?)" +
                     LS + U"((?=\\d{3}|\\d{2}[\\-/]\\d)\\d{2,4}[\\-/]?\\d{0,6})",
                 RE_IGNORECASE});
  out.push_back(
      {"BWA_KONTO",
       U"(?:(?:Kontonummer|\\b(?:Debitoren|Debitor|Kreditoren|Kreditor)[\\-\\s]?(?:nummer|Nr\\.?)|\\b(?:Debi|Kredi)[\\-"
       U"\\s]?Nr\\.?)" +
           LS +
           U"|(?:Sachkonto|Konto|SKR0?[34]?|\\b(?:Debitoren|Debitor|Kreditoren|Kreditor)(?:[\\-\\s]?konto)?|\\b(?:"
           U"Personenkonto|Debi|Kredi))[ \\t:.]+)(\\d{4,5})\\b",
       RE_IGNORECASE});
  const std::u32string not_amount = UR"~((?![ \t]*(?:€|(?:EUR|Euro)\b)))~";
  out.push_back({"DATEV_BERATERNR",
                 U"(?:(?:Beraternummer\\.?|Berater[\\-\\s]?Nr\\.?|Bnr\\.?)" + LS + U"|" + NPL +
                     U"Berater[ \\t:.]+)(\\d{4,7})" + not_more_number + not_amount,
                 RE_IGNORECASE});
  out.push_back({"DATEV_MANDANTENNR",
                 U"(?:(?:Mandantennummer\\.?|Mandanten[\\-\\s]?Nr\\.?|Mdt\\.?[\\-\\s]?Nr\\.?)" + LS + U"|" + NPL +
                     U"Mandant[ \\t:.]+)(\\d{1,5})" + not_more_number + not_amount,
                 RE_IGNORECASE});
  out.push_back({"DATEV_BERATER_MANDANT_PAIR", UR"~((?<![\d/])(\d{4,7})/(\d{1,5})(?![\d/]))~"});
  out.push_back({"DATEV_PAIR_CONTEXT", U"Berater|Mandant|Kennung|DATEV", RE_IGNORECASE});
  out.push_back({"BETRIEBSNUMMER",
                 U"(?:Betriebsnummer|Betriebs[\\-\\s]?Nr\\.?|BBNR)(?:" + BLANKS + U"(?:des|der)" + BLANKS +
                     U"(?:Arbeitgebers|Arbeitgeberin|Betriebes|Betriebs|Unternehmens|Firma))?" + LS + U"(\\d{8})",
                 RE_IGNORECASE});

  // Human resources and business processes.
  const std::u32string pers_singular =
      U"(?:Personalnummer|Personal[\\-\\s]?Nr\\.?|Pers\\.?[\\-\\s]?Nr\\.?|PersNr\\.?|PNr\\.?)";
  const std::u32string pers_plural =
      U"(?:Personalnummern|Personal[\\-\\s]?Nrn\\.?|Pers\\.?[\\-\\s]?Nrn\\.?|PersNrn\\.?|PNrn\\.?)";
  // The number may carry a letter prefix ("BHP-10442", "P-44817") and may
  // follow "ist" or "lautet" ("Meine Personalnummer ist 2207").
  out.push_back({"PERSONALNUMMER", NPL + pers_singular + U"(?:\\s+(?:ist|lautet))?" + LS +
                                       U"((?:[A-Za-z]{1,5}-)?\\d{1,10})" + not_more_number,
                 RE_IGNORECASE});
  const std::u32string list_sep = U"(?:" + BLANK + U"*[,/;&]" + BLANK + U"*|" + BLANKS + U"(?:und|sowie|oder)" +
                                  BLANKS + U")";
  out.push_back({"PERSONALNUMMER_LIST",
                 NPL + U"(?P<mark>" + pers_plural + U"|" + pers_singular + U")" + LS + U"(?P<list>\\d{1,10}(?:" +
                     list_sep + U"\\d{1,10}(?!\\d)(?![.:]\\d)){1,9})(?!\\d)(?![.:]\\d)",
                 RE_IGNORECASE});
  const std::u32string process_value =
      UR"~(((?:[A-Za-z]{1,5}[\-/])?\d{3,}(?:[\-/][A-Za-z0-9]+){0,3})(?!\d)(?![.:/,]\d))~";
  // A trade's orders, complaints and fault reports are numbered alike
  // ("Auftrag Nr. EC-7719", "Reparaturauftrag A-2024-11573", "Beanstandung
  // Nr. WE-R-2025-0073", "Störungsmeldung Nr. ST-25-004219"); such a number
  // may carry two letter parts or begin with the year's two digits.
  const std::u32string trade_value =
      UR"~(((?:[A-Za-z]{1,5}[\-/]){0,2}(?:\d{3,}|\d{2}(?=[\-/][A-Za-z0-9]))(?:[\-/][A-Za-z0-9]+){0,3})(?!\d)(?![.:/,]\d))~";
  const std::u32string trade_order = U"(?:Reparatur|Service|Arbeits|Werkstatt|Wartungs)?auftrag";
  const std::u32string trade_report = U"(?:Beanstandung|Reklamation|St(?:ö|oe)rungsmeldung)";
  out.push_back({"VORGANGSNR",
                 U"(?:" + NPL + U"(?:(?:Angebots|Auftrags|Vertrags|Bestell|Ticket|Vorgangs|Lieferschein|Sendungs)(?:nummer|[\\-\\s]?Nr\\.?)|"
                     U"(?:Lieferschein|Bestellung|Sendung)" + code_ahead + U")" + LS +
                     U"(?=(?:[A-Za-z]{1,5}[\\-/])?\\d{3})|" + NPL + U"(?:(?:" + trade_order + U"|" + trade_report +
                     U")[\\-\\s]Nr\\.?|(?:Beanstandungs|Reklamations|St(?:ö|oe)rungs|Rezeptur)(?:nummer|[\\-\\s]?Nr\\.?)|(?:" +
                     trade_order + U"|" + trade_report + U")" + code_ahead + U")" + LS + U")" +
                     U"(?!(?:19|20)\\d\\d[\\-/](?:19|20)?\\d\\d(?![\\d/\\-]))" + trade_value,
                 RE_IGNORECASE});
  out.push_back({"BEWERBERNR",
                 NPL + U"(?:(?:Bewerber|Kandidaten)(?:nummer|[\\-\\s]?Nr\\.?)|Bewerbung[\\-\\s]+Nr\\.?)" + LS +
                     process_value,
                 RE_IGNORECASE});
  // Local clubs and associations named without a legal form or with
  // "e.V.": a German club's letters before its name, year and team
  // ("TSV 1871 Gersthofen II"), a German club word before its name
  // ("Turnverein Wiedikon", "Förderverein der … e.V.", "Kleingärtnerverein
  // „Am Mühlgraben“ e.V."), an English name before "Club", "Society",
  // "Association" ("Wyebank Rowing Club"). The handler (firma_club_de_en) keeps
  // those with a name of their own.
  {
    const std::u32string up = U"[" + NAME_UPPER() + U"]";
    const std::u32string low = U"[" + NAME_LOWER() + U"]";
    const std::u32string word = up + low + U"+(?:-" + up + U"?" + low + U"+)*(?![\\w\\-])";
    const std::u32string year = U"(?:18|19|20)\\d\\d";
    const std::u32string ev = U"e\\.[ ]?V\\.";
    const std::u32string de_abbreviation =
        U"(?P<deab>(?:1\\.[ ])?(?P<deabbr>TSV|TuS|SpVgg|SpVg|DJK|TTC|TTV|VfB|VfL|VfR|MTV|TSG|SSV|FSV|ESV|PSV|TSC|BSC|"
        U"SuS|TuRa|ASV|KSV|RSV|SC|FC|SV|SG|TG|TV|RC|TC|HC|FV)(?:[ ](?P<dey1>" + year + U"))?(?P<denames>(?:[ ]" + word +
        U"){1,3})(?:[ ](?P<dey2>" + year + U"|\\d\\d)(?![\\d:/]|[.,]\\d))?(?:[ ](?P<deteam>II|III|IV)(?![\\w.]))?(?:[ ](?P<deev>" +
        ev + U"))?)";
    const std::u32string de_club_word =
        U"(?P<dew>(?P<decw>WEG|Eigentümergemeinschaft|" + up + low +
        U"*(?:verein|club|klub|freunde|eigentümergemeinschaft))(?P<derest>(?:[ ](?:" + word +
        U"|„[^“”\"\\n]{1,40}[“”\"]|\"[^\"\\n]{1,40}\"|»[^«\\n]{1,40}«|«[^»\\n]{1,40}»|" + year +
        U"|(?:der|des|den|am|an|im|in|zu|zum|zur|vom|von|für|und)(?=[ ]))){1,7})(?:[ ](?P<deev2>" + ev + U"))?)";
    const std::u32string en_word = U"(?:[A-Z][a-z]+(?:-[A-Z][a-z]+)*(?:['’]s?)?|[A-Z]{2,12}(?:['’]S?)?)(?![\\w\\-])";
    const std::u32string en_club =
        U"(?P<en>(?:" + en_word + U"[ ]){1,5}(?P<enhead>Club|Society|Association|Harriers(?:[ ]AC)?|GAA|RFC|PTA|PTO|"
        U"Food[ ]Bank|Choir|CLUB|SOCIETY|ASSOCIATION|HARRIERS(?:[ ]AC)?)(?![\\w\\-'’]))";
    out.push_back({"FIRMA_CLUB_DE_EN", U"(?<![\\w&'’\\-])(?:" + de_abbreviation + U"|" + de_club_word + U"|" + en_club + U")"});
  }
  // A shop or a trade named by its trade noun and its owner ("Sport
  // Ammann", "Bäckerei Zirngibl", "Zimmerei Karsten Ahlborn"); the handler
  // (firma_shop_de) keeps those whose owner word is a name.
  {
    const std::u32string up = U"[" + NAME_UPPER() + U"]";
    const std::u32string low = U"[" + NAME_LOWER() + U"]";
    const std::u32string word = up + low + U"+(?:-" + up + low + U"+)?(?![\\w\\-])";
    out.push_back({"FIRMA_SHOP_DE",
                   U"(?<![\\w&'’\\-])(?P<shop>(?:Sport|Velo|Optik|Blumen|Elektro|Bäckerei|Metzgerei|Fleischerei|Konditorei|"
                   U"Malerei|Schreinerei|Tischlerei|Sanitär|Garage|Drogerie|Papeterie|Gärtnerei|Zweirad|Schuhhaus|Modehaus|"
                   U"Buchhandlung|Dachdeckerei|Zimmerei|Spenglerei|Schlosserei|Fahrschule|Tanzschule|Musikhaus|Fliesen|"
                   U"Bestattungen|Steinmetz|Hofladen|Weingut|Getränke)[ ](?P<shopowner>" + word + U")(?:[ ](?P<shopowner2>" +
                   word + U"))?)"});
  }
}

}  // namespace kestravane::engine::patterns::detail
