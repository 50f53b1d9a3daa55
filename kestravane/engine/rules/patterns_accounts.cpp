// A household's numbers with its contract partners after their labels, in
// German, English, French, Spanish and Turkish: a contract's number (whose
// kind, a policy, a loan or a customer's contract, the handler reads in the
// lines around it: detect/references/contract_numbers), a card's or an
// account's last four digits after "ending", a masked card number, a
// service account's number (council tax, water, energy) and a meter's
// number.
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns::detail {

void add_account_patterns(std::vector<PatternSource>& out) {
  const std::u32string low = U"[" + NAME_LOWER() + U"]";
  const std::u32string letter = U"[" + NAME_UPPER() + NAME_LOWER() + U"]";
  // The number word after a label ("Nr.", "n°", "no.", "#", "numaralı").
  const std::u32string no_word =
      UR"~((?:Nr\.?|Nummer|No\.?|N[°º]\.?|n\.[ ]?[°º]\.?|n[°º]\.?|núm\.?|number|num(?:é|e)ro|n(?:ú|u)mero|numaras[ıi]|#))~";
  // A contract's word in the five languages; a loan's or a credit's word
  // before further words that end in a number word ("crédit auto Cofidis
  // n° ...", "prêt personnel n° ...").
  const std::u32string contract =
      UR"~((?P<contract>(?:Darlehens|Kredit|Leasing|Miet|Strom|Gas|Mobilfunk|Handy|Internet)?[Vv]ertrag(?:s(?:nummer|-?nr\.?))?|)~"
      UR"~((?i:contract|agreement)|(?i:contrat)(?:[ ]+(?:de[ ]+)?(?i:cr(?:é|e)dit|pr(?:ê|e)t|location|bail|fourniture|abonnement))?|)~"
      UR"~((?i:n[°º]\.?|num(?:é|e)ro)[ ]*de[ ]+contrat(?:[ ]+de[ ]+(?i:cr(?:é|e)dit|pr(?:ê|e)t))?|)~"
      UR"~((?i:contrato)(?:[ ]+de[ ]+(?i:pr(?:é|e)stamo|financiaci(?:ó|o)n|cr(?:é|e)dito))?|)~"
      UR"~((?i:sözleşme|sozlesme)(?=[ ]+(?i:no\b|numaras)))(?!\w))~";
  const std::u32string credit =
      U"(?P<credit>(?i:cr(?:é|e)dit|pr(?:ê|e)t))(?:[ ]+(?-i:" + letter + U"[" + NAME_LOWER() + U"\\-]*|[A-Z]{2,6})){1,3}(?=[ ]+(?i:n[°º]))";
  // One capitalised word or code of capitals between the contract's word
  // and its number word ("Contrat MRH n° ...", "Vertrag Strom Nr. ...").
  const std::u32string fill = U"(?:[ ]+(?-i:[A-Z]{2,5}|" + letter + low + U"+)(?=[ ]+" + no_word + U"))?";
  const std::u32string sep = U"(?i:(?:[ \\t]*(?:[:#(]|" + no_word + U"(?![" + NAME_LOWER() + U"A-Z])))*)[ \\t]*";
  // The value: a prefix of capitals, then digits (with capitals) in parts
  // joined by "-" or "/", further groups of digits apart by single blanks,
  // and at the end of the line or cell one or two key characters ("HAB
  // 0047 213 9 X", "40 218 773 5", "V-2021-558104", "2019-MRH-558 431").
  // Never a date, a year or an amount.
  const std::u32string value =
      UR"~((?P<ref>(?!\d{1,2}[./]\d{1,2}(?:[./]\d{2,4})?(?!\d))(?!(?:19|20)\d{2}(?![\w\-/]|[ ]\d)))~"
      UR"~((?!(?:19|20)\d{2}[\-/](?:19|20)?\d{2}(?![\w\-/]))(?!\d{4}-\d{2}-\d{2}(?!\d)))~"
      UR"~((?-i:(?:[A-Z]{1,5}[\-/ ])?\d[\dA-Z]*(?:[\-/][A-Z0-9]+){0,4}(?:[ ]\d{2,6}){0,4}))~"
      UR"~((?:(?-i:[ ][0-9A-Z]){1,2}(?=[ \t]*(?:\n|\Z|[,;)])|\t|[ ]{2,}|[ ][\-–])|(?![ ]\d)))~"
      UR"~((?![\w\-/])(?![.,:]\d)(?![ \t]*(?:€|EUR|CHF|£|\$|TL|%|Euro|Monat|month|mois|mes|ay\b))))~";
  out.push_back({"CONTRACT_NUMBER_LABELED",
                 U"(?<![\\w\\-])(?:" + contract + fill + U"|" + credit + U")" + sep + value});

  // A table of creditors: its header line, with a tab, names the creditor
  // ("Creditor", "Créancier", "Acreedor", "Gläubiger", "Alacaklı"), and the
  // lines with tabs under it are its rows (the handler reads the column of
  // accounts or references: detect/references/creditor_tables).
  out.push_back({"CREDITOR_TABLE",
                 UR"~((?<![^\n])(?=[^\n]*\t)[^\n]*?(?i:creditor|cr(?:é|e)ancier|acreedor|gl(?:ä|a)ubiger|alacakl(?:ı|i))[^\n]*(?:\n[^\n]*\t[^\n]*)+)~"});

  // A club's table of its members: a line aligned in columns (a tab or two
  // blanks) with a cell that begins with a number's or a member's word
  // ("Mem No", "No.", "N° adh.", "Mitgl.-Nr.", "Réf."), and the aligned
  // lines under it (the handler reads the header's cells and the column of
  // the members' numbers: detect/references/member_tables).
  out.push_back({"MEMBER_TABLE",
                 UR"~((?<![^\n])(?=[^\n]*(?:\t|[ ]{2}))(?=[^\n]*?(?<![^\t \n]))~"
                 UR"~((?i:no|nr|n[°º]|r(?:é|e)f|mem(?:ber)?|mitgl(?:ieds\w*)?|(?:ü|Ü)ye|soci[oa])(?![a-z])))~"
                 UR"~([^\n]*(?:\n[^\n]*(?:\t|[ ]{2})[^\n]*)+)~"});

  // The last four digits of a card or an account after "ending" or a mask
  // ("Card ending: 7309", "checking ...4471") and a card number masked
  // between its first and last digits are what a bank itself prints for
  // anyone to see; they are read nowhere (a creditors' table above takes
  // its rows' numbers whatever their form).
  // A service's account with a household (council tax, water, energy, a
  // phone, a subscription) is a customer's number, no bank account:
  // "Council Tax account no. 60013748", "Water/sewer account
  // 3107-22948-001", "sub no. 00471928".
  out.push_back({"SERVICE_ACCOUNT_LABELED",
                 UR"~((?<![\w\-])(?i:(?:council[ ]+tax|water(?:/sewer)?|sewer|gas|electric(?:ity)?|energy|utilit(?:y|ies)|broadband|)~"
                 UR"~(mobile|phone|internet|cable|catalogue|store[ ]+card)[ ]+account(?:[ ]+(?:no\.?|number|#|ref(?:erence)?\.?))?|)~"
                 UR"~(sub(?:scription|scriber)?[ ]+(?:no\.?|number|#))[ \t]*[:#]?[ \t]*)~"
                 UR"~(((?-i:[A-Z]{1,4}-)?\d{5,14}|\d{2,6}(?:-\d{2,8}){1,3})(?![\w\-/])(?![.,]\d))~"});
  // Any other account whose number is a code no bank account is: digit
  // groups joined by hyphens with a suffix ("account no. 4410-22871-003");
  // never after a bank's word ("checking account no. ...").
  out.push_back({"ACCOUNT_CODE_LABELED",
                 UR"~((?<![\w\-])(?<!(?i:checking) )(?<!(?i:savings) )(?<!(?i:current) )(?<!(?i:deposit) )(?<!(?i:bank) )(?<!(?i:joint) )(?<!(?i:escrow) ))~"
                 UR"~((?i:account|acct\.?)(?:[ ]+(?i:no\.?|number|#))?[ \t]*[:#]?[ \t]*)~"
                 UR"~((\d{3,6}-\d{3,8}-\d{2,4})(?![\w\-/])(?![.,]\d))~"});
  // A meter's number after its German label ("Zähler-Nr. 1APA0071348822",
  // "Zählernummer 1ESY1160448713", "Gaszähler 7GMT0012284", "Zähler 84 112
  // 907"): the device's code of a digit, the maker's three letters and its
  // digits, or six digits or more, also in groups; never a reading with its
  // unit.
  // A Belgian structured payment reference, framed by "+++" or "***"
  // ("+++302/1187/60493+++"): twelve digits in groups of three, four and
  // five (detect/references/payment_refs).
  out.push_back({"STRUCTURED_COMMUNICATION",
                 UR"~((?<![\w+*])(?:\+{3}[ ]?\d{3}/\d{4}/\d{5}[ ]?\+{3}|\*{3}[ ]?\d{3}/\d{4}/\d{5}[ ]?\*{3})(?![\w+*]))~"});
  // A SEPA creditor identifier: country, two check digits, a business code
  // of three characters and the national identifier ("DE65ZZZ00000593118",
  // "FR27ZZZ418273", "ES94000B48213907"), with the business code "ZZZ" or
  // after a creditor's label in the five languages. The handler checks the
  // check digits over country and national identifier and leaves a valid
  // IBAN of its country's length to the IBAN rows.
  const std::u32string creditor_id = UR"~((?P<cid>[A-Z]{2}\d{2}[A-Z0-9]{3}[A-Z0-9]{4,28})(?![\w\-/]))~";
  out.push_back({"CREDITOR_ID",
                 UR"~((?<![\w\-])(?:(?=[A-Z]{2}\d{2}ZZZ)|)~"
                 UR"~((?i:gl(?:ä|a)ubiger(?:-?id(?:entifikationsnummer)?|[ ]+id)|creditor[ ]+(?:id(?:entifier)?|identification)|)~"
                 UR"~(identifiant[ ]+(?:du[ ]+)?cr(?:é|e)ancier(?:[ ]+SEPA)?|(?-i:ICS)|)~"
                 UR"~(identificador[ ]+(?:del[ ]+)?acreedor|alacakl[ıi][ ]+(?:kimlik[ ]+)?(?:no|numaras[ıi]))(?:[ \t]*[:.(#])?[ \t]*))~" +
                     creditor_id});
  // A SEPA mandate's reference after its label ("Mandatsreferenz: ...",
  // "Mandatsref. ...", "SEPA-Mandat TVB-3318-02", "mandat SEPA ...",
  // "référence unique du mandat (RUM)",
  // "Referencia de la orden de domiciliación: ...", "mandate reference"),
  // or after "Reference" inside a direct debit instruction (the handler
  // reads the instruction's title before it). Words may stand between the
  // label and a colon ("Mandatsreferenz wird aus der Mitgliedsnummer gebildet:
  // SV-KL-00418"). The value is a code with three digits or more.
  out.push_back({"MANDATE_REFERENCE_LABELED",
                 UR"~((?<![\w\-])(?:(?i:(?:SEPA-?(?:Lastschrift-?)?)?Mandat(?:s-?(?:referenz|ref\.?|nummer|nr\.?|id))|SEPA-(?:Lastschrift)?mandat|)~"
                 UR"~(Lastschriftmandat|mandate[ ]+(?:ref(?:erence)?\.?|no\.?|number|id)|(?:direct[ ]+debit|DD)[ ]+(?:mandate|reference|ref\.?)|)~"
                 UR"~(r(?:é|e)f(?:é|e)rence[ ]+(?:unique[ ]+)?(?:du[ ]+|de[ ]+)?mandat|mandat(?:[ ]+SEPA)?[ ]+n[°º]|mandat[ ]+SEPA|)~"
                 UR"~(referencia[ ]+(?:de[ ]+la[ ]+orden[ ]+de[ ]+domiciliaci(?:ó|o)n|del[ ]+mandato)|ref(?:\.|erencia)?[ ]+(?:del[ ]+)?mandato|mandato[ ]+SEPA|)~"
                 UR"~(talimat[ ]+(?:no|numaras[ıi]|referans[ıi]))|(?-i:RUM)|(?P<ddref>(?-i:Reference))))~"
                 UR"~((?P<fill>(?:[ \t]+[\w\-]{1,24}){1,5}?(?=[ \t]*:))?(?:[ \t]*(?:[:#(]|(?i:n[°º]\.?|nr\.?|no\.?)(?!\w)))*[ \t]*)~"
                 UR"~((?P<ref>(?=(?:[A-Z\-/.]*\d){3})(?!\d{1,2}[./\-]\d{1,2}[./\-]\d{2,4}(?!\w))[A-Z0-9](?:[A-Z0-9]|[\-/.](?=[A-Z0-9])){3,34})(?![\w\-/])(?![.,]\d))~"});
  // A member's number after its label: a club's or an association's
  // register of its members ("Mitgliedsnr. 3305", "N° de licence 2277
  // 0813", "nº de socio 0733", "Üye No 3391", "membership no. KR-0912",
  // "adhérent n° 0552", "hermanos nº 3.118"; a key letter at the end of the
  // line: "N° d'adhérent : 5520931 B"), and an owner's account with
  // the owners' association ("compte copropriétaire n° ..."). A member of
  // a mutual or an insurer ("n° adhérent" beside a "mutuelle") is its
  // insured person (the handler reads the lines around it and the text:
  // VERSNR), any other a customer of the club (KUNDNR).
  out.push_back({"MEMBER_NUMBER_LABELED",
                 UR"~((?<![\w\-])(?:(?i:Mitglied(?:s-?(?:nummer|nr\.?)|[ ]+(?:Nr\.?|Nummer))|Mitgl\.?-?Nr\.?|)~"
                 UR"~(member(?:ship)?[ ]+(?:no\.?|number|#|ID)|membership[ ]+ref(?:erence)?|)~"
                 UR"~(n[°º][ ]*(?:d['’][ ]?|de[ ]+)?(?:adh(?:é|e)rent(?:e)?|adh\.|licence|licenci(?:é|e)e?|membre|soci(?:é|e)taire)|)~"
                 UR"~((?:adh(?:é|e)rent(?:e)?|licence|licenci(?:é|e)e?|membre)[ ]+n[°º]\.?|)~"
                 UR"~(n(?:[ºo°]\.?|(?:ú|u)m(?:ero|\.)?)[ ]*(?:de[ ]+)?(?:socio|socia|hermano|hermana|licencia|federado)|)~"
                 UR"~((?:socio|socia|hermanos?|hermanas?|licencia)[ ]+n(?:[ºo°]\.?|(?:ú|u)m(?:ero|\.)?)|)~"
                 UR"~((?-i:Ü|ü)ye[ ]+(?:No|no|Numaras[ıi]|numaras[ıi]|Sicil[ ]+No)|)~"
                 // an owner's account with the owners' association or its
                 // manager ("compte copropriétaire", "cari hesap no")
                 UR"~(compte[ ]+(?:copropri(?:é|e)taire|adh(?:é|e)rent|membre)|cari[ ]+hesap[ ]+(?:no|numaras[ıi])|)~"
                 // a federation's registration number of its member ("URN",
                 // never a school's), with an aside ("(if known)")
                 UR"~((?<!school[ ])(?<!academy[ ])(?-i:URN)(?:[ ]+\((?:if[ ]+known|if[ ]+any)\))?)(?!\w)|)~"
                 // a number word in brackets after a name ("Aled Pryce (no.
                 // 2207)"); the handler takes it on a line about a membership
                 UR"~((?P<bracket>(?<=\w[ ])\((?=(?i:no\.|nr\.|n[°º])[ ]?\d{3,6}\)))))~"
                 UR"~((?:[ \t]*(?:[:#(]|(?i:n[°º]\.?|nr\.?|no\.?)(?!\w)))*[ \t]*)~"
                 UR"~((?P<ref>(?=(?:[A-Z\-.]*\d){3})(?:[A-Z]{1,4}-)?(?:[A-Z]\d{1,3}-)?\d(?:\d|\.(?=\d{3}(?!\d))){2,11}(?:-[A-Z0-9]{1,6})?)~"
                 UR"~((?:[ ]\d{2,6}){0,3}(?:[ ]?[A-Z](?=[ \t]*(?:\n|\Z|[,;)])|[ \t]{2,}))?)(?![\w\-/])(?![.,:]\d)(?![ ]\d))~"
                 UR"~((?![ \t]*(?:€|EUR|CHF|£|\$|TL|%|Euro)))~"
                 // further members' numbers of a list after "and", or after a
                 // comma with their number word ("nº 3.118 y nº 3.402"); never
                 // a year
                 UR"~((?P<more>(?:(?:[ ]*,[ ]*(?i:n[°º]\.?|nr\.?|no\.?)[ ]*|)~"
                 UR"~([ ]+(?i:y|e|et|and|und|ve|ile)[ ]+(?:(?i:n[°º]\.?|nr\.?|no\.?)[ ]*)?)(?!(?:19|20)\d{2}(?![\d.])))~"
                 UR"~((?:[A-Z]{1,4}-)?\d(?:\d|\.(?=\d{3}(?!\d))){2,11}(?![\w\-/])(?![.,:]\d)(?![ \t]*(?:€|EUR|CHF|£|\$|TL|%|Euro))){0,6}))~"});
  out.push_back({"METER_NUMBER_LABELED",
                 UR"~((?<![\-])(?i:z(?:ä|ae)hler)(?:[\-]?(?i:nummer|nr\.?))?[ \t]*[:.]?[ \t]*)~"
                 UR"~((\d[A-Z]{3}\d{6,11}|\d{6,14}|\d{2,4}(?:[ ]\d{3}){1,3})(?![\w\-/])(?![.,:']\d)(?![ \t]*(?:kWh|m³|m3|€|EUR|Euro)))~"});
}

}  // namespace kestravane::engine::patterns::detail
