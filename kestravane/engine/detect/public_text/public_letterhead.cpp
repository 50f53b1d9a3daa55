#include "kestravane/engine/detect/public_text/public_letterhead.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// A public body named by its kind, in the five languages. Banks, insurers
// and other firms are not listed ("Sparkasse", "Landesbank", "Insurance").
const core::Regex& public_body_kind() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          // German: courts, offices, authorities, police, public funds and
          // institutions, public hospitals and schools.
          UR"~((?<![\w-])(?:\w*(?:gericht|gerichtshof|amt|ämter|behörde|ministerium|staatsanwaltschaft|)~"
          UR"~(polizei|polizeipräsidium|polizeidirektion|polizeiinspektion|versicherungsanstalt|versorgungsanstalt|)~"
          UR"~(ausgleichskasse|krankenkasse|rentenversicherung|berufsgenossenschaft|arbeitsagentur|jobcenter|)~"
          UR"~(landeskrankenhaus|kreiskrankenhaus|bezirkskrankenhaus|kantonsspital|universitätsklinikum|)~"
          UR"~(gymnasium|realgymnasium|hochschule|universität|rathaus|bezirkshauptmannschaft|magistrat)|)~"
          UR"~((?:Bundes|Landes|Kantons|Stadt|Gemeinde|Kreis|Bezirks)verwaltung|Kanton\w*|Gemeinde|Stadt[ \t]+[A-ZÄÖÜ]\w+|)~"
          // English
          UR"~(court|courts|tribunal|department[ \t]+of|ministry|county[ \t]+of|state[ \t]+of|city[ \t]+of|)~"
          UR"~(borough[ \t]+council|county[ \t]+council|city[ \t]+council|council|revenue[ \t]+service|)~"
          UR"~(social[ \t]+security|police|constabulary|sheriff|registry|register[ \t]+office|university[ \t]+hospital|)~"
          UR"~(nhs|hm[ \t]+revenue|hm[ \t]+courts|passport[ \t]+office|)~"
          // French
          UR"~(tribunal|cour[ \t]+d['’]appel|cour[ \t]+de|préfecture|sous-préfecture|mairie|caisse[ \t]+d['’]\w+|)~"
          UR"~(caisse[ \t]+primaire|ministère|direction[ \t]+générale|direction[ \t]+départementale|)~"
          UR"~(centre[ \t]+des[ \t]+finances|finances[ \t]+publiques|gendarmerie|commissariat|centre[ \t]+hospitalier|)~"
          UR"~(chu|assurance[ \t]+maladie|greffe|conseil[ \t]+départemental|urssaf|)~"
          // Spanish
          UR"~(juzgado|audiencia|agencia[ \t]+tributaria|ayuntamiento|ministerio|tesorería|seguridad[ \t]+social|)~"
          UR"~(dirección[ \t]+general|delegación|subdelegación|registro[ \t]+civil|registro[ \t]+de|)~"
          UR"~(servicio[ \t]+\w+[ \t]+de[ \t]+salud|hospital[ \t]+universitario|hospital[ \t]+general|consejería|)~"
          UR"~(policía|guardia[ \t]+civil|administración|)~"
          // Turkish: the suffixed forms name the office ("… Mahkemesi",
          // "… Müdürlüğü", "… Başkanlığı", "… Belediyesi").
          UR"~(\w*mahkemesi|\w*müdürlüğü|\w*başkanlığı|\w*belediyesi|\w*kaymakamlığı|\w*valiliği|\w*savcılığı|)~"
          UR"~(vergi[ \t]+dairesi|devlet[ \t]+hastanesi|araştırma[ \t]+hastanesi|sgk|sosyal[ \t]+güvenlik)(?![\w-]))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A line that marks an addressee or a person's record.
const core::Regex& person_mark() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<![\w-])(?:herrn|herr|frau|familie|eheleute|mr|mrs|ms|miss|monsieur|madame|mme|mlle|)~"
          UR"~(don|doña|dña|sr|sra|sayın|patient|patientin|patiente|paciente|hasta|geboren|geb|né|née|nacido|)~"
          UR"~(nacida|doğum|attn|c/o)(?![\w-])|(?<![\w-])(?:to|an|à|z\.[ \t]*hd\.?)[ \t]*:)~"),
      core::RE_IGNORECASE);
  return *re;
}

// A line of a letterhead: names and numbers, no label's colon and no
// word of running text (a word in small letters longer than an article or a
// preposition: "prohibited", "domicile", "wohnhaft").
bool letterhead_words(View line) {
  if (line.find(U':') != View::npos) return false;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && !core::is_alpha(line[i])) ++i;
    const std::size_t b = i;
    while (i < line.size() && core::is_alpha(line[i])) ++i;
    if (i - b > 3 && !core::is_upper_char(line[b])) return false;
  }
  return true;
}

}  // namespace

bool public_letterhead_address(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  // The block from the top down to the address: at most four full lines
  // above the address's line, none of them empty.
  int lines_above = 0;
  for (std::size_t i = 0; i < start; ++i)
    if (text[i] == U'\n') {
      if (++lines_above > 4) return false;
      if (i + 1 < text.size() && (text[i + 1] == U'\n' || text[i + 1] == U'\r')) return false;
    }
  // A letterhead stands above the letter: the text goes on below it.
  if (text.find(U'\n', start) == View::npos) return false;
  const View block = text.substr(0, start);
  if (block.find_first_not_of(U" \t\r\n") == View::npos) return false;
  // On the body's own line the address follows its name and one separator
  // ("Versorgungsanstalt des Bundes und der Länder · 76240 Karlsruhe"), not
  // a party named after it ("Amtsgericht, Klägerin ..., Lindenweg 4").
  if (lines_above == 0) {
    std::size_t end = block.size();
    while (end > 0 && (block[end - 1] == U' ' || block[end - 1] == U'\t')) --end;
    static constexpr std::u32string_view kSeparators = U",·|–—-";
    if (end == 0 || kSeparators.find(block[end - 1]) == View::npos) return false;
    if (block.substr(0, end - 1).find_first_of(kSeparators) != View::npos) return false;
  }
  if (person_mark().search(block)) return false;
  // The body is named on the first line of the block: a name of a street
  // or a building lower down ("Elm Court") names no sender.
  const std::size_t first_end = block.find(U'\n');
  const View first = first_end == View::npos ? block : block.substr(0, first_end);
  if (!public_body_kind().search(first)) return false;
  // Each line between the first and the address's own is the body's too:
  // a unit named by its kind ("Regionalpolizei", "Internal Revenue
  // Service") or an address line with its number. A line of words alone
  // may be a person's name over the addressee's address (a window
  // envelope's block right under the sender's line) and ends the block.
  std::size_t from = first_end == View::npos ? block.size() : first_end + 1;
  while (from < block.size()) {
    const std::size_t to = block.find(U'\n', from);
    if (to == View::npos) break;  // the address's own line
    const View line = block.substr(from, to - from);
    const bool numbered = line.find_first_of(U"0123456789") != View::npos;
    if (!numbered && !public_body_kind().search(line)) return false;
    if (!letterhead_words(line)) return false;
    from = to + 1;
  }
  // The address's own line up to it holds the body's or its unit's name
  // or the street before the place ("AHV-Ausgleichskasse, ", "Altmarkt 1,
  // "), not a sentence ("... est décédé en son domicile ") or a label
  // ("Empresa: ...").
  return letterhead_words(block.substr(from));
}

}  // namespace kestravane::engine
