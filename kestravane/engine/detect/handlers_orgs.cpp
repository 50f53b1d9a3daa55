#include "kestravane/engine/detect/handlers_orgs.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/detect/firms/clubs_romance_tr.h"
#include "kestravane/engine/detect/firms/lodging.h"
#include "kestravane/engine/detect/firms/document_words_romance.h"
#include "kestravane/engine/detect/firms/clubs_de_en.h"
#include "kestravane/engine/detect/firms/firm_edges.h"
#include "kestravane/engine/detect/firms/shops_de.h"
#include "kestravane/engine/detect/firms/firm_words.h"
#include "kestravane/engine/detect/firms/trade_names.h"

#include <algorithm>
#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/public_text/public_references.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;
using TextSet = std::unordered_set<Text>;

std::int64_t pos_of(std::size_t p) { return static_cast<std::int64_t>(p); }

const TextSet& connectors() {
  static const TextSet s = {U"&", U"y", U"e", U"i", U"und", U"sowie"};
  return s;
}
bool is_connector(View w) { return connectors().count(Text(w)) != 0; }

Text no_commas(View w) { return core::rstrip(w, U","); }
Text firma_cmp(View w) { return core::lower(no_commas(w)); }
bool ends_comma(View w) { return !w.empty() && w.back() == U','; }

const TextSet& leading_articles() {
  static const TextSet s = {U"die", U"der", U"das", U"den", U"dem", U"des"};
  return s;
}

const TextSet& article_cores() {
  static const TextSet s = {
      U"die",    U"der",    U"das",     U"den",     U"dem",     U"des",    U"ein",    U"eine",   U"einen",
      U"einem",  U"einer",  U"eines",   U"kein",    U"keine",   U"keinen", U"keinem", U"keiner", U"seine",
      U"seiner", U"seinen", U"seinem",  U"ihre",    U"ihrer",   U"ihren",  U"ihrem",  U"unsere", U"unserer",
      U"unseren", U"meine", U"meiner",  U"diese",   U"dieser",  U"dieses", U"diesen", U"jede",   U"jeder",
      U"jedes",  U"beide",  U"beiden",  U"welche",  U"welcher"};
  return s;
}

const TextSet& org_non_values() {
  static const TextSet s = {U"kein",   U"ohne",   U"folgt",     U"keine",      U"nicht",        U"offen",
                            U"siehe",  U"keiner", U"privat",    U"selbst",     U"unklar",       U"entfaellt",
                            U"unbekannt", U"arbeitslos", U"selbstaendig", U"entfällt", U"selbständig", U"k.a",
                            U"n.n"};
  return s;
}

const TextSet& org_trailing_stop() {
  static const TextSet s = {U"Am",  U"An",  U"Er",  U"Es",  U"Im",  U"In",   U"Bei",
                            U"Das", U"Der", U"Die", U"Sie", U"Vor", U"Nach", U"Der/die"};
  return s;
}

const TextSet& org_legal_forms() {
  static const TextSet s = [] {
    TextSet out;
    for (View w : {U"GmbH", U"AG", U"UG", U"KG", U"OHG", U"GbR", U"KGaA", U"SE", U"mbH", U"e.V", U"e.K", U"Inc",
                   U"Ltd", U"Limited", U"LLC", U"PLLC", U"PLC", U"Corp"})
      out.insert(core::lower(w));
    return out;
  }();
  return s;
}
bool is_org_legal_form(View w) { return org_legal_forms().count(core::lower(core::rstrip(w, U".,"))) != 0; }

const TextSet& firm_ctx_stopwords() {
  static const TextSet s(patterns::FIRMA_CTX_STOPWORDS().begin(), patterns::FIRMA_CTX_STOPWORDS().end());
  return s;
}
bool is_firm_ctx_stop(View w) { return firm_ctx_stopwords().count(firma_cmp(w)) != 0; }

// A German noun for a payment, a document or a meeting, also as the tail of
// a compound ("Kartenzahlung", "Gehalt", "Spendenquittung",
// "Jahreshauptversammlung", "Aufnahmeantrag"): it names what the text says
// about a firm, as a bank statement's or a form's line does ("Kartenzahlung
// REWE Markt GmbH"), and is no word of the firm's name. So is the word for
// a firm itself, alone or with its trade ("Firma", "Baufirma",
// "Umzugsfirma"), which a text writes before the name.
bool document_word_de(View w) {
  static const std::vector<Text> whole = {U"gehalt", U"lohn", U"miete", U"rente", U"pension"};
  static const std::vector<Text> tails = {
      U"zahlung",    U"überweisung", U"ueberweisung", U"lastschrift", U"gutschrift",  U"abbuchung",
      U"quittung",   U"rechnung",    U"abrechnung",   U"bescheinigung", U"bestätigung", U"bestaetigung",
      U"versammlung", U"sitzung",    U"antrag",       U"mitteilung",  U"einladung",   U"kündigung",
      U"kuendigung", U"mahnung",     U"protokoll",    U"firma"};
  if (w.empty() || !core::is_upper_char(w.front())) return false;
  const Text low = core::lower(no_commas(w));
  if (std::find(whole.begin(), whole.end(), low) != whole.end()) return true;
  for (const Text& t : tails)
    if (low.size() >= t.size() && low.compare(low.size() - t.size(), t.size(), t) == 0) return true;
  return false;
}

// A German month name after such a word names the month the payment is for
// ("Lohn August", "Miete Oktober") and is no word of the firm's name either.
bool month_after_document_word_de(View w, View before) {
  if (!document_word_de(before)) return false;
  const auto& months = month_canon("de");
  const Text t = no_commas(w);
  return std::find(months.begin(), months.end(), t) != months.end();
}

bool upper_or_digit(View w) { return !w.empty() && (core::is_upper_char(w.front()) || core::is_decimal(w.front())); }

bool title_word(View w) { return persons::is_title_token(no_commas(w)); }

// Known first name, judged by the part before a hyphen, commas removed.
bool given_word(View w) {
  const Text t = no_commas(w);
  const auto dash = t.find(U'-');
  return lexicon::is_known_first_name(dash == Text::npos ? t : t.substr(0, dash));
}

bool ends_in_legal_form(View w) {
  const Text t = no_commas(w);
  for (const auto& m : patterns::get("FIRMA_LEGAL_FORM_END").finditer(t))
    if (m.start() == 0 || !core::is_alnum(t[m.start() - 1])) return true;
  return false;
}

bool fold_capable(View w) {
  const Text t = no_commas(w);
  return is_connector(core::lower(t)) || upper_or_digit(t);
}

const core::Regex& firma_tail_re() {
  static const auto re = core::Regex::compile(
      U"(?:\\s*&\\s*(?:Co\\.?|Cie\\.?)(?:\\s+KG)?|\\s+&\\s+Partner)\\Z", core::RE_IGNORECASE);
  return *re;
}

bool released(const PipelineContext& ctx, View text) {
  return !ctx.kein_pii_allow_folded.empty() && ctx.kein_pii_allow_folded.count(lexicon::norm(text)) != 0;
}

// The titled-person pattern matches at `offset` (one character before it is
// kept for the pattern's look-behind).
bool titled_person_at(View subject, std::size_t offset) {
  const std::size_t from = offset > 0 ? offset - 1 : 0;
  return patterns::person_pattern("PERSON_TITLED").match(subject.substr(from, 400), offset - from).has_value();
}

}  // namespace

// ---- the leading person of a company match --------------------------------------------

PersonBoundary split_person_prefix(const std::vector<Text>& words, int core_idx, View pre_word,
                                   const WordTest& learned_test, bool accept_comma_breaks, const TitleConfirm& confirm) {
  const WordTest learned = learned_test ? learned_test : WordTest([](View w) { return lexicon::learned_non_name(w); });
  const int n = static_cast<int>(words.size());
  core_idx = std::clamp(core_idx, 0, n);
  auto negative_at = [&](int k) {
    if (k < 1 || k > n) return false;
    const Text w = no_commas(words[k - 1]);
    return is_connector(w) || learned(w) || ends_in_legal_form(w);
  };
  auto confirms = [&](int t) { return confirm && confirm(t); };
  auto all_fold_capable = [&](int from, int to) {  // [from, to)
    for (int i = std::max(from, 0); i < to; ++i)
      if (!fold_capable(words[i])) return false;
    return true;
  };
  const bool pre_title = !pre_word.empty() && persons::is_title_token(pre_word);

  int lead = 0;
  while (lead < core_idx && title_word(words[lead])) ++lead;
  const bool has_title = lead > 0 || pre_title;
  if (lead > 0 && lead == core_idx) return {0, "no_room", 0, false};

  std::optional<int> refused;  // P: just after a candidate whose title the callback refused
  for (int c = 0; c < core_idx; ++c) {
    if (!ends_comma(words[c])) continue;
    int run_start = c;
    std::vector<int> pending;
    std::optional<int> comma_break;
    for (int j = c - 1; j >= 0; --j) {
      const Text& w = words[j];
      if (ends_comma(w)) {
        comma_break = j;
        break;
      }
      const Text lw = core::lower(w);
      if (is_particle_lead(w)) {
        run_start = j;
        pending.clear();
      } else if (patterns::is_name_particle(lw) || is_connector(lw)) {
        if (pending.size() >= 2) break;
        pending.push_back(j);
      } else if (is_capitalised(w)) {
        if (!pending.empty()) break;
        run_start = j;
      } else {
        break;
      }
    }
    if (comma_break && !accept_comma_breaks) continue;
    const bool refused_fold = refused && all_fold_capable(*refused, core_idx);
    if (refused_fold && (!comma_break || *comma_break < *refused)) {
      refused = c + 1;
      continue;
    }

    // Split at the leftmost pending connector.
    std::optional<int> conn_end;
    std::optional<int> conn_title;
    bool conn_given = false;
    if (!pending.empty() && !comma_break) {
      const int end = *std::min_element(pending.begin(), pending.end());
      if (end > 0) {
        conn_end = end;
        if (pre_title) {
          conn_title = -1;
        } else {
          for (int i = 0; i < end; ++i)
            if (title_word(words[i])) {
              conn_title = i;
              break;
            }
        }
        for (int i = 0; i + 1 < end; ++i)
          if (given_word(words[i])) conn_given = true;
        bool weak = false;
        for (int i = 0; i < end; ++i) {
          const Text& w = words[i];
          if (is_connector(core::lower(no_commas(w))) || (i + 1 < end && ends_comma(w)) ||
              !(is_capitalised(w) || patterns::is_name_particle(core::lower(w)) || is_connector(w)))
            weak = true;
        }
        if (weak) {
          const bool had_title = conn_title.has_value();
          conn_title.reset();
          if (had_title && conn_given) {
            // Each title of the prefix must be safe for the given name to count.
            auto safe = [&](int t, std::optional<int> next) {
              if (!next) return confirms(t);
              const Text& nb = words[*next];
              if (given_word(nb) || confirms(t)) return true;
              if (is_connector(no_commas(nb)) || learned(no_commas(nb)) || ends_in_legal_form(nb)) return true;
              int from = t + 1;
              while (from < end && patterns::is_name_particle(core::lower(words[from]))) ++from;
              return !all_fold_capable(from, core_idx);
            };
            bool all_safe = true;
            if (pre_title && !refused) all_safe = safe(-1, end > 0 ? std::optional<int>(0) : std::nullopt);
            for (int i = 0; all_safe && i < end; ++i)
              if (title_word(words[i])) all_safe = safe(i, i + 1 < end ? std::optional<int>(i + 1) : std::nullopt);
            if (!all_safe) conn_given = false;
          }
        }
        if (refused_fold) {
          conn_title.reset();
          conn_given = false;
        }
      }
    }

    std::optional<int> run_title;
    if (run_start == 0 && pre_title) {
      run_title = -1;
    } else {
      for (int i = run_start; i < c; ++i)
        if (title_word(words[i])) {
          run_title = i;
          break;
        }
    }
    bool run_given = false;
    for (int i = run_start; i < c; ++i)
      if (given_word(words[i])) run_given = true;

    if (conn_end && conn_given && !negative_at(*conn_end)) return {*conn_end, "connector", conn_title, true};
    if (run_given && !negative_at(c + 1)) return {c + 1, "comma", run_title, true};
    if (conn_end && conn_title && !negative_at(*conn_end)) {
      if (!confirm || confirm(*conn_title)) return {*conn_end, "connector", conn_title, false};
      refused = c + 1;
      continue;
    }
    if (run_title && !negative_at(c + 1)) {
      if (!confirm || confirm(*run_title)) return {c + 1, "comma", run_title, false};
      refused = c + 1;
    }
  }

  if (!has_title) return {};

  int i = lead;
  int firsts = 0;
  while (firsts < 2 && i < core_idx && given_word(words[i])) {
    ++i;
    ++firsts;
  }
  if (i < core_idx && is_particle_lead(words[i])) {
    ++i;
    int more = 0;
    while (more < 2 && i < core_idx && patterns::is_name_particle(core::lower(words[i]))) {
      ++i;
      ++more;
    }
  }
  const int surname = i;
  for (int k = surname; k <= core_idx && k < n; ++k)
    if (!upper_or_digit(words[k]) && !is_connector(words[k])) return {};
  const int title_at = lead > 0 ? 0 : -1;
  if (surname >= core_idx) return {0, "no_room", title_at, firsts > 0};
  if (negative_at(surname + 1)) return {};
  return {surname + 1, "title_adjacent", title_at, firsts > 0};
}

std::pair<Text, bool> _firma_pre_word(View text_before) {
  const auto toks = core::split(text_before);
  if (toks.empty()) return {Text(), false};
  const int n = static_cast<int>(toks.size());
  auto back_over_givens = [&](int end) -> std::optional<Text> {  // tokens [0, end)
    int k = end, skipped = 0;
    while (skipped < 2 && k > 0 && given_word(toks[k - 1])) {
      --k;
      ++skipped;
    }
    if (skipped > 0 && k > 0 && persons::is_title_token(toks[k - 1])) return toks[k - 1];
    return std::nullopt;
  };
  for (int len = 3; len >= 1; --len) {
    if (len > n) continue;
    const int from = n - len;
    if (!is_particle_lead(no_commas(toks[from]))) continue;
    bool all = true;
    for (int k = from; k < n; ++k)
      if (!patterns::is_name_particle(core::lower(no_commas(toks[k])))) all = false;
    if (!all) continue;
    if (auto t = back_over_givens(from)) return {*t, true};
    return {from > 0 ? toks[from - 1] : Text(), false};
  }
  if (auto t = back_over_givens(n)) return {*t, true};
  return {toks.back(), false};
}

bool _is_firma_name_shaped(View token) {
  if (!upper_or_digit(token) || is_connector(token)) return false;
  const Text c = firma_cmp(token);
  return !firm_ctx_stopwords().count(c) && !leading_articles().count(c);
}

bool _firma_sentence_initial(View text, std::size_t offset) {
  std::size_t i = std::min(offset, text.size());
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  return i == 0 || View(U".!?\n").find(text[i - 1]) != View::npos;
}

// ---- companies with a legal form ------------------------------------------------------------

// The small words that link the words of a French or Spanish firm's name.
bool is_link_word(View w) {
  static const TextSet s = {U"de", U"del", U"du", U"des", U"la"};
  return s.count(Text(w)) != 0;
}

// A French or Spanish noun of a document, a payment or a firm's department,
// which a text writes before "de" and the firm it belongs to ("Factura de
// …", "Transferencia de …", "Recursos Humanos de …"): no word of the firm's
// name.
bool document_or_department_noun(View w) {
  static const TextSet s = {
      U"factura",  U"facturas",  U"contrato", U"albarán",   U"presupuesto", U"pedido",      U"recibo",
      U"nómina",   U"certificado", U"carta",  U"oferta",    U"informe",     U"extracto",    U"departamento",
      U"dirección", U"gerencia", U"humanos",  U"contabilidad", U"facture",  U"factures",    U"contrat",
      U"devis",    U"commande",  U"reçu",     U"attestation", U"lettre",    U"offre",       U"rapport",
      U"relevé",   U"département", U"direction", U"humaines", U"comptabilité", U"transferencia", U"pago",
      U"cobro",    U"abono",     U"domiciliación", U"administración", U"virement", U"prélèvement", U"paiement"};
  return s.count(core::lower(w)) != 0;
}

// `w` links two words of the name: "la" after "de" ("de la"), the others
// after a capitalised word of the name (`before`; `two_before` the word
// before that, which decides nothing), as trade and place are linked in
// "Hormigones del Sur S.A." or "Criée de Port-Louis SAS". A document's or a
// department's noun and its "de" stay outside ("Factura de Norvia S.A.").
bool is_name_link(View w, View before, View two_before) {
  (void)two_before;
  if (!is_link_word(w) || before.empty()) return false;
  if (w == U"la") return before == U"de";
  if (ends_comma(before) || !is_capitalised(before) || is_connector(before)) return false;
  return !document_or_department_noun(before);
}

// Where a person's name before a comma ends a company match's leading
// words (0: none). The name is two to four capitalised words of letters
// before a comma; the firm after it holds two words or more before its form,
// none of them a connector or followed by a comma.
int person_before_comma(const std::vector<Text>& words, int core_idx) {
  int comma = -1;
  for (int i = 0; i < core_idx; ++i)
    if (ends_comma(words[i])) comma = i;
  if (comma < 0 || comma > 3 || core_idx - comma < 2) return 0;
  // One word and a comma before a firm of two words or more is the end of
  // what the text says before the firm ("Head of Sales, Northgate Freight
  // Ltd") where the word is an ordinary word of the language; a surname
  // before a comma opens a firm of surnames ("Kling, Hart & Söhne GmbH").
  if (comma == 0) {
    // A person's initials before the comma ("RC, Asesoría Laboral Vega &
    // Crespo, S.L.") stand for the person who writes for the firm.
    if (firms::initials_before_comma(words, 1)) return 1;
    const std::string lang = lexicon::dictionary_language();
    const Text w = core::lower(no_commas(words[0]));
    if (lang.empty() || !lexicon::is_ordinary_word(w, lang) || lexicon::is_known_first_name(no_commas(words[0])))
      return 0;
    for (int i = 1; i <= core_idx; ++i)
      if (is_connector(words[i]) || ends_comma(words[i]) || core::lower(words[i]) == U"und" ||
          core::lower(words[i]) == U"and")
        return 0;
    return 1;
  }
  for (int i = 0; i <= comma; ++i) {
    const Text w = no_commas(words[i]);
    if (i < comma && ends_comma(words[i])) return 0;
    if (w.empty() || !core::is_upper_char(w.front()) || is_connector(w)) return 0;
    for (char32_t c : w)
      if (!core::is_alpha(c) && c != U'-' && c != U'\'' && c != U'’' && c != U'.') return 0;
  }
  // The comma before a Spanish legal form ("Sarasola Legal, S.L.P.") is the
  // firm's own.
  for (int i = comma + 1; i <= core_idx; ++i)
    if (is_connector(words[i]) || (ends_comma(words[i]) && i < core_idx) || core::lower(words[i]) == U"und") return 0;
  return comma + 1;
}

// A capitalised word in brackets inside a firm's name, mostly the place of
// one of its branches ("Harbour Joinery (Leeds) Ltd").
bool bracketed_name_word(View w) {
  return w.size() >= 4 && w.front() == U'(' && w.back() == U')' && core::is_upper_char(w[1]);
}

// A French or Spanish noun for a kind of firm or practice that opens its
// name with an adjective in small letters ("Étude notariale Roussel SAS",
// "Cabinet dentaire Morel SELARL", "Clínica dental Ortega S.L.").
bool firm_kind_noun(View w) {
  static const TextSet s = {U"étude",   U"cabinet",     U"agence",   U"société",  U"clinique", U"laboratoire",
                            U"atelier", U"garage",      U"bureau",   U"office",   U"clínica",  U"laboratorio",
                            U"gestoría", U"asesoría",   U"despacho", U"bufete",   U"taller",   U"talleres",
                            U"agencia", U"estudio",     U"centro",   U"centre",   U"grupo",    U"groupe"};
  return s.count(core::lower(w)) != 0;
}

bool firm_short_form_alone(View subject, const Text& short_form, View full, PipelineContext& ctx) {
  if (subject.data() != ctx.step_text.data() || subject.size() != ctx.step_text.size())
    return firms::stands_alone(subject, short_form, full);
  const auto [it, fresh] = ctx.short_forms_alone.try_emplace({short_form, Text(full)}, false);
  if (fresh) it->second = firms::stands_alone(subject, short_form, full);
  return it->second;
}

// Whether the last character of `value` is the period of an English legal
// form ("Ltd.", "Inc.", "Corp.") that also closes the sentence: `after`
// is where the value ends in `subject`.
bool final_period_ends_sentence(View value, View subject, std::size_t after) {
  static const std::vector<Text> forms = {U" Ltd.", U" Inc.", U" Corp."};
  bool form = false;
  for (const Text& f : forms)
    if (core::endswith(value, f)) form = true;
  if (!form) return false;
  std::size_t i = after;
  bool blank = false;
  while (i < subject.size() && (subject[i] == U' ' || subject[i] == U'\t')) {
    ++i;
    blank = true;
  }
  if (i >= subject.size() || subject[i] == U'\n' || subject[i] == U'\r') {
    // At a line's end the period closes a sentence where the line holds
    // one, a word in small letters before the firm ("… for the defendant,
    // Castleford Glazing Ltd."); a signature's or a heading's line of
    // capitalised words, roles and marks keeps it as the form's
    // ("Purchasing Lead | Brightwater Foods Inc.").
    const std::size_t from = after >= value.size() ? after - value.size() : 0;
    std::size_t line = from;
    while (line > 0 && subject[line - 1] != U'\n') --line;
    for (std::size_t k = line; k < from; ++k)
      if (core::is_lower_char(subject[k]) && (k == line || !core::is_alpha(subject[k - 1]))) return true;
    return false;
  }
  // One blank and a word that begins with a capital and goes on in small
  // letters opens the next sentence; a gap of blanks or a code in capitals
  // after it ("Inc.  EIN 84-…") is the next field of a heading.
  if (!blank || i != after + 1 || !core::is_upper_char(subject[i])) return false;
  return i + 1 >= subject.size() || !core::is_upper_char(subject[i + 1]);
}

bool is_two_letter_form_not_in_capitals(View word) {
  static const std::set<Text> forms = {U"ag", U"ug", U"kg", U"se", U"bv", U"nv"};
  if (word.size() != 2 || !forms.count(core::lower(word))) return false;
  return !(core::is_upper_char(word[0]) && core::is_upper_char(word[1]));
}

// Two to four capitals that follow each other in the alphabet ("ABC",
// "XYZ", "PQR"): the letters a template writes for a party it leaves open.
bool alphabet_run(View w) {
  if (w.size() < 2 || w.size() > 4) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] < U'A' || w[i] > U'Z') return false;
    if (i > 0 && w[i] != w[i - 1] + 1) return false;
  }
  return true;
}

Text _h_firma(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View subject = m.subject();
  const View whole = m.group(0);
  const std::size_t lead_ws = whole.size() - core::lstrip(whole).size();
  const Text company_all = core::strip(whole);
  if (company_all.empty()) return m.str();
  const std::size_t c_start = m.start() + lead_ws;
  const Text trail_ws(whole.substr(lead_ws + company_all.size()));

  Text company = company_all, tail;
  if (auto t = firma_tail_re().search(company)) {
    tail = company.substr(t->start());
    company = company.substr(0, t->start());
  }
  const auto toks = tokens_at(company);
  std::vector<Text> words;
  for (const auto& t : toks) words.push_back(t.text);
  const int n = static_cast<int>(words.size());
  if (n < 2) return m.str();
  if (firms::form_reads_otherwise(words, subject, c_start + company_all.size(), lexicon::active_text_language()))
    return m.str();
  // The two-letter legal forms stand in capitals; "kg", "Ag" or "nv" are
  // units and words ("3 kg Kaffee").
  if (is_two_letter_form_not_in_capitals(words.back())) return m.str();
  // A make of car, its model and a trim level that reads like a legal
  // form ("Toyota Camry SE", "Subaru Outback Limited") name a car.
  if (is_vehicle_make(words.front()) &&
      (words.back() == U"SE" || words.back() == U"Limited" || words.back() == U"LIMITED"))
    return m.str();
  // "Limited" names a company with a capital only ("liability is limited").
  if (core::lower(words.back()) == U"limited" && !core::is_upper_char(words.back().front())) return m.str();
  // A party in the title of a reported decision is a public reference
  // ("Caparo Industries plc v Dickman [1990] 2 AC 605").
  if (is_reported_case_party(subject, c_start, c_start + company_all.size())) return m.str();
  // A template's stand-in for a firm: its name is a run of consecutive
  // capitals of the alphabet ("XYZ Limited", "ABC Ltd").
  if (n == 2 && alphabet_run(words.front())) return m.str();
  // "KG" right after a number is kilograms in capitals ("Zement CEM II 25
  // KG"), no limited partnership.
  if (core::lower(words.back()) == U"kg" &&
      std::all_of(words[n - 2].begin(), words[n - 2].end(),
                  [](char32_t c) { return core::is_digit(c) || c == U',' || c == U'.'; }) &&
      core::is_digit(words[n - 2].front()))
    return m.str();
  // A number right before the legal form, with no capitalised word of a
  // name before it, is a quantity and its unit in capitals ("gas heat 180
  // MBH", a heat output in thousands of BTU per hour): a firm has a name
  // besides its legal form.
  if (core::is_digit(words[n - 2].front()) &&
      std::all_of(words[n - 2].begin(), words[n - 2].end(),
                  [](char32_t c) { return core::is_digit(c) || c == U',' || c == U'.'; }) &&
      (n == 2 || !core::is_upper_char(words[n - 3].front())))
    return m.str();

  // A number after a law's part before the capitals cites the law ("§ 77
  // Abs. 3 UG", "Art. 2 Abs. 1 GG"): the capitals are its short name.
  if (n >= 3 && core::is_digit(words[n - 2].front()) && firms::law_part_word(words[n - 3])) return m.str();

  // "OG" in capitals is also the upper floor of a German address ("2. OG",
  // "Leerstand OG"): the Austrian partnership is read where its partners
  // are joined by an ampersand ("Pölzl & Hainzl OG").
  if (words.back() == U"OG" && std::find(words.begin(), words.end(), Text(U"&")) == words.end()) return m.str();
  // "DAC" closes an Irish company's name in English text only; in German
  // text it marks the pharmacopoeia a base follows ("Basiscreme DAC").
  if (words.back() == U"DAC" && lexicon::active_text_language() != "en") return m.str();
  // In Turkish text the two capitals after a word in small letters are a
  // voltage level or an abbreviation of the sentence ("tek zamanlı AG"),
  // no legal form: Turkish firms close with their own forms.
  if (lexicon::active_text_language() == "tr" && words.back().size() == 2 &&
      core::is_lower_char(words[n - 2].front()))
    return m.str();

  // The core is the word before the legal form.
  int core_idx = n - 2;
  if (auto lf = patterns::get("FIRMA_LEGAL_FORM_END").search(company)) {
    for (int i = 0; i < n; ++i)
      if (toks[i].start <= lf->start() && lf->start() < toks[i].end()) {
        if (toks[i].start == lf->start() && i > 0) core_idx = i - 1;
        break;
      }
  }
  const Text& core_word = words[core_idx];
  // A connector right before the form is no name: "apprenticeships & PLC
  // courses" joins a noun to an abbreviation.
  if (is_connector(no_commas(core_word)) && (core_idx == 0 || !upper_or_digit(words[core_idx - 1]))) return m.str();
  // A place after a word for a region and "AG" name a Swiss canton
  // ("Region Baden AG", Aargau), no firm.
  if (words.back() == U"AG" && core_idx >= 1 && firms::region_word_de(words[core_idx - 1])) return m.str();
  // A legal form spelled out in small letters after a word in small
  // letters is an adjective of the sentence ("les processus associés", "los
  // datos asociados"), outside a text written wholly in small letters.
  if (!ctx.lower_case_text && core_idx == n - 2 && words.back().size() > 4 &&
      core::is_lower_char(words.back().front()) && core::is_lower_char(core_word.front()))
    return m.str();
  const Text core_cmp = firma_cmp(core_word);
  if (!is_capitalised(core_word) && firm_ctx_stopwords().count(core_cmp)) return m.str();
  if (article_cores().count(core_cmp)) return m.str();
  // The same in the other languages, written in small letters: "una S.L. y
  // una S.A.", "une SARL", "a GmbH" name a kind of company, not one.
  if (core::is_lower_char(core_word.front()) && is_determiner_in(lexicon::dictionary_language(), core_word))
    return m.str();

  const View before_company = text_before(subject, c_start);
  const std::size_t before_at = c_start - before_company.size();
  const auto [pre_word, givens_before] = _firma_pre_word(before_company);

  int person = 0;  // words split off as persons so far
  auto offset_of = [&](int i) { return c_start + toks[i].start; };
  auto confirm = [&](int t) -> bool {
    std::vector<std::size_t> starts;
    if (t < 0) {
      const auto before = tokens_at(before_company);
      int particles = 0, firsts = 0;
      for (int k = static_cast<int>(before.size()) - 1; k >= 0; --k) {
        const Text& w = before[k].text;
        if (persons::is_title_token(w)) {
          starts.push_back(before_at + before[k].start);
        } else if (particles < 3 && patterns::is_name_particle(core::lower(w))) {
          ++particles;
        } else if (firsts < 2 && given_word(w)) {
          ++firsts;
        } else {
          break;
        }
      }
    } else {
      const int idx = person + t;
      if (idx >= n) return false;
      starts.push_back(offset_of(idx));
      int k = idx - 1;
      while (k >= 0 && title_word(words[k])) starts.push_back(offset_of(k--));
      if (k < 0 && person == 0) {
        const auto before = tokens_at(before_company);
        for (int b = static_cast<int>(before.size()) - 1; b >= 0 && persons::is_title_token(before[b].text); --b)
          starts.push_back(before_at + before[b].start);
      }
    }
    for (std::size_t s : starts)
      if (titled_person_at(subject, s)) return true;
    return false;
  };

  bool title_adjacent = false;
  const PersonBoundary first = split_person_prefix(words, core_idx, pre_word, nullptr, true, confirm);
  if (first.kind == "no_room") {
    if (first.given_name || givens_before || (first.title_at && confirm(*first.title_at))) return m.str();
  } else if (first.person_end > 0) {
    const bool accept = !first.title_at || first.given_name || givens_before || confirm(*first.title_at);
    if (accept) {
      person = first.person_end;
      title_adjacent = first.kind == "title_adjacent";
      while (core_idx - person > 0) {
        const std::vector<Text> rest(words.begin() + person, words.end());
        const PersonBoundary b = split_person_prefix(rest, core_idx - person, U"", nullptr, true, confirm);
        if (b.kind == "no_room" || b.person_end <= 0) break;
        if (b.title_at && !b.given_name && !confirm(*b.title_at)) break;
        person += b.person_end;
        title_adjacent = title_adjacent || b.kind == "title_adjacent";
      }
    } else if (first.kind == "title_adjacent") {
      title_adjacent = true;
    }
  }

  // A person's full name, a comma and a firm of two words or more before
  // its form are two values: the person and the firm they speak for
  // ("Anna Berg-Nolte, Nordlicht Technik SAS"). A name of surnames listed
  // with commas joins its last ones by an ampersand or "und" ("Kling,
  // Hart & Söhne GmbH") and stays one firm.
  if (person == 0) person = person_before_comma(words, core_idx);

  // Where the company begins.
  const bool german = lexicon::active_text_language() == "de";
  // French or Spanish: detection may name the language itself, or count a
  // Latin text as German and leave the country to name it.
  const std::string dictionary = lexicon::dictionary_language();
  const std::string text_language = lexicon::active_text_language();
  const bool romance =
      dictionary == "fr" || dictionary == "es" || text_language == "fr" || text_language == "es";
  auto walk = [&](bool use_learned, bool use_stops) {
    int s = core_idx;
    while (s - 1 >= person) {
      const Text& w = words[s - 1];
      // A French or Spanish link between two words of the name
      // ("Aseguradora Costera de Riesgos S.A.", "Garage Central du Port SARL").
      if (is_name_link(w, s - 2 >= person ? View(words[s - 2]) : View(),
                       s - 3 >= person ? View(words[s - 3]) : View())) {
        --s;
        continue;
      }
      // A French or Spanish kind of firm and its adjective in small letters
      // open the name ("Étude notariale Roussel SAS").
      if (romance && s - 2 >= person && core::is_lower_char(w.front()) && !ends_comma(w) &&
          is_capitalised(words[s - 2]) && (firm_kind_noun(words[s - 2]) || firms::school_kind_noun(words[s - 2])) &&
          !is_link_word(w) &&
          !lexicon::STOPWORDS().count(Text(w))) {
        s -= 2;
        continue;
      }
      // A school, a nursery or an institute and its subject after "de"
      // open a private one's name ("École de musique Crescendo Sàrl",
      // "Academia de idiomas Babel, S.L."), also elided ("Institut
      // d'anglais …").
      if (romance && core::is_lower_char(w.front()) && !ends_comma(w) && !lexicon::STOPWORDS().count(Text(w))) {
        if (s - 3 >= person && is_link_word(words[s - 2]) && firms::school_kind_noun(words[s - 3])) {
          s -= 3;
          continue;
        }
        if (s - 2 >= person && (core::startswith(w, U"d'") || core::startswith(w, U"d’")) && w.size() > 3 &&
            firms::school_kind_noun(words[s - 2])) {
          s -= 2;
          continue;
        }
      }
      // A conjunction between a name in small letters and one in capitals
      // joins two parties, no words of one firm.
      if (firms::conjunction_between_names(words, s - 1, core_idx)) break;
      const bool ok = is_connector(w) || bracketed_name_word(w) ||
                      (upper_or_digit(w) && !(use_stops && is_firm_ctx_stop(w)) &&
                       !(use_learned && lexicon::learned_non_name(no_commas(w))));
      if (!ok) break;
      if (s - 1 == 0 && person == 0 && leading_articles().count(firma_cmp(w)) && _firma_sentence_initial(subject, c_start))
        break;
      if (german && (document_word_de(w) || firms::matter_word_de(w))) break;
      if (romance && firms::document_word_romance(w)) break;
      if (german && s - 2 >= person && month_after_document_word_de(w, words[s - 2])) break;
      --s;
    }
    while (s < core_idx && (is_connector(words[s]) || is_link_word(words[s]))) ++s;
    return s;
  };
  int start = person;
  if (title_adjacent) {
    while (start < core_idx && is_connector(words[start])) ++start;
  } else {
    const int strict = walk(true, true);
    bool untrusted = false;
    for (int i = person; i < strict - 1; ++i)
      if (_is_firma_name_shaped(words[i])) untrusted = true;
    const int relaxed = walk(false, !untrusted);
    start = strict;
    if (relaxed < strict) {
      auto proven = [&](int i) {
        const Text w = no_commas(words[i]);
        return is_connector(w) || is_link_word(w) || lexicon::learned_non_name(w) || released(ctx, w);
      };
      std::optional<int> chosen;
      for (int t = relaxed; t <= strict && !chosen; ++t) {
        bool all = true;
        for (int i = relaxed; i < t; ++i)
          if (!proven(i)) all = false;
        if (!all) break;
        if (released(ctx, company.substr(toks[t].start) + tail)) chosen = t;
      }
      if (chosen) {
        start = *chosen;
      } else {
        bool all = true;
        for (int i = relaxed; i < strict; ++i)
          if (!proven(i)) all = false;
        start = all ? strict : relaxed;
      }
    }
  }

  // A German noun for a practice or a service after an article, before the
  // names of partners joined by "&" ("dem Ingenieurbüro Kranich & Vogt
  // PartG mbB", "dem Pflegedienst Kemper & Söhne GmbH"), says what the firm
  // does; the name is the partners' with the form.
  if (german && !title_adjacent && start >= person && start < core_idx &&
      firms::describing_trade_word_de(words[start]) && firms::partners_name(words, start + 1, core_idx) &&
      (start > 0 ? firms::article_before_de(words[start - 1]) : firms::article_before_de(before_company)))
    ++start;
  // "ex-" glued to the first word names a former employer ("ex-Fonderies
  // Vautrin SA"): the name begins after the hyphen.
  std::size_t former = 0;
  if (!title_adjacent && start > person && start - 1 < core_idx && firms::former_prefix(words[start - 1]) > 0 &&
      is_capitalised(words[start - 1].substr(firms::former_prefix(words[start - 1])))) {
    --start;
    former = firms::former_prefix(words[start]);
  }
  // The article that the sentence elides before a school's kind ("auprès
  // de l'Institut d'anglais … SAS") is the sentence's: the name begins
  // after it.
  if (former == 0 && start < core_idx && firms::school_kind_noun(words[start]))
    former = firms::elided_article(words[start]);
  // A word in small letters of the language, alone before the form, is an
  // adjective or a noun of the sentence ("ab 2025 (neuer AG)", the new
  // employer), no firm's name.
  if (start == core_idx && core::is_lower_char(core_word.front()) && !ctx.lower_case_text) {
    const std::string lang = lexicon::dictionary_language();
    if (!lang.empty() && lexicon::is_ordinary_word(no_commas(core_word), lang)) return m.str();
  }

  // "& Partner" before the form names the partners of the name before the
  // ampersand ("Dr. Lenz & Partner OG"): a person read off before it is the
  // firm's own name, with the titles right before it.
  if (start > 0 && words[start - 1] == U"&" && firma_cmp(words[start]) == U"partner") {
    int from = start - 1;
    int names = 0;
    while (from - 1 >= 0 && names < 2 && is_capitalised(words[from - 1]) && !title_word(words[from - 1]) &&
           !ends_comma(words[from - 1])) {
      --from;
      ++names;
    }
    while (names > 0 && from - 1 >= 0 && title_word(words[from - 1])) --from;
    if (names > 0) person = start = from;
    // The name before the ampersand is already another value: "Partner" and
    // the form alone name no firm.
    else if (start == core_idx) return m.str();
  }
  if (start == 0 && firma_cmp(words[0]) == U"partner" && core::endswith(core::rstrip(before_company), U"&"))
    return m.str();

  // A bare number before the form is a quantity and its unit ("gas heat
  // 180 MBH"), never a firm's whole name.
  if (start == core_idx && std::all_of(words[start].begin(), words[start].end(),
                                       [](char32_t c) { return core::is_decimal(c); }))
    return m.str();

  const Text person_text = person > 0 ? company.substr(0, toks[person - 1].end()) + U" " : Text();
  const Text leading = (start > person ? company.substr(toks[person].start, toks[start - 1].end() - toks[person].start) + U" "
                                       : Text()) +
                       company.substr(toks[start].start, former);
  Text value = company.substr(toks[start].start + former);
  const Text lead_text(whole.substr(0, lead_ws));
  // The period of "Ltd.", "Inc." or "Corp." that ends the sentence too
  // (the text ends, a line ends, or a capital opens the next sentence) is
  // the sentence's: the firm writes its form either way, and the value is
  // the name without it.
  Text closing;
  if (tail.empty() && final_period_ends_sentence(value, subject, c_start + company_all.size())) {
    value.pop_back();
    closing = U".";
  }
  if (released(ctx, value + tail)) return lead_text + person_text + leading + ctx.keep_released(value + tail) + trail_ws;
  // "& Co. KG" after the form is part of the firm's name: the value is the
  // whole name, and its surrogate keeps the whole form ("GmbH & Co. KG").
  Text out = lead_text + person_text + leading + ctx.replace_or_reuse(value + tail, step.category, ReplaceArgs{}) +
             closing + trail_ws;
  // The name without its form, where the text names the firm so again
  // ("Murphy's Cash & Carry Ltd" … "Manager, Murphy's Cash & Carry"), is
  // the same firm: recorded so, the known values' pass replaces it there.
  if (tail.empty()) {
    if (auto lf = patterns::get("FIRMA_LEGAL_FORM_END").search(value); lf && lf->start() > 0) {
      const Text base = core::rstrip(value.substr(0, lf->start()), U" ,");
      if (firms::own_name_without_form(base, lexicon::dictionary_language()) &&
          firm_short_form_alone(subject, base, value, ctx))
        ctx.replace_or_reuse(base, step.category, ReplaceArgs{});
    }
  }
  return out;
}

Text _h_firma_genitive(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.end() == m.start()) return m.str();
  auto inner = patterns::get("FIRMA").match(m.subject(), m.start(), m.end() - 1);
  if (!inner || inner->end() != m.end() - 1) return m.str();
  return _h_firma(*inner, step, ctx) + U"s";
}

// A firm after a job title or booking words and a comma (FIRMA_AFTER_ROLE):
// where every word before the comma is a role or an ordinary word of the
// language, the firm alone is read by the firm handler and the words stay;
// otherwise the match is left to the firm row.
Text _h_firma_after_role(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("role") || !m.matched("firm")) return m.str();
  const std::string lang = lexicon::dictionary_language();
  if (lang.empty()) return m.str();
  // After the period of a CV entry at the line's start ("2019–2024
  // Disponent, …", "2004–2007 Ausbildung Berufskraftfahrer, …") the words
  // before the comma are the entry's role or training, whatever the
  // dictionary knows of them; a given name there opens a person instead.
  const bool cv_entry = firms::cv_period_before(m.subject(), m.start("role"));
  for (const Text& w : core::split(m.group("role"))) {
    if (_is_pure_role_word(w) || lexicon::is_role_title(w)) continue;
    if (cv_entry && !lexicon::is_known_first_name(w)) continue;
    if (!lexicon::is_ordinary_word(w, lang) && !lexicon::is_ordinary_word(core::lower(w), lang)) return m.str();
  }
  auto inner = patterns::get("FIRMA").match(m.subject(), m.start("firm"), m.end());
  if (!inner || inner->start() != m.start("firm") || inner->end() != m.end()) return m.str();
  const Text firm = _h_firma(*inner, step, ctx);
  return Text(m.subject().substr(m.start(), m.start("firm") - m.start())) + firm;
}

Text _h_firma_stub_suffix(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View stub = m.group("stub");
  if (caps_token_blocked(stub) || patterns::is_caps_abbreviation(stub)) return m.str();
  if (!firma_stub_trade_word(m.subject(), m.start("suffix"), m.end("suffix"))) return m.str();
  return ctx.replace_or_reuse(m.group(0), step.category, ReplaceArgs{});
}

Text _h_org_short_form(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View tok = m.group("tok");
  const bool caps = is_all_caps(tok);
  if (caps && (caps_token_blocked(tok) || patterns::is_caps_abbreviation(tok))) return m.str();
  const View without_s = (!tok.empty() && (tok.back() == U's' || tok.back() == U'S')) ? tok.substr(0, tok.size() - 1) : tok;
  if (released(ctx, tok) || released(ctx, without_s)) return m.str();
  auto alias = ctx.org_alias(tok);
  if (!alias) return m.str();

  const View subject = m.subject();
  const std::size_t from = m.start() > 60 ? m.start() - 60 : 0;
  const auto before = core::split(subject.substr(from, m.start() - from));
  if (!before.empty()) {
    const Text prev = core::strip(before.back(), U".,;:()\"\u201E\u201C");
    std::vector<Text> forms = {prev};
    if (prev.size() > 1 && is_all_caps(prev)) forms.push_back(core::capitalize(prev));
    for (const Text& f : forms)
      if (persons::is_title_token(f) || lexicon::is_known_first_name(f) || f == U"Herr" || f == U"Frau" ||
          f == U"Herrn")
        return m.str();
  }
  // A person's initial or a form of address before it ("G. Sato", "Hr.
  // Jankowski", "Monsieur Haddad"): the word is that person's surname.
  if (!before.empty()) {
    const Text& raw = before.back();
    const bool initial = raw.size() == 2 && core::is_upper_char(raw[0]) && raw[1] == U'.';
    const auto& address = patterns::COMPANY_SALUTATION_WORDS();
    if (initial || std::find(address.begin(), address.end(), raw) != address.end()) return m.str();
  }
  // A name word right before it on the line ("Felicity Armitage", "Íñigo
  // Sarasola, Sarasola Legal, S.L.P."): the word is the surname of the
  // person the firm is named after, not the firm's short form.
  if (firms::name_word_before(subject, m.start("tok"), lexicon::dictionary_language())) return m.str();
  // "Mathurin Le Goff": after a capitalised word and a name particle written
  // with a capital the word is that person's surname, not the firm's short
  // form ("Lieferung von Brenner" keeps its preposition and the firm).
  if (before.size() >= 2 && core::is_upper_char(before.back().front()) &&
      is_particle_lead(core::strip(before.back(), U".,;:()")) && is_capitalised(before[before.size() - 2]) &&
      !ends_comma(before[before.size() - 2]))
    return m.str();
  // "Kesselring, Volkmar": the surname in the list form before a given name
  // is the owner's, not the firm's short form (a sole trader's firm carries
  // the owner's name).
  {
    static const auto given_after = core::Regex::compile(std::u32string_view(UR"~(,[ \t]+([^\W\d_]{2,25})\b)~"));
    const auto g = given_after->match(subject, m.end("tok"));
    if (g && lexicon::is_known_first_name(g->group(1))) return m.str();
  }
  const std::size_t at = m.start("tok");
  const Text before_tok(subject.substr(m.start(), at - m.start()));
  const Text after_tok(subject.substr(m.end("tok"), m.end() - m.end("tok")));
  ReplaceArgs a;
  a.position = pos_of(at);
  if (!ctx.fake_mode) return before_tok + ctx.replace_or_reuse(tok, step.category, a) + after_tok;

  const Text base(alias->genitive ? tok.substr(0, tok.size() - 1) : tok);
  if (caps) {
    a.fixed_fake = core::upper(alias->core);
    Text out = ctx.replace_or_reuse(base, step.category, a);
    if (alias->genitive) out += tok.back();
    if (auto spelling = ctx.org_spelling(base); spelling && *spelling != base) {
      ReplaceArgs quiet;
      quiet.fixed_fake = alias->core;
      quiet.silent = true;
      ctx.replace_or_reuse(*spelling, step.category, quiet);
    }
    return before_tok + out + after_tok;
  }
  a.fixed_fake = alias->core;
  return before_tok + ctx.replace_or_reuse(base, step.category, a) + (alias->genitive ? U"s" : U"") + after_tok;
}

// ---- employers and accident companies ----------------------------------------------------------

Text _h_org_ctx(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 1 || !m.matched(1)) return m.str();
  const View subject = m.subject();
  const View group = m.group(1);
  Text v = core::rstrip(group, U" \t,;:");
  {
    const auto tw = core::split(v);
    if (!v.empty() && v.back() == U'.' && !tw.empty() && !persons::is_title_token(tw.back())) v = core::rstrip(v, U".");
  }
  const auto toks = tokens_at(v);
  if (toks.empty()) return m.str();
  const int n = static_cast<int>(toks.size());
  const std::size_t g_start = m.start(1);

  auto title_block_confirmed = [&](int t) {
    int lo = t, hi = t;
    while (lo - 1 >= 0 && persons::is_title_token(toks[lo - 1].text)) --lo;
    while (hi + 1 < n && persons::is_title_token(toks[hi + 1].text)) ++hi;
    for (int k = lo; k <= hi; ++k)
      if (titled_person_at(subject, g_start + toks[k].start)) return true;
    return false;
  };
  auto given_follows = [&](int t) {
    const auto after = tokens_at(text_after(subject, g_start + toks[t].start));
    std::size_t k = 1;
    while (k < after.size() && persons::is_title_token(after[k].text)) ++k;
    if (k >= after.size() || !given_word(after[k].text)) return false;
    ++k;
    if (k < after.size() && is_particle_lead(after[k].text)) {
      ++k;
      for (int more = 0; more < 2 && k < after.size() && patterns::is_name_particle(core::lower(after[k].text)); ++more)
        ++k;
    }
    return k < after.size() && upper_or_digit(after[k].text);
  };

  // Where the value ends.
  int end = n;
  std::optional<int> legal;
  for (int i = 0; i < n; ++i)
    if (is_org_legal_form(toks[i].text)) {
      legal = i;
      break;
    }
  if (legal) {
    end = *legal + 1;
    while (end < n) {
      const Text w = core::lower(core::strip(toks[end].text, U".,"));
      if (toks[end].text == U"&" || is_org_legal_form(toks[end].text) || w == U"co" || w == U"partner")
        ++end;
      else
        break;
    }
  } else {
    for (int i = 1; i < n; ++i) {
      const Text& w = toks[i].text;
      if (org_trailing_stop().count(w) ||
          (persons::is_title_token(w) && (title_block_confirmed(i) || given_follows(i)))) {
        end = i;
        break;
      }
    }
  }
  std::vector<TokenAt> words(toks.begin(), toks.begin() + end);
  Text dot;
  if (!words.back().text.empty() && words.back().text.back() == U'.' && !persons::is_title_token(words.back().text)) {
    words.back().text.pop_back();
    dot = U".";
  }
  auto non_value = [](View w) {
    return org_non_values().count(core::lower(core::strip(w, U".,"))) || org_trailing_stop().count(Text(w));
  };
  if (non_value(words.front().text)) return m.str();
  if (std::all_of(words.begin(), words.end(), [](const TokenAt& t) { return persons::is_title_token(t.text); }))
    return m.str();

  std::vector<Text> plain;
  for (const auto& w : words) plain.push_back(w.text);
  const int core_idx = (legal && *legal > 0 && *legal < end) ? *legal - 1 : static_cast<int>(plain.size()) - 1;
  int person = 0;
  const PersonBoundary b = split_person_prefix(plain, core_idx, U"", nullptr, false, nullptr);
  if (b.kind == "no_room") {
    const int t = b.title_at && *b.title_at >= 0 ? *b.title_at : 0;
    if (b.given_name || title_block_confirmed(t) || given_follows(t)) return m.str();
  } else if (b.person_end > 0) {
    bool stands = true;
    if (b.title_at) {
      const int t = *b.title_at >= 0 ? *b.title_at : 0;
      stands = b.given_name || title_block_confirmed(t) || given_follows(t);
    }
    if (stands) person = b.person_end;
  }
  if (person >= static_cast<int>(words.size())) return m.str();
  if (person > 0 && non_value(words[person].text)) return m.str();

  int last = static_cast<int>(words.size()) - 1;
  for (int i = person; i < static_cast<int>(words.size()); ++i)
    if (ends_comma(words[i].text)) {
      if (i < last) dot.clear();
      last = i;
      break;
    }
  const std::size_t v_from = words[person].start;
  Text value = v.substr(v_from, words[last].start + words[last].text.size() - v_from);
  value = core::rstrip(value, U",");
  const std::size_t v_end = v_from + value.size();
  const Text person_text = person > 0 ? v.substr(0, words[person - 1].end()) + U" " : Text();
  ReplaceArgs a;
  a.position = pos_of(g_start);
  const Text marker = ctx.replace_or_reuse(value, step.category, a);
  const std::size_t rest_from = v_end + dot.size();
  return Text(subject.substr(m.start(), g_start - m.start())) + person_text + marker + dot +
         Text(group.substr(std::min(rest_from, group.size()))) + Text(subject.substr(m.end(1), m.end() - m.end(1)));
}

// ---- registration ----------------------------------------------------------------------------

namespace {
const HandlerTable& table() {
  static const HandlerTable t = {
      {"firma", _h_firma},
      {"firma_after_role", _h_firma_after_role},
      {"firma_genitive", _h_firma_genitive},
      {"firma_trade_name", _h_firma_trade_name},
      {"firma_club", _h_firma_club},
      {"firma_club_de_en", _h_firma_club_de_en},
      {"firma_shop_de", _h_firma_shop_de},
      {"firma_lodging", _h_firma_lodging},
      {"firma_stub_suffix", _h_firma_stub_suffix},
      {"org_short_form", _h_org_short_form},
      {"org_ctx", _h_org_ctx},
  };
  return t;
}
}  // namespace

void register_org_handlers(HandlerMap& map) { register_handlers(map, table()); }

const std::set<std::string>& org_handler_keys() {
  static const std::set<std::string> keys = handler_keys(table());
  return keys;
}

}  // namespace kestravane::engine
