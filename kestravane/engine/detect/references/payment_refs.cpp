#include "kestravane/engine/detect/references/payment_refs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/references/reference_labels.h"
#include "kestravane/engine/rules/checksums.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_upper_ascii(char32_t c) { return c >= U'A' && c <= U'Z'; }

// ISO 7064 mod 97-10 over digits and capitals (a capital counts as 10 to
// 35): the remainder by 97 of the number they spell; nullopt for any other
// character.
std::optional<unsigned> mod97(View chars) {
  unsigned rest = 0;
  for (char32_t c : chars) {
    if (is_digit(c)) {
      rest = (rest * 10 + static_cast<unsigned>(c - U'0')) % 97;
    } else if (is_upper_ascii(c)) {
      const unsigned v = static_cast<unsigned>(c - U'A') + 10;
      rest = (rest * 100 + v) % 97;
    } else {
      return std::nullopt;
    }
  }
  return rest;
}

// Whether a health insurer, an insurance or a mutual is named in `window`:
// its member is the insured person.
bool names_insurer(View window) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(krankenkasse|krankenversicherung|versicher|\b(?:AOK|BKK|IKK|DAK|TK|KKH|HEK)\b|barmer|insur|insurer|\bVHI\b|)~"
      UR"~(\blaya\b|\bhealth\b|mutuelle|mutualit|assur|pr(?:é|e)voyance|aseguradora|\bseguro|\bmutua\b|sigorta|\bSGK\b|)~"
      UR"~(s(?:é|e)curit(?:é|e)[ ]+sociale|seguridad[ ]+social|social[ ]+security)~",
      core::RE_IGNORECASE);
  return re.search(window).has_value();
}

// The line of `pos` with the line before it, and the rest of that line.
View lines_around(View text, std::size_t pos, std::size_t end) {
  std::size_t from = pos;
  for (int lines = 0; from > 0; --from)
    if (text[from - 1] == U'\n' && ++lines == 2) break;
  const std::size_t nl = text.find(U'\n', end);
  const std::size_t to = nl == View::npos ? text.size() : nl;
  return text.substr(from, to - from);
}

// Whether the text before `pos` (within 600 characters) is a direct debit
// instruction: its title names the direct debit.
bool inside_direct_debit(View text, std::size_t pos) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(direct[ \t]+debit|lastschrift|domiciliaci(?:ó|o)n|pr(?:é|e)l(?:è|e)vement|otomatik[ \t]+(?:ödeme|odeme))~",
      core::RE_IGNORECASE);
  const std::size_t from = pos > 600 ? pos - 600 : 0;
  return re.search(text.substr(from, pos - from)).has_value();
}

std::u32string handle_structured_communication(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  ReplaceArgs args;
  args.position = static_cast<std::int64_t>(m.start());
  return ctx.replace_or_reuse(m.group(0), "VORGNR", args);
}

std::u32string handle_creditor_id(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (!m.matched("cid")) return m.str();
  const View value = m.group("cid");
  if (!creditor_id_valid(value)) return m.str();
  const std::string country{static_cast<char>(value[0]), static_cast<char>(value[1])};
  if (value.size() == iban_length(country) && iban_mod97_ok(value)) return m.str();
  return replace_reference_group(m, "cid", "GLAEUB", ctx, false);
}

std::u32string handle_mandate_reference(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (!m.matched("ref")) return m.str();
  const View value = m.group("ref");
  if (creditor_id_valid(value)) return m.str();
  if (m.matched("ddref") && !inside_direct_debit(m.subject(), m.start())) return m.str();
  return replace_reference_group(m, "ref", "MANDREF", ctx, false);
}

// Whether a number in brackets after a word ("Aled Pryce (no. 2207)") is a
// member's: the word before it is a name's (capitalised) and its line is
// about a membership ("Cancelling membership – ...", "Austritt
// Mitgliedschaft", "adhésion").
bool bracketed_member_number(const core::Match& m) {
  const View text = m.subject();
  const std::size_t at = m.start();
  std::size_t word = at;
  while (word > 0 && text[word - 1] == U' ') --word;
  std::size_t first = word;
  while (first > 0 && core::is_alpha(text[first - 1])) --first;
  if (first == word || !core::is_upper_char(text[first])) return false;
  const std::size_t nl = at == 0 ? View::npos : text.rfind(U'\n', at - 1);
  const std::size_t line_start = nl == View::npos ? 0 : nl + 1;
  const std::size_t line_end = std::min(text.find(U'\n', at), text.size());
  static const core::Regex& membership = core::Regex::pinned(
      UR"~(membership|mitgliedschaft|adh(?:é|e)sion|cotisation|socio|üyelik)~", core::RE_IGNORECASE);
  return membership.search(text.substr(line_start, line_end - line_start)).has_value();
}

std::u32string handle_member_number(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (!m.matched("ref")) return m.str();
  if (m.matched("bracket") && !bracketed_member_number(m)) return m.str();
  // A licence is a federation's, never an insurer's; any other member is
  // the insurer's where one stands beside the number. An "adhérent" in a
  // text that names neither an insurer nor a club is left to the rows of
  // the other labels (a mutual's or a firm's customer, by its label).
  static const core::Regex& licence = core::Regex::pinned(UR"~(licen)~", core::RE_IGNORECASE);
  static const core::Regex& adherent = core::Regex::pinned(UR"~(adh)~", core::RE_IGNORECASE);
  const View label = m.subject().substr(m.start(), m.start("ref") - m.start());
  const bool insured = !licence.search(label) && names_insurer(lines_around(m.subject(), m.start(), m.end()));
  if (!insured && adherent.search(label) && !names_club(m.subject())) return m.str();
  const std::string category = insured ? "VERSNR" : "KUNDNR";
  if (!m.matched("more") || m.group("more").empty()) return replace_reference_group(m, "ref", category, ctx, false);
  // The first number, then each further one of the list in its place.
  static const core::Regex& number =
      core::Regex::pinned(UR"~((?:[A-Z]{1,4}-)?\d(?:\d|\.(?=\d{3}(?!\d))){2,11}(?![\w\-/]))~");
  const View text = m.subject();
  std::u32string out(text.substr(m.start(), m.start("ref") - m.start()));
  ReplaceArgs first;
  first.position = static_cast<std::int64_t>(m.start("ref"));
  out += ctx.replace_or_reuse(m.group("ref"), category, first);
  std::size_t last = m.end("ref");
  const std::size_t more = m.start("more");
  for (const core::Match& n : number.finditer(m.group("more"))) {
    const std::size_t at = more + n.start();
    out.append(text.substr(last, at - last));
    ReplaceArgs args;
    args.position = static_cast<std::int64_t>(at);
    out += ctx.replace_or_reuse(n.group(0), category, args);
    last = at + n.group(0).size();
  }
  out.append(text.substr(last, m.end() - last));
  return out;
}

}  // namespace

bool names_club(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\bclub\b|verein|association|amicale|\bcercle\b|cotisation|licenci|f(?:é|e)d(?:é|e)ration|asociaci(?:ó|o)n|)~"
      UR"~(cofrad(?:í|i)a|hermandad|\bcuota|dernek|kul(?:ü|u)b|aidat|membership|subscription)~",
      core::RE_IGNORECASE);
  return re.search(text).has_value();
}

bool creditor_id_valid(View value) {
  if (value.size() < 8 || value.size() > 35) return false;
  if (!is_upper_ascii(value[0]) || !is_upper_ascii(value[1]) || !is_digit(value[2]) || !is_digit(value[3]))
    return false;
  std::u32string check(value.substr(7));
  check.append(value.substr(0, 4));
  const auto rest = mod97(check);
  return rest && *rest == 1;
}

void register_payment_ref_handlers(HandlerMap& map) {
  map.insert_or_assign("structured_communication", handle_structured_communication);
  map.insert_or_assign("creditor_id", handle_creditor_id);
  map.insert_or_assign("mandate_reference", handle_mandate_reference);
  map.insert_or_assign("member_number", handle_member_number);
}

}  // namespace kestravane::engine::references
