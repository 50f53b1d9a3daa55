#include "kestravane/engine/detect/spoken_address/trade_names.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/firms/firm_words.h"
#include "kestravane/engine/detect/spoken/spoken_tokens.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::trade_names {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using spoken_tokens::Token;
using spoken_values::Finding;

std::set<Text> set_of(std::initializer_list<View> words) {
  std::set<Text> s;
  for (const View w : words) s.emplace(w);
  return s;
}

// The trades are looked up for every word of a text: hashed sets.
using TradeSet = std::unordered_set<Text>;

TradeSet trade_set(std::initializer_list<View> words) {
  TradeSet s;
  for (const View w : words) s.emplace(w);
  return s;
}

// Trades that stand before the owner's name ("Bäckerei Zirngibl",
// "Plomberie Ribeiro", "Transportes Lezcano").
const TradeSet& leading_trades(const std::string& lang) {
  static const TradeSet de = trade_set({
      U"hausverwaltung", U"immobilienverwaltung", U"anwaltsbüro", U"anwaltskanzlei", U"rechtsanwaltskanzlei",
      U"steuerkanzlei", U"steuerbüro", U"bäckerei", U"metzgerei", U"fleischerei", U"konditorei", U"schreinerei",
      U"tischlerei", U"zimmerei", U"gärtnerei", U"druckerei", U"schlosserei", U"spenglerei", U"autohaus",
      U"autowerkstatt", U"kfz-werkstatt", U"elektro", U"sanitär", U"dachdeckerei", U"malerbetrieb",
      U"gebäudereinigung", U"fahrschule", U"pflegedienst", U"umzüge", U"spedition", U"bauunternehmen",
      U"baufirma", U"bauunternehmung", U"heizungsbau", U"installateur", U"elektrobetrieb", U"hausmeisterservice",
      U"reisebüro", U"optik", U"friseursalon", U"autovermietung", U"abschleppdienst", U"bestattungshaus",
      U"bestattungsinstitut", U"bestattungen", U"inkasso", U"inkassobüro",
  });
  static const TradeSet en = trade_set({});
  static const TradeSet fr = trade_set({
      U"plomberie", U"carrosserie", U"transports", U"boulangerie", U"pâtisserie", U"boucherie", U"garage",
      U"menuiserie", U"maçonnerie", U"électricité", U"nettoyage", U"déménagements", U"couverture", U"chauffage",
      U"serrurerie", U"charpente", U"ambulances", U"taxis", U"imprimerie",
  });
  static const TradeSet es = trade_set({
      U"transportes", U"reformas", U"ascensores", U"materiales", U"construcciones", U"talleres", U"taller",
      U"fontanería", U"electricidad", U"inmobiliaria", U"gestoría", U"asesoría", U"carpintería", U"panadería",
      U"climatizaciones", U"mudanzas", U"limpiezas", U"distribuciones", U"suministros", U"excavaciones",
      U"autocares", U"cerrajería", U"pinturas", U"instalaciones",
  });
  static const TradeSet none;
  if (lang == "de") return de;
  if (lang == "en") return en;
  if (lang == "fr") return fr;
  if (lang == "es") return es;
  return none;
}

// Trades that stand after the owner's name ("Krämer Logistik",
// "Salvatierra Abogados", "Okafor Plumbing").
const TradeSet& trailing_trades(const std::string& lang) {
  static const TradeSet de = trade_set({U"logistik", U"spedition", U"haustechnik", U"immobilien", U"steuerberatung",
                                           U"elektrotechnik", U"transporte", U"metallbau", U"holzbau",
                                           U"gebäudetechnik", U"bedachungen", U"umzüge", U"gebäudeservice"});
  static const TradeSet en = trade_set({U"plumbing", U"solicitors", U"logistics", U"removals", U"builders",
                                           U"roofing", U"electrical", U"accountants", U"haulage", U"motors",
                                           U"construction", U"landscaping", U"joinery"});
  static const TradeSet fr = trade_set({U"déménagements", U"immobilier"});
  static const TradeSet es = trade_set({U"abogados", U"asesores", U"arquitectos", U"transportes"});
  // Turkish firms write no legal form in speech and short mentions ("Soylu
  // Müşavirlik", "Demir Nakliyat"), nor do banks in a budget's or a debt
  // list's lines ("Trakya Bank", "Anadolu Katılım", a participation bank).
  static const TradeSet tr = trade_set({U"müşavirlik", U"mobilya", U"nakliyat", U"yapı", U"gıda", U"tekstil",
                                        U"turizm", U"yazılım", U"lojistik", U"otomotiv", U"mimarlık",
                                        U"mühendislik", U"danışmanlık", U"emlak", U"matbaacılık", U"bank",
                                        U"katılım"});
  static const TradeSet none;
  if (lang == "de") return de;
  if (lang == "en") return en;
  if (lang == "fr") return fr;
  if (lang == "es") return es;
  if (lang == "tr") return tr;
  return none;
}

// The trade word of a token: in Turkish the word before an apostrophe and
// its case ending ("Müşavirlik'e").
Text trade_key(const Token& t, const std::string& lang) {
  if (lang != "tr" || !t.apostrophe) return t.folded;
  const std::size_t a = t.folded.find_first_of(U"'’");
  return a == Text::npos ? t.folded : t.folded.substr(0, a);
}

// Legal forms: where one follows, the written patterns take the firm whole.
bool legal_form_word(const Text& w) {
  static const std::set<Text> words =
      set_of({U"gmbh", U"ag", U"kg", U"ohg", U"gbr", U"ug", U"mbh", U"co", U"e", U"ev", U"sl", U"sa", U"sas",
              U"sarl", U"sàrl", U"sasu", U"eurl", U"slu", U"ltd", U"limited", U"inc", U"llc", U"plc", U"pc", U"llp",
              U"lp", U"corp", U"şti", U"ges", U"gesmbh", U"partg", U"mbb", U"partgmbb", U"sté", U"scp", U"selarl", U"sprl", U"bv"});
  return words.count(w) != 0;
}

// Words of the sentence that are no name: particles and fillers that may
// be written with a capital at a sentence's start.
bool sentence_word(const Text& w) {
  static const std::set<Text> words = set_of({
      U"und", U"oder", U"der", U"die", U"das", U"den", U"dem", U"hier", U"da", U"ja", U"nein", U"also", U"äh",
      U"ähm", U"the", U"and", U"or", U"of", U"for", U"from", U"um", U"uh", U"et", U"ou", U"de", U"du", U"des",
      U"la", U"le", U"les", U"euh", U"y", U"o", U"el", U"los", U"las", U"eh", U"pues",
  });
  return words.count(w) != 0;
}

// Name particles before a surname ("Le Bihan", "von Stein", "de la Cruz"),
// capitalised as part of the name.
bool name_particle(const Text& w) {
  static const std::set<Text> words = set_of({U"le", U"la", U"von", U"van", U"de", U"del", U"di", U"da", U"mac",
                                              U"mc", U"o"});
  return words.count(w) != 0;
}

struct Reader {
  View text;
  const std::vector<Token>& toks;
  std::string lang;

  View word(std::size_t i) const { return text.substr(toks[i].start, toks[i].end - toks[i].start); }
  Text span(std::size_t b, std::size_t e) const { return Text(text.substr(toks[b].start, toks[e - 1].end - toks[b].start)); }

  // A name word: no digits, no ordinary word of the language, no word of
  // the sentence; capitalised unless `small` allows small letters.
  bool name_word(std::size_t i, bool small, bool caps = false) const {
    const Token& t = toks[i];
    if (t.digits || t.folded.size() < 2 || sentence_word(t.folded) || legal_form_word(t.folded)) return false;
    if (leading_trades(lang).count(t.folded) || trailing_trades(lang).count(t.folded)) return false;
    if (!t.upper && !small) return false;
    // An acronym or a shout; after a trade word in capitals the whole name
    // stands in capitals ("BOULANGERIE FERRERO"), as a file's heading
    // writes it.
    if (t.upper && t.folded.size() > 1 && core::isupper(word(i)) && !(caps && t.folded.size() > 2)) return false;
    // The name is one only where the text writes it in its own case too
    // ("Nicolas Ferrero"): a word of a notice in capitals ("BOULANGERIE
    // FERMEE") is not, with or without its accents.
    if (caps && core::isupper(word(i))) {
      const Text title = core::title(Text(word(i)));
      for (std::size_t at = text.find(title); at != View::npos; at = text.find(title, at + 1)) {
        const std::size_t end = at + title.size();
        if ((at == 0 || !core::is_alnum(text[at - 1])) && (end >= text.size() || !core::is_alnum(text[end])))
          return !lexicon::is_ordinary_word(title, lang);
      }
      return false;
    }
    const View w = word(i);
    if (lexicon::is_common_surname(w)) return true;
    if (lexicon::is_ordinary_word(w, lang)) return false;
    // A French or Spanish plural whose singular the lists hold ("Públicos",
    // "Nuevos", "Réunis").
    if ((lang == "es" || lang == "fr") && t.folded.size() > 4 && t.folded.back() == U's') {
      const Text singular = core::lower(w.substr(0, w.size() - 1));
      if (lexicon::is_ordinary_word(singular, lang)) return false;
      if (lang == "es" && singular.back() == U'e' && lexicon::is_ordinary_word(singular.substr(0, singular.size() - 1), lang))
        return false;
    }
    if (!t.upper) {
      // In small letters the dictionary's capitalised entry is the test:
      // a German noun or a proper noun the lists hold as a place.
      Text cap(w);
      cap[0] = core::upper(View(cap).substr(0, 1))[0];
      if (lexicon::is_ordinary_word(cap, lang)) return false;
    }
    return true;
  }

  // A legal form within the next five words of the line, commas between
  // allowed ("Montoya e Hijos S.L.", "Arriaga Abogados, S.L.P.", "Weller
  // Rechtsanwälte PartG mbB"), or an "&" right after the name.
  bool legal_form_after(std::size_t e) const {
    for (std::size_t k = e; k < toks.size() && k < e + 5; ++k) {
      const View gap = text.substr(toks[k - 1].end, toks[k].start - toks[k - 1].end);
      if (gap.find(U'\n') != View::npos) break;
      if (k == e && gap.find(U'&') != View::npos) return true;
      if (legal_form_word(toks[k].folded)) return true;
      // Initials of a legal form: "S.L.", "S.A.S.", "A.Ş.".
      if (toks[k].folded.size() == 1 && k + 1 < toks.size() && toks[k + 1].folded.size() == 1 &&
          (toks[k].folded == U"s" || toks[k].folded == U"a") && toks[k + 1].start == toks[k].end + 1 &&
          text[toks[k].end] == U'.')
        return true;
    }
    return false;
  }
};

}  // namespace

bool legal_form_follows(std::u32string_view text, std::size_t end) {
  std::size_t i = std::min(end, text.size());
  for (int k = 0; k < 5; ++k) {
    while (i < text.size() && (text[i] == U' ' || text[i] == U'\t' || text[i] == U',')) ++i;
    if (i >= text.size() || text[i] == U'\n' || text[i] == U'\r') return false;
    if (k == 0 && text[i] == U'&') return true;
    const std::size_t from = i;
    while (i < text.size() && !core::is_space(text[i]) && text[i] != U',') ++i;
    Text w = core::lower(text.substr(from, i - from));
    // The form's own periods and a bracket or mark after it ("Ltd.", "Şti.'nin", "OHG)").
    const std::size_t apostrophe = w.find_first_of(U"'’");
    if (apostrophe != Text::npos) w.erase(apostrophe);
    std::erase_if(w, [](char32_t c) { return c == U'.' || c == U'(' || c == U')' || c == U';' || c == U':'; });
    if (legal_form_word(w)) return true;
    // The register words of a Turkish firm's name ("Sanayi", "Ticaret",
    // "Anonim Şirketi") go on to its form.
    if (lexicon::is_tr_firm_word(text.substr(from, i - from))) return true;
  }
  return false;
}

namespace {

bool camel_token(View w) {
  static const std::unordered_set<Text> prefixes = {U"Mc", U"Mac", U"De", U"Di", U"Da", U"Du", U"Le", U"La",
                                                     U"Van", U"Von", U"Del", U"Della", U"Fitz"};
  for (std::size_t i = 1; i < w.size(); ++i)
    if (core::is_upper_char(w[i]) && core::is_lower_char(w[i - 1]) && !prefixes.count(Text(w.substr(0, i))))
      return true;
  return false;
}

}  // namespace

std::vector<Finding> find(std::u32string_view text, const std::string& lang) {
  if (leading_trades(lang).empty() && trailing_trades(lang).empty()) return {};
  return find(spoken_tokens::scan(text), lang);
}

std::vector<Finding> find(const spoken_tokens::Tokens& tokens, const std::string& lang) {
  std::vector<Finding> out;
  const auto& leading = leading_trades(lang);
  const auto& trailing = trailing_trades(lang);
  if (leading.empty() && trailing.empty()) return out;
  const View text = tokens.text;
  const auto& toks = tokens.words;
  const Reader r{text, toks, lang};
  std::size_t i = 0;
  while (i + 1 < toks.size()) {
    const Token& t = toks[i];
    if (leading.count(t.folded)) {
      // The trade, then one or two names; small letters after a trade in
      // small letters ("carrosserie duval").
      // Inside a longer name ("Castell Reformas Integrales") the trade is
      // no firm's first word.
      // A German noun before it is a word of the sentence, as German
      // writes every noun with a capital ("Beerdigung Bestattungshaus …").
      if (i > 0 && t.joined && toks[i - 1].upper && !sentence_word(toks[i - 1].folded) && !toks[i - 1].digits &&
          !(lang == "de" && lexicon::is_ordinary_word(r.word(i - 1), lang))) {
        ++i;
        continue;
      }
      // A trade in small letters is a firm's only in speech written small
      // ("elektro brandt", "carrosserie duval"); a Spanish "taller" in
      // small letters is a workshop.
      const bool small = !t.upper && (lang == "de" || lang == "fr");
      if (!t.upper && !small) {
        ++i;
        continue;
      }
      // A first name after the trade names the master, a person ("Malerbetrieb
      // Jörg Schwertfeger").
      if (i + 1 < toks.size() && toks[i + 1].upper && lexicon::is_known_first_name(r.word(i + 1))) {
        ++i;
        continue;
      }
      // The trade word in capitals: the name after it may be in capitals too.
      const bool caps = t.upper && t.folded.size() > 2 && core::isupper(r.word(i));
      std::size_t e = i + 1;
      std::size_t names = 0;
      while (e < toks.size() && names < (small ? 1u : 2u) && toks[e].joined) {
        if (toks[e].upper && name_particle(toks[e].folded) && e + 1 < toks.size() && toks[e + 1].joined &&
            r.name_word(e + 1, false)) {
          e += 2;
          ++names;
          continue;
        }
        if (!r.name_word(e, small, caps)) break;
        ++e;
        ++names;
      }
      // "et Fils", "& Söhne", "e Hijos": the sons belong to the name.
      if (names > 0 && e + 1 < toks.size() && toks[e].joined && toks[e + 1].joined &&
          (toks[e].folded == U"et" || toks[e].folded == U"und" || toks[e].folded == U"e") &&
          (toks[e + 1].folded == U"fils" || toks[e + 1].folded == U"söhne" || toks[e + 1].folded == U"hijos"))
        e += 2;
      if (names == 0 || r.legal_form_after(e)) {
        ++i;
        continue;
      }
      out.push_back(Finding{r.span(i, e), t.start, "FIRMA", false, {}});
      i = e;
      continue;
    }
    // A name, then its trade ("Krämer Logistik"): one capitalised name.
    // After a name and an ampersand the second partner's name may be a
    // noun of the language too ("Kranich & Römer Steuerberatung").
    // A capital inside a word after a small letter ("ProgIf", "DevOps")
    // marks a technical token, a field's or a product's name, that the
    // trade word after it describes ("ProgIf Yazılım geliştirme arayüzü"),
    // unless a surname's prefix ("McLeod", "DeVries") takes it.
    if (camel_token(r.word(i))) {
      ++i;
      continue;
    }
    const bool partner = lang != "en" && i > 0 && toks[i].upper && !sentence_word(toks[i].folded) && !toks[i].digits &&
                         core::strip(text.substr(toks[i - 1].end, toks[i].start - toks[i - 1].end)) == U"&" &&
                         toks[i - 1].upper && r.name_word(i - 1, false);
    if (i + 1 < toks.size() && trailing.count(trade_key(toks[i + 1], lang)) && toks[i + 1].joined && toks[i + 1].upper &&
        (r.name_word(i, false) || partner) && !(i > 0 && toks[i].joined && leading.count(toks[i - 1].folded)) &&
        !r.legal_form_after(i + 2)) {
      std::size_t b = i;
      // A first name or a second surname before it ("Ellis Quayle").
      // Turkish has no word list to tell a name from a word of the
      // sentence ("Yarın Demir Nakliyat'a"): there only a known first name.
      if (b > 0 && toks[b].joined && r.name_word(b - 1, false) &&
          (lang != "tr" || lexicon::is_tr_first_name(r.word(b - 1))))
        --b;
      // A Turkish firm's name goes on where a capitalised word follows on
      // the line ("Anadolu Gıda Sanayi ve Ticaret Anonim Şirketi") or stands
      // before it inside a sentence ("Santa Marta Tekstil", "Sevgül Aydemir
      // Mali Müşavirlik"): the name is longer than this reading, and the
      // firm rows or nobody take it.
      if (lang == "tr" && ((i + 2 < toks.size() && toks[i + 2].joined && toks[i + 2].upper) ||
                           (b > 0 && toks[b].joined && toks[b - 1].upper && toks[b - 1].joined))) {
        i += 2;
        continue;
      }
      // A Turkish name's first word right after a bracket or a colon
      // belongs to it ("(Lezzet Durağı Gıda – işletmeci …)"): no word of
      // the sentence stands there. At the line's start it may be one
      // ("Yarın Demir Nakliyat'a").
      if (lang == "tr" && b > 1 && toks[b].joined && toks[b - 1].upper && !toks[b - 1].digits &&
          firms::tr_own_name_word(r.word(b - 1))) {
        const View gap = text.substr(toks[b - 2].end, toks[b - 1].start - toks[b - 2].end);
        const View mark = core::strip(gap);
        if (mark == U"(" || mark == U":") --b;
      }
      // The last of names joined by "&" or "and" ("Hadley & Thorne
      // Solicitors"): the firm rows take the whole.
      if (b > 0) {
        const View gap = text.substr(toks[b - 1].end, toks[b].start - toks[b - 1].end);
        if (gap.find(U'&') != View::npos || (toks[b].joined && (toks[b - 1].folded == U"and" || toks[b - 1].folded == U"und" ||
                                                               toks[b - 1].folded == U"et" || toks[b - 1].folded == U"y"))) {
          // Where the trade word is no legal form (English "Solicitors"
          // is one), the firm rows find no such firm: two names joined by
          // an ampersand and their trade are the firm ("Kranich & Römer
          // Steuerberatung").
          const bool ampersand = core::strip(gap) == U"&";
          if (ampersand && lang != "en" && toks[b - 1].upper && r.name_word(b - 1, false)) {
            Text firm = r.span(b - 1, i + 2);
            out.push_back(Finding{firm, toks[b - 1].start, "FIRMA", false, {}});
          }
          i += 2;
          continue;
        }
      }
      Text firm = r.span(b, i + 2);
      // The Turkish case ending after the apostrophe stays outside.
      if (toks[i + 1].apostrophe && lang == "tr") {
        const View trade = r.word(i + 1);
        const std::size_t a = trade.find_first_of(U"'’");
        if (a != View::npos) firm.resize(firm.size() - (trade.size() - a));
      }
      out.push_back(Finding{firm, toks[b].start, "FIRMA", false, {}});
      i += 2;
      continue;
    }
    ++i;
  }
  return out;
}

}  // namespace kestravane::engine::trade_names
