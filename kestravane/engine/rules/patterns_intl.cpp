// Identifiers, post codes, addresses and phone numbers of Austria,
// Switzerland, the EU, Great Britain, Ireland, the United States, France and
// Spain. The patterns carry no country test; the handlers decide.
#include "kestravane/core/regex.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns {

const std::vector<std::u32string>& IE_KNOWN_CITIES() {
  static const std::vector<std::u32string> list = {
      U"Dublin",    U"Cork",      U"Limerick",   U"Galway",   U"Waterford", U"Kilkenny",  U"Sligo",
      U"Dundalk",   U"Drogheda",  U"Wexford",    U"Athlone",  U"Tralee",    U"Letterkenny", U"Naas",
      U"Ennis",     U"Carlow",    U"Kildare",    U"Mullingar", U"Tullamore", U"Portlaoise", U"Castlebar",
      U"Monaghan",  U"Cavan",     U"Longford",   U"Roscommon", U"Tramore",  U"Bray",      U"Clonmel"};
  return list;
}

namespace detail {

using core::RE_IGNORECASE;

const std::u32string& IRISH_STREET_HEAD() {
  static const std::u32string s =
      alt({U"Sráid", U"Bóthar", U"Bóithrín", U"Ascaill", U"Lána", U"Plás", U"Cearnóg", U"Ardán", U"Céide", U"Cé",
           U"Slí", U"Garrán", U"Páirc", U"Ard", U"Árd", U"Cnoc", U"Cluain", U"Radharc", U"Gort", U"Lios", U"Ráth",
           U"Coill", U"Bruach", U"Gleann", U"Cois", U"Baile", U"Machaire", U"Clós", U"Cúirt", U"Faiche"}) +
      U"(?: (?:an|na|de|Uí|Mhic))?";
  return s;
}

const std::u32string& US_STATE_CODES() {
  static const std::u32string s =
      U"(?:AL|AK|AZ|AR|CA|CO|CT|DE|FL|GA|HI|ID|IL|IN|IA|KS|KY|LA|ME|MD|MA|MI|MN|MS|MO|MT|NE|NV|NH|NJ|NM|NY|NC|ND|OH|"
      U"OK|OR|PA|RI|SC|SD|TN|TX|UT|VT|VA|WA|WV|WI|WY|DC)";
  return s;
}

const std::u32string& US_STATE_NAMES() {
  static const std::u32string s = alt(
      {U"Alabama", U"Alaska", U"Arizona", U"Arkansas", U"California", U"Colorado", U"Connecticut", U"Delaware",
       U"Florida", U"Georgia", U"Hawaii", U"Idaho", U"Illinois", U"Indiana", U"Iowa", U"Kansas", U"Kentucky",
       U"Louisiana", U"Maine", U"Maryland", U"Massachusetts", U"Michigan", U"Minnesota", U"Mississippi", U"Missouri",
       U"Montana", U"Nebraska", U"Nevada", U"New Hampshire", U"New Jersey", U"New Mexico", U"New York",
       U"North Carolina", U"North Dakota", U"Ohio", U"Oklahoma", U"Oregon", U"Pennsylvania", U"Rhode Island",
       U"South Carolina", U"South Dakota", U"Tennessee", U"Texas", U"Utah", U"Vermont", U"Virginia", U"Washington",
       U"West Virginia", U"Wisconsin", U"Wyoming"});
  return s;
}

void add_intl_patterns(std::vector<PatternSource>& out) {
  const std::u32string& LS = LABEL_SEP;
  const std::u32string opt_is = U"(?:\\s+is)?";
  const std::u32string up = U"[" + NAME_UPPER() + U"]";
  const std::u32string low = U"[" + NAME_LOWER() + U"]";
  const std::u32string word = up + low + U"+";

  // Austria, Switzerland, the EU.
  out.push_back({"CH_AHV", UR"~(\b756\.\d{4}\.\d{4}\.\d{2}\b)~"});
  out.push_back({"CH_UID", UR"~(\bCHE[\-\s]?\d{3}\.?\d{3}\.?\d{3}(?:\s?(?:MWST|TVA|IVA))?\b)~"});
  out.push_back({"AT_SVNR",
                 U"(?:SVNR|SV[\\-\\s]?Nr\\.?|Sozialversicherungsnummer|Versicherungsnummer)" + LS +
                     UR"~((\d{4}(?:\s?\d{2}){3}))~",
                 RE_IGNORECASE});
  // Not after a code's prefix in capitals: "PL 12345/0678" is a product
  // licence.
  out.push_back({"AT_STEUERNUMMER", UR"~((?<![A-Z][A-Z] )\b\d{2}[\-\s]?\d{3}\s*/\s*\d{4}\b)~"});
  out.push_back(
      {"EU_VAT_ID",
       UR"~(\b(?:ATU\d{8}|BE0?\d{9,10}|BG\d{9,10}|CY\d{8}[A-Z]|CZ\d{8,10}|DK\d{8}|EE\d{9}|EL\d{9}|ES[A-Z0-9]\d{7}[A-Z0-9]|FI\d{8}|FR[A-Z0-9]{2}\d{9}|HR\d{11}|HU\d{8}|IE\d[A-Z0-9+*]\d{5}[A-Z]|IE ?\d{7}[A-W][A-IW]?|IT\d{11}|LT(?:\d{12}|\d{9})|LU\d{8}|LV\d{11}|MT\d{8}|NL\d{9}B\d{2}|PL\d{10}|PT\d{9}|RO\d{2,10}|SE\d{12}|SI\d{8}|SK\d{10})\b)~"});

  // Great Britain.
  out.push_back({"GB_NINO",
                 UR"~(\b(?!BG|GB|KN|NK|NT|TN|ZZ)[ABCEGHJKLMNOPRSTWXYZ][ABCEGHJKLMNPRSTWXYZ](?:\s?\d){6}\s?[A-D]\b)~"});
  out.push_back({"GB_NINO_LABELED",
                 U"(?:National[\\s\\-]?Insurance[\\s\\-]?Number|NINO)" + opt_is + LS +
                     UR"~(([A-Za-z]{2}(?:\s?\d){6}\s?[A-D]))~",
                 RE_IGNORECASE});
  out.push_back({"GB_NHSNR",
                 // The bare "NHS" before the number too ("NHS 943 476 5919"): the check
                 // digit tells the number from anything else after the word.
                 U"(?:(?-i:NHS)(?:[\\s\\-]?(?:No\\.?|Number))?|NHS-Nummer)" + opt_is + LS +
                     UR"~((\d{3}\s?\d{3}\s?\d{4}))~",
                 RE_IGNORECASE});
  out.push_back({"GB_SORTCODE",
                 U"(?:Sort\\s?Code|s/c)" + opt_is + LS + UR"~((\d{2}[\-\s]?\d{2}[\-\s]?\d{2}))~", RE_IGNORECASE});
  const std::u32string gb_postcode =
      UR"~((?:GIR ?0AA|[A-PR-UWYZ](?:\d{1,2}|[A-HK-Y]\d|[A-HK-Y]\d[\dABEHMNPRVWXY]|\d[A-HJKSTUW]) ?\d[ABD-HJLNP-UW-Z]{2}))~";
  out.push_back({"GB_POSTCODE", U"\\b(" + gb_postcode + U")\\b"});
  // A town's name joins its parts with a small word between hyphens
  // ("Stoke-on-Trent"), and stands in capitals in an address block in
  // capitals ("LEEDS LS14 1AS").
  const std::u32string gb_town_word = U"(?:" + word + U"(?:-(?:[a-z]{2,5}-)?" + word + U")*|[A-Z]{3,}(?:-[A-Z]+)*)";
  out.push_back({"GB_CITY_POSTCODE", U"\\b(" + gb_town_word + U"(?: " + gb_town_word + U"){0,2} " + gb_postcode + U")\\b"});
  // The kinds of street, written out and in their usual short forms ("23
  // Mafeking Rd"); "Dr" stays out, since "12 March Dr Patel" is a date
  // and a doctor.
  std::vector<std::u32string> gb_suffixes = {
      U"Road",  U"Street", U"Avenue", U"Lane",  U"Close",    U"Way",     U"Gardens",  U"Drive",    U"Place",
      U"Court", U"Crescent", U"Terrace", U"Square", U"Grove", U"Row",   U"Mews",     U"Hill",     U"Park",
      U"Walk",  U"Rise",   U"View",   U"Green", U"Parade",   U"Wharf",   U"Yard",     U"Lawn",     U"Lawns",
      U"Vale",  U"Chase",  U"Croft",  U"Embankment", U"Approach", U"Circus", U"Wynd", U"Rd",       U"St",
      U"Ave",   U"Ln",     U"Cres",   U"Gdns",  U"Terr",     U"Sq",      U"Brow",     U"Heights",  U"Boulevard",
      U"Buildings", U"Quay"};
  // A possessive word stands in street names too ("61 Queen's Road").
  const std::u32string gb_street_word = word + U"(?:['’]s)?";
  // Around the house number of a British, Irish or US address: a flat,
  // unit or suite with its number before it ("Flat 3, 27 Cromwell
  // Terrace", "Unit 3B, 1180 W Arbor Ave", "Apt 12 Harbour View"), a
  // house's name before it ("Larkspur House, 3 Canal Wharf"; "Rose
  // Cottage, Marsh Lane" or "The Laurels, Church Lane" even without a
  // number), the part of a long street ("22 Grand Canal Street Upper")
  // and the flat written after the street ("1450 Alvarado Ter, apt 6",
  // "23 Mafeking Rd, flat B"). A unit's number holds a digit or is one
  // capital, so "flat roof" names no flat.
  const std::u32string unit_id = UR"~((?:\d{1,4}[A-Za-z]?|[A-Z]\d{0,3})\b)~";
  const std::u32string unit_lead = U"(?:Flat|Apartment|Apt\\.?|Unit|Suite|Ste\\.?|Studio) " + unit_id;
  // A US trailer park's lot stands there too ("2207 Brainerd Rd, Lot 14").
  const std::u32string unit_tail = U"(?:,? (?i:flat|apartment|apt\\.?|unit|suite|ste\\.?|lot|trlr) " + unit_id + U")?";
  // A house's name ends in a word for a house; "The" and a name counts
  // only before a street without a number ("The Property, 12 Abbey Road"
  // names the property, not a house).
  const std::vector<std::u32string> house_nouns = {U"Cottage", U"Cottages", U"Lodge", U"Farm",    U"Farmhouse",
                                                    U"Barn",    U"Rectory",  U"Vicarage", U"Manse", U"Manor",
                                                    U"Mill",    U"Grange",   U"Bungalow"};
  const std::u32string house_noun = alt(house_nouns);
  const std::u32string house_name = U"(?:The )?(?:" + word + U" ){0,2}" + house_noun;
  const std::u32string house_numbered =
      U"(?:The )?(?:" + word + U" ){0,2}(?:" + house_noun + U"|House|Mansions|Villa|Villas)";
  const std::u32string house_bare = U"(?:" + house_name + U"|The " + word + U"(?: " + word + U")?)";
  // Street with its number, led by a unit and a house's name; a house's name
  // and a street without a number; a unit and a street without a number
  // ("Unit 4, Brookside Business Park").
  const auto en_street = [&](const std::u32string& street_word, const std::u32string& suffixes) {
    const std::u32string lead = U"(?:" + unit_lead + U",? )?";
    return lead + U"(?:" + house_numbered + U", )?\\d{1,4}[A-Za-z]? (?:" + street_word + U" ){1,3}" +
           suffixes + U"(?: (?:Upper|Lower|North|South|East|West))?" + unit_tail + U"|" + lead + house_bare + U", (?:" + street_word + U" ){1,2}" + suffixes + U"|" +
           unit_lead + U",? (?:" + street_word + U" ){1,3}" + suffixes;
  };
  // A street named in Welsh puts its kind first ("58 Heol y Felin", "7
  // Ffordd yr Orsaf", "3 Stryd Fawr", "12 Lôn Glan"), with the article of
  // the name after it.
  const std::u32string welsh_street =
      U"\\d{1,4}[A-Za-z]? " +
      alt({U"Heol", U"Ffordd", U"Stryd", U"Lôn", U"Rhodfa", U"Cilgant", U"Clos", U"Llys", U"Teras", U"Cwrt"}) +
      U"(?: (?:y|yr))? " + word + U"(?: " + word + U")?";
  // A street or close named by "The" and a word without a street word ("12
  // The Maltings", "5 The Ridings") is one only where the address goes on
  // after a comma to its place with the code, by now a marker, perhaps
  // after a district ("5 The Ridings, Bramhall, Stockport SK7 2EN"), or to
  // an Irish town before its Eircode ("4 The Granary, Mullingar N91 ...").
  const std::u32string the_street = U"\\d{1,4}[A-Za-z]? The " + word + U"(?: " + word + U")?(?=, (?:" + word +
                                    U", )?__KQ_(?:ORT|POSTGB|EIRCODE)_\\d|, " + word + U" __KQ_EIRCODE_\\d)";
  out.push_back({"GB_STREET", U"\\b(" + en_street(gb_street_word, alt(gb_suffixes)) + U"|" + welsh_street + U"|" +
                                  the_street + U")\\b"});
  out.push_back({"IBAN_GB", UR"~(\b(?i:GB)\d{2}(?:[^\S\r\n]?[A-Za-z0-9]{4}){4}[^\S\r\n]?[A-Za-z0-9]{2}\b)~"});

  // A Dutch post code and place after a street and its house number
  // ("Prinsengracht 263-2, 1016 GV Amsterdam", "Groesbeekseweg 241, 6523 NT
  // Nijmegen"): four digits, a blank and two capitals. The house number
  // before the comma (or the marker of the street found before it) makes it
  // an address: four digits and two capitals
  // elsewhere are a tax number's tail before an office ("6789 FA Linz") or
  // a US street with its compass ("6120 SE Foster Rd"); the post office
  // never gives SA, SD or SS. The place is one word, its parts joined by
  // hyphens, or the article and a word ("Den Haag"); a word after it is the
  // country's ("Rotterdam Niederlande").
  out.push_back({"NL_POSTCODE_CITY",
                 U"(?<=[0-9], |[0-9][A-Za-z], |[0-9]-[0-9A-Za-z], |[0-9]__, )[1-9][0-9]{3} (?!SA|SD|SS|NE|NW|SE|SW)[A-Z]{2} (?:(?:Den|De) )?[" +
                     CITY_CAPITALS + U"][" + CITY_LETTERS + U"]{2,}(?:-[" + CITY_CAPITALS + U"][" + CITY_LETTERS +
                     U"]{2,})?(?![\\w'’\\-])"});

  // Ireland.
  out.push_back({"IBAN_IE", UR"~(\b(?i:IE)\d{2}(?:[^\S\r\n]?[A-Za-z0-9]{4}){4}[^\S\r\n]?[A-Za-z0-9]{2}\b)~"});
  const std::u32string ppsn_value = UR"~((\d{7}[A-Z][AHW]?))~";
  out.push_back({"IE_PPSN", U"(?:PPSN|PPS(?:[\\s\\-]?(?:No\\.?|Number))?)" + opt_is + LS + ppsn_value,
                 RE_IGNORECASE});
  out.push_back({"IE_PPSN_LABELED",
                 U"(?:Personal[\\s\\-]?Public[\\s\\-]?Service[\\s\\-]?Number|PPSN|PPS(?:[\\s\\-]?(?:No\\.?|Number))?)" +
                     opt_is + LS + ppsn_value,
                 RE_IGNORECASE});
  // A PPS number without its label ("PPS number (8765432S is what we have
  // on file)"): seven digits and a capital check letter, the handler checks
  // the letter.
  out.push_back({"IE_PPSN_BARE", UR"~((?<![\w\-/])(\d{7}[A-W][AHW]?)(?![\w\-/]))~"});
  out.push_back({"IE_EIRCODE", UR"~(\b(?:[A-Z]\d{2}|D6W)\s?[0-9ACDEFHKNPRTVWXY]{4}\b)~"});
  out.push_back({"IE_DUBLIN_CITY", UR"~(\bDublin \d{1,2}[WC]?\b)~"});
  out.push_back({"IE_CITY", U"\\b" + alt(IE_KNOWN_CITIES()) + U"\\b"});
  const std::u32string ie_word = U"(?:(?:Mc|Mac|O'|O’)" + up + low + U"+|" + word + U")";
  std::vector<std::u32string> ie_suffixes = gb_suffixes;
  // A street named in Irish puts its kind first ("8 Sráid an Mhuilinn",
  // "12 Bóthar na Trá", "14 Ard na Gréine"), with the article of the name
  // after it.
  const std::u32string ie_irish_street = U"\\d{1,4}[A-Za-z]? " + IRISH_STREET_HEAD() + U" " + ie_word + U"(?: " + ie_word + U")?";
  const std::u32string place_word = U"[tn]?" + up + low + U"+";
  const std::u32string place_phrase = place_word + U"(?: (?:an|na) " + place_word + U")?";
  // A house's name and its townland without a number before the county
  // ("Rose Cottage, Kilmacanogue, Co. Wicklow") are the address's street
  // line; the county after them is a region.
  const std::u32string house_townland = house_name + U", " + place_phrase + U"(?=,? Co\\. )";
  out.push_back({"IE_STREET", U"\\b(" + en_street(ie_word, alt(ie_suffixes)) + U"|" + ie_irish_street + U"|" +
                                  the_street + U"|" + house_townland + U")\\b"});
  // A townland never begins with the last word of a street ("3 Main Street,
  // Ennis, Co. Clare": the town is Ennis), nor with the last word of a
  // building's or a public body's name ("Riverside House, Co. Kerry",
  // "Education Board, Co. Laois"): the town, if any, follows it.
  std::vector<std::u32string> not_a_townland = ie_suffixes;
  for (const char32_t* w : {U"House", U"Centre", U"Center", U"Board", U"Council", U"Hospital", U"School", U"College",
                            U"University", U"Office", U"Hall", U"Church", U"Library", U"Station", U"Authority",
                            U"Institute", U"Museum", U"Clinic", U"Surgery", U"Unit", U"Department", U"Service",
                            U"Services", U"Estate", U"Farm"})
    not_a_townland.push_back(w);
  // A name after a house number, or after the article of a name, is the
  // street's, no townland ("8 Sráid an Mhuilinn, Ennis, Co. Clare").
  // Nor is the townland after a house's name its own value: the street
  // row reads the two as the address's line.
  std::u32string after_house;
  for (const std::u32string& w : house_nouns) {
    not_a_townland.push_back(w);
    after_house += (after_house.empty() ? U"(?<!" : U"|") + w + U", ";
  }
  after_house += U")";
  out.push_back({"IE_TOWNLAND", U"\\b(?<!\\d )(?<!\\b(?:an|na) )" + after_house + U"(?!" + alt(not_a_townland) + U"\\b)(" + place_phrase + U"(?:, " + place_phrase +
                                    U")?, Co\\. " + place_word + U")\\b"});
  out.push_back({"IE_TEL_LANDLINE", U"\\+353" + PHONE_SEP + U"?\\d" + PHONE_SEP + U"?\\d{3}" + PHONE_SEP +
                                        U"?\\d{4}\\b"});

  // United States.
  out.push_back({"US_ITIN", UR"~(\b9\d{2}-(?:5\d|6[0-5]|7\d|8[0-8]|9[0-2]|9[4-9])-\d{4}\b)~"});
  out.push_back({"US_SSN", UR"~(\b(?!000|666|9\d\d)\d{3}-(?!00)\d{2}-(?!0000)\d{4}\b)~"});
  out.push_back({"US_EIN",
                 U"\\b(?:EIN|(?i:Employer\\s+Identification\\s+Number|Tax\\s+ID))\\b" + opt_is +
                     UR"~([\s:.#]+(\d{2}-\d{7}))~"});
  out.push_back({"US_ABA_ROUTING",
                 U"\\b(?:ABA|Routing(?:\\s*(?:Number|No\\.?|#))?|RTN)\\b" + opt_is +
                     UR"~([\s:.#]+((?:0\d|1[0-2]|2[1-9]|3[0-2]|6[1-9]|7[0-2]|80)\d{7}))~",
                 RE_IGNORECASE});
  const std::u32string& states = US_STATE_CODES();
  out.push_back({"US_ZIP", U"\\b" + states + U"\\s+\\d{5}(?:-\\d{4})?\\b"});
  const std::u32string us_suffixes =
      alt({U"Street", U"St", U"Avenue", U"Ave", U"Boulevard", U"Blvd", U"Drive", U"Dr", U"Lane", U"Ln",
           U"Court", U"Ct", U"Way", U"Road", U"Rd", U"Terrace", U"Ter", U"Place", U"Pl", U"Circle", U"Cir",
           U"Highway", U"Hwy", U"Parkway", U"Pkwy", U"Square", U"Sq"});
  // A compass point may stand before the name ("3319 N Flores St"). A house
  // number of the Queens kind joins the cross street's block and the lot
  // with a hyphen ("37-14 Main St"): both halves are the number.
  // A numbered street's name is its ordinal ("15540 SW 82nd Ct"), and the
  // compass point before it may be a quarter ("SW"). Notices printed for
  // the post write the whole block in capitals without the comma before the
  // state ("2817 E LINDEN AVE APT 4", "SPOKANE WA 99202"): the same address
  // in capitals, the suffix and the unit word in capitals too.
  // The single letter is also written with its point ("1507 N. 48th St").
  const std::u32string us_compass = U"(?:[NSEW]\\.?|NE|NW|SE|SW|North|South|East|West)";
  const std::u32string us_name_word = U"(?:" + word + U"|\\d{1,3}(?:st|nd|rd|th))";
  std::vector<std::u32string> caps_suffixes;
  for (const char32_t* w : {U"STREET", U"ST", U"AVENUE", U"AVE", U"BOULEVARD", U"BLVD", U"DRIVE", U"DR", U"LANE", U"LN",
                            U"COURT", U"CT", U"WAY", U"ROAD", U"RD", U"TERRACE", U"TER", U"PLACE", U"PL", U"CIRCLE",
                            U"CIR", U"HIGHWAY", U"HWY", U"PARKWAY", U"PKWY", U"SQUARE", U"SQ"})
    caps_suffixes.push_back(w);
  const std::u32string us_caps_word = U"[A-Z]{2,}";
  const std::u32string us_caps_street = U"(?<![/.\\-])\\d{1,6} (?:(?:[NSEW]|NE|NW|SE|SW) )?(?:" + us_caps_word +
                                        U"|\\d{1,3}(?:ST|ND|RD|TH))(?: " + us_caps_word + U"){0,2} " + alt(caps_suffixes) +
                                        U"(?: (?:NW|NE|SW|SE))?(?:,? (?:APT|STE|SUITE|UNIT|#) ?[A-Z0-9]{1,6})?";
  // Newer subdivisions name their streets with a landscape word as the
  // last one ("1243 Sycamore Run", "2216 Heron Cove", "88 Quail Hollow").
  // Such a word is also a noun of prose ("the 5 Mile Run", "a 3 Day
  // Pass"): a measure of distance or time before it makes no street name.
  // A usual type word after it, however written ("Alder Creek road"),
  // ends the street's name there or nowhere.
  const std::u32string us_landscape_suffixes =
      alt({U"Run", U"Cove", U"Cv", U"Trail", U"Trl", U"Loop", U"Pass", U"Path", U"Crossing", U"Xing", U"Bend",
           U"Hollow", U"Holw", U"Ridge", U"Rdg", U"Pointe", U"Point", U"Landing", U"Lndg", U"Glen", U"Chase",
           U"Pike", U"Alley", U"Aly", U"Plaza", U"Plz", U"Crescent", U"Creek", U"Grove", U"Knoll", U"Heights",
           U"Hts"});
  const std::u32string us_measure =
      U"(?!(?:Mile|Miles|Mi|Yard|Yards|Foot|Feet|Meter|Meters|Km|K|Lap|Laps|Minute|Minutes|Hour|Hours|Day|Days|"
      U"Night|Nights|Week|Weeks|Month|Months|Year|Years|Season|Game|Games|Point|Points|Man|Person|Player|"
      U"Players|Team|Teams|Star|Hole|Holes|Inch|Pound|Lb)\\b)";
  // The secondary unit after the street is the post's: a flat, a suite, a
  // trailer park's lot or space, a building or a room ("2207 Brainerd Rd,
  // Lot 14", "88 Pine St Trlr 3").
  out.push_back({"US_STREET", U"\\b((?:" + unit_lead + U",? )?(?:\\d{1,3}-\\d{1,3}|\\d{1,6}) (?:" + us_compass + U" )?" +
                                  U"(?:" + us_name_word + U"(?: " + word + U"){0,2} " + us_suffixes + U"|" + us_measure +
                                  us_name_word + U"(?: " + word + U"){0,2} " + us_landscape_suffixes +
                                  U"(?![\\w'’])(?! (?i:" + us_suffixes + U")\\b))" +
                                  U"(?: (?:NW|NE|SW|SE))?(?:,? (?:Apt\\.?|Suite|Unit|Ste\\.?|Lot|Trlr|Spc|Space|Bldg|Rm) [A-Za-z0-9]{1,6})?" +
                                  unit_tail + U"|" + us_caps_street + U")\\b"});
  // The state by its code, after a comma or without one as forms and
  // quick notes write it ("Tulsa OK 74107"), or spelled out after a comma
  // ("Round Rock, Texas 78664").
  out.push_back({"US_CITY_STATE_ZIP",
                 U"\\b((?:" + word + U"(?: " + word + U"){0,2}|[A-Z]{3,}(?: [A-Z]{2,}){0,2})(?:,? " + states + U"|, " + US_STATE_NAMES() +
                     U") \\d{5}(?:-\\d{4})?)\\b"});

  // France.
  out.push_back({"NIR", UR"~(\b([12378](?:\s?\d{2}){2}\s?(?:\d{2}|2[AB])(?:\s?\d{3}){2}\s?\d{2})\b)~",
                 RE_IGNORECASE});
  // Also in the printed grouping 3-3-3-5 ("447 183 021 00008").
  out.push_back({"SIRET", UR"~(\b(?:\d{14}|\d{3} \d{3} \d{3} \d{5})\b)~"});
  // Also in its printed grouping 3-3-3 ("732 829 320", as registers and
  // letterheads write it), but not as the tail or head of longer groups.
  out.push_back({"SIREN", UR"~((?<!\d[ \u00A0])\b(?:\d{9}|\d{3}[ \u00A0]\d{3}[ \u00A0]\d{3})\b(?![ \u00A0]\d))~"});
  out.push_back({"IBAN_FR", UR"~(\bFR\d{2}(?:[^\S\r\n]?[A-Z0-9]{4}){5}[^\S\r\n]?[A-Z0-9]{3}\b)~"});
  out.push_back(
      {"SPI",
       UR"~((?:num(?:é|e)ro\s+fiscal(?:\s+de\s+r(?:é|e)f(?:é|e)rence)?|SPI|(?:n°|no)\s*fiscal)(?:\s+de\s+r(?:é|e)f(?:é|e)rence)?)~"
       // "mon numéro fiscal c'est ...", "mon numéro fiscal est ..."
       UR"~((?:\s+(?:c['’]\s?est|est))?[\s:.#]+([0-3]\d(?:[ ]?\d){11})(?![\d\-/]))~",
       RE_IGNORECASE});
  // A compound name joins its capitalised parts by hyphens and may hold a
  // small link word between two of them ("rue du Four-à-Chaux", "allée du
  // Pont-de-la-Reine", "chemin du Bois-le-Roi").
  const std::u32string street_word =
      word + U"(?:-(?:(?:à|au|aux|de|du|des|la|le|les|lès|lez|sur|sous|en|et)-){0,2}" + word + U")*";
  // "l'" is written straight onto the next word ("rue de l'Église") as well
  // as with a blank.
  const std::u32string fr_chunk = U"(?:(?:(?:de|du|des|la|le|aux) |l['’] ?){0,2}" + street_word + U")";
  // Tax notices and envelopes printed for the post write the whole line in
  // capitals ("14 RUE DUNOYER", "11 RUE DU PONT-AUX-CHANGES"): the same
  // street in capitals, its small words in capitals too.
  const std::u32string fr_caps_word = U"(?:" + up + U"['’])?" + up + U"{2,}";
  const std::u32string fr_caps_chunk =
      U"(?:(?:(?:DE|DU|DES|LA|LE|AUX) |L['’] ?){0,2}" + fr_caps_word + U"(?:-" + fr_caps_word + U")*)";
  // The floor, building, staircase or flat written after the street belongs
  // to the address ("23 rue des Lilas, 2e étage gauche", "2e étage porte
  // droite", "6 rue des Tanneurs, bât. B", "12 quai Vauban, esc. 3, appt
  // 14"). A point that ends the sentence after it ("3e étage.") stays
  // outside; a point before more of the word ("esc. 3.2") ends no part.
  const std::u32string fr_unit =
      U"(?:,? (?:\\d{1,2}(?:e|er|ère|ème) (?i:étage)(?: (?i:porte )?(?i:gauche|droite|face|fond))?|"
      U"(?i:porte (?:gauche|droite|face|fond))|(?i:bât\\.|bâtiment|bat\\.|esc\\.|escalier|apt\\.?|appt\\.?|appartement|porte) [A-Z0-9]{1,4})(?!\\w|\\.\\w)){0,2}";
  // The flat before the number belongs to it too ("Appartement 2B, 19 rue
  // Paradis"), a building spanning numbers gives both ("12-14 avenue
  // Saint-Michel").
  out.push_back({"FR_STREET",
                 U"\\b((?:(?i:appartement|appt\\.?|apt\\.?) [0-9A-Z]{1,4}, )?\\d{1,4}(?:[-–]\\d{1,4})?(?: ?(?:bis|ter|[A-D])(?![\\w]))?,? "
                 U"(?i:rue|avenue|av\\.?|boulevard|bd|place|impasse|allée|allee|cours|quai|chemin|route|traverse|montée|faubourg|chaussée|"
                 U"square|cité|passage|voie|villa|résidence|promenade|esplanade|sentier|hameau|venelle|ruelle|rond-point|parvis|"
                 // Brittany's street signs in Breton: road, street, avenue,
                 // square, quay ("3 hent Ar Menez", "12 straed ar Vur").
                 U"hent|straed|bali|plasenn|kae) (?:" + fr_chunk +
                     U"(?: " + fr_chunk + U"){0,3}|(?-i:" + fr_caps_chunk + U"(?: " + fr_caps_chunk + U"){0,3}))" + fr_unit + U")\\b"});
  // A plate of the national series (two letters, three digits, two
  // letters, joined by hyphens; I, O and U are not issued) after a word for
  // a vehicle or its registration a few words before: the shape alone is
  // also a product code ("réf. TB-350-SW").
  out.push_back({"FR_IMMATRICULATION",
                 UR"~((?<!\w)(?i:immatricul(?:é|e|ée|ee|és|ées|ation)|immat|plaque|véhicule|vehicule|voiture|)~"
                 UR"~(camionnette|minibus|moto|scooter|fourgon|camping-car)(?!\w)[^\n]{0,24}?)~"
                 UR"~((?<![\w\-])([A-HJ-NP-TV-Z]{2}-(?!000)\d{3}-[A-HJ-NP-TV-Z]{2})(?![\w\-]))~"});
  // The number of a French identity paper after its name and "n°" or a
  // colon: the identity card (CNI), a residence permit, a passport, "pièce
  // d'identité"; letters and digits, at least one digit.
  out.push_back({"FR_IDENTITY_PAPER",
                 UR"~((?<!\w)(?i:CNI|carte[ \t]+(?:nationale[ \t]+)?d['’]identit(?:é|e)|titre[ \t]+de[ \t]+s(?:é|e)jour|)~"
                 UR"~(passeport|pi(?:è|e)ce[ \t]+d['’]identit(?:é|e)|carte[ \t]+de[ \t]+r(?:é|e)sident)(?:[ \t]+\w+)?[ \t]*)~"
                 UR"~((?:n°|n[o°º]\.?|num(?:é|e)ro|:)[ \t]*((?=[A-Z0-9]*\d)[A-Z0-9]{8,12})(?![\w\-]))~"});
  // The place may open with its article ("La Rochelle", "Les Houches",
  // "L'Isle-Adam") and join an elided one inside ("Villeneuve-d'Ascq"); a
  // firm's post office box code follows it ("Nantes CEDEX 1").
  out.push_back({"FR_CITY_POSTCODE", U"\\b(\\d{5} (?:(?:La|Le|Les) (?=" + up + U")|L['’] ?(?=" + up + U"))?" + word +
                                         U"(?:-(?:" + low + U"['’]" + word + U"|" + low + U"+|" + word +
                                         U"))*(?: (?i:cedex)(?: \\d{1,2})?)?)\\b"});
  out.push_back({"FR_ARRONDISSEMENT", UR"~(\b((?:Paris|Lyon|Marseille) \d{1,2}(?:er|ème|eme|e))\b)~"});
  // A number typed in uneven groups ("02 47 61 0 8 92", "06 1 27 84 03 5")
  // is still ten digits after the leading 0: single blanks between groups
  // of one to three digits, at least four of them, no digit after the last.
  out.push_back({"FR_TEL", U"\\b0[1-9](?:" + PHONE_SEP + U"?\\d{2}){4}\\b|\\+33" + PHONE_SEP + U"?[1-9](?:" +
                               PHONE_SEP + U"?\\d{2}){4}\\b|"
                               U"(?<![\\d.,/])\\b0[1-9](?=(?:[ ]?\\d){8}(?![ ]?\\d))(?:[ ]\\d{1,3}){4,8}(?![ ]?\\d)(?![.,]\\d)"});

  // Spain.
  out.push_back({"DNI", UR"~(\b(\d{8})[\-\s]?([A-Za-z])\b)~"});
  out.push_back({"NIE", UR"~(\b([XYZxyz])(\d{7})[\-\s]?([A-Za-z])\b)~"});
  out.push_back({"CIF", UR"~(\b([ABCDEFGHJNPQRSUVWabcdefghjnpqrsuvw])(\d{7})([0-9A-Za-z])\b)~"});
  out.push_back({"NSS", UR"~(\b(\d{2})[\s/\-]?(\d{8})[\s/\-]?(\d{2})\b)~"});
  out.push_back({"IBAN_ES", UR"~(\bES\d{2}(?:[^\S\r\n]?\d{4}){5}\b)~"});
  // A plate of the national series (four digits and three consonants, the
  // letters in capitals) after a word for a vehicle or its plate a few words
  // before: the shape alone is also a flight number and an airport.
  out.push_back({"ES_MATRICULA",
                 UR"~((?<!\w)(?i:matr[íi]cula|veh[íi]culo|coche|turismo|moto|motocicleta|furgoneta|cami[óo]n|)~"
                 UR"~(autob[úu]s|remolque|ciclomotor|todoterreno|placa)(?!\w)[^\n\d]{0,24}?)~"
                 UR"~((?<![\w\-])(\d{4}[ \-]?[BCDFGHJKLMNPRSTVWXYZ]{3})(?![\w\-]))~"});
  const std::u32string es_chunk = U"(?:(?:de la|de los|de las|del|de) )?" + street_word;
  // The street type written out or abbreviated ("C/ Estafeta 22", "c/
  // Estafeta 22", "Avda. de la Constitución, 12", "Rda. de Outeiro 88"),
  // the house number after a comma, a blank or "nº" (on an industrial
  // estate the bay: "Polígono Industrial Norte, nave 4"), then up to three parts of floor, stair and
  // door ("3.º izda.", "4.º B", "1.º 2.ª", "pta. 5", "piso 2, puerta A",
  // "bajo", "bajos 2", "ático"). A floor word is a whole word: the value
  // never ends inside one ("bajo" of "bajos"). Catalan writes the floor and
  // the door as ordinals with a letter ("1r 2a", "2n 1a"). The door may
  // follow the floor's ordinal as a bare number ("1º 3", "2.º 14").
  const std::u32string es_type =
      U"(?:[Cc]/ ?|(?i:Calle|Avenida|Avda\\.|Avd\\.|Av\\.|Plaza|Pza\\.|Paseo|Pº|Camino|Cno\\.|Carretera|Ctra\\.|Ronda|Rda\\.|"
      U"Travesía|Trav\\.|Pje\\.|Gta\\.|"
      U"Glorieta|Rambla|Alameda|Callejón|Urbanización|Urb\\.|Cuesta|Pasaje|Rúa|Carrer|Passeig|Avinguda|Plaça|Barrio|"
      U"Polígono Industrial|Polígono|Pol\\. Ind\\.) )";
  const std::u32string es_number =
      U"(?:(?:,? (?:n\\.?\\s?[º°o]\\.? ?|núm\\. ?)?)\\d{1,4}(?: ?[A-Za-z](?![\\w.]))?|, (?i:nave|parcela) \\d{1,4}"
      U"(?: ?[A-Za-z](?![\\w.]))?)";
  const std::u32string es_floor =
      U"(?:(?:,? \\d{1,2}\\.?[º°ª](?: ?[A-Za-z](?![\\w])| (?i:izda|dcha|izq|der|izquierda|derecha|centro|ctro)\\.?| \\d{1,2}(?![\\w%/:º°ª]|[.,]\\d|\\.[º°ª]))?|"
      U",? \\d{1,2}(?:r|n|t|a|è)(?![\\w])|, \\d{1,2}[A-Z](?![\\w])|"
      U", piso \\d{1,2}(?:, puerta [A-Za-z])?|"
      U", (?i:bajos?|entresuelo|entlo\\.|principal|pral\\.|[áa]tico|s[óo]tano)(?![\\w])(?: [A-Za-z0-9](?![\\w]))?|"
      U",? (?i:pta\\.|puerta|esc\\.|escalera|portal|bloque|planta) ?(?:\\d{1,3}|[A-Za-z])(?![\\w])){1,3})";
  // A receipt or a notice printed for the post writes the street in
  // capitals ("C/ PRINCESA 48", "AVDA. DE LA PAZ 12"), its small words too.
  const std::u32string es_caps_chunk = U"(?-i:(?:(?:DE LA|DE LOS|DE LAS|DEL|DE) )?" + up + U"{2,}(?:-" + up + U"{2,})*)";
  // A street named after a person holds the person's given names and
  // surnames ("calle de Sant Joan Baptista Serra 14"): up to five words.
  out.push_back({"ES_STREET", U"\\b(" + es_type + U"(?:" + es_chunk + U"(?: " + es_chunk + U"){0,4}|" + es_caps_chunk +
                                  U"(?: " + es_caps_chunk + U"){0,4})" + es_number + es_floor + U"?)"});
  // Besides the usual groups, nine digits in irregular blank-separated
  // groups as people write them ("9413 10 448", "68 844 71 83", "6 84 33 20
  // 17", one digit at a time as dictated); not the
  // thousands grouping 3-3-3 of an amount.
  out.push_back({"ES_TEL", U"\\+34" + PHONE_SEP + U"?[6-9]\\d{2}(?:" + PHONE_SEP + U"?\\d{2}){3}\\b|\\b[6-9]\\d{2}(?:" +
                               PHONE_SEP + U"?\\d{2}){3}\\b|(?<![\\w.,/])(?=[6-9](?: ?\\d){8}(?! ?\\d))(?!\\d{3} \\d{3} \\d{3})[6-9]\\d{0,3}(?: \\d{1,4}){1,8}(?![\\w.,/]\\d)\\b"});

  // Reference numbers after their English, French, Spanish or Turkish label:
  // employee (the French matricule also short, "mat." or "matr."), customer
  // and tenant, delivery, sample, patient file and application numbers. The value is a number of at least four digits (or
  // two to three digits and a group of three or more), optionally behind a
  // letter prefix and followed by further groups: "PN-55182", "C-44718",
  // "INQ-2204-17", "LB-250418-0772", "25-044718", "1004478213", or with a
  // series letter among the digits ("25B004417"), or a prefix of letters
  // and a year's digits ("L25-118407", "LB25-778104"), or a key letter
  // after the digits, glued or a blank apart where it ends the value's line
  // or column ("0482173K", "4471832 D"). Never the first part of a spaced
  // number ("0312 447 18 30").
  const std::u32string ref_value =
      UR"~(((?:[A-Za-z]{1,5}\d{0,3}[\-/])?(?:\d{2,4}[A-Z]\d{4,}|\d{4,}(?:(?-i:[A-Z])|[ ](?-i:[A-Z])(?=[ \t]*(?:\n|\Z|[,;)])|[ \t]{2,}))?|\d{2,3}(?=[\-/](?:\d{3}|(?-i:[A-Z]{1,4})[\-/]\d{3})))(?:[\-/][A-Za-z0-9]+){0,3})(?![\w\-/])(?![.:,]\d)(?![ \t]\d))~";
  const std::u32string ref_sep = U"(?:\\s+(?:is|est|es))?" + LS;
  const std::u32string no_en = U"(?:number|no\\.?|ID|#)";
  const std::u32string no_fr = U"(?:n[°o]\\.?|num(?:é|e)ro)";
  const std::u32string no_es = U"(?:n\\.?\\s?[º°o]\\.?|n(?:ú|u)mero)";
  const std::u32string no_tr = U"(?:no|numarası|numaram|numaranız|numarasi|numaraniz)";
  out.push_back({"INTL_PERSNR_LABELED",
                 U"(?<!\\w)(?:(?:Payroll|Employee|Staff|Personnel)\\s+" + no_en +
                     U"(?:\\s+for\\s+(?:the\\s+)?[a-z]+(?:\\s+[a-z]+){0,2})?|" + no_fr +
                     U"?\\s*(?:de\\s+)?matricule|(?-i:matr?)\\.|" + U"(?:c(?:ó|o)digo|" + no_es + U")\\s*de\\s+(?:empleado|personal)|" +
                     U"(?<!Ticaret )(?:Sicil|Personel)\\s+" + no_tr + U"|" +
                     // a Turkish record's bare label before its colon
                     // ("Personel: 3318 – ...", "Kurum sicil: 0000-7731-A")
                     U"(?<!Ticaret )(?:Kurum\\s+)?(?:Sicil|Personel)(?=[ \\t]*:))" + ref_sep + ref_value,
                 RE_IGNORECASE});
  // A customer's number is also written in groups of three apart by single
  // blanks ("n° de client 10 284 551 903").
  const std::u32string kund_value =
      U"(\\d{2,4}(?:[ ]\\d{3}){2,4}(?![ \\t]?\\d)(?![.,]\\d)(?![\\w\\-/])|" + ref_value.substr(1);
  out.push_back({"INTL_KUNDNR_LABELED",
                 U"(?<!\\w)(?:(?:Customer|Client|Tenant|Member(?:ship)?)\\s+(?:account|" + no_en +
                     U"|ref(?:erence)?\\.?)|Account\\s+ref(?:erence)?\\.?|" + U"(?:code|r(?:é|e)f(?:é|e)rence|" +
                     no_fr + U")\\s*(?:de\\s+|d['’])?(?:client|locataire|abonn(?:é|e)|allocataire|adh(?:é|e)rent)|" +
                     // the number of a benefit office's claimant ("N°
                     // allocataire : 4718253", "Identifiant : 0482173K")
                     U"identifiant(?:\\s+(?:allocataire|demandeur|France\\s+Travail|P(?:ô|o)le\\s+emploi))?(?=[ \\t]*:?[ \\t]*\\d)|" +
                     U"(?:c(?:ó|o)digo|referencia|" + no_es + U")\\s*(?:de\\s+)?(?:inquilino|cliente|abonado|socio)|" +
                     U"(?:Abone|Müşteri|Musteri|Kiracı|Kiraci|Tesisat|Veli)\\)?\\s+" + no_tr + U"|" +
                     // A contract, loan or subscription named by its word
                     // alone, as bank lines and notes write it ("RECIBO
                     // ENDESA CONTRATO 0039120847", "Contrato nº ARR-2291",
                     // "ABONE 4408123", "SÖZL. 88013221"), and a mandate's
                     // reference; never before a year.
                     U"(?:(?:contrato(?:\\s+de\\s+(?:mantenimiento|arrendamiento|alquiler|suministro|servicio))?|pr(?:é|e)stamo)(?:\\s+" + no_es + U")?|" + no_es + U"\\s*de\\s+contrato|"
                     U"referencia\\s+(?:de\\s+la\\s+orden|del\\s+mandato)|"
                     U"(?:abone|sözleşme|sozlesme|sözl\\.|sozl\\.)(?:\\s+(?:hesap|hesab[ıi]))?(?:\\s+" + no_tr + U")?)"
                     U"(?![\\s:.]+(?:19|20)\\d{2}(?![\\w\\-/]))|"
                     // a Spanish "cliente" right before its number ("cliente
                     // 1022938474, línea ...")
                     U"cliente(?=[ ]\\d{6,14}(?![\\w\\-/])(?![.,]\\d)))" + ref_sep + kund_value,
                 RE_IGNORECASE});
  out.push_back({"INTL_VORGNR_LABELED",
                 U"(?<!\\w)(?:Delivery\\s+note(?:\\s+" + no_en + U")?|(?:Ticket|Job|Work\\s+order|Service\\s+request|Repair\\s+order)\\s+" + no_en +
                     U"|(?:Ticket|Work\\s+order|Job)(?=[ \\t:]+(?-i:[A-Z]{1,5})[\\-/]\\d)|(?-i:CMR)\\s*(?:" + no_es + U"|" + no_en + U"|" + no_fr + U")|"
                     U"(?:Sipariş|Siparis|İş\\s+emri|Is\\s+emri)\\s+" + no_tr + U"(?=[\\s:.]+(?-i:[A-Z]{1,5})[\\-/]\\d)|(?:Order|Tracking|Consignment)\\s+" +
                     no_en + U"|Bon\\s+de\\s+livraison(?:\\s+" + no_fr + U")?|" + no_fr +
                     U"\\s*de\\s+(?:commande|suivi|colis)|Albar(?:á|a)n(?:\\s+de\\s+entrega)?(?:\\s+" + no_es + U")?|" + no_es +
                     U"\\s*de\\s+(?:pedido|seguimiento|env(?:í|i)o)|(?:İrsaliye|Irsaliye|Kargo\\s+takip)\\s+" +
                     no_tr + U")" + ref_sep + ref_value,
                 RE_IGNORECASE});
  out.push_back({"INTL_LABNR_LABELED",
                 U"(?<!\\w)(?:(?:Lab(?:oratory)?|Sample|Specimen)\\s+" + no_en + U"|Accession(?:\\s+" + no_en + U")?|" + no_fr +
                     U"\\s*(?:de\\s+)?(?:demande|pr(?:é|e)l(?:è|e)vement)|Petici(?:ó|o)n\\s+" + no_es + U"|" + no_es +
                     U"\\s*(?:de\\s+)?(?:petici(?:ó|o)n|muestra)|(?:İstek|Istek|Numune)\\s+" + no_tr + U")" + ref_sep +
                     ref_value,
                 RE_IGNORECASE});
  // French hospitals name the patient's number "IPP" (identifiant permanent
  // du patient) or "identifiant patient"; Spanish records abbreviate the
  // clinical history's number as "NHC" or "N.H.C.", with or without a colon.
  // English records label it as the hospital's or unit's number or the
  // medical record number ("Hosp No: RVJ0448120", "MRN 00417723"), often a
  // hospital's letter code glued to the digits; a ward's group of a digit and
  // a letter may follow the prefix ("Patient n° PAT-4B-771204").
  const std::u32string patient_value =
      UR"~(((?:[A-Za-z]{1,5}\d?[\-/](?:\d[A-Za-z][\-/](?=\d{4}))?)?(?:\d{2,4}[A-Z]\d{4,}|\d{4,}|\d{2,3}(?=[\-/]\d{3})|(?-i:[A-Z]{1,4})\d{5,}(?-i:[A-Z])?))~"
      UR"~((?:[\-/][A-Za-z0-9]+){0,3})(?![\w\-/])(?![.:,]\d)(?![ \t]\d))~";
  out.push_back({"INTL_PATNR_LABELED",
                 U"(?<!\\w)(?:(?:" + no_es + U"\\s*de\\s+)?historia\\s+cl(?:í|i)nica|(?-i:NHC|N\\.H\\.C\\.)|" + no_fr +
                     U"\\s*(?:de\\s+)?(?:dossier\\s+(?:patient|m(?:é|e)dical)|patient)|patient\\s+" + no_fr + U"|(?-i:IPP)|"
                     U"identifiant\\s+(?:permanent\\s+)?(?:du\\s+)?patient|"
                     U"(?:hosp(?:ital)?\\.?|unit|medical\\s+record|case\\s+notes?)\\s*" + no_en + U"|(?-i:MRN))" +
                     ref_sep + patient_value,
                 RE_IGNORECASE});
  // A French bank account number (eleven digits, or letters and digits)
  // after "n° de compte", "compte courant n°" or "compte n°".
  out.push_back({"INTL_KTONR_LABELED_FR",
                 U"(?<!\\w)(?:" + no_fr + U"\\s*(?:de\\s+)?compte(?:\\s+(?:courant|joint|ch(?:è|e)ques?|bancaire))?|"
                     U"compte(?:\\s+(?:courant|joint|ch(?:è|e)ques?|bancaire))?\\s+" + no_fr + U")" + ref_sep +
                     U"(\\d{11}|(?-i:(?=[A-Z]{0,5}\\d{6})[0-9A-Z]{11}))(?![\\w\\-/])",
                 RE_IGNORECASE});
  out.push_back({"INTL_BEWNR_LABELED",
                 U"(?<!\\w)(?:Application\\s+(?:" + no_en + U"|ref(?:erence)?\\.?)|" + no_fr +
                     U"\\s*de\\s+candidature|Başvuru\\s+" + no_tr + U")" + ref_sep + ref_value,
                 RE_IGNORECASE});
  // A health insurance card's number after its Spanish, French, English or
  // Turkish label ("tarjeta sanitaria NAVA 447183022", "carte Vitale
  // 1 85 ..." is the NIR's): a region's letters and digits, or digits alone.
  // The European card's number (twenty digits, "TSE nº ...") and a
  // region's code printed in groups of four ("ICAN 0843 1192 0051") are
  // taken too.
  out.push_back({"INTL_VERSNR_LABELED",
                 U"(?<!\\w)(?:tarjeta\\s+sanitaria(?:\\s+(?:individual|europea))?(?:\\s*\\)?\\s*" + no_es +
                     U")?|(?:c(?:ó|o)digo\\s+)?(?-i:TSI|CIP)|(?-i:TSE)(?:\\s*\\([^()\\n]{1,40}\\))?(?:\\s*" + no_es + U")?|"
                 U"health\\s+(?:insurance\\s+)?card(?:\\s+" + no_en + U")?|insurance\\s+card\\s+" + no_en +
                     U"|Sigorta\\s+" + no_tr + U")" + ref_sep +
                     U"((?-i:[A-Z]{2,4})[ \\t]?\\d{4}(?:[ \\t]\\d{4}){2,4}(?![ \\t]?\\d)|(?-i:[A-Z]{2,4})[ \\t]?\\d{6,14}|"
                     U"\\d{8,20})(?![\\w\\-/])",
                 RE_IGNORECASE});
  // The number of a household's supply or meter point after its label
  // names the customer's connection: the German, Austrian and Swiss
  // "Zählpunkt" or "Messpunkt" (two letters of the country and 31 letters
  // and digits), the German market location (eleven digits), the Spanish
  // CUPS ("ES" and 18 to 20 more), the French PDL or PRM (fourteen
  // digits), the Irish MPRN (eleven digits) and GPRN, also in groups apart
  // by single blanks; a note in brackets may follow the label ("PDL (point
  // de livraison) : ..."). A German meter's own number is read by
  // METER_NUMBER_LABELED.
  out.push_back({"SUPPLY_POINT_LABELED",
                 U"(?<!\\w)(?:Z(?:ä|ae)hlpunkt(?:s?bezeichnung|s?nummer)?|Messpunkt(?:bezeichnung|nummer)?|"
                 U"Marktlokation(?:s[\\-\\s]?(?:ID|nummer))?|(?-i:MaLo)(?:[\\-\\s]?ID)?|(?:c(?:ó|o)digo\\s+)?(?-i:CUPS)|"
                 U"(?:(?:n[°o]\\.?|num(?:é|e)ro)\\s*(?:de\\s+|du\\s+)?)?(?:(?-i:PDL|PRM)|point\\s+de\\s+livraison)|"
                 U"(?-i:MPRN|GPRN)|(?:Meter|Gas)\\s+Point\\s+Reference\\s+Number)(?:[ \\t]*\\([^()\\n]{1,40}\\))?" + LS +
                     U"((?-i:[A-Z]{2})[0-9A-Z]{18,31}|\\d{2,5}(?:[ ]\\d{3,5}){2,4}|\\d{7,14})(?![\\w\\-/])(?![.,]\\d)",
                 RE_IGNORECASE});
  // A vehicle's identification number after its label in any of the
  // languages ("FIN WVWZZZ...", "VIN 5YJ3...", "Fahrgestellnummer",
  // "numéro de série", "número de bastidor", "Şasi No"): seventeen letters
  // and digits without I, O and Q, or after a German or English label
  // also the shorter number of a car built before 1981 (eleven to sixteen).
  const std::u32string vin17 = UR"~((?-i:(?=[A-HJ-NPR-Z0-9]{0,16}\d)(?=[0-9]{0,16}[A-HJ-NPR-Z])[A-HJ-NPR-Z0-9]{17}))~";
  out.push_back({"FIN_LABELED",
                 U"(?<!\\w)(?:(?:(?-i:FIN|VIN)|Fahrgestell(?:nummer|[\\-\\s]?Nr\\.?)|Fahrzeug[\\-\\s]?Ident(?:ifikations)?(?:nummer|[\\-\\s]?Nr\\.?)|"
                 U"Vehicle\\s+Identification\\s+Number|Chassis\\s+(?:No\\.?|Number))" + LS + U"|"
                 U"(?:(?:n[°o]\\.?|num(?:é|e)ro)\\s*(?:de\\s+)?(?:s(?:é|e)rie|ch(?:â|a)ssis)|(?:n(?:ú|u)mero\\s+de\\s+)?bastidor|"
                 U"(?:Şasi|Sasi)\\s+(?:No|numarası|numarasi))" + LS + U"(?=" + vin17 + U"(?![\\w\\-/])))"
                 U"(" + vin17 + U"|(?-i:(?=[A-HJ-NPR-Z]{0,15}\\d)[A-HJ-NPR-Z0-9]{11,16}))(?![\\w\\-/])",
                 RE_IGNORECASE});
  // A one-time code after its label, as a bank's or a signing service's
  // message prints it ("Clave de firma: 584 113", "doğrulama kodu 731904",
  // "verification code: 4471"): four to ten digits, or groups of three. A
  // booking's "confirmation code" is no such code; a product's "kod" has no
  // such label.
  out.push_back({"INTL_PINTAN_LABELED",
                 U"(?<!\\w)(?:(?:verification|security|authentication|one[\\- ]time|OTP)\\s+(?:code|pass(?:code|word)|PIN)|"
                 U"code\\s+(?:de\\s+(?:v(?:é|e)rification|s(?:é|e)curit(?:é|e))|(?:à|a)\\s+usage\\s+unique)|"
                 U"(?:c(?:ó|o)digo|clave)\\s+(?:de\\s+(?:verificaci(?:ó|o)n|seguridad|firma|un\\s+solo\\s+uso)|SMS|OTP)|"
                 U"(?:doğrulama|dogrulama|onay|güvenlik|guvenlik|tek\\s+kullanımlık|tek\\s+kullanimlik)\\s+"
                 U"(?:kod|şifre|sifre)[a-zçğıöşü]*)" + ref_sep +
                     U"(\\d{3} \\d{3}(?: \\d{3})?|\\d{4,10})(?![\\w\\-/]|[.,:]\\d|[ \\t]\\d)",
                 RE_IGNORECASE});
  // An invoice number with a letter prefix straight after the word
  // ("Facture FA-2025-0318", "Invoice INV-88412").
  out.push_back({"INTL_RECHNR_PREFIXED",
                 UR"~((?<!\w)(?i:Facture|Factura|Invoice|Fatura|Devis[ \t]+n[°o]\.?)[ \t]+((?-i:[A-Z]{1,5})-\d{2,}(?:[\-/]\d+){0,2})(?![\w\-/]))~"});
  // A day and month joined by a slash without a year ("14/03", "4/26"), as
  // calendars, activity histories and statements write them; the handler
  // (date_no_year) decides from the record whether the pair is a date. A
  // span of days in one month ("07-09/07" on an invoice's line) is one value.
  out.push_back({"DATE_NO_YEAR_SLASH", UR"~((?<![\w/.,:\-])(?:\d{1,2}[\-\u2013])?\d{1,2}/\d{1,2}(?![\w/])(?![.,:\-]\d))~"});
  // The payer or payee of a bank statement line in capitals after the
  // transaction's code and its direction word ("FPI K OSEI-BONSU RENT",
  // "BP TO DR A CHAUHAN", "VIR INST A SAMIRA OUAZZANI REMB"): group 1 the
  // direction word, group 2 the words up to the column's gap, of which the
  // handler (bank_line_payee) takes the person's.
  {
    const std::u32string caps_word = U"[A-ZÀ-ÖØ-Þ&][A-ZÀ-ÖØ-Þ'’\\-]*";
    out.push_back({"BANK_LINE_PAYEE",
                   U"(?<![\\w\\-])(?:FPI|FPO|BGC|BP|SO|STO|TFR|TRF|VIR(?:EMENT)?(?:[ ]+(?:INST|SEPA|PERMANENT|PERM|RECU|REÇU|EMIS|ÉMIS))?)"
                   U"[ ]+(?:(TO|FROM|A|À|DE|POUR)[ ]+)?(" + caps_word + U"(?:[ ]" + caps_word + U"){0,5})"});
  }
  // A date with an abbreviated English month, as mail headers and English
  // letters write it ("Date: Thu, 17 Apr 2025 14:02:19 +0200", "11 Apr
  // 2025"): day, the three-letter month in its own letter case, year. The
  // German abbreviations after a day with its dot too, as German mail
  // programs quote a header ("Am Mo., 7. Apr. 2025 um 14:02 schrieb").
  // Statements and bank exports write the year with two digits ("02 Jan
  // 25"); two digits before a colon are a time ("Sat 15 Mar 15:00").
  out.push_back({"DATE_MONTH_ABBR_EN",
                 UR"~((?<![\w.])(\d{1,2}\.?[ \t](?:Jan|Feb|Mar|Mär|Mrz|Apr|Jun|Jul|Aug|Sep|Sept|Oct|Okt|Nov|Dec|Dez)\.?[ \t])~"
                 UR"~((?:\d{4}|\d{2}(?![\d:]|[.,]\d)))(?![\w.]\d))~"});
  // A date with a short month of another language before its year, as
  // French, Spanish, Italian, Dutch and Turkish mail programs quote a
  // header or letters write it ("14 avr. 2025", "4 févr. 2025", "27 feb
  // 2025", "3 mrt 2025", "5 Haz 2025"), in any letter case, and the whole
  // Italian and Dutch names the spelled date does not read ("15 januari
  // 2025", "20 febbraio 2025"); group 1 the date.
  out.push_back({"DATE_MONTH_ABBR_INTL",
                 UR"~((?<![\w.])(\d{1,2}(?:er)?\.?[ \t](?:)~" + MONTH_ABBR_ALT_REGEX_FRAGMENT() +
                     UR"~()\.?[ \t]\d{4})(?![\w.]\d|\w))~",
                 RE_IGNORECASE});
  // A day and a whole month name without a year ("15 March", "1er juin",
  // "20 de mayo", "30 Haziran", "20 febbraio", "2nd of June"), a span of
  // days before it ("21-24 Haziran", "du 17 au 21 mars", "del 3 al 5 de
  // mayo") as one value, and the
  // English month before its day ("March 15", "November 9th"); not before
  // a year written apart (the spelled date's), nor "may" and "march" in
  // small letters, which are English verbs. The handler (date_no_year_spelled)
  // keeps a street or a place named after a day and holds the rest back
  // until a party stands beside it.
  {
    const std::u32string ordinal = UR"~((?:st|nd|rd|th|er|º|ª)?)~";
    const std::u32string no_year_after = UR"~((?!\w)(?!\.?,?[ \t]+(?:(?:de|del|of)[ \t]+)?\d{4}(?!\d)))~";
    out.push_back({"DATE_NO_YEAR_SPELLED",
                   UR"~((?<![\w.,/:\-€$£])(?:(?:\d{1,2}[\-\u2013]|\d{1,2}(?:er)?[ \t]+(?:au|al|y|et|and|und|bis)[ \t]+(?=\d))?\d{1,2})~" + ordinal + UR"~((?:[ \t]+(?:de|of))?[ \t]+(?!(?-i:may|march)\b)(?:)~" +
                       ANY_MONTH_ALT_REGEX_FRAGMENT() +
                       // The short English month after the day too, as
                       // notes and mails write it ("on 11 Feb", "by Fri 6
                       // Sept"), in its own letter case; the handler takes
                       // it after a preposition of time.
                       // The dot that also ends the sentence stays outside
                       // ("reminders went out on 1 Oct. Payments ...").
                       UR"~(|(?-i:Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sept?|Oct|Nov|Dec)(?:\.(?![ \t]*(?:\n|\Z)|[ \t]+(?-i:[A-Z])))?)~" + U")" + no_year_after +
                       UR"~(|(?<![\w.,/:\-])(?-i:January|February|March|April|May|June|July|August|September|October|November|December|)~"
                       // The short English month too ("Sunday, Nov 17",
                       // "(Feb. 22)"), not after a day's number (a
                       // statement's "02 Jul 25"); "Jan" and "Mar" only with
                       // their dot, as a name ("Jan") or a street ("Carrer
                       // del Mar 12") writes them without.
                       UR"~((?<!\d[ \t])(?:(?:Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sept?|Oct|Nov|Dec)\.|Feb|Apr|Jun|Jul|Aug|Sept?|Oct|Nov|Dec)))~"
                       UR"~([ \t]+\d{1,2}(?:st|nd|rd|th)?(?!\w|[.,:/\-–—]\d|,?[ \t]+(?!\d{1,2}:\d\d|\d{1,2}(?:\.\d\d)?[ \t]?[ap]\.?m)\d))|)~"
                       // A weekday after its article and the day of the
                       // month alone, as a mail proposing days writes it
                       // ("el martes 8 o el miércoles 9", "le jeudi 12 ?"),
                       // never before a unit or a month (that day and month
                       // are read above). The day alone after its article
                       // ("le 15 janvier, puis le 22") only continues a
                       // date of that month (the handler reads the words
                       // before it).
                       // An English weekday and the day alone with its
                       // ordinal are one value ("Sun 22nd", "Wed 8th",
                       // "Saturday 14th"); with a month after, the day and
                       // month are read above ("Sunday 2nd March").
                       UR"~((?<![\w.,/:\-])(?-i:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|Tues|Thurs|Thur|Mon|Tue|Wed|Thu|Fri|Sat|Sun)\.?,?[ \t]+(?:[1-9]|[12]\d|3[01])(?:st|nd|rd|th)(?!\w)(?![ \t]+(?:of[ \t]+)?(?-i:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec))|)~"
                       UR"~((?<=\b(?:el|le)[ \t])(?:(?:lunes|martes|mi(?:é|e)rcoles|jueves|viernes|s(?:á|a)bado|domingo|lundi|)~"
                       UR"~(mardi|mercredi|jeudi|vendredi|samedi|dimanche)[ \t]+)?(?:0?[1-9]|[12]\d|3[01]))~"
                       UR"~((?![\w.,:/\-–]\d|\w|[ \t]*(?:%|€|h(?!\w)|horas?\b|heures?\b|personas?\b|personnes?\b|(?:de[ \t]+)?(?:)~" +
                       ANY_MONTH_ALT_REGEX_FRAGMENT() + UR"~()(?!\w))))~",
                   RE_IGNORECASE});
  }
  // A person's full name after a name or party label and a colon, alone on
  // its line or before a comma or bracket ("Nom : Théodore Castagnède",
  // "Adı Soyadı: Ferhunde Akçalıoğlu", "Insured: Thaddeus Brightwell"): two
  // or three capitalised words, rare names included.
  // Irish name particles stand between the parts ("Ciarán Mac Giolla
  // Phádraig", "Cathal Ó Maoilriain").
  const std::u32string name_word = up + low + U"+(?:[\\-'’]" + up + low + U"+)?";
  const std::u32string name_part = U"(?:(?:Ó|Ní|Nic|Mac|Mc|Ua|Uí)[ \\t])?" + name_word;
  // Besides the usual order, the list forms of forms and lab sheets: the
  // surname in capitals before the given name ("ROUSSEL-DAGUERRE Aurélien",
  // "FAIRWEATHER, Ptolemy") or the surname, a comma and the given name
  // ("Castagnède, Théodore"). A mail header may quote the name and put the
  // address after it; a table column's gap or a dash may close the value.
  const std::u32string caps_part = up + U"{2,}(?:[\\-'’]" + up + U"{2,})*";
  // A form of address may lead the value ("M. QUINTARD Aurélien", "Sr.
  // Crespo, Gumersindo"), a maiden name may follow the surname ("QUINTARD
  // née ROUSSILHE Maylis"). After a greeting one name word suffices ("Hi
  // Fionnuala,").
  const std::u32string address_form =
      U"(?:(?:M\\.?[ \\t]+(?:et|ou|ET|OU)[ \\t]+(?:Mme|MME)\\.?|M\\.|Mme|MME|Mlle|Me|Mr\\.?|Mrs\\.?|Ms\\.?|Dr\\.?|Sr\\.|Sra\\.|"
      U"Srta\\.|D\\.ª|D\\.|Dña\\.)[ \\t]+)?";
  const std::u32string maiden = U"(?:[ \\t]+(?:née|geb\\.|born)[ \\t]+" + caps_part + U")?";
  // Forms, bank slips and tickets write the whole name in capitals: the
  // surnames (with their particles), a comma and the given names ("GÓMEZ
  // DE LA SERNA, AMPARO"); the airline form with a slash ("RIQUELME/PALOMA",
  // a Turkish "Hanım" or "Bey" after it); the given name first after a
  // form of address in capitals ("SRA. PALOMA RIQUELME").
  const std::u32string caps_run = caps_part + U"(?:[ \\t]" + caps_part + U"){0,3}";
  const std::u32string caps_given = caps_part + U"(?:[ \\t]" + caps_part + U")?";
  const std::u32string caps_forms =
      caps_run + U",[ \\t]+" + caps_given + U"|" + caps_part + U"(?:[ \\t]" + caps_part + U")?[ \\t]?/[ \\t]?" + caps_given +
      U"(?:[ \\t](?:HANIM|HANİM|BEY))?|(?:SRA|SRTA|SR|DÑA|MRS|MR|MS)\\.?[ \\t]+" + caps_part + U"(?:[ \\t]" + caps_part +
      U"){1,3}";
  // The initial of a middle name may follow the given name ("Harold J.
  // Lindqvist", "Hollis, Bartholomew J."). Last of all, a name wholly in
  // capitals without a comma, in either order ("HALİLOĞLU MEHMET ALİ",
  // "ALBA ROCA SEGARRA"), never taking the next label ("İBRAHİM ŞAHİN
  // TELEFON: ..."): the handlers ask a known name word of it.
  const std::u32string initial = U"(?:[ \\t]" + up + U"\\.)?";
  const std::u32string labeled_value =
      address_form + U"(?:" + caps_forms + U"|" + name_word + initial + U"(?:[ \\t]" + name_part + U"){1,2}|" + caps_part +
      maiden + U"(?:[ \\t]" + caps_part + U")?,?[ \\t]+" + name_word + U"|" + name_word + U",[ \\t]+" + name_word +
      initial + U"|" + name_word + U"(?=[ \\t]*[,!:])|" + caps_part + U"(?:[ \\t]" + caps_part + U"(?![ \\t]*:)){1,3})";
  // A bank line closes the name with a hyphen before the purpose, or with
  // the next label in capitals ("GÖNDEREN: KARAKAYA MUSTAFA AÇIKLAMA: ...");
  // a record line parts its fields by a middle dot between blanks
  // ("Paciente: PEÑALVER ROJO, Celia · F. nac. ...").
  const std::u32string labeled_end = U"(?=[ \\t]*(?:\\n|\\Z|[,(;<\"!:])|[ \\t]{2,}\\S|\\t|[ \\t]+[–—\\-·•][ \\t]|[ \\t]+" +
                                     up + U"{2,}[ \\t]*:)";
  // A Spanish bank line names the payer or payee after the transfer's
  // words, in capitals and without a colon ("TRANSF. DE VALLEJO GARRIDO,
  // ALFONSO - ALQUILER", "TRANSFERENCIA A FAVOR DE ...", "BIZUM A NURIA
  // SOLÉ - CENA").
  const std::u32string bank_line_party =
      U"(?<![\\w.])(?:TRANSF(?:ERENCIA)?\\.?(?:[ \\t]+(?:EMITIDA|RECIBIDA|INMEDIATA|SEPA))?(?:[ \\t]+A[ \\t]+FAVOR)?[ \\t]+"
      U"(?:DE|A)|BIZUM[ \\t]+(?:DE|A))[ \\t]+(?=" + up + U"{2,})";
  // A chat or a payment note names the payee after "alıcı adı" without a
  // colon ("alıcı adı Fatih Sarı, açıklamaya ..."), as a form would with one.
  const std::u32string tr_payee = U"(?<![\\w.])(?i:al[ıi]c[ıi][ \\t]+ad[ıi](?:[ \\t]+soyad[ıi])?|"
                                  U"hesap[ \\t]+sahibi(?:nin)?[ \\t]+ad[ıi])[ \\t]+(?=" + up + U")";
  out.push_back({"PERSON_NAME_LABELED_INTL",
                 U"(?:" + bank_line_party + U"|" + tr_payee + U"|(?<![\\w.])(?i:hi|hello|hey|dear|hola|bonjour|salut|coucou|merhaba|selam|estimad[oa])[ \\t]+(?=" + name_word +
                 U"[ \\t]*[,!:])|(?<![\\w.])(?i:Full\\s+name|Name|To|Cc|Insured|Policy\\s?holder|Registered\\s+agent|Employee|Tenant|"
                 U"Nom(?:\\s+et\\s+pr(?:é|e)nom|\\s+complet)?|Assur(?:é|e)e?|Salari(?:é|e)e?|Locataire|"
                 U"Nombre(?:\\s+y\\s+apellidos|\\s+completo)?|Asegurad[oa]|Trabajador(?:a)?|Inquilin[oa]|"
                 U"Ad[ıi](?:\\s+ve)?\\s+Soyad[ıi]|Ad\\s+Soyad|Sigortal[ıi]|Çalışan|Kiracı|"
                 U"Patient(?:e)?|Paciente|Tomador(?:a)?|Titular|From|De|À|Para|Kimden|Kime|Candidate|Player|"
                 U"Bill\\s+to|Passenger|Applicant|Requester|Reported\\s+by|Parent(?:/guardian)?|Demandeur|Demandeuse|"
                 // the clerk or driver a rental, a hotel or a transfer
                 // names by what they did
                 U"Checked\\s+(?:in|out)\\s+by|Inspected\\s+by|Collected\\s+by|Handled\\s+by|Driven\\s+by|Served\\s+by|"
                 // the parties an English court paper, deed, order or notice
                 // names by their part in the matter
                 U"Petitioner|Respondent|Plaintiff|Defendant|Claimant|Appellant|Appellee|Witness|Deceased|Decedent|"
                 U"Debtor|Creditor|Borrower|Co-?borrower|Guarantor|Landlord|Lessee|Lessor|Buyer|Seller|Purchaser|"
                 U"Donor|Donee|Executor|Executrix|Trustee|Beneficiary|Guardian|Spouse|"
                 U"Owner(?:\\s+of\\s+record)?|Account\\s+(?:name|holder)|Cardholder|"
                 U"D(?:é|e)clarant(?:e)?(?:\\s+\\d)?|Nom\\s*/\\s*pr(?:é|e)nom|Passag(?:er|ère)|Pasajer[oa]|Solicitante|"
                 // the person a French form, record or deed names by role
                 U"Utilisat(?:eur|rice)|(?:É|E)l(?:è|e)ve|(?:É|E)tudiant(?:e)?|Client(?:e)?|B(?:é|e)n(?:é|e)ficiaire|"
                 U"Souscript(?:eur|rice)|Adh(?:é|e)rent(?:e)?|Destinataire|Exp(?:é|e)dit(?:eur|rice)|Conduct(?:eur|rice)|"
                 U"Propri(?:é|e)taire|Titulaire|Repr(?:é|e)sentant(?:e)?|D(?:é|e)fende(?:ur|resse)|Pr(?:é|e)venu(?:e)?|"
                 U"Victime|T(?:é|e)moin|Signataire|(?:Co-?)?[Ee]mprunt(?:eur|euse)|Acqu(?:é|e)reu(?:r|se)|Bailleu(?:r|resse)|"
                 U"Preneu(?:r|se)|Vende(?:ur|use|resse)|Interlocut(?:eur|rice)|Prescript(?:eur|rice)|Enseignant(?:e)?|"
                 U"Candidat(?:e)?|Stagiaire|Apprenti(?:e)?|Parent|Tuteur|Tutrice|Requ(?:é|e)rant(?:e)?|Intim(?:é|e)e?|"
                 U"Kiraya\\s+veren|Yolcu|Araç\\s+sahibi|"
                 // The parties of a payment, a tax return, a ticket or a
                 // school letter.
                 U"Ordenante|Beneficiari[oa]|Remitente|Destinatari[oa]|Contribuyente|Obligado\\s+tributario|"
                 U"Alumn[oa]|Conductor(?:a)?|Denunciante|Propietari[oa]|Gönderen|Alıcı|Hesap\\s+sahibi|Müşteri|"
                 U"Mükellef|Öğrenci|Sürücü|Ad[ıi]\\s+Soyad[ıi]\\s*/\\s*Unvan[ıi]|"
                 // The parties of a Spanish or Turkish record: a patient, a
                 // debtor or creditor, the parties and witnesses of a
                 // hearing, the staff member of an HR entry, a subscriber.
                 U"Deudor(?:a)?|Acreedor(?:a)?|Arrendatari[oa]|Arrendador(?:a)?|Demandante|Demandad[oa]|"
                 U"Emplead[oa]|Interesad[oa]|Afiliad[oa]|C(?:ó|o)nyuge|Testigo|Usuari[oa]|"
                 U"Hasta|Danışan|Personel|Davacı|Davalı|Tanık|Sanık|Müşteki|Şikayetçi|Borçlu|Alacaklı|Abone|Veli)[ \\t]*:[ \\t]*\"?)(" +
                     labeled_value + U")" + labeled_end});

  // A signature: a full name alone on the line after a closing formula
  // ("Kind regards,\nGwendolyn Ashcroft", "Cordialement,\nSolène
  // Marchadier, Ressources humaines", "Atentamente,\nAnacleto
  // Berasategui"). Articles, titles and the words of a team or department
  // start no name; a title is left to the titled-name rows.
  const std::u32string team_words =
      U"Team|Department|Customer|Service|Services|Support|Office|Group|Practice|Human|Resources|Équipe|"
      U"Equipe|Ressources|Direction|Equipo|Departamento|Servicio|Atención|Recursos";
  const std::u32string not_first_word =
      U"(?!(?:The|Your|Our|Le|La|Les|El|Los|Las|Votre|Notre|Su|Dr|Mr|Mrs|Ms|Prof|Me|Mme|Mlle|Sr|Sra|Srta|Dra|Don|"
      U"Doña|" + team_words + U")(?![\\w\\-'’]))";
  // A later word may not be a team word, nor a compound that ends in one
  // ("Ihr Alpenkäse-Team", "Your Acme-Support").
  const std::u32string not_later_word = U"(?!(?:" + team_words + U")(?![\\w\\-'’]))(?![\\w]+-(?:" + team_words +
                                        U")(?![\\w\\-'’]))";
  out.push_back(
      {"PERSON_SIGNATURE_INTL",
       U"(?<!\\w)(?i:(?:kind|best|warm|many)\\s+regards|regards|yours\\s+(?:sincerely|faithfully|truly)|"
       U"sincerely(?:\\s+yours)?|many\\s+thanks|thanks|thank\\s+you|best\\s+wishes|cordialement|"
       U"bien\\s+(?:cordialement|confraternellement|à\\s+vous)|sincères\\s+salutations|"
       U"salutations\\s+distinguées|atentamente|saludos(?:\\s+cordiales)?|un\\s+saludo|cordialmente)"
       U"[ \\t]*[,.!]?[ \\t]*\\n[ \\t]*(" +
           not_first_word + name_word + U"(?:[ \\t]" + not_later_word + name_part +
           U"){1,2})(?=[ \\t]*(?:\\n|\\Z|,)|[ \\t]+[–—][ \\t])"});

  // A party of an English claim form in capitals, alone on its line above
  // its role ("PEREGRINE ALDOUS FAIRCLOUGH\nClaimant", "(2) OSWIN
  // TREGARTHEN\nDefendants"); a firm's words or an ampersand leave the line
  // to the company rows.
  const std::u32string caps_word = up + U"(?:" + up + U"|['’\\-])+";
  out.push_back(
      {"PARTY_CAPS_EN",
       U"(?<![^\\n])(?:\\(\\d{1,2}\\)[ \\t]*)?(?![^\\n]*(?<![\\w])(?:SOLICITORS|LIMITED|LTD|LLP|PLC|INC|LLC|CORP|"
       U"COUNCIL|BANK|COMPANY|CORPORATION|TRUST|GROUP|HOLDINGS|SERVICES|INSURANCE|ASSURANCE|AUTHORITY|"
       U"PARTICULARS|CLAIM|COURT|BETWEEN)(?![\\w]))(" +
           caps_word + U"(?:[ \\t]+" + caps_word +
           U"){1,3})[ \\t]*,?[ \\t]*(?=\\n(?:\\([0-9]{1,2}\\)[^\\n]*\\n){0,3}[ \\t]*(?i:claimants?|defendants?|"
           U"applicants?|respondents?|appellants?|petitioners?|plaintiffs?)[ \\t]*[,.]?[ \\t]*(?:\\n|\\Z))"});

  // A passenger's name as airline systems write it: surname words in
  // capitals (hyphen or blank between), a slash, the given names, a form of
  // address at either end ("HOLLERBACH/ANDREAS MR", "MME DESCHAMPS/ODILE").
  // The handler (person_spans/ticket_names.h) tells it from pairs of codes.
  const std::u32string passenger_word = up + U"(?:" + up + U"|['’])+";
  out.push_back({"PASSENGER_NAME_SLASH", U"(?<![\\w/.\\-])(" + passenger_word + U"(?:[ \\-]" + passenger_word +
                                             U"){0,4}[ ]?/[ ]?" + passenger_word + U"(?:[ ]" + up + U"(?:" + up +
                                             U"|['’])*){0,4})(?![\\w/])"});

  // Two people under one title pair and their shared surname ("M. et Mme
  // Roparz", "Mr and Mrs Pennyfeather", "Sr. y Sra. Olmedo"), the lady named
  // first as often ("Madame et Monsieur Aebischer", "Mrs and Mr Doyle").
  // French bank and tax papers name the holders of a joint account "M. ou
  // Mme", often in capitals and without the dot ("M OU MME"), before the
  // given name and surname or the surname in capitals and the given name.
  // Both given names may stand before the shared surname ("Mr and Mrs
  // Seamus and Róisín Daly"): the title pair and the names are one value.
  const std::u32string two_given = name_word + U"[ \\t]+(?:and|&|et|y|und)[ \\t]+" + name_word + U"[ \\t]+" + name_part;
  const std::u32string couple_name = U"(?:" + two_given + U"|" + name_word + U"(?:[ \\t]+" + name_part + U"){0,2}|" + caps_part +
                                     U"(?:[ \\t]+" + caps_part + U"){0,2}(?:[ \\t]+" + name_word + U")?)";
  out.push_back({"PERSON_COUPLE_TITLED",
                 U"(?<![\\w.])((?:(?:M\\.?|Monsieur|MONSIEUR)[ \\t]+(?:et|ou|ET|OU)[ \\t]+(?:Mme\\.?|MME\\.?|Madame|MADAME)|"
                 U"(?:Mme\\.?|MME\\.?|Madame|MADAME)[ \\t]+(?:et|ou|ET|OU)[ \\t]+(?:M\\.|Monsieur|MONSIEUR)|"
                 U"Mr\\.?[ \\t]+(?:and|&)[ \\t]+Mrs\\.?|Mrs\\.?[ \\t]+(?:and|&)[ \\t]+Mr\\.?|"
                 U"(?:Sr\\.|Señor)[ \\t]+y[ \\t]+(?:Sra\\.|Señora)|(?:Sra\\.|Señora)[ \\t]+y[ \\t]+(?:Sr\\.|Señor))[ \\t]+" +
                     couple_name + U")(?![\\w\\-])"});

  // The German title pair before both given names and the shared surname
  // ("Herrn und Frau Jonas & Miriam Kesselring"): one value, as the English and
  // French pairs are; "Frau" and the first given name alone are no person.
  out.push_back({"PERSON_COUPLE_TITLED_DE", U"(?<![\\w.])((?:Herrn?|Hrn?\\.)[ \\t]+(?:und|&)[ \\t]+(?:Frau|Fr\\.)[ \\t]+" +
                                                two_given + U")(?![\\w\\-])"});

  // A plural title before one family's surname ("Sres. Pemberton", "Sres.
  // Navarro Gil"); surnames joined by "y"/"et" after it are each a
  // person of their own (person_spans/plural_titles.h), so a conjunction
  // after the name leaves the match.
  out.push_back({"PLURAL_TITLE_SURNAME", U"(?<![\\w.])((?:Sres\\.|Sras\\.|Srs\\.|Srtas\\.|Mmes|MM\\.|Messrs\\.?)[ \\t]+(" + name_word +
                                             U"(?:[ \\t]+" + name_word + U")?))(?![\\w\\-])(?![ \\t]*,[ \\t]*" + up +
                                             U")(?![ \\t]+(?:y|e|et|and|&)[ \\t])"});

  // A surname after the short form of a German police rank ("Zeuge PHM
  // Obergruber", "KHK Brandstätter", "POKin Lechleitner"); the rank stays outside the
  // value, as ranks of the fire brigade and the army do.
  out.push_back({"POLICE_RANK_SURNAME", U"(?<![\\w.])(?:POM|PHM|PK|POK|PHK|EPHK|KOK|KHK|EKHK)(?:in)?\\.?[ \\t]+(" +
                                            name_word + U")(?![\\w\\-])(?![ \\t]+" + up + low + U")"});

  // "Me", the written short form of "Maître", leads the name of a lawyer,
  // notary or bailiff ("Me Séraphine Kerhervé", "chez Me Lannuzel"); it is
  // part of the value like any other form of address.
  out.push_back({"PERSON_MAITRE_FR",
                 U"(?<![\\w.])(Me[ \\t]+" + name_word + U"(?:[ \\t]+" + name_part + U"){0,2})(?![\\w\\-])"});

  // A Spanish person named by the word for the relation to the writer or to
  // someone just named ("mi hermano Wilson", "su hija Nerea", "mi cuñado
  // Rafa") or by the verb of a name ("se llama Nati", "me llamo Eloy
  // Carrasco"): a capitalised word there is a given name, also one in no
  // list (nicknames, names from abroad); a surname may follow. The relation
  // word stays outside the value. Written with or without the accents and ñ.
  {
    const std::u32string relation =
        U"(?:(?:mi|su|tu|nuestr[oa]|vuestr[oa]|Mi|Su|Tu)[ \\t]+(?:herman[oa]|hij[oa]|marido|mujer|espos[oa]|pareja|"
        U"novi[oa]|padre|madre|suegr[oa]|cu(?:ñ|n)ad[oa]|yerno|nuera|prim[oa]|t(?:í|i)[oa]|sobrin[oa]|niet[oa]|"
        U"abuel[oa]|hermanastr[oa]|padrastro|madrastra|hijastr[oa]|ahijad[oa]|padrino|madrina|"
        U"compa(?:ñ|n)er[oa]|vecin[oa]|amig[oa])|(?:me|se|te)[ \\t]+llam(?:o|a|as|aba)|(?:Me|Se)[ \\t]+llam(?:o|a|aba))";
    out.push_back({"PERSON_RELATION_ES", U"(?<![\\w.])" + relation + U"[ \\t]+(" + name_word + U"(?:[ \\t]+" + name_part +
                                             U"){0,2})(?![\\w\\-'’])"});
  }

  // A Spanish case file named by its client ("exp. Goicoechea", "expte.
  // Ramírez Peña", "exp. herencia Uribarri"): a capitalised word right after
  // the file word, or after one word in small letters for the matter, is the
  // person's name. A number or a word in small letters there is none.
  out.push_back({"PERSON_CASE_FILE_ES", U"(?<![\\w.])(?:[Ee]xp(?:te)?\\.|[Ee]xpediente)[ \\t]+(?:[a-zñáéíóú]{4,15}[ \\t]+)?(" +
                                            name_word + U"(?:[ \\t]+" + name_part + U")?)(?![\\w\\-'’.])"});

  // A French form of address, the full name and the maiden or married name
  // after "née", "épouse" or "veuve" are one person ("Mme Armelle Le Bris
  // née Quéméner", "Madame Elena Moldovan épouse BRATU"): the name after the
  // link word belongs to the value, not to a second person. A small word
  // after the link ("née le 4 mai") leaves the row to the titled-name rows.
  {
    const std::u32string fr_title =
        U"(?:M\\.|Mme\\.?|Mlle\\.?|MME\\.?|Madame|Monsieur|Mademoiselle|MADAME|MONSIEUR|Dr\\.?|Docteur|Me|Ma(?:î|i)tre)";
    const std::u32string fr_particle = U"(?:(?:de|du|des|da|dos|van|von|ben|el|al|De|Du|Da|Van|Von|Ben|El|Al)[ \\t]+|d['’])";
    const std::u32string fr_name = U"(?:" + fr_particle + U")?(?:" + name_word + U"|" + caps_part + U")";
    out.push_back({"PERSON_MAIDEN_FR",
                   U"(?<![\\w.])(" + fr_title + U"[ \\t]+" + fr_name + U"(?:[ \\t]+" + fr_name +
                       U"){0,3}[ \\t]+(?:née|épouse|veuve|NÉE|ÉPOUSE|VEUVE)[ \\t]+" + fr_name + U"(?:[ \\-]" + fr_name +
                       U")?)(?![\\w\\-'’])"});
  }

  // A French time of day with "h" for the hours ("9h30", "18 h 05", "15h");
  // the handler tells it from a duration ("pendant 2 h", "1 h 30 de
  // cuisson") by the words around it.
  // Records and deeds spell the word out ("à 15 heures 40", "vers 6 heures").
  out.push_back({"TIME_FR", U"(?<![\\w.,:/])((?:[01]?\\d|2[0-3])(?:[ \\u00A0\\u202F]?h|[ \\u00A0]heures?)(?:[ \\u00A0\\u202F]?[0-5]\\d)?)(?![\\w])"});

  // The list form of French records and forms in running text: the surname
  // in capitals, then the given name ("le nommé GUILLOU Maëlys", "Bonjour
  // KERBRAT Tanguy,", "LE BIHAN Soizic"), with the form of address before
  // it ("Mme ROUSSEL Odette"); the handler takes it only when the last word
  // is a known given name.
  const std::u32string fr_address = U"(?:M\\.|Mme\\.?|Mlle\\.?|MME\\.?|Madame|Monsieur|MADAME|MONSIEUR|Dr\\.?|Ma(?:î|i)tre)";
  out.push_back({"PERSON_CAPS_SURNAME_GIVEN_FR",
                 U"(?<![\\w.\\-])((?:" + fr_address + U"[ \\t]+)?(?:" + caps_part + U"[ \\t]+)?" + caps_part +
                     U"(?:[ \\t]+née[ \\t]+" + caps_part + U")?[ \\t]+" + name_word + U")(?![\\w\\-'’])"});

  // A given name and the initial of the surname, as minutes, chats,
  // reviews and school papers shorten a person in any language ("Karim B.",
  // "vu avec Soizic L. hier", "posted by Jenny K.", "Gruß, Jana W."); the
  // handler takes it only for a known given name. A capitalised word after
  // the initial makes it a middle initial of a full name, which the
  // full-name rows read.
  out.push_back({"PERSON_GIVEN_INITIAL",
                 U"(?<![\\w.\\-])(" + name_word + U"[ \\t]+" + up + U"\\.)(?![\\w\\-])(?![ \\t]*" + up + low + U")"});

  // A given name, a middle initial and the surname, as English papers write
  // a person in captions, address blocks and signatures, in mixed case or
  // wholly in capitals, the initial with or without its dot, a form of
  // address or "Hon." before it ("MS. CORDELIA J. WAINWRIGHT-HALE",
  // "DESMOND R FAIRWEATHER", "Hon. Ottoline M. Greaves"): one person, the
  // initial with the name, where the rows for two words would take the
  // given name and the surname apart and leave the initial. The handler
  // takes it only after a known given name, the surname passing as a name.
  // The parts stand a single blank apart (a wider gap is a table's column),
  // and a name after another's initial is that other's surname
  // ("O. Adeyemi-Clarke T. Wiśniewski" are two people).
  {
    const std::u32string caps_word = up + U"{2,}(?:[\\-'’]" + up + U"{2,})?";
    const std::u32string mixed_title = U"(?:(?:Mrs|Mr|Ms|Miss|Dr|Hon|Judge|Rev)\\.?[ \\t]+)";
    const std::u32string caps_title = U"(?:(?:MRS|MR|MS|MISS|DR|HON|JUDGE|REV)\\.?[ \\t]+)";
    out.push_back({"PERSON_MIDDLE_INITIAL",
                   U"(?<![\\w.\\-])(?<![A-Z]\\.[ \\t])(" + mixed_title + U"?(?P<mg>" + name_word + U") " + up + U"\\.? (?P<ms>" +
                       name_word + U")|" + caps_title + U"?(?P<cg>" + caps_word + U") " + up + U"\\.? (?P<cs>" +
                       caps_word + U"))(?![\\w\\-'’])"});
  }

  // A French firm whose legal form leads its name ("SCI Les Trois Platanes",
  // "SARL Transports Le Gall", "S.A.S. ARMOR TOITURES 22", "SAS Kerhuel
  // Bois & Fils"): the form and up to four capitalised words or numbers,
  // with the small words that link them. A cooperative names itself by the
  // word and two or more capitalised words ("Coopérative Agricole Val de
  // Loire"), as its form leads the name.
  {
    const std::u32string firm_word = U"(?:[" + CITY_CAPITALS + U"][" + CITY_LETTERS + U"0-9'’\\-]*|\\d{1,4}(?!\\d)(?![.,]\\d))";
    const std::u32string linked_word =
        U"[ \\t]+(?:(?:de|du|des|de la|la|le|les|et|&)[ \\t]+|d['’])?" + firm_word;
    out.push_back({"FIRMA_FORM_FIRST_FR",
                   U"(?<![\\w.])((?:SCI|SARL|SASU|SAS|EURL|SNC|SCP|SELARL|SELAS|SCEA|GAEC|EARL|SCM|S\\.A\\.S\\.(?:U\\.)?|"
                   U"S\\.A\\.R\\.L\\.|S\\.C\\.I\\.)(?:" + linked_word + U"){1,4}|Coop(?:é|e)rative(?:" + linked_word +
                       U"){2,4})(?![\\w\\-])"});
  }

  // A French bank account in the RIB's order after its label: bank and
  // branch code, account number, key ("RIB : 30004012340007144287139").
  out.push_back({"FR_RIB_LABELED",
                 UR"~((?<!\w)(?i:RIB|relev(?:é|e)\s+d['’]identit(?:é|e)\s+bancaire)[ 	]*:?[ 	]*(\d{5}[ 	]?\d{5}[ 	]?(?-i:[0-9A-Z]{11})[ 	]?\d{2})(?![\w]))~"});

  // A court file number after its English, Spanish or French label ("Claim
  // No. K01NN412", "A-Number: A 207-554-118", "Procedimiento ordinario
  // 318/2025", "RG n° 24/01873").
  out.push_back({"AZ_LABELED_EN",
                 UR"~((?<!\w)(?:(?i:Claim|Case|Index|Docket)[ 	]+(?i:No\.?|Number|#)|)~"
                 // a bare "Case" or "Matter" before a reference joined by "/" or
                 // "-" ("Case 2417553/2026", "Matter LIT-26-0317"), a bare "No."
                 // before a court's lettered number ("No. CV2026-017734")
                 UR"~((?:Case|Matter)(?=[ 	]+[A-Z0-9]*\d*[A-Z0-9]*[\-/]\d)|No\.(?=[ 	]+[A-Z]{1,4}\d{2,4}-\d)|)~"
                 // an immigration file's alien registration number ("A-Number:
                 // A 207-554-118", "Alien Registration No. A201447903")
                 UR"~((?i:A-?Number|Alien[ 	]+(?:Registration[ 	]+)?(?:No\.?|Number|#)|A#)(?=[ 	]*:?[ 	]*A[ 	-]?\d))[ 	]*:?[ 	]*)~"
                 UR"~((A[ 	-]?\d{3}-?\d{3}-?\d{2,3}|(?=[A-Z0-9\-/]*\d)[A-Z0-9][A-Z0-9\-/]{4,15})(?![\w\-/]))~"});
  // The kind of proceeding may carry its object in brackets ("Juicio verbal
  // (desahucio por falta de pago) 1187/2024"); an appeal's roll and a
  // judgment's or order's own number head the paper ("Rollo de apelación
  // 402/2025", "SENTENCIA N.º 52/2025" alone at the start of a line; in
  // running text "sentencia 31/2010" cites a published decision). A report
  // names the proceeding by its kind in words ("procedimiento de guarda y
  // custodia 218/2024").
  out.push_back({"AZ_LABELED_ES",
                 UR"~((?:(?<!\w)(?i:Procedimiento(?:[ 	]+(?:ordinario|abreviado|verbal|monitorio|sumario)|[ 	]+de[ 	]+[a-záéíóúñ]+(?:,?[ 	]+[a-záéíóúñ]+){0,5})?|Juicio[ 	]+(?:verbal|ordinario|monitorio|cambiario)|Autos|Diligencias[ 	]+previas|Rollo(?:[ 	]+de[ 	]+apelaci(?:ó|o)n)?|Recurso[ 	]+de[ 	]+(?:apelaci(?:ó|o)n|suplicaci(?:ó|o)n|reposici(?:ó|o)n)|)~"
                 // the proceedings of a court paper's head: an insolvency
                 // ("Concurso ordinario 000412/2024"), an enforcement with
                 // what it enforces ("Ejecución hipotecaria 55/2024"), a
                 // labour court's kind after the label ("Procedimiento:
                 // Despido 0000904/2024"), numbered with up to seven digits;
                 // a section's letter may follow the year ("41/2024-B")
                 UR"~(Concurso(?:[ 	]+(?:ordinario|abreviado|consecutivo|voluntario|necesario))?|Ejecuci(?:ó|o)n(?:[ 	]+(?:hipotecaria|dineraria|forzosa|provisional|de[ 	]+t(?:í|i)tulos[ 	]+(?:judiciales|no[ 	]+judiciales|extrajudiciales)|de[ 	]+sentencia|laboral))?|Ejecutoria|Despido(?:[ 	]+(?:disciplinario|objetivo))?|Procedimiento[ 	]*:[ 	]*(?:Despido|Ordinario|Abreviado|Monitorio|Verbal|Ejecuci(?:ó|o)n|Concurso|Reclamaci(?:ó|o)n[ 	]+de[ 	]+cantidad|Seguridad[ 	]+Social|Conflicto[ 	]+colectivo|Tutela[ 	]+de[ 	]+derechos[ 	]+fundamentales))(?:[ 	]*\([^()
]{1,60}\))?|(?m:^)[ 	]*(?i:Sentencia|Auto|Decreto))(?:[ 	]+(?i:n\.?[ 	]?[º°o]\.?|n(?:ú|u)m\.?))?[ 	]*:?[ 	]*(\d{1,7}/\d{4}(?:-[A-Z]{1,2}(?![\w\-]))?)(?![\w/]))~"});
  // A Spanish authority's reference after its label: "Ref.", "N/Ref.",
  // "S/Ref.", the number of a file, claim, settlement, fine or notice
  // ("N.º de expediente", "Número de reclamación", "expte."), the Social
  // Security's contribution account ("Código de cuenta de cotización",
  // "CCC"), a property's cadastral reference and the payment concept of a
  // court's deposit account. The value is capitals and digits with five
  // digits or more, groups of digits parted by single blanks (eight digits
  // or more), or digits parted by one or two slashes; a date is none. The
  // handler keeps a bare "Ref." or "expediente" of a text that names no one
  // back as it does after the other reference labels. A file may carry its
  // subject in words and its unit's letters between year and number
  // ("expediente de protección 2023/PR/0412").
  out.push_back({"AZ_REF_LABELED_ES",
                 UR"~((?<![\w/])(?:(?i:[NS]/[ 	]?Ref\.?|Ref\.|(?:nuestra|su)[ 	]+referencia|)~"
                 UR"~((?:n\.?[ 	]?[º°o]\.?|n(?:ú|u)mero)[ 	]+de[ 	]+(?:expediente|reclamaci(?:ó|o)n|liquidaci(?:ó|o)n|)~"
                 UR"~(denuncia|bolet(?:í|i)n|justificante|documento|recibo|requerimiento)|expte\.|)~"
                 UR"~(expediente(?:[ 	]+de[ 	]+[a-záéíóúñ]+(?:[ 	]+[a-záéíóúñ]+){0,4}(?=[ 	]+\d)|[ 	]+es[ 	]+el(?=[ 	]+\d))?|)~"
                 UR"~(c(?:ó|o)digo[ 	]+de[ 	]+cuenta[ 	]+de[ 	]+cotizaci(?:ó|o)n|referencia[ 	]+catastral|concepto)|CCC)[ 	]*:?[ 	]*)~"
                 UR"~((?P<az>(?!\d{1,2}/\d{1,2}/\d{2,4}(?!\d))(?:(?=(?:[A-Z]*\d){5})[A-Z0-9]{6,24}|)~"
                 UR"~((?=(?:\d ?){8})\d{2,4}(?: \d{2,9}){1,5}|\d{1,4}(?:/\d{2,10}){1,2}|\d{4}/[A-Z]{1,4}/\d{2,8}))(?![\w/]|[.,\-]\d))~"});
  // Besides the roll number (with the letter of a labour court's section
  // before it, "RG n° F 25/00087"), the Portalis number of French court
  // papers (four, one, three and four letters or digits, "DBZS-W-B7I-VX3K")
  // and the reference of a tax notice ("25 64 A 118 472 903").
  // The number of a tax notice is printed in groups of digits and capitals
  // or run together ("N° de l'avis : 25 69 A 12 48731 22", "Référence de
  // l'avis : 2569A48731J22", "Réf. dernier avis : ..."); a police or gendarmerie record names its own
  // number with its year ("N° de PV : 01874/2025", "procès-verbal n°
  // 2025/004417").
  out.push_back({"AZ_LABELED_FR",
                 U"(?<!\\w)(?:(?:R\\.?G\\.?|(?i:n°[ \\t]*R\\.?G\\.?|num(?:é|e)ro[ \\t]+de[ \\t]+r(?:ô|o)le|affaire[ \\t]+n°|"
                 U"(?:n°[ \\t]*)?Portalis|r(?:é|e)f(?:é|e)rence[ \\t]+de[ \\t]+l['’]avis))[ \\t]*(?:n°)?[ \\t]*:?[ \\t]*"
                 U"(?=(?:[A-Z][ \\t])?\\d{2}/\\d{3,6}|[A-Z0-9]{4}-[A-Z0-9]-[A-Z0-9]{3}-[A-Z0-9]{4}|"
                 U"\\d{2}[ \\t]?\\d{2}[ \\t]?[A-Z][ \\t]?\\d{3}[ \\t]?\\d{3}[ \\t]?\\d{3})|"
                 // a bare "n°" before the roll's own form, two digits of the
                 // year and five of the file, shortly after the court's name
                 // ("JAF Nantes, n° 24/01187", "tribunal judiciaire de Caen n°")
                 U"(?<!\\w)(?:JAF|TJ|TGI|(?i:tribunal|cour|juge|conseil[ \\t]+de[ \\t]+prud['’]hommes))(?!\\w)"
                 U"[^\\n;]{0,40}?(?<!\\w)(?i:n°)[ \\t]*(?=\\d{2}/\\d{5}(?![\\w/]))|"
                 U"(?i:(?:n°|num(?:é|e)ro)[ \\t]*(?:de[ \\t]+)?l['’]avis|r(?:é|e)f(?:(?:é|e)rence|\\.)?[ \\t]+"
                 U"(?:de[ \\t]+l['’]|du[ \\t]+|(?:du[ \\t]+|de[ \\t]+mon[ \\t]+)?dernier[ \\t]+|de[ \\t]+mon[ \\t]+)avis)[ \\t]*:?[ \\t]*"
                 U"(?=\\d[0-9A-Z]{1,13}(?:[ \\t][0-9A-Z]{1,6}){0,6}(?![\\w/]))|"
                 U"(?i:(?:n°|num(?:é|e)ro)[ \\t]*(?:de[ \\t]+|du[ \\t]+)?(?:PV|proc(?:è|e)s-verbal)|(?:PV|proc(?:è|e)s-verbal)[ \\t]+n°)"
                 U"[ \\t]*:?[ \\t]*(?=\\d{1,6}/\\d{2,6}(?![\\w/])))"
                 U"((?:[A-Z][ \\t])?\\d{2}/\\d{3,6}|[A-Z0-9]{4}-[A-Z0-9]-[A-Z0-9]{3}-[A-Z0-9]{4}|"
                 U"\\d{2}[ \\t]?\\d{2}[ \\t]?[A-Z][ \\t]?\\d{3}[ \\t]?\\d{3}[ \\t]?\\d{3}|\\d{1,6}/\\d{2,6}|"
                 U"\\d[0-9A-Z]{1,13}(?:[ \\t][0-9A-Z]{1,6}){0,6})(?![\\w/])"});

  // Identity papers and national numbers of any country in a text of any
  // language. A passport's number after the word for a passport in one of
  // the five languages (and its neighbours'), up to two words between ("my
  // passport number is", "pasaporte marroquí", "passeport tunisien n°",
  // "Pasaport numaram"), and so is an identity card's after the English,
  // Swiss or Italian name of the card ("ID card no. ...", "Identitätskarte
  // Nr. ..."); its number word in brackets ("Kopie des
  // Reisepasses (Nr. ...)"): capitals and digits, at least one digit, a one- or
  // two-letter series apart from the digits allowed ("Z 284716").
  out.push_back({"PASSPORT_ANY_LANGUAGE",
                 UR"~((?<!\w)(?i:passports?|pasaportes?|passeports?|pasaport(?:u|unu|um|unun)?|passaporto|paspoort|)~"
                 UR"~(reisepass(?:es)?|id[ \t\-]?cards?|identity[ \t]+cards?|identit(?:ä|a)tskarte|carta[ \t]+d['’]identit(?:à|a))(?:[ \t]+(?!(?i:and|und|et|y|e|ve|or|oder|ou|o|veya|de|del|des|of|the|der|die|le|la|el)\b)[^\W\d_]+\.?){0,2}?)~"
                 UR"~([ \t]*(?:\((?=(?i:n[°ºo]\.?|nr\.?|no\.?)[ \t:]))?)~"
                 UR"~((?:(?i:n[°ºo]\.?|nr\.?|núm\.?|num\.?|number|nummer|número|numéro|numarası|numaram|no\.?)[ \t]*)?[:#]?[ \t]*)~"
                 UR"~(((?:[A-Z]{1,2} \d{6,8}|(?=[A-Z]*\d)[A-Z0-9]{7,10}))(?![\w\-/]))~"});
  // A national number after its label: the Polish PESEL, the Dutch BSN
  // (burgerservicenummer), the Romanian CNP, a note in brackets between
  // ("PESEL (n.º de identificación polaco): ..."); the handler checks the
  // number's own check digit.
  out.push_back({"NATIONAL_NUMBER_LABELED",
                 UR"~((?<!\w)(?:(?P<pesel>PESEL)|(?P<bsn>BSN|(?i:burgerservicenummer))|(?P<cnp>CNP))(?![\w\-]))~"
                 UR"~((?:[ \t]*\([^()\n]{1,60}\))?[ \t]*(?:(?i:nr|no|n[°º])\.?[ \t]*)?[:#]?[ \t]*)~"
                 UR"~((?P<value>\d{13}|\d{11}|\d{9})(?![\w\-/]))~"});
  // A vehicle's plate after the word for a plate or a vehicle in any of the
  // five languages, up to three words between ("plate M-KL 4471",
  // "matrícula alemana M-KL 4821", "Kontrollschild TI 184 522", a German
  // compound of a vehicle "Löschfahrzeug (SZ 41 208)", "Pkw
  // Skoda Octavia, KI-JB 850", "vehicle 08-D-30415", a bus, a van, a motor
  // home or a car of any kind "Reisebus Kennz. RV-KB 219", "Wohnmobil IN-WE
  // 312", "my car, 221-KY-4087", "reg 191-D-12345"): a German plate with its
  // hyphen, an Austrian one (district, number, letters), a Swiss canton's
  // letters and number, an Irish one (year, county, number), a British one
  // of the current form and a Spanish one (four digits, three consonants).
  {
    // The plate shapes: German, Austrian and Swiss, Irish, British, Spanish
    // (a trailer's with its R: "R-4471-BDF"), French.
    const std::u32string plate =
        UR"~((?:[A-ZÄÖÜ]{1,3}-[A-Z]{1,2}[ \t]?[1-9]\d{0,3}[EH]?|[A-Z]{1,2}-[1-9]\d{0,4}[ \t]?[A-Z]{1,3}|)~"
        UR"~((?:AG|AI|AR|BE|BL|BS|FR|GE|GL|GR|JU|LU|NE|NW|OW|SG|SH|SO|SZ|TG|TI|UR|VD|VS|ZG|ZH)[ \t]?[1-9]\d{0,2}(?:[ \t]?\d{3})?|)~"
        UR"~(\d{2,3}-[A-Z]{1,2}-[1-9]\d{0,5}|[A-HJ-PR-Y]{2}(?:0[2-9]|[12]\d|5[1-9]|[67]\d)[ \t]?[A-HJ-PR-Z]{3}|)~"
        UR"~(R[ \t\-]\d{4}[ \t\-][BCDFGHJKLMNPRSTVWXYZ]{3}|\d{4}[ \t]?[BCDFGHJKLMNPRSTVWXYZ]{3}|)~"
        UR"~([A-HJ-NP-TV-Z]{2}-(?!000)\d{3}-[A-HJ-NP-TV-Z]{2})(?![\w\-/]))~";
    // The word for the vehicle, a tractor unit or a trailer, or its
    // identification number's label (VIN, FIN) before the plate: a few
    // words between them, or anything on the same line when the plate stands
    // as a field of its own between commas, bars, dots or dashes
    // ("Fahrzeug: VW Golf 1.4 TSI | HI-AB 123 | km 80.000", "Véhicule :
    // Renault Clio V, AB-123-CD, 1re MEC ...").
    const std::u32string field_end = UR"~((?=[ \t]*(?:[,;|·–)\n]|\Z)))~";
    out.push_back({"PLATE_AFTER_WORD",
                   UR"~((?<!\w)(?:(?i:(?:number[ \t]+|licen[cs]e[ \t]+)?plates?|registration|reg\.?|Kennzeichen|Kfz-Kennzeichen|Kennz\.|)~"
                   UR"~(Nummernschild|Kontrollschild|matr(?:í|i)cula|veh(?:í|i)culo|plaque|immatriculation|plakas(?:ı|i)|plaka|targa|)~"
                   UR"~([A-Za-zÄÖÜäöüß]*(?:fahrzeug|Fahrzeug)|Zugmaschine|Auflieger|Anh(?:ä|a)nger|vehicle|voiture|v(?:é|e)hicule|tractor(?:[ \t]+unit)?|trailer|lorry|truck|)~"
                   UR"~([A-Za-zÄÖÜäöüß]*(?:bus|wagen|transporter)|(?:Wohn|Reise)mobil|Lkw|Motorrad|Auto|car|van|coach|motorbike|camper|)~"
                   UR"~(tracteur|semi-remorque|remorque|camion|tractora|semirremolque|remolque|cami(?:ó|o)n)|Kz\.|KENNZ\.|Pkw|PKW|Kfz|KFZ|HGV|VIN|FIN)(?!\w))~"
                   UR"~((?:(?:[ \t]*:)?(?:[ \t]*,?[ \t]+[^\W\d_][\w\-]*\.?){0,3}?[ \t]*[:#(,]?[ \t]*|)~"
                   UR"~([^\n]{0,80}?[,;|·–][ \t]*(?=)~" + plate + field_end + UR"~()))~"
                   UR"~(()~" + plate + U")"});
  }
  // An American plate right after the word for a plate or a tag ("plate
  // CFK-2291 (TN)", "CO plate BRX-4417", "CA plate 8KZP417", "IL plate DL
  // 48 221", "tag #: 7XRL204"): capitals and digits of the state series,
  // letters and digits together, joined by a hyphen or a blank or not; the
  // small "tag" alone, since the capitalised one is a German day ("pro Tag
  // EUR 120"), and not after a word that makes it another tag ("asset tag
  // LT-2291", "name tag"); no currency or standard's code as the letters.
  out.push_back(
      {"PLATE_US_AFTER_WORD",
       UR"~((?<!\w)(?:(?i:(?:licen[cs]e[ \t]+)?plates?)|)~"
       UR"~((?<!asset |Asset |ASSET |name |Name |price |Price |luggage |bag |service |inventory |property |hash |dog |)~"
       UR"~(security |RFID |ID )(?:tags?|TAGS?))(?:[ \t]+(?i:number|no\.?|ID|#))?[ \t]*[:#]?[ \t]*)~"
       UR"~((?!(?:EUR|USD|CHF|GBP|TRY|ISO|DIN|KW|CW|NR|NO)(?![A-Z])))~"
       UR"~(((?:[A-Z]{2,3}[\- ]?\d{3,4}|\d[A-Z]{2,3}\d{3}|\d{3}[\- ]?[A-Z]{3}|[A-Z]{1,3}[ \-]\d{2,3}[ \-]\d{2,3})))~"
       UR"~((?![\w\-/])(?![.,]\d)(?![ \t]\d))~"});
  // A firm's number in a foreign register after the register's name: the
  // Dutch KvK, the Polish KRS, the Italian REA, the British Companies House,
  // an Irish "Registered in Ireland No.".
  out.push_back({"REGISTER_LABELED_ABROAD",
                 UR"~((?<!\w)(?:KvK(?:[\-\s]?(?i:nr\.?|nummer))?|KRS|REA|(?i:Companies[ \t]+House(?:[ \t]+(?:no\.?|number))?|)~"
                 UR"~(registered[ \t]+in[ \t]+(?:Ireland|England(?:[ \t]+(?:and|&)[ \t]+Wales)?|Scotland|Northern[ \t]+Ireland)[ \t]+(?:no\.?|number)))[ \t]*[:#.]?[ \t]*)~"
                 UR"~(((?:[A-Z]{2}[ \t\-])?\d{6,10})(?![\w\-/]))~"});
  // The sheet of a firm in a Spanish commercial register, after "Hoja"
  // ("Tomo 10412, Folio 88, Hoja V-178234"): the province's letters, a
  // hyphen and the number, in thousands with dots or not.
  out.push_back({"REGISTER_SHEET_ES",
                 UR"~((?<!\w)(?i:hoja)(?:[ \t]+(?i:n\.?[º°o]\.?|n(?:ú|u)m\.?|n(?:ú|u)mero))?[ \t]*:?[ \t]*)~"
                 UR"~(([A-Z]{1,2}-(?:[1-9]\d{0,2}(?:\.\d{3})+|\d{4,7}))(?![\w\-/]|\.\d))~"});
}

}  // namespace detail
}  // namespace kestravane::engine::patterns
