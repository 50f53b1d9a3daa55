#include "kestravane/engine/detect/firms/clubs_romance_tr.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/firms/firm_words.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

bool language_is(const std::string& lang) { return firms::text_in_language(lang); }

bool stopword(View w) { return lexicon::STOPWORDS().count(core::lower(w)) != 0; }

bool all_capitals(View w) {
  bool letter = false;
  for (char32_t c : w) {
    if (core::is_lower_char(c)) return false;
    if (core::is_alpha(c)) letter = true;
  }
  return letter;
}

// The words of a national or public body: such a name is no local club
// ("Union Nationale …", "Asociación Española …", "… Belediyesi").
bool public_word(View w) {
  static const std::unordered_set<Text> s = {
      U"nationale",  U"national",     U"nacional",      U"française",    U"français",    U"española",
      U"español",    U"européenne",   U"europea",       U"européen",     U"internationale", U"internacional",
      U"fédération", U"federación",   U"confédération", U"confederación", U"départementale", U"départemental",
      U"régionale",  U"municipal",    U"municipale",    U"ministère",    U"ministerio",  U"république",
      U"república",  U"türkiye",      U"ulusal",        U"federasyonu",  U"belediyesi",  U"belediye",
      U"valiliği",   U"kaymakamlığı", U"bakanlığı",     U"müdürlüğü",    U"türk",
      // "Protección Civil", "Guardia Civil": public services.
      U"civil"};
  Text low = core::lower(w);
  // A Turkish capital İ lowers to "i" and a combining dot; the lists hold the plain letter.
  low.erase(std::remove(low.begin(), low.end(), U'\u0307'), low.end());
  return s.count(low) != 0;
}

struct WordSpan {
  std::size_t start;  // in the subject
  std::size_t end;
  Text text;
};

std::vector<WordSpan> words_of(const Match& m, const char* group) {
  std::vector<WordSpan> out;
  const View g = m.group(group);
  const std::size_t base = m.start(group);
  core::for_each_word(g, [&](std::size_t b, std::size_t e) { out.push_back({base + b, base + e, Text(g.substr(b, e - b))}); });
  return out;
}

// The small words that join a club's name words ("de la", "du", "del",
// "y", "et", "ve"); they neither open nor close a name.
bool link_word(View w) {
  static const std::unordered_set<Text> s = {U"de", U"du",  U"des", U"la", U"le", U"les", U"del", U"el", U"los",
                                             U"las", U"y",  U"et",  U"sur", U"ve", U"en"};
  // In small letters or in a line of capitals ("DEL"); capitalised it is a
  // name word ("Sur", "En").
  if (!(core::lower(w) == w || all_capitals(w))) return false;
  return s.count(core::lower(w)) != 0;
}

bool title_word(View w) {
  static const std::unordered_set<Text> s = {U"m",     U"mme",   U"mlle",      U"mr",         U"monsieur",  U"madame",
                                             U"sr",    U"sra",   U"srta",      U"d",          U"dña",       U"don",
                                             U"doña",  U"señor", U"señora",    U"dr",         U"dra",       U"me",
                                             U"président", U"présidente", U"presidente", U"presidenta"};
  return s.count(core::lower(w)) != 0;
}

// A club's name is held back like a date or a sum while the call knows no
// value yet: where the text names nothing else (the club's programme, fee
// table or bylaws) it stays as written; beside any other finding it is
// replaced (the anonymiser's deferred amounts).
// A firm with its legal form first (`club` false: "SCI Les …", a property
// company) is replaced at once, as every firm is.
Text replace_span(const Match& m, std::size_t from, std::size_t to, const PatternStep& step, PipelineContext& ctx,
                  bool club = true) {
  const View subject = m.subject();
  const View value = subject.substr(from, to - from);
  const Text marker = club ? local_name_marker(value, step, ctx) : ctx.replace_or_reuse(value, step.category, ReplaceArgs{});
  return Text(subject.substr(m.start(), from - m.start())) + marker + Text(subject.substr(to, m.end() - to));
}

// A kind of one word of several uses ("Association", "Club", "Union"): one
// ordinary word after it is a phrase ("Association Sportive", "Club
// Deportivo"), no name.
bool weak_kind(View kind) {
  static const std::unordered_set<Text> s = {U"association", U"asociación", U"club",      U"union",    U"cercle",
                                             U"amicale",     U"chorale",    U"charanga",  U"agrupación", U"amis",
                                             U"amigos",      U"harmonie",   U"fanfare",   U"coral",    U"ludothèque"};
  return s.count(core::lower(kind)) != 0;
}

// Kinds that are a person's surname or given name too ("Peña", "Coral").
bool name_kind(View kind) {
  const Text k = core::lower(kind);
  return k == U"peña" || k == U"coral";
}

// A kind before the club's own name, in French or Spanish.
Text handle_kind_first(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool fr = language_is("fr");
  const bool es = language_is("es");
  if (!fr && !es) return m.str();
  const View kind = m.group("kind");
  if (!core::is_upper_char(kind.front())) return m.str();
  const std::string lang = fr ? "fr" : "es";
  auto words = words_of(m, "own");
  // A person's title or an office after the name opens the next phrase
  // ("… du Vieux Moulin Mme Roux", "… Norte Presidente: …").
  const auto title =
      std::find_if(words.begin(), words.end(), [](const WordSpan& w) { return title_word(w.text); });
  words.erase(title, words.end());
  while (!words.empty() && link_word(words.back().text)) words.pop_back();
  std::vector<const WordSpan*> own;
  for (const auto& w : words)
    if (!link_word(w.text) && !stopword(w.text)) own.push_back(&w);
  if (own.empty()) return m.str();
  for (const auto* w : own)
    if (public_word(w->text)) return m.str();
  const bool one_kind_word = core::split(kind).size() == 1 && !all_capitals(kind);
  if (one_kind_word && weak_kind(kind) && own.size() == 1 && !all_capitals(own[0]->text) &&
      lexicon::is_ordinary_word(core::lower(own[0]->text), lang))
    return m.str();
  if (name_kind(kind)) {
    // "María Peña Ruiz", "Coral Martínez": a name word before the kind or a
    // surname after it make it a person's name.
    if (firms::name_word_before(m.subject(), m.start("kind"), lang)) return m.str();
    if (lexicon::is_common_surname(own[0]->text)) return m.str();
  }
  return replace_span(m, m.start("club"), words.back().end, step, ctx, kind != U"SCI");
}

// A Spanish or Turkish club's letters after its name ("… CF", "… SK").
Text handle_letters_last(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View letters = m.group("letters");
  const bool cf = letters.front() == U'C';
  if (cf ? !language_is("es") : !language_is("tr")) return m.str();
  auto words = words_of(m, "sname");
  std::size_t first = 0;
  while (first < words.size() && (stopword(words[first].text) || link_word(words[first].text) ||
                                  (!cf && !all_capitals(words[first].text) && !firms::tr_own_name_word(words[first].text))))
    ++first;
  // A professional club is known by its town and its letters ("Getafe
  // CF"); a local club's name has two words or more of its own.
  std::size_t own = 0;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (public_word(words[i].text)) return m.str();
    if (!link_word(words[i].text)) ++own;
  }
  if (own < 2) return m.str();
  return replace_span(m, words[first].start, m.end("letters"), step, ctx);
}

// A Turkish association, club or building management after its name.
Text handle_turkish(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("tr")) return m.str();
  auto words = words_of(m, "trname");
  std::size_t first = 0;
  while (first < words.size() &&
         (words[first].text == U"ve" || words[first].text == U"VE" || firms::tr_case_adverb(words[first].text) ||
          (!all_capitals(words[first].text) && !firms::tr_own_name_word(words[first].text))))
    ++first;
  if (first == words.size()) return m.str();
  std::size_t own = 0;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (public_word(words[i].text)) return m.str();
    // "Spor" is the kind's own word ("SPOR KULÜBÜ" heading a fee table).
    if (words[i].text != U"ve" && words[i].text != U"VE" && lexicon::tr_lower(words[i].text) != U"spor") ++own;
  }
  // "Spor" alone closes many phrases; a club named by it alone has two
  // words of its own before it ("Boğaziçi Veteran Spor").
  const View kind = m.group("trkind");
  if (own == 0 || ((kind == U"Spor" || kind == U"SPOR") && own < 2)) return m.str();
  for (const auto& w : core::split(kind))
    if (public_word(w)) return m.str();
  return replace_span(m, words[first].start, m.end("trkind"), step, ctx);
}

}  // namespace

Text local_name_marker(View value, const PatternStep& step, PipelineContext& ctx) {
  const Text name(value);
  ctx.club_names.insert(name);
  if (!ctx.hold_plain_values) return ctx.replace_or_reuse(name, step.category, ReplaceArgs{});
  Text marker = ctx.keep_released(name);
  PipelineContext::DeferredAmount held{marker, name, step.category};
  held.held_plain = true;
  ctx.deferred_amounts.push_back(std::move(held));
  return marker;
}

std::vector<patterns::PatternSource> club_pattern_sources() {
  const Text up = U"[" + patterns::NAME_UPPER() + U"]";
  // A name word: capitalised or in capitals, hyphens and an elided article
  // inside ("l'Étang", "d'Aliments", "Saint-Jory"); a school's kind keeps
  // its adjective in small letters ("École élémentaire du …").
  const Text word = U"(?:(?:École|ÉCOLE)[ ](?:élémentaire|maternelle|primaire)|(?:[dlDL]['’])?" + up + U"[\\w'’\\-]*(?![\\w'’\\-]|/))";
  const Text link = U"(?:de|du|des|la|le|les|del|el|los|las|sur|en|DE|DU|DES|LA|LE|LES|DEL|EL|LOS|LAS)";
  // The kinds, in the case they are written or in capitals; abbreviations
  // only in capitals.
  const Text kinds_fr =
      U"(?i:Association|Amicale|Comité[ ]des[ ]fêtes|Chorale|Club|Union|Cercle|Syndicat[ ]des[ ]copropriétaires|"
      U"Ludothèque|Épicerie[ ]solidaire|Harmonie|Fanfare|Foyer[ ]rural|Société[ ]de[ ](?:chasse|pêche)|"
      U"Amis(?=[ ]d)|Banc[ ]d['’]Aliments|Banque[ ]alimentaire)";
  const Text kinds_es =
      U"(?i:Asociación|Peña|(?:(?:Real|Ilustre|Pontificia)[ ])*(?:Archicofradía|Cofradía|Hermandad)|"
      U"Comunidad[ ]de[ ]Propietarios|Charanga|Despensa[ ]Solidaria|Banco[ ]de[ ]Alimentos|Coral|Agrupación|"
      U"Amigos(?=[ ]d))";
  const Text kinds_letters = U"(?:SCI|ASL|APE|AMPA|AFA|CD|UD|AD|SD|C\\.P\\.|C\\.D\\.|U\\.D\\.)";
  const Text kinds = kinds_fr + U"|" + kinds_es + U"|" + kinds_letters;
  // "et" or "y" before another club's kind joins two clubs, no words of one
  // name ("… de Brignac et du Club Nautique …").
  const Text joint = U"(?:(?:et|y|ET|Y)[ ](?!(?:(?:" + link + U")[ ])*(?:[lL]['’])?(?:" + kinds + U")(?![\\w'’])))";
  const Text kind_first = U"(?<![\\w\\-])(?P<club>(?P<kind>" + kinds + U")(?P<own>(?:[ ]" + joint + U"?(?:" + link +
                          U"[ ]){0,2}" + word + U"){1,7}))(?![\\w'’])";
  const Text letters_last = U"(?<![\\w\\-'’])(?P<sname>(?:" + word + U"[ ](?:" + link + U"[ ]){0,2}){1,4})" +
                            U"(?P<letters>CF|C\\.F\\.|SK|S\\.K\\.)(?![\\w])";
  // The Turkish kinds close the name; "Spor" before an office or a hall
  // names that ("Gençlik ve Spor Bakanlığı", "Spor Salonu").
  const Text tr_kinds =
      U"(?:Spor[ ]Kulübü(?:[ ]Derneği)?|SPOR[ ]KULÜBÜ(?:[ ]DERNEĞİ)?|Kulübü|KULÜBÜ|Derneği|DERNEĞİ|"
      U"Sitesi[ ]Yönetimi|SİTESİ[ ]YÖNETİMİ|Sitesi[ ]Yöneticiliği|SİTESİ[ ]YÖNETİCİLİĞİ|"
      U"Apt\\.[ ]Yönetimi|APT\\.[ ]YÖNETİMİ|Apartmanı[ ]Yönetimi|APARTMANI[ ]YÖNETİMİ|"
      U"Apartmanı[ ]Yöneticiliği|APARTMANI[ ]YÖNETİCİLİĞİ|Kat[ ]Malikleri[ ]Kurulu|KAT[ ]MALİKLERİ[ ]KURULU|"
      U"(?:Spor|SPOR)(?![ ](?:Bakanlığı|Müdürlüğü|Federasyonu|Salonu|Merkezi|Tesisleri|Tesisi|Lisesi|Kompleksi|"
      U"Alanı|Kulübü|BAKANLIĞI|MÜDÜRLÜĞÜ|SALONU|KULÜBÜ)))";
  const Text tr_word = up + U"[\\w\\-]*";
  const Text turkish = U"(?<![\\w\\-'’])(?P<trname>(?:" + tr_word + U"[ ](?:(?:ve|VE)[ ])?){1,7})(?P<trkind>" + tr_kinds +
                       U")(?![\\w])";
  return {{"FIRMA_CLUB", kind_first + U"|" + letters_last + U"|" + turkish}};
}

Text _h_firma_club(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.matched("club")) return handle_kind_first(m, step, ctx);
  if (m.matched("letters")) return handle_letters_last(m, step, ctx);
  if (m.matched("trkind")) return handle_turkish(m, step, ctx);
  return m.str();
}

}  // namespace kestravane::engine
