// Court file numbers, European court case numbers, citations of published
// decisions, and the numbers of registers and files that legal work meets.
#include "kestravane/core/regex.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns::detail {

using core::RE_IGNORECASE;

const std::u32string& ROMAN_SENATE() {
  static const std::u32string s = U"(?:XVII|XVI|XIV|XIII|XII|XV|XI|VIII|VII|VI|IX|IV|III|II|X|V|I)[a-z]?";
  return s;
}

const std::u32string& REGISTER_SIGNS() {
  static const std::u32string s =
      alt({U"BvR", U"BvL", U"BvQ", U"BvE", U"BvF", U"BvB", U"BvH", U"BvG", U"Ca",  U"Ga",   U"Sa",   U"Ta",
           U"Ha",  U"BVGa", U"Js", U"Ds",  U"Ls",  U"Ns",  U"Cs",  U"Ss",  U"Ws",  U"Qs",   U"Gs",   U"Bs",
           U"Ks",  U"KLs", U"VRs", U"Zs",  U"StVK", U"Owi", U"OWi", U"StR", U"StB", U"StE", U"AnwZ", U"AnwSt",
           U"NotZ", U"RiZ", U"Kart", U"EnVR", U"EnZR", U"EnZB", U"UJs"});
  return s;
}

void add_legal_patterns(std::vector<PatternSource>& out) {
  const std::u32string courts_short =
      U"(?:LG|OLG|AG|BGH|BVerfG|VG|OVG|BVerwG|FG|BFH|ArbG|LAG|BAG|SG|LSG|BSG)";
  const std::u32string courts_ext =
      U"(?:BayObLG|BVerfG|BVerwG|BPatG|OLG|OVG|VGH|ArbG|LAG|BAG|BSG|LSG|BFH|BGH|LG|AG|VG|FG|SG|KG)";
  // A prosecutor's department may have four digits ("3302 UJs 118/25").
  const std::u32string middle = U"(?:\\d{1,3}[abc]?\\s+" + REGISTER_SIGNS() + U"|\\d{4}\\s+U?Js|\\d{1,3}[abc]\\s+[A-Z]{1,3}|" +
                                ROMAN_SENATE() + U"\\s+(?:[A-Z]{1,3}|" + REGISTER_SIGNS() + U"))";
  // The court's own register may stand before the prosecutor's file number
  // it took over ("41 Cs 593 Js 21874/24", "412 Ds 318 Js 22081/24", a
  // penal order's "Cs 593 Js 21874/24" without the department): one file
  // number.
  const std::u32string court_over_prosecutor =
      U"(?:(?:\\d{1,4}\\s+)?(?:Cs|Ds|Ls|KLs|Ks|Ns|Gs|Bs|Qs|Ws|Ss|OWi|Owi)\\s+(?=\\d{1,4}\\s+U?Js\\s))?";
  // An Austrian court's check letter may follow the year after a blank at
  // the end of the line that heads the paper ("2 A 144/24 t").
  const std::u32string tail = UR"~(\s+\d{1,5}\s*/\s*\d{2,4}\b(?:[ \t][a-z](?=[ \t]*(?:\n|\Z)))?)~";

  // A chamber number may carry the court's prefix ("2-04 O 215/22", Frankfurt).
  const std::u32string chamber = U"(?:\\d{1,2}-)?\\d{1,3}";
  out.push_back({"COURT_AZ", U"\\b" + courts_short + U"\\s+" + chamber + U"\\s+[A-Z]{1,3}" + tail});
  // Also a US federal case number ("2:24-cv-01187", with judge's initials).
  // A social court writes its letter before the chamber ("S 7 U 218/23",
  // "L 3 U 118/22").
  out.push_back({"SIMPLE_AZ", U"\\b(?:[A-Z][ \\t]+(?=\\d{1,3}[ \\t]+[A-Z]))?" + chamber + U"\\s+[A-Z]{1,3}" + tail +
                                  U"|\\b\\d:\\d{2}-[a-z]{2}-\\d{3,6}(?:-[A-Z]{2,4})?\\b"});
  out.push_back({"SIMPLE_AZ_EXT", U"\\b" + court_over_prosecutor + middle + tail});
  out.push_back({"COURT_AZ_EXT", U"\\b" + courts_ext + U"\\s+" + middle + tail});
  out.push_back({"BVERWG_AZ", UR"~(\bBVerwG\s+\d{1,2}\s+[A-Z]{1,2}\s+\d{1,3}\.\d{2}\b)~"});

  // Published decisions, kept in legal texts when no own-case wording is near.
  const std::u32string st = U"[ \\t]";
  const std::u32string decision =
      U"(?:Urteil|Urt\\.|Beschluss|Beschl\\.|Gerichtsbescheid|Kammerbeschluss|Vorlagebeschluss)";
  const std::u32string court =
      UR"~((?:BGH|BFH|BVerfG|BAG|BVerwG|BSG|EuGH|EGMR|EuG|Bundesgerichtshof|Bundesfinanzhof|Bundesverfassungsgericht|Bundesarbeitsgericht|Bundesverwaltungsgericht|Bundessozialgericht|Europ(?:ä|a)ische[rn]?\s+Gerichtshof(?:\s+f(?:ü|u)r\s+Menschenrechte)?|Gerichtshof\s+der\s+Europ(?:ä|a)ischen\s+Union))~";
  const std::u32string months =
      U"(?:Januar|Februar|M(?:ä|a)rz|April|Mai|Juni|Juli|August|September|Oktober|November|Dezember)";
  const std::u32string decision_after = decision + U"(?!\\w)" + st + U"*(?:[,–\\-]" + st + U"*)?";
  const std::u32string az_forms =
      U"(?:(?:B" + st + U"+)?(?:\\d{1,3}[a-c]?|" + ROMAN_SENATE() + U")" + st + U"+(?:[A-Z]{1,3}|" +
      REGISTER_SIGNS() + U")" + st + U"+\\d{1,5}" + st + U"*/" + st + U"*\\d{2,4}(?:" + st +
      U"+[A-Z]{1,2})?(?![\\w/])|\\d{1,2}" + st + U"+[A-Z]{1,2}" + st + U"+\\d{1,3}\\.\\d{2}(?![\\w/])|(?:Rs\\.?" + st +
      U"*)?[CTF][\\-–]\\d{1,4}/\\d{2}(?![\\w/])|Nr\\.?" + st + U"*\\d{1,6}/\\d{2}(?![\\w/]))";
  out.push_back({"PUBLIC_COURT_CITATION",
                 U"(?<![\\w\\[])(?P<pre>" + decision + st + U"+(?:des|der)" + st + U"+)?" + court + U"(?!\\w)(?:" +
                     st + U"*," + st + U"*|" + st + U"*\\(" + st + U"*|" + st + U"+)(?(pre)(?:" + decision_after +
                     U")?|" + decision_after + U")(?:vom|v\\.)" + st + U"+(?P<date>\\d{1,2}\\." + st +
                     U"?\\d{1,2}\\." + st + U"?(?:\\d{4}|\\d{2})|\\d{1,2}\\." + st + U"?" + months + st +
                     U"+\\d{4})" + st + U"*[,–\\-(]?" + st + U"*(?:(?:Az\\.?|Aktenzeichen|Rs\\.)" + st + U"*:?" + st +
                     U"*)?(?P<az>" + az_forms + U")"});
  out.push_back(
      {"PUBLIC_CITATION_OWN_RE",
       UR"~((?<![\w.])\./\.(?![\w.])|\b(?:vertret\w*|verfahren(?!s?rechts)|(?:in[ \t]+der|sein(?:e|em|en|er|es)?|dies(?:e|em|en|er|es)?)[ \t]+sache|anh(?:ö|oe|o)rungsr(?:ü|ue|u)ge\w*|gegenvorstellung\w*|rechtskr(?:ä|ae|a)ftig\w*|anh(?:ä|a)ngig\w*|rechtsh(?:ä|a)ngig\w*|revision\w*|nichtzulassungsbeschwerde\w*|rechtsbeschwerde\w*|verfassungsbeschwerde\w*|mandant\w*|termin\w*|verhandlung\w*|ladung\w*|laufend\w*|beim|bei\s+dem|vor\s+dem\s+(?:\w*gericht\w*|LG|AG|OLG|LAG|ArbG|VG|OVG|SG|LSG|FG)\b|eingelegt|einlegen|eingereicht|unser(?:e|em|en|er|es)?|(?:mein|ihr)(?:e|em|en|er|es)?\s+(?:verfahren|sache|fall)|in\s+sachen|geladen|gef(?:ü|u)hrt|f(?:ü|u)hren|l(?:ä|a)uft)\b)~",
       RE_IGNORECASE});

  // File numbers introduced by a reference marker.
  const std::u32string ref = U"[A-Za-z0-9ÄÖÜäöüß]";
  const std::u32string refsep = U"[A-Za-z0-9ÄÖÜäöüß\\-/.]";
  // The number ends before a full stop that ends the sentence ("Aktenzeichen
  // des Bundesamts 5512873-281."); a stop inside the number joins its parts.
  // After a bare "ref." or "expediente" (an offer's, an order's or a
  // tender's reference as often as a file's) the number is taken only where
  // no stop follows it.
  const std::u32string ref_end = U"(?![A-Za-z0-9ÄÖÜäöüß\\-/]|\\.[A-Za-z0-9ÄÖÜäöüß\\-/])";
  out.push_back(
      {"AZ_MARKED_CTX",
       U"(?<![\\w.])(?i:(?:unser|ihr)e?\\s+(?:Aktenzeichen|Zeichen|Gesch(?:ä|a)ftszeichen|Az\\.?)|Gesch(?:ä|a)"
       U"ftszeichen|Aktenzeichen|Gesch\\.?[\\-\\s]?Z\\.?|GZ\\.?|Diktatzeichen|"
       // "Az" with a capital, or with its dot or colon: "az" alone in small
       // letters is the Turkish word for "little" before an amount ("en az
       // 8.000 TL", "daha az 500 TL")
       U"(?-i:A[zZ]|az(?=[ \\t]*[.:]))\\.?|"
       // the file numbers of Swiss and Austrian courts and offices, a police
       // diary's and a cash office's reference
       U"Gesch(?:ä|a)fts-?(?:nummer|nr\\.?)|Gesch(?:ä|a)ftszahl|Zl\\.|Verfahrens-?(?:nummer|nr\\.?)|"
       U"Kassenzeichen|Tgb\\.?-?Nr\\.?|Tagebuch-?(?:nummer|nr\\.?)|"
       // a Swiss debt-enforcement office's and a tax office's register number
       U"Betreibung(?:s-?(?:nummer|nr\\.?)|[ \\t]+Nr\\.?)|Register-?(?:nummer|nr\\.?)|"
       // the same labels of English, French and Spanish firms and courts
       U"(?:our|your|their)\\s+ref(?:erence)?\\.?|(?P<bare>ref(?:erence)?\\.?)|file\\s+(?:ref(?:erence)?|no)\\.?|"
       // a firm's own file named as such ("our file KOB/LD/2024-331")
       U"(?:our|your)\\s+file(?:\\s+(?:ref(?:erence)?|no|number))?\\.?|"
       // a French police or court procedure after its word ("procédure n°
       // 2025/001873")
       U"(?:proc(?:é|e)dure|affaire)[ \\t]+(?:n°|no\\.?|num(?:é|e)ro)|"
       U"(?:claim|case)\\s+(?:no|number)\\.?|(?:notre|votre)\\s+r(?:é|e)f(?:(?:é|e)rence)?\\.?|[nv]/\\s?r(?:é|e)f\\.?|"
       U"(?:nuestra|su)\\s+ref(?:erencia)?\\.?|n\\.?(?:º|°)\\s+de\\s+expediente|(?P<bare_file>expediente))"
       // the issuer after the label ("Aktenzeichen der Staatsanwaltschaft Hamburg:")
       // or, one word, right before the number ("Aktenzeichen des Bundesamts
       // 5512873-281")
       U"(?:[ \\t]+(?:der|des)[ \\t]+[A-ZÄÖÜ]\\w+(?:(?:[ \\t]+[A-ZÄÖÜ]\\w+)?(?=[ \\t]*:)|(?=[ \\t]+\\d)))?"
       U"(?:\\s*[:.]\\s*|\\s+)(?P<az>"
       // a court's file number in its blanks ("44 M 1187/25", "2 A 118/24k",
       // "41 Cs 593 Js 21874/24")
       U"(?:\\d{1,4}[ \\t]+[A-Z][A-Za-z]{0,3}[ \\t]+)?\\d{1,4}[ \\t]+[A-Z][A-Za-z]{0,4}[ \\t]+\\d{1,6}[ \\t]*/[ \\t]*\\d{2,4}"
       U"[a-z]?(?![\\w/])|"
       // a social court's, with the court's letter first ("S 7 U 218/23"),
       // and a register of a local court's department in Roman numerals
       // before the number ("XVII 377/22")
       U"[A-Z][ \\t]+\\d{1,3}[ \\t]+[A-Z]{1,3}[ \\t]+\\d{1,6}[ \\t]*/[ \\t]*\\d{2,4}(?![\\w/])|"
       U"(?-i:[IVXL]{1,6})[ \\t]+\\d{1,6}[ \\t]*/[ \\t]*\\d{2,4}(?![\\w/])|"
       // an office's own running number and year with the desk's sign after
       // it ("142/25 FV07", "88/24 KL")
       U"\\d{1,6}/\\d{2,4}[ \\t]+(?-i:[A-Z]{1,4}\\d{0,3})(?![\\w/])(?![ \\t]+[A-ZÄÖÜ])|"
       // any other code with a digit and a joining mark, not a date (a dotted
       // code whose head is no day and month is none: "71.2.41-0938772-25")
       U"(?!(?:0?[1-9]|[12]\\d|3[01])\\.(?:0?[1-9]|1[0-2])\\.\\d{2,4}(?!" +
           ref + U"))(?!\\d{4}-\\d{2}-\\d{2}(?!" + ref + U"))(?=" + refsep + U"{4,30}" + ref_end + U")(?=" +
           refsep + U"*?\\d)(?=" + refsep + U"*?[\\-/.]" + ref + U")" + ref + refsep + U"{2,28}" + ref + U")" +
           U"(?(bare)(?!" + refsep + U")|(?(bare_file)(?!" + refsep + U")|" + ref_end + U"))"});
  // The entry number of a civil-status register on a birth, marriage or
  // death certificate, often with the register's letter ("Geburtsurkunde
  // Nr. G 1487/1991", "Heiratsurkunde [Acte de mariage] n° E 612/2018"),
  // after the certificate's name and a number label on the same line; a
  // translation in brackets may stand between them.
  out.push_back({"CIVIL_REGISTER_NR",
                 UR"~((?i:(?:Geburts|Heirats|Sterbe|Ehe|Lebenspartnerschafts)(?:urkunde|register|eintrag)|)~"
                 UR"~(Personenstands(?:register|urkunde))[^\n]{0,40}?(?<!\w)(?i:Nr\.?|No\.?|n[°º]\.?|Nummer|)~"
                 UR"~(Registernummer|núm\.?|número)[ \t:.]*((?-i:[A-Z]{1,2})[ \t]?\d{1,6}[ \t]?/[ \t]?\d{2,4}|)~"
                 UR"~(\d{1,6}[ \t]?/[ \t]?\d{2,4})(?![\w/]))~"});
  out.push_back({"EU_COURT_AZ", UR"~(\b(?:Rs\.?\s*)?[CTF][\-–]\d{1,4}/\d{2}\b)~"});

  // Registers and legal numbers.
  out.push_back({"MANDANTENNR", UR"~(\b(?:MA|MN|KN)\d{4,8}\b)~"});
  // German plates, and British registrations of the current form (area
  // letters, age digits 02-29 or 51-79, three letters; I, Q and Z are not
  // issued in the letters).
  out.push_back({"KFZ", U"\\b(?!(?:XIII|XII|XI|IX|VIII|VII|VI|IV|III|II|X|V|I)[a-z]?\\s+[A-Z]{1,3}\\s+\\d{1,5}\\s*/"
                        U"\\s*\\d{2,4}\\b)[A-ZÜÖÄ]{1,3}\\s*(?:-|\\s)\\s*[A-Z]{1,2}\\s+\\d{1,4}(?:\\s*[HE])?\\b|"
                        U"\\b[A-HJ-PR-Y]{2}(?:0[2-9]|[12]\\d|5[1-9]|[67]\\d)\\s?[A-HJ-PR-Z]{3}\\b"});
  // The Austrian company register's number ends in a small check letter
  // ("FN 455120k", "FN 288417 m").
  out.push_back({"HANDELSREGISTER",
                 UR"~(\b(?:HRA|HRB|GnR|PartR|VR)\s*(?:\d{1,3}(?:[ .]\d{3}){1,2}|\d{2,7})(?:\s*(?!AG[ \t]+[A-ZÄÖÜ])[A-Z]{1,3})?\b|\bFN[ \t]?\d{1,6}[ \t]?[a-z]\b)~"});
  // The roll number may end in the notary's letter ("UR-Nr. 1184/2024 W").
  out.push_back({"NOTAR_URNR",
                 UR"~((?:UR(?:-|\s)?Nr\.?|URNr\.?|Urkundenrollen?(?:-|\s)?Nr\.?|Urkundennummer)[\s:.]*(\d{1,5}\s*/\s*\d{2,4}(?:[ \t](?-i:[A-Z]{1,3})(?![\w/.,:-]|[ \t]*\d))?))~",
                 RE_IGNORECASE});
  out.push_back({"BEA_SAFE_ID", UR"~(\bDE\.(?:BRAK|BNOTK|JUSTIZ|BEBPO)\.[A-Za-z0-9\-.]{4,60}\b)~"});
  out.push_back({"GV_DIENSTREGISTER", UR"~(\bDR\s+[IVX]{1,4}\s+\d{1,5}\s*/\s*\d{2,4}\b)~"});
  // The land registers of England and Wales and of Ireland name a title by
  // its number, letters of the district and digits, or digits and a letter
  // ("Title number WYK918244", "Folio DN41187F", "Folio 21457F"); a bare
  // number after "folio" is a page of a Spanish register.
  out.push_back({"GRUNDBUCH_BLATT",
                 UR"~((?:(?:Grundbuchblatt|Grundbuch|Blatt|Bestandsverzeichnis)[\s:.]+(?=\d)|)~"
                 UR"~((?:Title|Folio)(?:\s+(?:number|no\.?))?[\s:.]+(?=(?-i:[A-Z]{1,3})\d{2,7}(?-i:[A-Z])?(?!\w)|\d{2,7}(?-i:[A-Z])(?!\w)))((?-i:[A-Z]{1,3})\d{2,7}(?-i:[A-Z])?|\d{2,7}(?-i:[A-Z])(?!\w)|\d{1,6}))~",
                 RE_IGNORECASE});
  // The number of a parcel of land after its word ("Flurstück 247/3", "Flst.
  // 12", "Gemarkung Mitte 56"). The field ("Flur 12") names no parcel of its
  // own and stays.
  out.push_back({"FLURSTUECK",
                 U"(?:Flurst(?:ü|u)ck|Flst\\.|Gemarkung)[\\s:.]+(?:[" + CITY_CAPITALS + U"][" + CITY_LOWER +
                     U"]{2,25}\\s+)?(\\d{1,5}(?:\\s*/\\s*\\d{1,4})?)",
                 RE_IGNORECASE});
  // The Spanish rural parcel after its label: province and municipality,
  // the zone letter, polygon and parcel ("Parcela catastral
  // 28079A00400112"). The full urban reference of twenty characters is a
  // reference of another kind.
  out.push_back({"PARCELA_CATASTRAL_ES",
                 UR"~((?<!\w)(?:parcela|referencia)[ \t]+catastral[ \t]*[:.]?[ \t]*(\d{5}(?-i:[A-Z])\d{8})(?!\w))~",
                 RE_IGNORECASE});
  out.push_back({"POLIZEI_VORGANG", UR"~(\b(?:ST|VU|K|BE)\s*/\s*\d{6,10}\s*/\s*\d{2,4}\b)~"});
  // A contract's number also stands right after the bare word "Vertrag"
  // when it is joined by a hyphen or slash ("Vertrag 7712-0048"), never a
  // date or a span of years ("Vertrag 2019/2020").
  out.push_back({"VERTRAGSNR_CTX",
                 UR"~((?:(?:Vertrags(?:nummer|[\-\s]?Nr\.?|[\-\s]?ID)|Vertrag\s+Nr\.?)[\s:.]+(?=\d{1,3}[ .\-/])|)~"
                 UR"~((?<![\w-])Vertrag[ \t]+(?!(?:19|20)\d\d[\-/](?:19|20)?\d\d(?![\d/-]))(?=\d{4}[\-/]\d{2,4}(?:[\-/]\d{2,4}){0,2}(?![\w/.-])))(\d{1,4}(?:[ .\-/]\d{2,4}){1,4})(?!\w))~",
                 RE_IGNORECASE});
  // Policy and claim numbers after their German, English, French, Spanish or
  // Turkish label ("Contrat n° MRH-4471830-02", "N.º de siniestro:
  // SIN-25-044187"); the value holds a digit, so a word after the label
  // ("Schaden-Nr. laut Hotline: ...") is none.
  // French papers print the number in groups of digits between single
  // blanks, often with a key letter after them ("N° de contrat : 147 882
  // 310 N", "N° de sinistre : 25 0418 772 S"): the groups are one value,
  // a last check digit and the key letter with them where the value ends
  // its line or a column. A letter with more digits after it belongs to a
  // number of another shape ("15 170687 H 528"), which stays to its row.
  out.push_back(
      {"VERSICHERUNGSSCHEIN",
       UR"~((?:Versicherungsschein(?:nummer|[\-\s]?Nr\.?)?|Policen?[\-\s]?Nr\.?|Policennummer|Versicherungsnummer|Vertragsnummer|Police(?=[ \t:]+(?-i:[A-Z]{1,5})[\-/]\d)|(?:Policy\s+(?:number|no\.?|ref(?:erence)?)|(?:Contrat|Police)\s+n[°o]\.?|(?:n[°o]\.?|num(?:é|e)ro)\s*de\s+(?:contrat|police)|P(?:ó|o)liza(?:\s+n\.?\s?[º°o]\.?)?|(?:n\.?\s?[º°o]\.?|n(?:ú|u)mero)\s*de\s+p(?:ó|o)liza|Poli(?:ç|c)e\s+(?:no|numaras[ıi]))(?=[\s:.]+[\w\-/.]*\d))[\s:.]+(?=[\w\-/.]*\d)((?:(?-i:[A-Z]{1,5})[\-/])?\d{1,4}(?:[ ]\d{2,6}){1,4}(?:[ ]\d)?(?:[ ](?-i:[A-Z])(?=[ \t]{2,}|[ \t]*(?:\n|\Z|[,;)])))?(?![\w\-/])(?![ \t]+(?-i:[A-Z])[ \t]*\d)|[^\W_](?:[^\W_]|[\-/.](?=[^\W_])){4,22}))~",
       RE_IGNORECASE});
  out.push_back(
      {"SCHADENNUMMER",
       UR"~((?:Schadens?[\-\s]?(?:Nummer|Nr)\.?|Schadenmeldung|Schaden(?=[ \t:]+(?-i:[A-Z]{1,5})[\-/]\d)|Schaden(?=[ \t:]+\d{2,4}-\d{3,6}(?:-(?-i:[A-Z]{1,4}))?(?![\w\-]))(?![ \t:]+(?:19|20)\d\d-(?:19|20)\d\d(?!\d))|(?:Schadens?fall|Claim\s+ref(?:erence)?|Sinistre\s+n[°o]\.?|(?:n[°o]\.?|num(?:é|e)ro)\s*de\s+sinistre|Dossier\s+sinistre(?:\s+n[°o]\.?)?|Siniestro\s+n\.?\s?[º°o]\.?|Siniestro(?=[ \t:]+(?-i:[A-Z]{1,5})[\-/]\d)|Sinistre(?=[ \t:]+(?-i:[A-Z]{1,5})[\-/]\d)|(?-i:[Cc]laim)(?=[ \t:]+(?:(?-i:[A-Z]{1,5})[\-/]\d|\d{2}-(?-i:[A-Z]{2,4})-\d{4,}))|(?:n\.?\s?[º°o]\.?|n(?:ú|u)mero)\s*de\s+siniestro|Expediente\s+de\s+siniestro|Hasar\s+(?:dosya\s+)?(?:no|numaras[ıi]))(?=[\s:.]+[\w\-/.]*\d))[\s:.]+(?=[\w\-/.]*\d)((?:(?-i:[A-Z]{1,5})[\-/])?\d{1,4}(?:[ ]\d{2,6}){1,4}(?:[ ]\d)?(?:[ ](?-i:[A-Z])(?=[ \t]{2,}|[ \t]*(?:\n|\Z|[,;)])))?(?![\w\-/])(?![ \t]+(?-i:[A-Z])[ \t]*\d)|[^\W_](?:[^\W_]|[\-/.](?=[^\W_])){3,22}))~",
       RE_IGNORECASE});
  out.push_back({"PARTNERNUMMER", UR"~((?:Partnernummer|Partner-Nr\.?|Kundennummer\s*VU)[:\s]*(\d{2,6}[\-/]\d{3,8}(?:[\-/]\d{1,6})?|\d{6,10})(?![\d\-/]))~",
                 RE_IGNORECASE});
}

}  // namespace kestravane::engine::patterns::detail
