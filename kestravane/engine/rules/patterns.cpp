#include "kestravane/engine/rules/patterns.h"

#include "kestravane/engine/rules/patterns_tr.h"
#include "kestravane/engine/detect/firms/clubs_romance_tr.h"
#include "kestravane/engine/detect/firms/lodging.h"
#include "kestravane/engine/rules/person_patterns.h"

#include <stdexcept>

#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns {

namespace detail {

std::u32string alt(const std::vector<std::u32string>& words) { return U"(?:" + core::alternation(words) + U")"; }

std::u32string cap_word() { return U"[" + NAME_UPPER() + U"][" + NAME_LOWER() + U"]+"; }

}  // namespace detail

std::u32string unicode_letters(std::string_view category, char32_t lo, char32_t hi) {
  std::u32string out;
  for (char32_t c = lo; c < hi; ++c)
    if (core::general_category(c) == category) out.push_back(c);
  return out;
}

// The letters of a name: Latin with its supplements and extensions A and B,
// and the Latin Extended Additional block, whose letters with stacked marks
// write Vietnamese names ("Nguyễn Thị", "Quốc Bảo") and transliterations
// with dots below ("Ṣāliḥ").
const std::u32string& NAME_UPPER() {
  static const std::u32string s =
      U"A-Z" + unicode_letters("Lu", 192, 592) + unicode_letters("Lu", 0x1E00, 0x1F00);
  return s;
}

const std::u32string& NAME_LOWER() {
  static const std::u32string s =
      U"a-z" + unicode_letters("Ll", 192, 592) + unicode_letters("Ll", 0x1E00, 0x1F00);
  return s;
}

namespace {
std::u32string n(int v) { return core::to_u32(std::to_string(v)); }
}  // namespace

std::u32string compound_name_token(int lo, int hi, int max_extra) {
  const std::u32string up = U"[" + NAME_UPPER() + U"]";
  const std::u32string low = U"[" + NAME_LOWER() + U"]";
  // A Breton surname ends in the digraph c'h ("Le Floc'h", "Kerc'hoz"). An
  // elided particle and its apostrophe lead a surname as "O'" does ("N'Diaye",
  // "D'Arcy", "D'Souza").
  return U"(?:[tn]?" + up + low + U"{" + n(lo - 1) + U"," + n(hi - 1) + U"}(?:(?<=c)['’]h" + low +
         U"*)?|(?:Mc|Mac|[ODN]['’])" + up + low + U"{0," +
         n(hi - 1) + U"})(?:-" + up + low + U"{0," + n(hi - 1) + U"}){0," + n(max_extra) + U"}";
}

std::u32string caps_name_token(int lo, int hi, int max_extra) {
  const std::u32string cls = U"[" + NAME_UPPER() + U"ß]";
  return cls + U"{" + n(lo) + U"," + n(hi) + U"}(?:-" + cls + U"{1," + n(hi) + U"}){0," + n(max_extra) + U"}";
}

std::vector<PatternSource> pattern_sources() {
  std::vector<PatternSource> out;
  detail::add_core_patterns(out);
  detail::add_legal_patterns(out);
  detail::add_de_patterns(out);
  detail::add_intl_patterns(out);
  detail::add_reference_patterns(out);
  detail::add_service_ref_patterns(out);
  detail::add_edu_ref_patterns(out);
  detail::add_account_patterns(out);
  detail::add_foreign_address_patterns(out);
  // The person-name patterns live in their own file; the step table finds
  // every pattern by name in this one library.
  for (auto& s : person_pattern_sources()) out.push_back(std::move(s));
  for (auto& s : tr_pattern_sources()) out.push_back(std::move(s));
  for (auto& s : club_pattern_sources()) out.push_back(std::move(s));
  for (auto& s : lodging_pattern_sources()) out.push_back(std::move(s));
  return out;
}

PatternLibrary::PatternLibrary(std::vector<PatternSource> sources) : sources_(std::move(sources)) {
  compiled_.reserve(sources_.size());
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const PatternSource& s = sources_[i];
    if (!index_.emplace(s.name, i).second) throw core::InternalError("duplicate pattern name: " + s.name);
    try {
      compiled_.push_back(core::Regex::compile(s.text, s.flags));
    } catch (const core::PatternError& e) {
      throw core::InternalError("built-in pattern " + s.name + " does not compile: " + e.what());
    }
  }
}

bool PatternLibrary::contains(std::string_view name) const { return index_.count(std::string(name)) != 0; }

std::shared_ptr<const core::Regex> PatternLibrary::get_ptr(std::string_view name) const {
  auto it = index_.find(std::string(name));
  if (it == index_.end()) throw std::out_of_range("unknown pattern: " + std::string(name));
  return compiled_[it->second];
}

const core::Regex& PatternLibrary::get(std::string_view name) const { return *get_ptr(name); }

const PatternLibrary& library() {
  static const PatternLibrary lib(pattern_sources());
  return lib;
}

const core::Regex& get(std::string_view name) { return library().get(name); }

bool is_math_request(std::u32string_view text) {
  if (text.size() > MATH_MAX_CHARS) return false;
  return get("MATH_KEYWORDS").contains(text) && get("MATH_REQUEST").contains(text);
}

}  // namespace kestravane::engine::patterns
