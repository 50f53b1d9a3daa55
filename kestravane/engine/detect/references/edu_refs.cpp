#include "kestravane/engine/detect/references/edu_refs.h"

#include <algorithm>
#include <optional>
#include <string>

#include "kestravane/engine/detect/references/contract_numbers.h"
#include "kestravane/engine/detect/references/reference_labels.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_upper_ascii(char32_t c) { return c >= U'A' && c <= U'Z'; }

std::size_t line_start(View text, std::size_t pos) {
  const std::size_t nl = pos == 0 ? View::npos : text.rfind(U'\n', pos - 1);
  return nl == View::npos ? 0 : nl + 1;
}

View line_of(View text, std::size_t pos) {
  const std::size_t from = line_start(text, pos);
  const std::size_t to = std::min(text.find(U'\n', pos), text.size());
  return text.substr(from, to - from);
}

// A date ("04.11.2013", "2025-09-22"), a year ("2025") or a school year
// ("2024/25", "2024-2025") is no one's number.
bool date_or_year(View value) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A(?:\d{1,2}[./\-]\d{1,2}(?:[./\-]\d{2,4})?|\d{4}-\d{2}-\d{2}|(?:19|20)\d{2}(?:[/\-](?:19|20)?\d{2})?)\Z)~");
  return re.search(value).has_value();
}

// Whether the text speaks of pupils or students ("alumno", "estudiante",
// "matrícula", "Schüler", "student", "élève", "öğrenci").
bool names_students(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(alumn[oa]|estudiante|matr(?:í|i)cula|sch(?:ü|ue)ler|studier|student|pupil|(?:é|e)l(?:è|e)ve|(?:é|e)tudiant|ö(?:ğ|g)renci)~",
      core::RE_IGNORECASE);
  return re.search(text).has_value();
}

// Whether the text is about a university's admission or enrolment (the
// Turkish "başvuru" of any office is a request).
bool names_university(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(üniversite|universite|fakülte|fakulte|(?<!\w)(?:YÖS|YKS|ÖSYM|lisans|yüksek[ ]+lisans|enstitü|kayıt|kabul)(?!\w)|yükseköğretim)~",
      core::RE_IGNORECASE);
  return re.search(text).has_value();
}

// Whether the text is about an apprenticeship or a placement of a pupil or
// a student: its contract or agreement is registered with the authority.
bool names_training(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(lehrvertrag|lehrbetrieb|lernende|lehrling|ausbildungsvertrag|auszubildende|berufsbildung|praktikum|)~"
      UR"~(apprenti|alternance|convention[ ]+de[ ]+stage|stagiaire|)~"
      UR"~((?<!\w)FCT(?!\w)|pr(?:á|a)cticas|formaci(?:ó|o)n[ ]+(?:profesional|dual|en[ ]+centros)|alumn[oa])~",
      core::RE_IGNORECASE);
  return re.search(text).has_value();
}

// Whether the text is about a school's disciplinary measure.
bool names_discipline(View text) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(disciplin|disziplinar|ordnungsma(?:ß|ss)nahme|erziehungsma(?:ß|ss)nahme|schulausschluss|)~"
      UR"~(exclusion[ ]+(?:temporaire|d(?:é|e)finitive)|expulsi(?:ó|o)n|disiplin)~",
      core::RE_IGNORECASE);
  return re.search(text).has_value();
}

// Whether a line opens with a pupil's or a student's label ("Student:",
// "Öğrenci        :", "Élève :").
bool pupil_line(View line) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A[ \t]*(?:student(?:in)?|pupil|learner|apprentice|sch(?:ü|ue)ler(?:in)?|(?:é|e)l(?:è|e)ve|(?:é|e)tudiant(?:e)?|)~"
      UR"~(alumn[oa]|estudiante|ö(?:ğ|g)renci|Öğrenci)[ \t]*:)~",
      core::RE_IGNORECASE);
  return re.search(line).has_value();
}

// A customer's account code ("TS-0291", "KITA-2207"): letters, a hyphen
// and digits, never a bank account's digits alone; in a paper of a
// nursery, a school or its canteen (a debt collector's "Account" is its
// file).
bool account_code(View value, View text) {
  static const core::Regex& re = core::Regex::pinned(UR"~(\A[A-Z]{1,6}-\d{3,12}(?:-[A-Z0-9]{1,6})?\Z)~");
  static const core::Regex& childcare = core::Regex::pinned(
      UR"~(nursery|childcare|child[ ]?minder|pre-?school|school|pupil|tuition|canteen|lunch|after-school|)~"
      UR"~(kita|krippe|kindergarten|hort|schule|cr(?:è|e)che|garderie|cantine|guarder(?:í|i)a|escuela|comedor|kre(?:ş|s)|okul)~",
      core::RE_IGNORECASE);
  return re.search(value).has_value() && childcare.search(text).has_value();
}

// A certificate's verification code: capitals and digits together, in
// groups or of eight characters or more; digits alone are a one-time code.
bool verification_code(View value) {
  const bool letter = std::any_of(value.begin(), value.end(), is_upper_ascii);
  return letter && (value.find(U'-') != View::npos || value.size() >= 8);
}

std::optional<std::string> category_of(const core::Match& m) {
  const View text = m.subject();
  if (m.matched("pre")) return "PERSNR";
  if (m.matched("cls")) return pupil_line(line_of(text, m.start())) ? std::optional<std::string>("PERSNR") : std::nullopt;
  if (m.matched("trno")) return "PERSNR";
  if (m.matched("persexp")) return names_students(text) ? std::optional<std::string>("PERSNR") : std::nullopt;
  if (m.matched("pers")) return "PERSNR";
  if (m.matched("bew")) return "BEWNR";
  if (m.matched("bewucas")) {
    static const core::Regex& ucas = core::Regex::pinned(UR"~((?<!\w)UCAS(?!\w))~");
    return ucas.search(text) ? std::optional<std::string>("BEWNR") : std::nullopt;
  }
  if (m.matched("basv")) return names_university(text) ? std::optional<std::string>("BEWNR") : std::nullopt;
  if (m.matched("az")) return "AZ";
  // any other shape of an office's "Geschäftszeichen" is left to the rows
  // of files
  if (m.matched("gz")) {
    const View value = m.group("ref");
    return value.find(U'/') != View::npos && value.find(U' ') != View::npos ? std::optional<std::string>("AZ")
                                                                            : std::nullopt;
  }
  if (m.matched("contract")) return names_training(text) ? std::optional<std::string>("AZ") : std::nullopt;
  if (m.matched("disc")) return names_discipline(text) ? std::optional<std::string>("AZ") : std::nullopt;
  if (m.matched("kund")) return "KUNDNR";
  if (m.matched("acct")) return account_code(m.group("ref"), text) ? std::optional<std::string>("KUNDNR") : std::nullopt;
  if (m.matched("kredit")) return "KREDITNR";
  if (m.matched("award")) return names_credit(line_of(text, m.start())) ? std::optional<std::string>("KREDITNR") : std::nullopt;
  if (m.matched("vorg")) {
    static const core::Regex& verify =
        core::Regex::pinned(UR"~(do(?:ğ|g)rulama|verif|v(?:é|e)rification)~", core::RE_IGNORECASE);
    if (verify.search(m.group("vorg")) && !verification_code(m.group("ref"))) return std::nullopt;
    return "VORGNR";
  }
  if (m.matched("id")) return pupil_line(line_of(text, m.start())) ? std::optional<std::string>("PERSNR") : std::nullopt;
  return std::nullopt;
}

}  // namespace

std::u32string handle_edu_reference(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  const char* group = m.matched("pre") ? "pre" : m.matched("cls") ? "cls" : "ref";
  if (!m.matched(group)) return m.str();
  const View value = m.group(group);
  if (date_or_year(value)) return m.str();
  const auto digits = static_cast<std::size_t>(std::count_if(value.begin(), value.end(), is_digit));
  // A Turkish school's number after its own word is short ("okul no: 318");
  // any other wants four digits, and groups between " / " eight.
  const bool short_ok = m.matched("pre") || m.matched("cls") || m.matched("trno");
  if (digits < (short_ok ? 1u : 4u)) return m.str();
  if (value.find(U' ') != View::npos && value.find(U'/') != View::npos && digits < 8) return m.str();
  if (digits == 11 && digits == value.size() && ::kestravane::lexicon::tckn_valid(value)) return m.str();
  const std::optional<std::string> category = category_of(m);
  if (!category) return m.str();
  return replace_reference_group(m, group, *category, ctx, false);
}

void register_edu_ref_handlers(HandlerMap& map) { map.insert_or_assign("edu_reference", handle_edu_reference); }

}  // namespace kestravane::engine::references
