// Streets and post codes of another country inside a text of any language:
// a letter in German about a flat in Valencia, a French lease of a tenant in
// Ghent, an English transfer to Porto. Each shape carries its country's own
// cue (the street type word in its place, the post code's shape), so the
// rows run whatever the case's country is; the country's own rows read the
// looser shapes first.
#include "kestravane/core/regex.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/patterns_parts.h"
#include "kestravane/engine/rules/patterns_tr.h"

namespace kestravane::engine::patterns::detail {

void add_foreign_address_patterns(std::vector<PatternSource>& out) {
  const std::u32string up = U"[" + NAME_UPPER() + U"]";
  const std::u32string low = U"[" + NAME_LOWER() + U"]";
  const std::u32string title = up + low + U"+(?:-" + up + low + U"+)*";
  const std::u32string caps = up + U"+(?:-" + up + U"+)*";
  // A word of a street's name: capitalised, in capitals (also a single
  // capital, the regnal number of "Don Jaime I") or an initial.
  const std::u32string name_word = U"(?:" + title + U"|" + caps + U"\\.?)(?![\\w'’])";
  const std::u32string link =
      U"(?:(?i:de la|de las|de los|de les|del|dels|de|da|das|do|dos|di|della|delle|dei|degli|dello|du|des) |"
      U"(?i:d|l)['’] ?)";
  // The first word is no single capital ("C/F, 230" is a unit, no street).
  const std::u32string street_name = U"(?:" + link + U")?(?=" + up + U"[\\w.])" + name_word + U"(?: (?:" + link + U")?" +
                                     name_word + U"){0,3}";

  // Type first, number after the name (Spain, Catalonia, Portugal, Italy,
  // Poland): the type capitalised or in capitals; the Polish short forms in
  // small letters as they are written ("ul. Kościuszki 18/5").
  const std::u32string type_first =
      U"(?:(?=" + up + U")(?i:calle|avenida|avda|plaza|plaça|paseo|passeig|camino|carretera|ronda|travesía|travessera|"
      U"gran v[ií]a|rambla|urbanización|carrer|avinguda|rua|rúa|travessa|largo|praça|praceta|estrada|alameda|via|viale|piazza|"
      U"piazzale|corso|vicolo|lungomare|strada|ulica|aleja|plac|osiedle|"
      // Romania and Moldova, Albania and Kosovo.
      U"calea|aleea|bulevardul|splaiul|intrarea|șoseaua|şoseaua|piața|piaţa|rruga|bulevardi|sheshi)(?![\\w]) |"
      U"(?=" + up + U")(?i:avda|avd|av|pza|pg|ctra|urb)\\. ?|(?:Str|Bd|Bdul|B-dul|Șos|Şos|Rr)\\. ?|C/ ?|(?<!et )(?<![\\d.] )(?:ul|al|pl|os|vul)\\. ?|"
      // A French type first and its link word, as Switzerland and Belgium
      // write the street before the number ("Chemin des Pâquerettes 3",
      // "Route de Fribourg 14").
      U"(?:Chemin|Route|Rue|Avenue|Place|Quai|Boulevard|Allée|Impasse|Ruelle|Sentier) (?=(?:de la|des|du|de|d['’]) ?" + up +
      U"))";
  // The house number (also "18/5", "22/2/9", "s/n"), or the block of an
  // estate where the street has none ("Urbanización Los Almendros, Bloque
  // C").
  const std::u32string house =
      U"(?:,? (?:(?i:nº|n\\.º|n\\.|núm\\.|nr\\.?) ?)?\\d{1,4}(?:[-/]\\d{1,4}){0,2}(?:-?[A-Za-z](?![\\w.]))?(?![\\w.,]\\d)|"
      U",? (?i:s/n)|, (?i:bloque|bl\\.|portal|parcela|edificio|edif\\.) [A-Z0-9]{1,3}(?![\\w]))";
  // Floor, staircase and door after the number belong to the street: "3.º
  // 6.ª", "2.º Esq.", "1r 2a", "Esc. 2", "Bajo B", "m. 4", "4 C" before a
  // comma or the line's end.
  const std::u32string side =
      U"(?: (?i:izda|dcha|izq|der|izquierda|derecha|centro|ctro|esq|dto|dta|esquerdo|direito|frente)\\.?(?![\\w]))?";
  const std::u32string floor_part =
      U"(?:,? \\d{1,2}\\.?[º°ª](?: ?[A-Z](?![\\w])| \\d{1,2}(?![\\w%/:º°ª]|[.,]\\d|\\.[º°ª]))?" + side + U"|,? \\d{1,2}(?:r|n|t|a|è|er|on)(?![\\w])" + side +
      U"|,? (?i:esc\\.|escalera|escala|bloque|bl\\.|portal|puerta|pta\\.|porta|piso|planta|local|lok\\.|m\\.|"
      U"int\\.|interno|scala|piano|apto\\.?|apt\\.?|ap\\.|kv\\.|sc\\.|et\\.) ?(?:[A-Za-z]?\\d{1,3}[A-Za-z]?|[A-Za-z])(?![\\w])" + side +
      U"|, (?i:bajos?|entresuelo|entlo\\.|principal|pral\\.|ático|atico|sótano|r/c)(?![\\w])(?: [A-Za-z0-9](?![\\w]))?" +
      U"|, \\d{1,2} ?[A-Z](?=[ \\t]*(?:,|\\r|\\n|$)))";
  // Portuguese and Brazilian addresses also put the number first ("14 Rua
  // das Flores, 2.º Esq.").
  const std::u32string french_first = U"(?:Chemin|Route|Rue|Avenue|Place|Quai|Boulevard|Allée|Impasse|Ruelle|Sentier) ";
  const std::u32string tf = U"\\d{1,4} (?!" + french_first + U")" + type_first + street_name + U"(?:" + floor_part + U"){0,3}|" + type_first +
                            street_name + house + U"(?:" + floor_part + U"){0,3}";

  // Name first with the type glued to it (the Low Countries, Scandinavia):
  // "Kerkstraat 88 bus 3", "Zwart Janstraat 73-B".
  const std::u32string glued = up + low + U"+(?:straat|laan|plein|gracht|kade|dijk|singel|steeg|dreef|gatan|vägen|"
                                            U"gade|vej|veien)";
  const std::u32string nl = U"(?:" + title + U" )?" + glued + U" \\d{1,4}(?:-?[A-Za-z](?![\\w]))?(?:[-/]\\d{1,4}){0,2}" +
                            U"(?: (?i:bus|box|bte\\.?) \\d{1,4}[A-Za-z]?)?(?![\\w.,]\\d)";

  // Number first, a French type in small letters ("12 rue du Lac", "3,
  // allée des Tilleuls", "27 cours Gambetta"), or a type that English never
  // writes capitalised before a name.
  const std::u32string fr_type =
      U"(?:rue|avenue|allée|allee|impasse|boulevard|bd|chemin|quai|cours|place|square|passage|route|voie|cité|traverse|montée|faubourg|"
      U"villa|résidence|promenade|esplanade|sentier|hameau|venelle|ruelle|parvis|Rue|Allée|Impasse|Boulevard|"
      U"Chemin|Quai|hent|straed|bali|plasenn|kae)";
  const std::u32string fr_chunk = U"(?:(?:(?:de|du|des|la|le|aux) |l['’] ?){0,2}" + title + U")";
  // The building, staircase, flat or floor after it belongs to the street
  // ("6 Rue des Tanneurs, bât. B").
  const std::u32string fr_unit =
      U"(?:,? (?:\\d{1,2}(?:e|er|ère|ème) (?i:étage)(?: (?i:porte )?(?i:gauche|droite|face|fond))?|"
      U"(?i:porte (?:gauche|droite|face|fond))|(?i:bât\\.|bâtiment|bat\\.|esc\\.|escalier|apt\\.?|appt\\.?|appartement|porte) [A-Z0-9]{1,4})(?!\\w|\\.\\w)){0,2}";
  const std::u32string fr = U"(?:(?i:apt\\.?|appt\\.?|appartement|flat) [0-9A-Z]{1,4}, )?\\d{1,4}(?:[-–]\\d{1,4})?(?: ?(?:bis|ter)(?![\\w]))?,? " + fr_type + U" " + fr_chunk + U"(?: " + fr_chunk +
                            U"){0,3}" + fr_unit;

  // Number first, an English type after the name, capitalised or in
  // capitals ("19 Abbey Road, Flat 2", "14 CRANMER ROAD"); a flat after it
  // belongs to the street.
  const std::u32string en_types = U"(?:Road|Street|Lane|Avenue|Drive|Crescent|Terrace|Gardens|Close|Rd|Ave)";
  const std::u32string en_caps_types = U"(?:ROAD|STREET|LANE|AVENUE|DRIVE|CRESCENT|TERRACE|GARDENS|CLOSE|RD|AVE)";
  const std::u32string en_unit = U"(?i:flat|apt\\.?|apartment|unit|suite) (?:\\d{1,4}[A-Za-z]?|[A-Z])(?![\\w])";
  const std::u32string en_flat = U"(?:,? " + en_unit + U")?";
  // A flat and a building's name before the number ("Flat 3, Cedar Court,
  // 14 Mill Lane"), a compass quarter after the type ("4812 KOSER AVE NE").
  const std::u32string en_lead = U"(?:" + en_unit + U",(?: " + up + low + U"+(?: " + up + low + U"+){0,3},)? )?";
  const std::u32string quarter = U"(?: (?:NE|NW|SE|SW))?";
  // A Gulf address numbers the way and the house ("Way 3341, Villa 17").
  const std::u32string en = en_lead + U"\\d{1,4}[A-Za-z]? (?:(?:" + up + low + U"+(?:['’]s)? ){1,3}" + en_types + U"|(?:" +
                            up + U"{2,} ){1,3}" + en_caps_types + U")" + quarter + U"(?![\\w])" + en_flat +
                            U"|Way \\d{2,5}, (?:Villa|Building|House|Flat) \\d{1,4}[A-Z]?(?![\\w])";

  // Number first, an Irish kind before the name ("14 Ard na Gréine", "8
  // Sráid an Mhuilinn").
  const std::u32string ga = U"\\d{1,4}[A-Za-z]? " + IRISH_STREET_HEAD() + U" " + title + U"(?: " + title + U")?";

  out.push_back({"FOREIGN_STREET", U"(?<![\\w\\-/.])(?:(?P<tf>" + tf + U")|(?P<nl>" + nl + U")|(?P<fr>" + fr +
                                       U")|(?P<en>" + en + U")|(?P<ga>" + ga + U"))(?![\\w])"});

  // Post codes of a shape their country alone writes, with the place after
  // them: Portugal "4000-447 Porto", Poland "30-105 Kraków", the
  // Netherlands "3035 AN Rotterdam"; a French place with its post code in
  // brackets "Saint-Louis (68300)"; four digits and a place right after a
  // street the rows above replaced, on its line, after a dash, or on the
  // next line ("Kerkstraat 88 bus 3, 9000 Gent", "Rue du Rhône 62 – 1204
  // Genève"), six digits there too ("400363 Cluj-Napoca"); a
  // British town with its post code there ("Reading RG1 8QT").
  // A place in capitals has four letters or more ("2018-761 DC" is a
  // decision, "7002 VV RVG" a fee line).
  // A French place joins its parts by hyphens around small link words
  // ("1814 La Tour-de-Peilz", "1095 Lutry-sur-Lac").
  const std::u32string place_title =
      up + low + U"+(?:-(?:(?:de|du|des|la|le|les|lès|sur|sous|en|et)-)*" + up + low + U"+)*";
  const std::u32string place_word = U"(?:" + place_title + U"|" + up + U"{4,}(?:-" + up + U"+)*)";
  const std::u32string place = U"(?:(?:St|Ste|Sta|S)\\. )?" + place_word +
                               U"(?:(?: (?i:do|da|dos|das|de|del|am|an der|im|bei|nad|pod))? " + place_word + U"){0,2}";
  out.push_back(
      {"FOREIGN_POSTCODE",
       U"(?<![\\w\\-/.,])(?:(?P<code>\\d{4}-\\d{3}|\\d{2}-\\d{3}|[1-9]\\d{3} [A-Z]{2})|(?<=__ |__, |__,|__\\n|__ – |__ - )(?P<four>\\d{4}|\\d{6})) "
       U"(?P<place>" + place + U")(?![\\w\\-])|(?<=__ |__, |__,|__\\n|__ – |__ - )(?P<gb>" + place +
       U" [A-Z]{1,2}\\d[A-Z\\d]? \\d[ABD-HJLNP-UW-Z]{2})(?![\\w])|(?<![\\w\\-])(?P<bracketed>" + title + U" \\((?:0[1-9]|[1-9]\\d)\\d{3}\\))"
       // an American town with its state and ZIP code there ("Boise, ID
       // 83709")
       U"|(?<=__ |__, |__,|__\\n|__ – |__ - )(?P<us>" + title + U"(?: " + title + U"){0,2},? " + US_STATE_CODES() +
       U" \\d{5}(?:-\\d{4})?)(?![\\w\\-])"});

  // A Turkish address in a text of another country: the street type word
  // ("Cad.", "Sok.", "Bulvarı") with the door number after "No" and the
  // flat, floor or inner door after it ("D:5", "Daire: 3", "İç Kapı No: 5"),
  // optionally after its neighbourhood ("Alsancak Mah."); the street may be
  // a number or an ordinal ("1475 Sok.", "7. Cad."). The Turkish rows read
  // the looser shapes in a Turkish case.
  {
    const std::u32string tu = U"[A-ZÇĞİÖŞÜÂÎÛ]";
    const std::u32string tl = U"[a-zçğıöşüâîû]";
    const std::u32string word = U"(?:" + tu + tl + U"+|" + tu + U"{2,})(?![\\w'’])";
    const std::u32string named = U"(?:\\d{1,4}\\. )?" + word + U"(?: " + word + U"){0,3}";
    const std::u32string quarter =
        named + U" (?:Mahallesi|Mahalle|Mah\\.|Mh\\.|MAHALLESİ|MAHALLESI|MAH\\.)(?:,? | ?, ?)";
    const std::u32string street = U"(?:" + named + U"|\\d{1,5}(?:/\\d{1,4})?\\.?)";
    const std::u32string type =
        U"(?:Caddesi|Cadde|Cad\\.|Cd\\.|Sokağı|Sokak|Sok\\.|Sk\\.|Bulvarı|Bulvar|Blv\\.|Bulv\\.|CADDESİ|CADDESI|"
        U"CAD\\.|SOKAĞI|SOKAK|SOK\\.|BULVARI)";
    const std::u32string door = U",? (?:No|NO|Nr)\\.? ?:? ?\\d{1,4}[A-Za-z]?(?: ?/ ?\\d{1,4}[A-Za-z]?)?(?![\\w/])";
    const std::u32string unit =
        U"(?:,? (?:İç Kapı No|Daire|DAİRE|Kat|Blok|D|K)\\.? ?:? ?\\d{1,3}[A-Za-z]?(?![\\w/]))";
    out.push_back({"FOREIGN_TR_STREET", U"(?<![\\w'’/.])((?:" + quarter + U")?" + street + U" " + type + door + unit +
                                            U"{0,3})(?![\\w])"});
    // The district with its province after a slash ("Konak/İzmir"), after
    // the five digits of the post code or right after such a street.
    out.push_back({"FOREIGN_TR_PLACE", U"(?<![\\w/.,\\-])(?:(?P<code>\\d{5}) )?(?P<district>" + patterns::TR_DISTRICT() +
                                           U") ?/ ?(?P<province>(?i:" + patterns::TR_PROVINCE_ALT() + U"))(?![\\w])"});
  }
}

}  // namespace kestravane::engine::patterns::detail
