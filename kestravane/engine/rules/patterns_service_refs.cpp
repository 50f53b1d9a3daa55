// References of a household's dealings with services after the word that
// names them, in shapes the general reference row does not read: a travel
// booking's six-character code ("Buchungscode QK7T2M", "localizador
// X4T9QM"), a parcel's number in dotted or blank-parted digit groups, or
// after the carrier's name ("Sendungsnr. 99.60.113402.88712453",
// "seguimiento SEUR 0891 2265 4410 7"), a police report's number after the
// police's or the report's name with a few words between ("Garda PULSE
// incident no. 27014523", "denuncia en la Ertzaintza nº 2025/BI/118342"), a
// bicycle's frame number ("Rahmennummer WCU2204817", "nº de cuadro ...") and
// a British taxpayer's reference ("UTR 30719 42285"). The handler
// (detect/references/service_refs) reads the kind from the named group of
// the label and checks the value.
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns::detail {

void add_service_ref_patterns(std::vector<PatternSource>& out) {
  // The number word or colon between a label and its value ("Booking ref:",
  // "incident no.", "nº", "#").
  const auto sep = [](const std::u32string& name) {
    return U"(?P<" + name + UR"~(>(?:[ \t]*(?:[:#]|(?i:n[°º]\.?|n\.[ ]?º\.?|(?:no|nr|number|nummer|num(?:é|e)ro|n(?:ú|u)mero|numaras[ıi]|ref(?:erence)?)(?:\.|(?![\w\-])))))*)[ \t]*)~";
  };
  // The end of a label: a word's end, or a final "." or "#".
  const std::u32string label_end = U"(?:(?<=[.#])|(?!\\w))";

  // A travel booking: a label that names a booking's code ("Buchungscode",
  // "booking ref", "référence de dossier", "localizador", "PNR") or the word
  // for a booking alone ("booking", "Buchung", "reserva"), which takes only a
  // code with a digit.
  const std::u32string book =
      UR"~((?P<book>Buchungs(?:code|nummer|-?nr\.?|referenz)|Reserv(?:ierung|ation)s(?:code|nummer|-?nr\.?)|)~"
      UR"~(booking[ ]+(?:ref(?:erence)?\.?|code|no\.?|number|#)|reservation[ ]+(?:code|no\.?|number)|confirmation[ ]+code|)~"
      UR"~(r(?:é|e)f(?:(?:é|e)rence|\.)?[ ]+(?:de[ ]+)?(?:dossier|r(?:é|e)servation|r(?:é|e)sa)|dossier[ ]+(?:voyage|de[ ]+r(?:é|e)servation)|)~"
      // a hotel's or an airline's confirmation: the abbreviation, or the
      // word before a colon or "#" ("Confirmation: H7PL2Q", "conf. LX-...")
      UR"~(conf\.|confirmation(?:[ ]+(?:no\.?|number|code))?(?=[ ]*[:#])|)~"
      UR"~(code[ ]+(?:de[ ]+)?r(?:é|e)servation|localizador|c(?:ó|o)digo[ ]+de[ ]+reserva|)~"
      UR"~(rezervasyon[ ]+(?:kodu?m?|no|numara(?:s[ıi]|m))|(?-i:PNR)(?:[ ]+(?:kodu|no|code))?)|)~"
      UR"~((?P<bookw>Buchung|booking|reservation|r(?:é|e)servation|reserva|rezervasyon))~";
  // A booking's code: six capitals and digits with a capital (and with a
  // digit after a word for a booking alone; six digits are a hotel's
  // confirmation, no traveller's code), a code of capitals and digits
  // joined by "-" or "/" with four digits or more ("TH-240817"), or digits
  // with letters after a hyphen.
  const std::u32string book_value =
      UR"~((?P<book_ref>(?=[A-Z0-9]{6}(?![\w\-/]))(?=\d*[A-Z])[A-Z0-9]{6}|)~"
      UR"~((?=(?:[A-Z\-/]*\d){4})[A-Z]{1,6}[\-/]?\d[A-Z0-9]{3,12}(?:[\-/][A-Z0-9]{1,12}){0,3}|)~"
      // groups of capitals and digits joined by "-" or "/" with a capital
      // and four digits or more ("5T9QK-2261-LM", "MA25-00931"), or a run
      // of seven to twelve with two capitals and two digits ("HM4XQ2RT9")
      UR"~((?=[A-Z0-9\-/]*[A-Z])(?=(?:[A-Z\-/]*\d){4})[A-Z0-9]{1,12}(?:[\-/][A-Z0-9]{1,12}){1,4}|)~"
      UR"~((?=(?:[A-Z]*\d){2})(?=(?:\d*[A-Z]){2})[A-Z0-9]{7,12}(?![\w\-/])|)~"
      // a hotel's number with its desk's letters after it ("40718-KLX")
      UR"~(\d{4,8}-[A-Z]{2,6}(?![\w\-/])))~";

  // A parcel: the label of its number, then perhaps the carrier's name
  // ("seguimiento SEUR", "Sendungsnr. DHL"). The Turkish "takip" alone is
  // any follow-up; only with its number word it names a parcel's number.
  const std::u32string track =
      UR"~((?P<track>Sendungs(?:nummer|-?nr\.?|-?ID)|Paket(?:nummer|-?nr\.?)|Tracking(?:-?(?:nummer|nr\.?|ID|code))?|)~"
      UR"~(tracking[ ]+(?:no\.?|number|code|ID|ref)|num(?:é|e)ro[ ]+de[ ]+suivi|n[°º][ ]+de[ ]+suivi|suivi(?:[ ]+(?:du[ ]+)?colis)?|)~"
      UR"~((?:n(?:ú|u)mero[ ]+de[ ]+)?seguimiento|etiqueta|(?:é|e)tiquette|(?:kargo[ ]+)?takip[ ]+(?:no|numaras[ıi]|kodu)|)~"
      UR"~(g(?:ö|o)nderi[ ]+(?:no|kodu)))~";
  const std::u32string carrier = UR"~((?:[ \t]+(?-i:[A-Z][A-Za-zçşğıöüé]{1,15}|[A-Z]{2,6})(?=[ \t:]))?)~";
  // A parcel's number: digit groups joined by dots ("99.60.113402.88712453")
  // or blanks ("0891 2265 4410 7"), a run of digits, or capitals and digits
  // ("CX4419270184ES"); the handler wants ten digits or more.
  const std::u32string track_value =
      UR"~((?P<track_ref>\d{2,6}(?:\.\d{2,10}){2,5}|\d{2,6}(?:[ ]\d{1,6}){1,6}|)~"
      UR"~((?=[A-Z]{0,4}\d)(?=(?:[A-Z]*\d){8})[A-Z0-9]{8,34}))~";

  // The police or a report to it: "Polizei", "Garda", "police report",
  // "crime reference", "Strafanzeige", "Anzeige-Nr.", "plainte", "procès-
  // verbal", "denuncia", "Ertzaintza", "karakol". "Police" is a German or
  // French insurance policy unless a report's word follows; "Anzeige"
  // alone is a display or an advertisement.
  const std::u32string police =
      UR"~((?P<polvg>Strafanzeige|Anzeige(?:-?(?:Nr\.?|Nummer)|nummer)|Anzeige(?=[ \t]+(?:Nr|Nummer)(?!\w))|Polizei|Kripo|)~"
      UR"~(crime(?:[ ]+(?:ref(?:erence)?|number|report))?|Garda|plainte|proc(?:è|e)s-verbal|gendarmerie|commissariat|)~"
      UR"~(denuncia|Ertzaintza|Guardia[ ]+Civil|Polic(?:í|i)a|Mossos|karakol|polis|)~"
      // the Irish police's record system, whose name stands before its
      // incident numbers ("PULSE 24881937")
      UR"~((?-i:PULSE)(?=[ ]+\d)|)~"
      UR"~(police(?=[ ]+(?:report|ref|reference|case|incident|crime|station|department)(?!\w))))~";
  // Up to four words between ("PULSE incident", "en la Ertzaintza", "JCPD
  // case"), none a word that leads to a date, a time or a phone number.
  const std::u32string police_fill =
      UR"~((?P<pfill>(?:(?:[ \t]*[:,])?[ \t]+(?!(?i:tel|telefon|phone|t(?:é|e)l(?:é|e)phone|tel(?:é|e)fono|fax|unter|am|vom|um|seit|bis|le|du|depuis|on|at|since|el|del|desde|a)(?![\w]))[^\s\d:#|,.;()]{1,24}\.?){0,4}?))~";
  // Never a date.
  const std::u32string police_value =
      UR"~((?P<pol_ref>(?=(?:[A-Z\-/]*\d){5})(?!(?:19|20)\d{2}(?![\w\-/]))(?!\d{1,2}[/\-]\d{1,2}[/\-]\d{2,4}(?![\w\-/]))(?!\d{4}-\d{2}-\d{2}(?!\d))[A-Z0-9]{1,12}(?:[\-/][A-Z0-9]{1,12}){0,4}))~";

  // A bicycle's frame: "Rahmennummer", "frame no.", "n° de cadre", "nº de
  // cuadro", "número de bastidor", "kadro no".
  const std::u32string frame =
      UR"~((?P<frame>Rahmen(?:nummer|-?nr\.?)|frame[ ]+(?:no\.?|number|#|ID)|)~"
      UR"~((?:n[°º]\.?|num(?:é|e)ro)[ ]+de[ ]+cadre|(?:n\.?[°º]\.?|n(?:ú|u)m(?:ero|\.)?)[ ]+de[ ]+(?:cuadro|bastidor)|)~"
      UR"~(kadro[ ]+(?:no|numaras[ıi])))~";
  const std::u32string frame_value = UR"~((?P<frame_ref>(?=[A-Z]{0,6}\d)(?=(?:[A-Z]*\d){3})[A-Z0-9]{6,17}))~";

  // A British taxpayer's reference: ten digits, often as two groups of
  // five; the "K" some forms ask after it is not part of it.
  const std::u32string utr = UR"~((?P<utr>(?-i:UTR)|unique[ ]+taxpayer(?:['’]s)?[ ]+reference))~";
  const std::u32string utr_value = UR"~((?P<utr_ref>\d{5}[ ]?\d{5})(?=K?(?![\w\-/]))(?![ ]?\d))~";

  // No further character of a code, no decimal part, no unit or currency.
  const std::u32string end = UR"~((?![\w\-/])(?![.,:]\d)(?![ \t]*(?:€|EUR|CHF|£|\$|TL|%|Euro|Uhr|h\b)))~";
  out.push_back({"SERVICE_REFERENCE_LABELED",
                 U"(?<![\\w\\-])(?:(?i:" + book + U")" + label_end + sep(U"bsep") + book_value + end + U"|(?i:" + track +
                     U")" + label_end + carrier + sep(U"tsep") + track_value + end + U"|(?i:" + police + U")" +
                     label_end + police_fill + sep(U"psep") + police_value + end + U"|(?i:" + frame + U")" + label_end +
                     sep(U"fsep") + frame_value + end + U"|(?i:" + utr + U")" + label_end + sep(U"usep") + utr_value +
                     U")"});

  // A traveller's numbers that their shape or a loyalty programme names
  // (the handler, detect/references/travel_refs, checks the text):
  //   - a lost-luggage file: the station's three letters, the airline's two
  //     characters and five digits ("LHRBA73415");
  //   - a bag tag: the airline's two characters and six digits ("BA
  //     448219"; a flight number has one to four);
  //   - a frequent-flyer or railcard number after the programme's name
  //     ("Flying Blue : FB 1098877341", "MileagePlus: XK 449 120 87",
  //     "AAdvantage account (#4GR7711)", "Carte Avantage Adulte n° ..."):
  //     a two-character airline code before a run of six digits or more is
  //     the airline's, not part of the number.
  const std::u32string airline = UR"~((?:[A-Z]{2}|[A-Z]\d|\d[A-Z]))~";
  const std::u32string loyal =
      UR"~((?P<loyal>Miles[ ]?(?:&|and|\+)[ ]?(?:More|Smiles|Go)|Flying[ ]+Blue|MileagePlus|AAdvantage|SkyMiles|)~"
      UR"~(Executive[ ]+Club|Iberia[ ]+Plus|KrisFlyer|Aeroplan|Asia[ ]+Miles|Skywards|Privilege[ ]+Club|EuroBonus|)~"
      UR"~(Finnair[ ]+Plus|Vueling[ ]+Club|BahnBonus|BahnCard|Carte[ ]+(?:Avantage|Grand[ ]+Voyageur|Libert(?:é|e))|)~"
      UR"~(Vielflieger(?:nummer|-?nr\.?)?|frequent[ ]+fl(?:y|i)er(?:[ ]+(?:number|no\.?|#))?|)~"
      UR"~((?:num(?:é|e)ro|n[°º])[ ]+(?:de[ ]+)?fid(?:é|e)lit(?:é|e)|loyalty[ ]+(?:number|no\.?|card|account)|)~"
      // a rail or hotel programme's "rewards" before its number word
      UR"~((?:guest[ ]+)?rewards(?=[ ]*(?:#|no\b|number|:))))~";
  const std::u32string loyal_fill = UR"~((?:[ \t]+(?-i:[A-Za-zÀ-ÿ][a-zà-ÿ]{2,}))?)~";
  const std::u32string loyal_value =
      U"(?:(?P<air>" + airline + UR"~()[ ](?=\d{6,}(?![\w\-/]|[ ]\d)))?)~"
      UR"~((?P<loy_ref>(?=(?:[A-Z ]*\d){5})(?=[A-Z]{0,3}\d|[A-Z]{2}[ ]\d)[A-Z0-9]{2,20}(?:[ ](?=[A-Z]{0,2}\d)[A-Z0-9]{2,12}){0,4}))~";
  out.push_back({"TRAVEL_REFERENCE",
                 U"(?<![\\w\\-/])(?:(?P<file>[A-Z]{3}" + airline + UR"~(\d{5})|(?P<tag>)~" + airline +
                     UR"~([ ]?\d{6}))(?![\w\-/])(?![.,:]\d)(?![ ]\d))~" + U"|(?<![\\w\\-])(?i:" + loyal + U")" +
                     loyal_fill + U"(?:[ \\t]*\\()?" + sep(U"lsep") + loyal_value + end});
  // A reference, a file or a dossier in a traveller's paper ("Referenz
  // GB-...", "réf. 1188...", "Dossier HB-...", "session ref 88..."): a code
  // of capitals and digits joined by "-" or "/", or a run of eight digits
  // or more. The handler takes it only in a text about travel and after
  // every other row has had its say (the step runs late).
  out.push_back({"TRAVEL_REFERENCE_WORD",
                 UR"~((?<![\w\-])(?i:(?P<tref>Referenz|r(?:é|e)f(?:(?:é|e)rence|erencia)?\.?|dossier))(?:(?<=\.)|(?!\w)))~"
                 UR"~([ \t]*(?:[:#]|(?i:n[°º]\.?|no\.))?[ \t]*)~"
                 UR"~((?P<tref_val>(?:(?=[A-Z0-9\-/]*[A-Z])(?=(?:[A-Z\-/]*\d){4})[A-Z0-9]{1,12}(?:[\-/][A-Z0-9]{1,12}){1,4}|\d{8,14})))~" +
                     end});
}

}  // namespace kestravane::engine::patterns::detail
