#include "kestravane/engine/detect/handlers_ids.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/detect/addresses/sender_mailbox.h"
#include "kestravane/engine/detect/dates/meal_hours.h"
#include "kestravane/engine/detect/callbacks.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/life_story/birth_dates.h"
#include "kestravane/engine/detect/public_text/office_hours.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/public_text/public_mailbox.h"
#include "kestravane/engine/detect/public_text/public_offers.h"
#include "kestravane/engine/detect/public_text/public_references.h"
#include "kestravane/engine/detect/technical_tokens.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

// ---- small building blocks ----------------------------------------------------

std::int64_t pos_of(std::size_t p) { return static_cast<std::int64_t>(p); }

bool has_group(const Match& m, std::size_t g) { return m.group_count() >= g && m.matched(g); }

View window_before(const Match& m, std::size_t n) {
  const View text = m.subject();
  const std::size_t start = m.start();
  const std::size_t from = start > n ? start - n : 0;
  return text.substr(from, start - from);
}

std::shared_ptr<const core::Regex> ci(std::u32string_view pattern) {
  return core::Regex::compile(pattern, core::RE_IGNORECASE);
}

// Replaces group g (keeping the text around it inside the match).
Text replace_group(const Match& m, std::size_t g, const PatternStep& step, PipelineContext& ctx, bool with_position) {
  ReplaceArgs args;
  if (with_position) args.position = pos_of(m.start(g));
  const Text marker = ctx.replace_or_reuse(m.group(g), step.category, args);
  return splice_match(m, m.start(g), m.end(g), marker);
}

Text replace_named(const Match& m, std::string_view name, const PatternStep& step, PipelineContext& ctx) {
  ReplaceArgs args;
  args.position = pos_of(m.start(name));
  const Text marker = ctx.replace_or_reuse(m.group(name), step.category, args);
  return splice_match(m, m.start(name), m.end(name), marker);
}

Text replace_whole(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  return ctx.replace_or_reuse(m.group(0), step.category, ReplaceArgs{});
}

// Replaces the match without its outer white space; the white space stays.
Text replace_trimmed(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View g = m.group(0);
  std::size_t a = 0, b = g.size();
  while (a < b && core::is_space(g[a])) ++a;
  while (b > a && core::is_space(g[b - 1])) --b;
  if (a == b) return m.str();
  const Text marker = ctx.replace_or_reuse(g.substr(a, b - a), step.category, ReplaceArgs{});
  return splice_match(m, m.start() + a, m.start() + b, marker);
}

// The ASCII digits of a text, as UTF-8.
std::string ascii_digits(View s) {
  std::string out;
  for (char32_t c : s)
    if (c >= U'0' && c <= U'9') out.push_back(static_cast<char>(c));
  return out;
}

bool all_ascii_digits(View s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

long long number_of(View digits) {
  long long n = 0;
  for (char32_t c : digits) n = n * 10 + static_cast<long long>(c - U'0');
  return n;
}

bool is_year(View digits) {
  if (digits.size() != 4 || !all_ascii_digits(digits)) return false;
  const long long n = number_of(digits);
  return n >= 1900 && n <= 2099;
}

bool context_before(const Match& m, const core::Regex& phrases, std::size_t window = 30) {
  return phrases.search(window_before(m, window)).has_value();
}

// ---- fixed lists and phrases ---------------------------------------------------

const core::Regex& own_number_label_end() {
  static const auto re = ci(
      UR"~((?:rechnung|telefon|tel|mobil|fax|handy|iban|konto|beleg|kunde|bestell|auftrag|vertrag|angebot|aktenzeichen)\w*\.?[ \t:]*\Z)~");
  return *re;
}

const core::Regex& lab_words() {
  static const auto re = ci(U"labor|befund|probe|einsend");
  return *re;
}

const core::Regex& explicit_number_label_end() {
  static const auto re = ci(UR"~((?:nummer|nr|bnr)\.?[\s:.]*\Z)~");
  return *re;
}

const core::Regex& nir_context() {
  static const auto re = ci(UR"~(nir|s[eé]curit[eé]\s+sociale|num[eé]ro\s+insee|\binsee\b)~");
  return *re;
}
const core::Regex& siret_context() {
  static const auto re = ci(U"siret");
  return *re;
}
const core::Regex& siren_context() {
  static const auto re = ci(U"siren");
  return *re;
}
const core::Regex& dni_context() {
  static const auto re = ci(UR"~(dni|nif|documento\s+nacional\s+de\s+identidad)~");
  return *re;
}
const core::Regex& cif_context() {
  static const auto re = ci(U"cif|nif");
  return *re;
}
const core::Regex& nss_context() {
  static const auto re = ci(UR"~(nss|nuss|seguridad\s+social|afiliaci[oó]n)~");
  return *re;
}
const core::Regex& ssn_context() {
  static const auto re = ci(UR"~(ssn|social\s+security)~");
  return *re;
}
const core::Regex& itin_context() {
  static const auto re = ci(UR"~(itin|individual\s+taxpayer)~");
  return *re;
}

// The Turkish identity-number context ("T.C. Kimlik No", "TCKN", ...).
const core::Regex& tckn_context() { return patterns::get("TR_TCKN_CONTEXT"); }

// A whole tax-number header cell of a Turkish table.
const core::Regex& vkn_header_cell() {
  static const auto re =
      ci(UR"~(\s*(?:V\.?K\.?N\.?|Vergi\s+(?:Kimlik\s+)?(?:No|Numaras[ıi]|Numaralar[ıi]))\s*)~");
  return *re;
}

const core::Regex& marker_re() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~(__KQ_[A-Z][A-Z_]*_\d+__)~"));
  return *re;
}

constexpr std::array<std::u32string_view, 6> kPlateCurrencies = {U"TL", U"TRY", U"YTL", U"EUR", U"USD", U"GBP"};
// The English months an airline's ticket writes between a day and a year
// ("09OCT25").
constexpr std::array<std::u32string_view, 12> kTicketMonths = {U"JAN", U"FEB", U"MAR", U"APR", U"MAY", U"JUN",
                                                                U"JUL", U"AUG", U"SEP", U"OCT", U"NOV", U"DEC"};

const std::set<Text>& generic_web_words() {
  static const std::set<Text> words = [] {
    std::set<Text> s;
    for (View w : {U"tischlerei", U"elektro", U"gaertnerei", U"werkzeug", U"werkzeughandel", U"autohaus",
                   U"praxis", U"kanzlei", U"apotheke", U"handel", U"service", U"beratung", U"gruppe",
                   U"holding", U"verlag", U"werkstatt", U"logistik", U"immobilien", U"technik", U"baeckerei",
                   U"metzgerei", U"systeme", U"bau", U"haus", U"garten", U"shop", U"online", U"partner",
                   U"solutions", U"consulting", U"software", U"versicherung", U"bank", U"klinik", U"zentrum",
                   U"institut"})
      s.insert(url_fold(w));
    return s;
  }();
  return words;
}

// ---- addresses with markers ----------------------------------------------------------

struct Resolved {
  Text text;                                    // markers the call knows replaced by their real text
  std::size_t first_unknown = View::npos;       // offset (in the input) of the first marker left
};

Resolved resolve_markers(View s, PipelineContext& ctx) {
  Resolved r;
  std::size_t last = 0;
  for (const Match& mk : marker_re().finditer(s)) {
    r.text.append(s.substr(last, mk.start() - last));
    if (auto real = ctx.marker_real(mk.group(0))) {
      r.text.append(*real);
    } else {
      if (r.first_unknown == View::npos) r.first_unknown = mk.start();
      r.text.append(mk.group(0));
    }
    last = mk.end();
  }
  r.text.append(s.substr(last));
  return r;
}

bool starts_with_ci(View s, View prefix) {
  if (s.size() < prefix.size()) return false;
  return core::lower(s.substr(0, prefix.size())) == prefix;
}

// Length of the optional web scheme and the optional www label at the start.
std::size_t scheme_and_www(View addr) {
  std::size_t n = 0;
  if (starts_with_ci(addr, U"https://")) n = 8;
  else if (starts_with_ci(addr, U"http://")) n = 7;
  if (starts_with_ci(addr.substr(n), U"www.")) n += 4;
  return n;
}

// Folded letter runs of three or more letters of `text` that are known words
// (and, when asked, not generic web words); only a person's name part is
// known with three letters.
std::set<Text> known_words_in(View text, const std::set<Text>& known, bool skip_generic) {
  std::set<Text> out;
  core::for_each_letter_run(text, [&](std::size_t i, std::size_t j) {
    if (j - i < 3) return;
    Text folded = url_fold(text.substr(i, j - i));
    if (known.count(folded) && !(skip_generic && is_generic_web_word(folded))) out.insert(std::move(folded));
  });
  return out;
}

Text blank_markers(View s) {
  return marker_re().sub([](const Match& mk) { return Text(mk.group(0).size(), U' '); }, s);
}

// The text without its last dot-separated label (empty for a single label).
View without_last_label(View host) {
  const std::size_t dot = host.rfind(U'.');
  return dot == View::npos ? View() : host.substr(0, dot);
}

// ---- Turkish table cells ------------------------------------------------------------------

struct Cell {
  std::size_t begin;  // offset in the block
  std::size_t end;
};

std::vector<Cell> cells_of(View block, std::size_t line_begin, std::size_t line_end, char32_t delim) {
  std::vector<Cell> cells;
  std::size_t a = line_begin;
  for (std::size_t i = line_begin; i < line_end; ++i) {
    if (block[i] == delim) {
      cells.push_back({a, i});
      a = i + 1;
    }
  }
  cells.push_back({a, line_end});
  return cells;
}

}  // namespace

// ---- word tests -----------------------------------------------------------------------

bool is_generic_web_word(std::u32string_view folded_word) { return generic_web_words().count(Text(folded_word)) > 0; }

// ---- German accounts, adviser and tax numbers ---------------------------------------------

std::u32string handle_personenkonto(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const View value = m.group(1);
  if (value.size() != 5 || !all_ascii_digits(value) || number_of(value) < 10000) return m.str();
  if (_plz_city_at_clause_end(m.subject(), m.start(1))) return m.str();  // a post code with city: the place rows
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_datev_number_ctx(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const View value = m.group(1);
  const View label = m.subject().substr(m.start(), m.start(1) - m.start());
  if (is_year(value) && !explicit_number_label_end().search(label)) return m.str();
  if (value.size() == 5 && _plz_city_at_clause_end(m.subject(), m.start(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_datev_pair_ctx(const Match& m, const PatternStep&, PipelineContext& ctx) {
  if (!has_group(m, 1) || !has_group(m, 2)) return m.str();
  if (!patterns::get("DATEV_PAIR_CONTEXT").search(window_before(m, 40))) return m.str();
  const View first = m.group(1);
  const View second = m.group(2);
  if (is_year(first)) {
    const long long year = number_of(first);
    const bool month = number_of(second) <= 12;
    const bool year_span = is_year(second);
    const bool fiscal = second.size() == 2 && number_of(second) == (year + 1) % 100;
    if (month || year_span || fiscal) return m.str();
  }
  ReplaceArgs adviser;
  adviser.position = pos_of(m.start(1));
  ReplaceArgs client;
  client.position = pos_of(m.start(2));
  const Text a = ctx.replace_or_reuse(first, "BERATNR", adviser);
  const Text b = ctx.replace_or_reuse(second, "MAND", client);
  const View text = m.subject();
  Text out(text.substr(m.start(), m.start(1) - m.start()));
  out += a;
  out += text.substr(m.end(1), m.start(2) - m.end(1));
  out += b;
  out += text.substr(m.end(2), m.end() - m.end(2));
  return out;
}

std::u32string handle_steuer_id_checked(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (_tr_active() || !has_group(m, 1)) return m.str();
  if (!steuer_id_valid(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_stid_after_ctx(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const View text = m.subject();
  const std::size_t value = m.start(1);
  const std::size_t nl = value == 0 ? View::npos : text.rfind(U'\n', value - 1);
  const std::size_t line_start = nl == View::npos ? 0 : nl + 1;
  if (own_number_label_end().search(text.substr(line_start, value - line_start))) return m.str();
  return handle_prefix_group1(m, step, ctx);
}

std::u32string handle_kvnr_checked(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !kvnr_valid(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_persnr_list(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("mark") || !m.matched("list")) return m.str();
  Text mark = core::rstrip(core::lower(m.group("mark")), U".");
  const auto ends_with = [&](View tail) { return mark.size() >= tail.size() && View(mark).substr(mark.size() - tail.size()) == tail; };
  const bool plural = ends_with(U"nummern") || ends_with(U"nrn");

  // The numbers of the list, with their offsets in the text.
  const View text = m.subject();
  std::vector<std::pair<std::size_t, std::size_t>> numbers;
  for (std::size_t i = m.start("list"); i < m.end("list");) {
    if (text[i] >= U'0' && text[i] <= U'9') {
      std::size_t j = i;
      while (j < m.end("list") && text[j] >= U'0' && text[j] <= U'9') ++j;
      numbers.emplace_back(i, j);
      i = j;
    } else {
      ++i;
    }
  }
  std::size_t taken = 0;
  if (plural) {
    while (taken < numbers.size() && numbers[taken].second - numbers[taken].first >= 3) ++taken;
  } else {
    if (numbers.empty() || numbers[0].second - numbers[0].first < 3) return m.str();
    const std::size_t width = numbers[0].second - numbers[0].first;
    while (taken < numbers.size() && numbers[taken].second - numbers[taken].first == width) ++taken;
  }
  if (taken < 2) return m.str();  // a single number is the single-number row's business

  Text out;
  std::size_t last = m.start();
  for (std::size_t k = 0; k < taken; ++k) {
    const auto [a, b] = numbers[k];
    out.append(text.substr(last, a - last));
    ReplaceArgs args;
    args.position = pos_of(a);
    out += ctx.replace_or_reuse(text.substr(a, b - a), step.category, args);
    last = b;
  }
  out.append(text.substr(last, m.end() - last));
  return out;
}

std::u32string handle_vorgnr_ctx(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (ctx.health_active && has_group(m, 1) && starts_with_ci(m.group(0), U"auftrag")) {
    const View text = m.subject();
    // From the start of the previous line up to the match.
    std::size_t from = 0;
    const std::size_t nl = m.start() == 0 ? View::npos : text.rfind(U'\n', m.start() - 1);
    if (nl != View::npos && nl > 0) {
      const std::size_t prev = text.rfind(U'\n', nl - 1);
      from = prev == View::npos ? 0 : prev + 1;
    }
    if (lab_words().search(text.substr(from, m.start() - from))) {
      const auto lab = patterns::get("LABOR_NR").match(text, m.start());
      if (lab && lab->group_count() >= 1 && lab->matched(1) && lab->start(1) == m.start(1))
        return m.str();  // the laboratory-number row records it
    }
  }
  return handle_prefix_group1(m, step, ctx);
}

std::u32string handle_az_marked_ctx(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("az")) return m.str();
  // A reference after a bare "Ref", "réf." or "expediente" in a text that
  // is no mail and speaks to no one (an agenda's "inspection report (Ref
  // HSA/INS/2025/118)", a tender's "Expediente SER-22/2025", a manual's
  // "ref. ARM-180-BL") of three lines or more names a body's procedure or
  // a product (a message of a line or two tells nothing); it is kept
  // back like an amount: it stays where the call finds no one, and is
  // replaced beside a party. "Our ref", "Aktenzeichen" and a case's labels
  // always record it.
  static const auto bare_ref = core::Regex::compile(std::u32string_view(
      UR"~(\A[ 	(]*(?i:ref(?:erence)?|r(?:é|e)f(?:(?:é|e)rence)?|referencia|expediente)\.?[ 	]*[:.]?[ 	]*\Z)~"));
  const View label = m.subject().substr(m.start(), m.start("az") - m.start());
  const View text = m.subject();
  // A bare "Ref." on the line of a job ad's post or of an object offered
  // for sale or rent ("Position | Sachbearbeiter/in (m/w/d), Ref. ...",
  // "REF. ... — PISO EN VENTA", "... ilanı (Ref: ...)") is the
  // advertiser's code for the offer: no one's file, kept as written.
  if (m.matched("bare") && offer_line(text, m.start())) return m.str();
  if (ctx.defer_amounts && bare_ref->search(label) && !ctx.mail_text &&
      std::count(text.begin(), text.end(), U'\n') >= 2 && !text_in_personal_voice(text, ctx.voice_languages))
    return splice_match(m, m.start("az"), m.end("az"), amount_marker(m.group("az"), step.category, ctx));
  return replace_named(m, "az", step, ctx);
}

// ---- web and mail addresses ---------------------------------------------------------------

namespace {
// The handle of a person's profile on a professional network
// ("linkedin.com/in/marcusoduya", "https://www.xing.com/profile/Anna_Meier"):
// the part after the network's profile path, empty for any other address.
View profile_handle(View address) {
  static const auto profile_path = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:https?://)?(?:www\.|[a-z]{2}\.)?(?:linkedin\.com/(?:in|pub)|xing\.com/profile)/(?=[^/?#\s]{2}))~"),
      core::RE_IGNORECASE);
  const auto hit = profile_path->match(address);
  return hit ? address.substr(hit->end()) : View();
}
}  // namespace

std::u32string handle_web_url_known(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  // A profile names its person whatever words the call knows: its handle's
  // words are swapped.
  if (const View handle = profile_handle(m.group(1));
      !handle.empty() && m.group(1).find(U"__KQ_") == View::npos) {
    std::set<Text> words;
    core::for_each_letter_run(handle, [&](std::size_t i, std::size_t j) {
      if (j - i >= 3) words.insert(url_fold(handle.substr(i, j - i)));
    });
    if (!words.empty()) {
      const Text address(m.group(1));
      ReplaceArgs args;
      args.position = pos_of(m.start(1));
      args.source = "web_url";
      if (ctx.fake_mode) {
        auto fake = ctx.url_fake(address, words);
        if (!fake || *fake == address) return m.str();
        args.fixed_fake = std::move(*fake);
      }
      return splice_match(m, m.start(1), m.end(1), ctx.replace_or_reuse(address, step.category, args));
    }
  }
  const std::set<Text> known = ctx.known_words();
  if (known.empty()) return m.str();
  const View addr = m.group(1);
  const std::size_t head = scheme_and_www(addr);

  // A marker the call cannot read back ends the replaceable part at the last
  // "/" before it; the rest (the leftover) follows the marker as it stood,
  // earlier markers included, so no real text behind a marker reaches the
  // output through it.
  std::size_t cut = addr.size();
  if (const Resolved whole = resolve_markers(addr, ctx); whole.first_unknown != View::npos) {
    const std::size_t slash = addr.rfind(U'/', whole.first_unknown);
    if (slash == View::npos || slash < head) return m.str();
    cut = slash;
  }
  const Text address = resolve_markers(addr.substr(0, cut), ctx).text;
  Text leftover(addr.substr(cut));
  if (ctx.fake_mode && !leftover.empty()) {
    const std::set<Text> tail_words = known_words_in(blank_markers(leftover), known, false);
    if (!tail_words.empty()) {
      const Text base(URL_TAIL_PLACEHOLDER);
      if (auto answer = ctx.url_fake(base + leftover, tail_words); answer && answer->starts_with(base))
        leftover = answer->substr(base.size());
    }
  }

  const std::size_t host_begin = scheme_and_www(address);
  std::size_t host_end = address.find_first_of(U"/?#", host_begin);
  if (host_end == Text::npos) host_end = address.size();
  Text scanned(without_last_label(View(address).substr(host_begin, host_end - host_begin)));
  scanned += View(address).substr(host_end);
  const std::set<Text> words = known_words_in(scanned, known, true);
  if (words.empty()) return m.str();

  ReplaceArgs args;
  args.position = pos_of(m.start(1));
  args.source = "web_url";
  if (ctx.fake_mode) {
    auto fake = ctx.url_fake(address, words);
    if (!fake || *fake == address) return m.str();
    args.fixed_fake = std::move(*fake);
  }
  const Text marker = ctx.replace_or_reuse(address, step.category, args);
  return splice_match(m, m.start(1), m.end(1), marker + leftover);
}

namespace {
// A file's or a unit's name in the shape of a mail address: at the end of
// a file path ("/etc/systemd/journald@NAMENSRAUM.conf"; in a web address
// it stays a mail address), or with a placeholder in
// capitals before a last label in small letters longer than a top-level
// domain ("user@UID.service").
bool name_shaped_like_mail(View text, std::size_t start, View addr) {
  if (start > 0 && text[start - 1] == U'/') {
    // A file path, not a web address that carries a mail address.
    std::size_t b = start;
    while (b > 0 && !core::is_space(text[b - 1])) --b;
    if (text.substr(b, start - b).find(U"://") == View::npos) return true;
  }
  const std::size_t at = addr.find(U'@');
  if (at == View::npos) return false;
  const auto labels = core::split(addr.substr(at + 1), U".");
  if (labels.size() < 2) return false;
  // The last label is a type in small letters longer than a country or
  // common top-level domain ("service", "conf"): "max@GMX.de" stays mail.
  const Text& last = labels.back();
  if (last.size() < 4 || !std::all_of(last.begin(), last.end(), [](char32_t c) { return core::is_lower_char(c); }))
    return false;
  for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
    const Text& label = labels[i];
    const bool has_upper = std::any_of(label.begin(), label.end(), [](char32_t c) { return core::is_upper_char(c); });
    const bool has_lower = std::any_of(label.begin(), label.end(), [](char32_t c) { return core::is_lower_char(c); });
    if (has_upper && !has_lower && label.size() >= 2) return true;
  }
  return false;
}
}  // namespace

namespace {
// The words of a mailbox that stand for no one: role and system mailboxes.
bool system_mailbox_word(View folded) {
  const auto& boxes = patterns::GENERIC_MAILBOXES();
  if (std::find(boxes.begin(), boxes.end(), folded) != boxes.end()) return true;
  static const std::set<Text> extra = {U"noreply", U"reply",  U"donotreply", U"not",    U"user",     U"users",
                                       U"test",    U"demo",   U"dev",        U"bot",    U"alerts",   U"alert",
                                       U"notifications", U"notification", U"mailer", U"daemon", U"postmaster",
                                       U"hostmaster", U"abuse", U"root",     U"example", U"sample",  U"ops",
                                       U"helpdesk", U"status", U"system",    U"calendar", U"events", U"news",
                                       U"newsletter", U"holidays", U"feiertage", U"ci", U"build", U"monitoring"};
  return extra.count(Text(folded)) > 0;
}

// A word of the local part that may be a person's: a word the call knows
// as a name or a firm's, or a known given name. A token with one is
// replaced as a mail address: the tripwire looks for name parts wherever
// they stand.
bool local_part_names_someone(View local, PipelineContext& ctx) {
  const std::set<Text> known = ctx.known_words();
  bool named = false;
  core::for_each_letter_run(local, [&](std::size_t i, std::size_t j) {
    if (j - i < 3) return;
    const View w = local.substr(i, j - i);
    if (known.count(org_word_fold(w)) || lexicon::is_known_first_name(core::capitalize(w))) named = true;
  });
  return named;
}

// A local part written like a person's: a word of a name (a given name, a
// common surname, a name of the text) or an initial joined to a word
// ("j.doe@", "m_weber@").
bool local_part_written_like_a_person(View local, PipelineContext& ctx) {
  bool person_like = false;
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  core::for_each_letter_run(local, [&](std::size_t i, std::size_t j) {
    runs.emplace_back(i, j);
    if (j - i < 3) return;
    const View w = local.substr(i, j - i);
    if (system_mailbox_word(core::casefold(w))) return;
    const Text cap = core::capitalize(w);
    if (lexicon::is_common_surname(cap) || lexicon::is_tr_surname(cap)) person_like = true;
  });
  if (runs.size() == 2 && (runs[0].second - runs[0].first == 1 || runs[1].second - runs[1].first == 1))
    person_like = true;
  return person_like || local_part_names_someone(local, ctx);
}

// A public body's desk ("ausleihe@stadtbibliothek.<town>.de", "licensing@
// <town>.gov.uk"): in a case that knows no value yet it is kept back like
// an amount, and replaced once the call finds a party beside it.
bool public_body_desk(View addr, PipelineContext& ctx) {
  if (!ctx.defer_amounts) return false;
  const std::size_t at = addr.rfind(U'@');
  if (at == View::npos || at == 0) return false;
  return public_body_domain(addr.substr(at + 1)) && !local_part_written_like_a_person(addr.substr(0, at), ctx);
}

// A mail-shaped token that is no one's mailbox: a message's or a calendar
// entry's identifier, or a role or system mailbox under a domain reserved
// for examples ("noreply@example.com").
bool mail_shaped_identifier(View text, std::size_t start, View addr, PipelineContext& ctx) {
  const std::size_t at = addr.rfind(U'@');
  if (at == View::npos) return false;
  const View local = addr.substr(0, at);
  // The domain counts as well: a firm's domain may carry its partner's
  // surname ("@kanzlei-moeller-rath.de"), which the tripwire finds there.
  if (technical_tokens::message_identifier_at(text, start))
    return !local_part_names_someone(local, ctx) &&
           known_words_in(without_last_label(addr.substr(at + 1)), ctx.known_words(), true).empty();
  const View domain = addr.substr(at + 1);
  if (!technical_tokens::reserved_domain(domain)) return false;
  // Only the reserved name itself ("example.com", "shop.test" is not): a
  // domain that carries a word of its own ("haller-stb.example") may carry a
  // party's name, which the tripwire would find in the address left in clear.
  bool bare = true;
  core::for_each_letter_run(domain, [&](std::size_t i, std::size_t j) {
    const Text w = core::casefold(domain.substr(i, j - i));
    if (j - i > 3 && w != U"example" && w != U"localhost" && w != U"invalid" && w != U"test") bare = false;
  });
  if (!bare) return false;
  // Under the reserved name itself a mailbox is a sample: a role's or a
  // desk's in any language ("dpo@", "servismasasi@", "noreply@"), unless
  // its local part is written like a person's.
  return !local_part_written_like_a_person(local, ctx);
}

// A firm's sending mailbox that takes no answers ("noreply@<firm>.com",
// "<brand>@news.<firm>.com") names no one: it stays as written unless a
// word of it is a name the call found in the text.
bool sender_only(View addr, PipelineContext& ctx) {
  if (!addresses::sender_only_mailbox(addr)) return false;
  const std::size_t at = addr.rfind(U'@');
  return !local_part_names_someone(addr.substr(0, at), ctx) &&
         known_words_in(without_last_label(addr.substr(at + 1)), ctx.known_words(), true).empty();
}
}  // namespace

// A mail address cut by the line folding of an iCalendar or vCard file: the
// whole, fold included, is the value (it is restored as written).
std::u32string handle_email_folded(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View text = m.subject();
  if (text.find(U"BEGIN:VCALENDAR") == View::npos && text.find(U"BEGIN:VEVENT") == View::npos &&
      text.find(U"BEGIN:VCARD") == View::npos)
    return m.str();
  if (m.group(0).find(U'\n') == View::npos) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_email_defer_generic(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View addr = m.group(0);
  if (name_shaped_like_mail(m.subject(), m.start(), addr)) return m.str();
  if (mail_shaped_identifier(m.subject(), m.start(), addr, ctx)) return m.str();
  if (sender_only(addr, ctx)) return m.str();
  // An EDIFACT segment's tag glued before the address ("COM+maire@…:EM'")
  // is no part of it.
  if (const std::size_t tag = technical_tokens::edifact_tag_length(m.subject(), m.start(), addr); tag > 0) {
    const Text marker = ctx.replace_or_reuse(addr.substr(tag), step.category, ReplaceArgs{});
    return splice_match(m, m.start() + tag, m.end(), marker);
  }
  const std::size_t at = addr.find(U'@');
  if (at != View::npos) {
    const Text local = core::casefold(addr.substr(0, at));
    const auto& boxes = patterns::GENERIC_MAILBOXES();
    if (std::find(boxes.begin(), boxes.end(), local) != boxes.end()) {
      const auto generic = patterns::get("EMAIL_GENERIC").match(m.subject(), m.start());
      if (generic && generic->group_count() >= 1 && generic->matched(1) && generic->end(1) == m.end())
        return m.str();  // the last step replaces it once every name of the text is known
    }
  }
  if (public_body_desk(addr, ctx)) return amount_marker(addr, step.category, ctx);
  return replace_whole(m, step, ctx);
}

// A message's identifier left by the early mail step, looked at again once
// every name of the text is known: one whose domain or local part carries a
// name part ("<…@kanzlei-moeller-rath.de>" beside "Birgit Möller-Rath") is
// replaced as a mail address, for the tripwire finds the name there.
std::u32string handle_email_identifier_late(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View addr = m.group(0);
  if (!technical_tokens::message_identifier_at(m.subject(), m.start())) return m.str();
  if (mail_shaped_identifier(m.subject(), m.start(), addr, ctx)) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_email_generic(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const View addr = m.group(1);
  if (name_shaped_like_mail(m.subject(), m.start(1), addr)) return m.str();
  if (mail_shaped_identifier(m.subject(), m.start(1), addr, ctx)) return m.str();
  if (sender_only(addr, ctx)) return m.str();
  const std::size_t at = addr.find(U'@');
  if (at == View::npos) return m.str();
  const Resolved domain = resolve_markers(addr.substr(at + 1), ctx);
  if (domain.first_unknown != View::npos) return m.str();
  Text value(addr.substr(0, at + 1));
  value += domain.text;

  ReplaceArgs args;
  if (ctx.fake_mode) {
    const std::set<Text> words = known_words_in(without_last_label(domain.text), ctx.known_words(), true);
    if (!words.empty()) {
      if (auto fake = ctx.email_fake(value, words)) args.fixed_fake = std::move(*fake);
    }
  }
  // An office's mailbox ("presse@", "info@") in a sentence that speaks to
  // no one is kept back like an office's phone number (phone_value).
  const bool office = ctx.defer_amounts && !args.fixed_fake &&
                      (contact_beside_no_one(m.subject(), m.start(1), m.end(1), ctx.mail_text, ctx.voice_languages) ||
                       public_body_desk(value, ctx));
  const Text marker = office ? amount_marker(value, step.category, ctx) : ctx.replace_or_reuse(value, step.category, args);
  return splice_match(m, m.start(1), m.end(1), marker);
}

// ---- check digits and country gates ------------------------------------------------------

std::u32string handle_luhn(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const std::string digits = ascii_digits(m.group(1));
  if (!_luhn_check(core::to_u32(digits))) return m.str();
  // A run of zeros passes the check but is a form's or a manual's sample:
  // no card number is all zeros.
  if (digits.find_first_not_of('0') == std::string::npos) return m.str();
  return replace_group(m, 1, step, ctx, false);
}

std::u32string handle_nhs_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !nhs_valid(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

namespace {
// An IBAN keeps the category of the country that issued it, whatever the
// language and country of the text around it: a Spanish account in a German
// letter is a Spanish IBAN. The countries without a category of their own
// (Germany, Austria, Switzerland and the rest) keep the row's category.
std::string iban_category_for(View iban, const std::string& fallback) {
  if (iban.size() < 2) return fallback;
  const char32_t a = iban[0] & ~char32_t{0x20}, b = iban[1] & ~char32_t{0x20};
  static const std::pair<std::u32string_view, const char*> own[] = {
      {U"ES", "IBANES"}, {U"FR", "IBANFR"}, {U"TR", "IBANTR"}, {U"GB", "IBANGB"}, {U"IE", "IBANIE"}};
  for (const auto& [code, category] : own)
    if (code[0] == a && code[1] == b) return category;
  return fallback;
}

bool ascii_alnum(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
}  // namespace

std::u32string handle_iban_case(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View g = m.group(0);
  const bool lower_country = g.size() >= 2 && g[0] >= U'a' && g[0] <= U'z';
  // The shortest account number of the IBAN scheme has 15 characters. A
  // shorter token written in one piece ("Title Number: DT418273", "PCN no.
  // CB48193027", a VAT id "DE812445907") is some other reference, not an
  // IBAN cut into groups of single digits: it is replaced as a file
  // reference, unless a passport word or a patient record's label stands
  // before it on its line (their rows read it). A short run written in
  // groups ("DE12 3456 7890") is the front of an IBAN.
  const bool compact = std::none_of(g.begin(), g.end(), [](char32_t c) { return core::is_space(c); });
  if (compact && g.size() < 15) {
    static const core::Regex& passport_before = core::Regex::pinned(
        UR"~((?i:passports?|pasaportes?|passeports?|pasaport\w*|passaporto|paspoort|reisepass(?:es)?)(?:[ \t]+[^\W\d_]+\.?){0,2}[ \t]*(?:(?i:n[°ºo]\.?|nr\.?|núm\.?|num\.?|number|nummer|número|numéro|numarası|numaram|no\.?)[ \t]*)?[:#]?[ \t]*$)~");
    const View subject = m.subject();
    const std::size_t line = subject.rfind(U'\n', m.start() == 0 ? 0 : m.start() - 1);
    const std::size_t from = line == View::npos ? 0 : line + 1;
    if (passport_before.contains(subject.substr(from, m.start() - from))) return m.str();
    // Nor after the label of a patient's record ("MRN MR7712094", "Hosp No:
    // RV0448120"): the patient-number row reads it.
    static const core::Regex& record_before = core::Regex::pinned(
        UR"~((?:(?-i:MRN|NHC|IPP)|(?i:medical[ \t]+record|hosp(?:ital)?\.?|patient)[ \t]*(?i:number|no\.?|n[°º]\.?|#)?)[ \t]*[:#]?[ \t]*$)~");
    if (record_before.contains(subject.substr(from, m.start() - from))) return m.str();
    return ctx.replace_or_reuse(g, "AZ", ReplaceArgs{});
  }
  if (lower_country && !iban_mod97_ok(g)) return m.str();
  // Zeros after the country code, check digits included, are a blank form's
  // or a manual's sample ("DE00 0000 0000 0000 0000 00"): no bank issues
  // check digits 00, and no account is all zeros.
  if (std::all_of(g.begin() + 2, g.end(), [](char32_t c) { return c == U'0' || core::is_space(c); })) return m.str();
  // No IBAN is shorter than fifteen characters: a shorter run of capitals
  // and digits ("Title Number: DT418273", a passport's "UZ3918274") is
  // another number.
  std::size_t units = 0;
  for (char32_t c : g) units += ascii_alnum(c) ? 1 : 0;
  if (units < 15) return m.str();
  return ctx.replace_or_reuse(g, iban_category_for(g, step.category), ReplaceArgs{});
}

// An IBAN of any registered country, letters in its account part included
// ("GB29 NWBK 6016 ...", "NL91ABNA..."): only with a valid check (mod 97).
// The pattern may run on into a word after the last group ("... 26 EUR"):
// the groups are given back from the right, one at a time, until the rest
// passes the check.
std::u32string handle_iban_any_country(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View g = m.group(0);
  if (g.size() < 4) return m.str();
  const std::string code{static_cast<char>(g[0]), static_cast<char>(g[1])};
  if (!iban_country_known(code)) return m.str();
  std::size_t end = g.size();
  while (end > 4) {
    const View cand = g.substr(0, end);
    std::size_t units = 0;
    for (char32_t c : cand) units += ascii_alnum(c) ? 1 : 0;
    if (units < 15) break;
    if (units <= 34 && iban_mod97_ok(cand)) {
      const Text marker = ctx.replace_or_reuse(cand, iban_category_for(cand, step.category), ReplaceArgs{});
      return splice_match(m, m.start(), m.start() + end, marker);
    }
    std::size_t blank = end;
    while (blank > 4 && !core::is_space(g[blank - 1])) --blank;
    if (blank <= 4) break;
    end = blank - 1;
    while (end > 4 && core::is_space(g[end - 1])) --end;
  }
  return m.str();
}

std::u32string handle_iban_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!iban_mod97_ok(m.group(0))) return m.str();
  return replace_trimmed(m, step, ctx);
}

std::u32string handle_tr_iban_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!iban_mod97_ok(m.group(0)) || !_tr_active()) return m.str();
  return replace_trimmed(m, step, ctx);
}

std::u32string handle_tr_iban_lower(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!iban_mod97_ok(m.group(0)) || !_tr_country(ctx)) return m.str();
  return replace_trimmed(m, step, ctx);
}

std::u32string handle_ppsn_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const Text value = core::upper(m.group(1));
  if (value.size() < 8 || !all_ascii_digits(View(value).substr(0, 7))) return m.str();
  std::optional<char32_t> second;
  if (value.size() >= 9) second = value[8];
  if (!ppsn_valid(core::to_utf8(View(value).substr(0, 7)), value[7], second)) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_ssn_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (lexicon::active_country() != "US" && !context_before(m, ssn_context())) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_itin_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (lexicon::active_country() != "US" && !context_before(m, itin_context())) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_ein_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  const std::string digits = ascii_digits(m.group(1));
  if (digits.size() < 2 || ein_prefix_never_issued(std::string_view(digits).substr(0, 2))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_aba_routing_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !aba_routing_ok(ascii_digits(m.group(1)))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

// The number's own label right before it on its line ("NIR 1 47 08 ...",
// "N° de sécurité sociale :"): the person's number even when its key is
// wrong, as a number typed wrong is still the person's.
bool nir_label_before(const Match& m) {
  static const auto label = core::Regex::compile(
      std::u32string_view(UR"~((?:\bNIR|\bINSEE|n[°o]\s*(?:de\s+)?s(?:é|e)cu(?:rit(?:é|e)\s+sociale)?|num(?:é|e)ro\s+de\s+s(?:é|e)cu(?:rit(?:é|e)\s+sociale)?)[ \t]*[:.]?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  const View before = window_before(m, 40);
  const std::size_t nl = before.rfind(U'\n');
  return label->search(nl == View::npos ? before : before.substr(nl + 1)).has_value();
}

std::u32string handle_nir_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!nir_checksum_ok(core::strip(m.group(0))) && !nir_label_before(m)) return m.str();
  if (lexicon::active_country() != "FR" && !context_before(m, nir_context())) return m.str();
  return replace_trimmed(m, step, ctx);
}

namespace {
// The number's own label right before it on its line ("SIRET :", "SIREN
// n°"), or the register's short form right after it ("732 829 321 R.C.S.
// Rennes"): the number is the firm's registration even when its check digit
// is wrong, as a number typed wrong is still the firm's. The register named
// further before ("au RCS de Nantes sous le numéro ...") is no such label.
bool register_label_at(const Match& m, const core::Regex& label_before) {
  const View before = window_before(m, 40);
  const std::size_t nl = before.rfind(U'\n');
  if (label_before.search(nl == View::npos ? before : before.substr(nl + 1))) return true;
  static const auto after = core::Regex::compile(UR"~(\A[ \t\u00A0]*(?:R\.[ ]?C\.[ ]?S\.|RCS)(?![\w]))~");
  const View text = m.subject();
  return after->search(text.substr(m.end(), std::min<std::size_t>(20, text.size() - m.end()))).has_value();
}

const core::Regex& siren_label() {
  static const auto re = ci(UR"~(\bsiren\b[^\d\n]{0,20}\Z)~");
  return *re;
}
const core::Regex& siret_label() {
  static const auto re = ci(UR"~(\bsiret\b[^\d\n]{0,20}\Z)~");
  return *re;
}

// A label of another kind of number right before a number of the SIREN's
// shape ("N° de contrat : 147 882 310 N", "Dossier n° 512 044 318"): the
// number is that one, which its own row takes whole.
const core::Regex& other_number_label() {
  static const auto re = ci(
      UR"~(\b(?:contrat|police|sinistre|dossier|client|allocataire|adh(?:é|e)rent|facture|commande|compte|avis|r(?:é|e)f(?:é|e)rence|identifiant)\b[^\d\n]{0,20}\Z)~");
  return *re;
}
}  // namespace

std::u32string handle_siret_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool labelled = register_label_at(m, siret_label());
  if (!labelled && !siret_valid(ascii_digits(m.group(0)))) return m.str();
  if (lexicon::active_country() != "FR" && !labelled && !context_before(m, siret_context())) return m.str();
  return replace_whole(m, step, ctx);
}

// A BIC without its label is eight or eleven capitals with a country code
// in the middle; a word in capitals has that shape often enough ("ATELIERS",
// a given name like "THIBAULT" on a statement in capitals). A word of the
// text's language, a known given name or a common surname is no bank code,
// nor is a word the same text also writes in small letters ("DALESIDE
// SPITFIRE AC" heading a form that names "Daleside Spitfire AC"): a bank
// code is written in capitals only.
namespace {
bool written_in_small_letters(View text, View code) {
  const Text word = core::capitalize(code);
  for (std::size_t at = text.find(word); at != View::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !core::is_alnum(text[at - 1])) && (end == text.size() || !core::is_alnum(text[end])))
      return true;
  }
  return false;
}
}  // namespace

std::u32string handle_bic_bare(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View code = m.group(0);
  if (std::all_of(code.begin(), code.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; })) {
    const Text word = core::capitalize(code);
    if (lexicon::is_known_first_name(word) || lexicon::is_common_surname(word) ||
        lexicon::is_ordinary_word(word, lexicon::dictionary_language()) || written_in_small_letters(m.subject(), code))
      return m.str();
    // After a given name in capitals the word is that person's surname
    // ("VIR INST A SAMIRA OUAZZANI REMB").
    const View text = m.subject();
    std::size_t end = m.start();
    if (end > 0 && text[end - 1] == U' ') {
      std::size_t begin = end - 1;
      while (begin > 0 && core::is_upper_char(text[begin - 1])) --begin;
      const View before = text.substr(begin, end - 1 - begin);
      if (before.size() >= 2 && (begin == 0 || !core::is_alnum(text[begin - 1])) &&
          lexicon::is_known_first_name(core::capitalize(before)))
        return m.str();
    }
  }
  return replace_whole(m, step, ctx);
}

std::u32string handle_siren_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const std::string digits = ascii_digits(m.group(0));
  if (digits.size() != 9) return m.str();
  const bool labelled = register_label_at(m, siren_label());
  if (!labelled) {
    if (!luhn_valid(digits)) return m.str();
    const View before = window_before(m, 40);
    const std::size_t nl = before.rfind(U'\n');
    if (other_number_label().search(nl == View::npos ? before : before.substr(nl + 1))) return m.str();
  }
  if (lexicon::active_country() != "FR" && !labelled && !context_before(m, siren_context())) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_spi_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !spi_valid(ascii_digits(m.group(1)))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_dni_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !has_group(m, 2)) return m.str();
  if (!dni_letter_ok(core::to_utf8(m.group(1)), m.group(2).front())) return m.str();
  if (lexicon::active_country() != "ES" && !context_before(m, dni_context())) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_nie_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !has_group(m, 2) || !has_group(m, 3)) return m.str();
  if (!nie_valid(m.group(1).front(), core::to_utf8(m.group(2)), m.group(3).front())) return m.str();
  return replace_whole(m, step, ctx);
}

// ---- identifiers of another country -------------------------------------------------

namespace {
// A label of a Turkish identity or tax number in any of the five languages,
// in the short window before the number.
const core::Regex& tr_number_abroad_label() {
  static const auto re = ci(
      UR"~((?:\bTCKN\b|\bVKN\b|\bT\.?\s?C\.?\s*(?:Kimlik|No\b|Nr\b)|Kimlik\s*(?:Numaras|No\b)|Vergi\s+(?:Kimlik|No|Numaras)|)~"
      UR"~(t(?:ü|u)rk\w*\s+(?:Steuer|Identit|Personal|ID\b|identity|national|tax)|)~"
      UR"~((?:identit(?:é|e)|identificaci(?:ó|o)n|identidad|fiscal)\s+turc))~");
  return *re;
}
}  // namespace

// A Turkish identity number (TCKN) or tax number (VKN) in a text of another
// country: its check digits hold and a label of any language stands before
// it ("T.C. kimlik no", "VKN", "türkische Steuernummer").
std::u32string handle_tr_number_abroad(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool vkn = step.category == "VKN";
  const std::size_t g = vkn ? 1 : 0;
  if (vkn && !has_group(m, 1)) return m.str();
  const View value = m.group(g);
  if (vkn ? !lexicon::vkn_valid(value) : !lexicon::tckn_valid(value)) return m.str();
  if (!vkn && !context_before(m, tr_number_abroad_label())) return m.str();
  return vkn ? replace_group(m, 1, step, ctx, true) : replace_whole(m, step, ctx);
}

// A German register number ("Amtsgericht München HRB 184422") in the text of
// a country outside the German-speaking ones: a firm's register datum like
// the foreign registers' numbers. At home the register rows of the
// profiles decide, and in any profile a number that its register court or
// the firm's legal form stands beside on its line, as letterheads and
// footers print it ("AG Hildesheim HRB 204877", "Bau GmbH, HRB 77591 AG
// Stuttgart", "Holz GmbH, FN 389217 z"), is the firm's register datum.
std::u32string handle_register_abroad(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const auto country = lexicon::active_country();
  if (country == "DE" || country == "AT" || country == "CH") {
    static const auto before_court = core::Regex::compile(std::u32string_view(
        UR"~((?:(?:Amtsgericht|Registergericht|Landesgericht|Handelsgericht|Firmenbuch(?:gericht)?|\bAG)(?:[ \t]+(?:am[ \t]+|an[ \t]+der[ \t]+)?[A-ZÄÖÜ][a-zäöüß.]+){0,3}|)~"
        UR"~(\b(?:GmbH|mbH|AG|KG|OHG|UG|SE|e\.[ \t]?K\.?|Co\.[ \t]?KG|eG)\b\)?)[ \t]*[,:(·|–-]?[ \t]*\Z)~"));
    static const auto after_court = core::Regex::compile(std::u32string_view(
        UR"~(\A[ \t]*[,(·|–-]?[ \t]*(?:Amtsgericht|Registergericht|Landesgericht|Handelsgericht|AG[ \t]+[A-ZÄÖÜ][a-zäöüß]+))~"));
    const View text = m.subject();
    std::size_t from = m.start();
    while (from > 0 && text[from - 1] != U'\n' && m.start() - from < 60) --from;
    std::size_t to = m.end();
    while (to < text.size() && text[to] != U'\n' && to - m.end() < 40) ++to;
    // The Austrian register's number carries its check letter ("FN
    // 455120k") and names a firm wherever it stands.
    const bool firmenbuch = m.str().starts_with(U"FN");
    if (!firmenbuch && !before_court->search(text.substr(from, m.start() - from)) &&
        !after_court->search(text.substr(m.end(), to - m.end())))
      return m.str();
  }
  return replace_whole(m, step, ctx);
}

// A Polish, Dutch or Romanian national number after its label, with its own
// check digit (the label says which).
std::u32string handle_national_number_checked(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const std::string digits = core::to_utf8(m.group("value"));
  const bool ok = m.matched("pesel") ? pesel_valid(digits)
                  : m.matched("bsn") ? bsn_valid(digits)
                  : m.matched("cnp") ? cnp_valid(digits)
                                     : false;
  if (!ok) return m.str();
  return replace_named(m, "value", step, ctx);
}

std::u32string handle_cif_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 2) || !has_group(m, 3)) return m.str();
  if (!cif_valid(core::to_utf8(m.group(2)), m.group(3).front())) return m.str();
  if (lexicon::active_country() != "ES" && !context_before(m, cif_context())) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_nss_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1) || !has_group(m, 2) || !has_group(m, 3)) return m.str();
  if (!nss_valid(core::to_utf8(m.group(1)), core::to_utf8(m.group(2)), core::to_utf8(m.group(3)))) return m.str();
  if (lexicon::active_country() != "ES" && !context_before(m, nss_context())) return m.str();
  return replace_whole(m, step, ctx);
}

// ---- Turkish rows -----------------------------------------------------------------------

std::u32string handle_tckn_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active()) return m.str();
  if (!lexicon::tckn_valid(m.group(0)) && !context_before(m, tckn_context())) return m.str();
  return replace_whole(m, step, ctx);
}

std::u32string handle_vkn_ctx_checksum(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has_group(m, 1) || !lexicon::vkn_valid(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_vkn_post(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_country(ctx) || !has_group(m, 1) || !lexicon::vkn_valid(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_vkn_table(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_country(ctx)) return m.str();
  const View block = m.group(0);
  std::size_t first_end = block.find(U'\n');
  if (first_end == View::npos) first_end = block.size();
  const char32_t delim = block.substr(0, first_end).find(U'|') != View::npos ? U'|' : U'\t';

  std::optional<std::size_t> column;
  const auto header = cells_of(block, 0, first_end, delim);
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (vkn_header_cell().fullmatch(block.substr(header[c].begin, header[c].end - header[c].begin))) {
      column = c;
      break;
    }
  }
  if (!column) return m.str();

  Text out(block.substr(0, first_end));
  std::size_t line_begin = first_end;
  bool in_table = true;
  while (line_begin < block.size()) {
    out += block[line_begin];  // the line break
    const std::size_t begin = line_begin + 1;
    std::size_t end = block.find(U'\n', begin);
    if (end == View::npos) end = block.size();
    const View line = block.substr(begin, end - begin);
    if (in_table && line.find(delim) == View::npos) in_table = false;
    const auto cells = in_table ? cells_of(block, begin, end, delim) : std::vector<Cell>{};
    std::size_t copied = begin;
    if (in_table && *column < cells.size()) {
      const Cell cell = cells[*column];
      std::size_t a = cell.begin, b = cell.end;
      while (a < b && core::is_space(block[a])) ++a;
      while (b > a && core::is_space(block[b - 1])) --b;
      const View digits = block.substr(a, b - a);
      if (digits.size() == 10 && all_ascii_digits(digits) && lexicon::vkn_valid(digits)) {
        out.append(block.substr(begin, a - begin));
        ReplaceArgs args;
        args.position = pos_of(m.start() + a);
        out += ctx.replace_or_reuse(digits, step.category, args);
        copied = b;
      }
    }
    out.append(block.substr(copied, end - copied));
    line_begin = end;
  }
  return out;
}

std::u32string handle_plaka_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has_group(m, 1)) return m.str();
  // The day and hour of a time stamp ("2026-03-12T07:30").
  if (technical_tokens::iso_stamp_piece(m.subject(), m.start(1), m.end(1))) return m.str();
  if (has_group(m, 2)) {
    const Text letters = lexicon::tr_upper(m.group(2));
    for (View cur : kPlateCurrencies)
      if (letters == cur) return m.str();  // an amount
    const std::string ascii = core::to_utf8(lexicon::ascii_translit(letters));
    const auto& months = lexicon::TR_MONTH_ABBREVIATIONS;
    const View digits = has_group(m, 3) ? m.group(3) : View();
    const bool year = digits.size() == 4 && all_ascii_digits(digits) &&
                      (digits.substr(0, 2) == U"19" || digits.substr(0, 2) == U"20");
    if (year && std::find(months.begin(), months.end(), ascii) != months.end()) return m.str();  // a date
    // A ticket's date written in one run, day, English month and the
    // year's two digits ("TARİH: 09OCT25"): a plate stands apart in groups.
    const View whole = m.group(1);
    const bool one_run = whole.find(U' ') == View::npos;
    if (one_run && digits.size() == 2 && std::find(kTicketMonths.begin(), kTicketMonths.end(), View(letters)) !=
                                             kTicketMonths.end())
      return m.str();
  }
  return replace_group(m, 1, step, ctx, false);
}

std::u32string handle_tr_gated_group1(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has_group(m, 1)) return m.str();
  // A time of day beside no party stays, as in the other languages (see
  // handle_full): a notice's "saat 14:00'te".
  if (step.category == "UHR" &&
      (office_hours_time(m.subject(), m.start(1)) || dates::meal_service_time(m.subject(), m.start(1))))
    return splice_match(m, m.start(1), m.end(1), office_hours_marker(m.group(1), step.category, ctx));
  if (step.category == "UHR")
    return splice_match(m, m.start(1), m.end(1), amount_marker(m.group(1), step.category, ctx));
  return replace_group(m, 1, step, ctx, true);
}

// A decision of a Turkish high court cited by its numbers ("Yargıtay Hukuk
// Genel Kurulu'nun 2017/1234 E., 2019/567 K. sayılı kararında") is a
// published precedent, no party's file: the court stands shortly before the
// numbers and a decision word ("karar", "kararı", "kararında") shortly after,
// with no file word ("dosya") of a party between them.
bool tr_published_decision(View text, std::size_t start, std::size_t end) {
  static const auto court = core::Regex::compile(
      U"(?i:Yargıtay|Yargitay|YARGITAY|Danıştay|Danistay|DANIŞTAY|Anayasa Mahkemesi|ANAYASA MAHKEMESİ|"
      U"Uyuşmazlık Mahkemesi|Sayıştay|Hukuk Genel Kurulu|Ceza Genel Kurulu)");
  // The decision word within a few words, also past a second number pair.
  static const auto decision = core::Regex::compile(U"\\A[^\\n;]{0,50}?(?<!\\w)(?i:karar)");
  static const auto file_word = core::Regex::compile(U"(?i:dosya|müvekkil|davamız|davacı|davalı)");
  const std::size_t from = start > 120 ? start - 120 : 0;
  const View before = text.substr(from, start - from);
  if (!court->search(before)) return false;
  const View after = text.substr(end, std::min<std::size_t>(60, text.size() - end));
  if (!decision->search(after)) return false;
  const std::size_t line = before.rfind(U'\n');
  const View span = line == View::npos ? before : before.substr(line + 1);
  return !file_word->search(span);
}

// A number after "soruşturma" or "hazırlık", or right after a bare "dosya"
// in a note, with no "Esas" or "E." after it ("Soruşturma No: 2024/5512",
// "(dosya 2026/114)"), is a file of a prosecutor, an office or a lawyer, no
// court's docket number: it is recorded as a file number. A form's "Dosya
// numarası:" and a number with "Esas" after it stay the court's.
bool tr_file_without_docket(const Match& m) {
  static const auto label = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:(?i:soruşturma|sorusturma|hazırlık|hazirlik)(?!\w)|(?i:dosya)[ \t]+\Z))~"));
  static const auto docket_after =
      core::Regex::compile(std::u32string_view(UR"~(\A[ \t]*(?:E\.|K\.|(?i:esas|karar)(?!\w)))~"));
  const View text = m.subject();
  if (!label->search(text.substr(m.start(), m.start(1) - m.start()))) return false;
  return !docket_after->search(text.substr(m.end(1)));
}

// A decision's number of a board or an assembly ("Yönetim Kurulu Karar
// Defteri – Karar No: 2024/12", "Genel Kurul kararı K. 2024/3"): the line of
// the label or the line before names a "Kurul" and no court, chamber or
// enforcement office. It is the association's own running number, no
// court's file.
bool tr_board_decision(const Match& m) {
  static const auto decision = core::Regex::compile(std::u32string_view(UR"~((?i:karar)|K\.)~"));
  static const auto board = core::Regex::compile(std::u32string_view(UR"~(kurul)~"), core::RE_IGNORECASE);
  static const auto court = core::Regex::compile(
      std::u32string_view(UR"~(mahkeme|daire|yargıtay|yargitay|danıştay|danistay|hukuk|ceza|icra|savcılı|savcili|hakem)~"),
      core::RE_IGNORECASE);
  const View text = m.subject();
  if (!decision->search(text.substr(m.start(), m.start(1) - m.start()))) return false;
  std::size_t from = m.start();
  for (int lines = 0; from > 0; --from)
    if (text[from - 1] == U'\n' && ++lines == 2) break;
  const View window = text.substr(from, m.start() - from);
  return board->search(window).has_value() && !court->search(window).has_value();
}

std::u32string handle_tr_esas_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active() || !has_group(m, 1)) return m.str();
  if (tr_published_decision(m.subject(), m.start(1), m.end(1))) return m.str();
  if (tr_board_decision(m)) return m.str();
  if (step.name == "TR_ESAS_MARKED" && tr_file_without_docket(m)) {
    ReplaceArgs args;
    args.position = pos_of(m.start(1));
    return splice_match(m, m.start(1), m.end(1), ctx.replace_or_reuse(m.group(1), "AZ", args));
  }
  return replace_group(m, 1, step, ctx, true);
}

std::u32string handle_tr_gated_full(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active()) return m.str();
  // A statute's date stays in clear.
  if (step.category == "DAT" && is_public_reference_date(m.subject(), m.start(), m.end(), ctx.lawyer_active))
    return m.str();
  // A date beside no party stays, as in the other languages (see handle_full).
  // A date that its clause tells as a birth ("... Kars'ta doğdu") is a birth
  // date (see handle_full).
  static const std::string kBirthDate = "GEBDAT";
  const std::string& category = step.category == "DAT" && birth_date_in_prose(m.subject(), m.start(), m.end())
                                    ? kBirthDate
                                    : step.category;
  if (step.category == "DAT" && date_beside_no_one(m.subject(), m.start(), m.end(), ctx.mail_text, ctx.voice_languages))
    return amount_marker(m.group(0), category, ctx);
  return ctx.replace_or_reuse(m.group(0), category, ReplaceArgs{});
}

std::u32string handle_tr_amount_word(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active()) return m.str();
  const View g = m.group(0);
  std::size_t a = 0, b = g.size();
  while (a < b && core::is_space(g[a])) ++a;
  while (b > a && core::is_space(g[b - 1])) --b;
  if (a == b) return m.str();
  const Text marker = amount_marker(g.substr(a, b - a), step.category, ctx);
  return splice_match(m, m.start() + a, m.start() + b, marker);
}

// ---- registration -------------------------------------------------------------------------

// ---- secrets, keys and addresses of machines ------------------------------------------

// A connection string hides its password; a placeholder there
// ("${DB_PASSWORD}", "<CLAVE>", "PASSWORD") is a template's, and the user
// and host around it are the system's.
std::u32string handle_connection_uri(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View uri = m.group(0);
  const auto span = technical_tokens::uri_password_span(uri);
  if (!span) return replace_whole(m, step, ctx);
  const View password = uri.substr(span->first, span->second - span->first);
  // A user part that holds a word of a name ("max.kunz:…@") is a person's
  // account: the whole string is replaced, as before a password was told
  // apart.
  const std::size_t user_begin = uri.find(U"://") + 3;
  if (local_part_names_someone(uri.substr(user_begin, span->first - 1 - user_begin), ctx))
    return replace_whole(m, step, ctx);
  if (technical_tokens::credential_placeholder(password)) return m.str();
  ReplaceArgs args;
  args.position = pos_of(m.start() + span->first);
  const Text marker = ctx.replace_or_reuse(password, step.category, args);
  return splice_match(m, m.start() + span->first, m.start() + span->second, marker);
}

// A vendor's key: a key of a payment or messaging API ("sk_live_…",
// "rk_test_…", "pk_live_…") is an API key, the other tokens are access
// credentials; a sample whose body is filler ("sk_test_XXXX…") is none.
std::u32string handle_vendor_key(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View key = m.group(0);
  if (technical_tokens::filler_key(key)) return m.str();
  static const auto api_key = core::Regex::compile(std::u32string_view(UR"~(\A[spr]k_(?:live|test)_)~"));
  const std::string category = api_key->search(key) ? std::string("APIKEY") : step.category;
  ReplaceArgs args;
  if (step.position) args.position = pos_of(m.start());
  return ctx.replace_or_reuse(key, category, args);
}

// A password after its label: the quotes around it are the file's, and a
// placeholder is a template's.
std::u32string handle_password_labeled(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  std::size_t a = m.start(1), b = m.end(1);
  const View text = m.subject();
  static constexpr View kQuotes = U"\"'`„“”«»";
  while (a < b && kQuotes.find(text[a]) != View::npos) ++a;
  while (b > a && kQuotes.find(text[b - 1]) != View::npos) --b;
  if (b - a < 3) return m.str();
  const View value = text.substr(a, b - a);
  if (technical_tokens::credential_placeholder(value)) return m.str();
  ReplaceArgs args;
  args.position = pos_of(a);
  const Text marker = ctx.replace_or_reuse(value, step.category, args);
  return splice_match(m, a, b, marker);
}

// A secret, token or key of a configuration file after its key name
// ("JWT_SECRET=…", "MAILJET_API_KEY=…", "auth_token: …"): an API key
// where the name says so, a credential otherwise.
std::u32string handle_config_secret(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 2)) return m.str();
  const View value = m.group(2);
  if (technical_tokens::credential_placeholder(value) || technical_tokens::filler_key(value)) return m.str();
  static const auto api_key_name = ci(UR"~(API[_\-]?KEY)~");
  const std::string category = api_key_name->search(m.group(1)) ? std::string("APIKEY") : step.category;
  ReplaceArgs args;
  args.position = pos_of(m.start(2));
  const Text marker = ctx.replace_or_reuse(value, category, args);
  return splice_match(m, m.start(2), m.end(2), marker);
}

// An IP address after its label; the local machine's and the documentation
// ranges are no one's.
std::u32string handle_ip_address(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  if (technical_tokens::reserved_ip_address(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

// The address a person connects from, read from its place in a log or a
// header without a label: only an address of the internet is someone's, a
// private network's is the site's own.
std::u32string handle_ip_client(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!has_group(m, 1)) return m.str();
  if (technical_tokens::private_ip_address(m.group(1))) return m.str();
  return replace_group(m, 1, step, ctx, true);
}

namespace {
const HandlerTable& id_handlers() {
  static const HandlerTable table = {
      {"personenkonto", handle_personenkonto},
      {"datev_number_ctx", handle_datev_number_ctx},
      {"datev_pair_ctx", handle_datev_pair_ctx},
      {"steuer_id_checked", handle_steuer_id_checked},
      {"stid_after_ctx", handle_stid_after_ctx},
      {"kvnr_checked", handle_kvnr_checked},
      {"persnr_list", handle_persnr_list},
      {"vorgnr_ctx", handle_vorgnr_ctx},
      {"az_marked_ctx", handle_az_marked_ctx},
      {"web_url_known", handle_web_url_known},
      {"email_defer_generic", handle_email_defer_generic},
      {"email_generic", handle_email_generic},
      {"email_identifier_late", handle_email_identifier_late},
      {"email_folded", handle_email_folded},
      {"luhn", handle_luhn},
      {"nhs_checksum", handle_nhs_checksum},
      {"iban_case", handle_iban_case},
      {"iban_any_country", handle_iban_any_country},
      {"iban_checksum", handle_iban_checksum},
      {"tr_iban_checksum", handle_tr_iban_checksum},
      {"tr_iban_lower", handle_tr_iban_lower},
      {"tckn_gated", handle_tckn_gated},
      {"vkn_ctx_checksum", handle_vkn_ctx_checksum},
      {"vkn_post", handle_vkn_post},
      {"vkn_table", handle_vkn_table},
      {"plaka_gated", handle_plaka_gated},
      {"connection_uri", handle_connection_uri},
      {"vendor_key", handle_vendor_key},
      {"password_labeled", handle_password_labeled},
      {"config_secret", handle_config_secret},
      {"ip_address", handle_ip_address},
      {"ip_client", handle_ip_client},
      {"tr_gated_group1", handle_tr_gated_group1},
      {"tr_esas_gated", handle_tr_esas_gated},
      {"tr_gated_full", handle_tr_gated_full},
      {"tr_amount_word", handle_tr_amount_word},
      {"ppsn_checksum", handle_ppsn_checksum},
      {"ssn_gated", handle_ssn_gated},
      {"itin_gated", handle_itin_gated},
      {"ein_gated", handle_ein_gated},
      {"aba_routing_checksum", handle_aba_routing_checksum},
      {"nir_gated", handle_nir_gated},
      {"siret_gated", handle_siret_gated},
      {"siren_gated", handle_siren_gated},
      {"bic_bare", handle_bic_bare},
      {"spi_gated", handle_spi_gated},
      {"dni_gated", handle_dni_gated},
      {"nie_checksum", handle_nie_checksum},
      {"tr_number_abroad", handle_tr_number_abroad},
      {"register_abroad", handle_register_abroad},
      {"national_number_checked", handle_national_number_checked},
      {"cif_gated", handle_cif_gated},
      {"nss_gated", handle_nss_gated},
  };
  return table;
}
}  // namespace

void register_id_handlers(HandlerMap& map) { register_handlers(map, id_handlers()); }

const std::set<std::string>& id_handler_keys() {
  static const std::set<std::string> keys = handler_keys(id_handlers());
  return keys;
}

}  // namespace kestravane::engine
