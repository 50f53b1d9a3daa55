#include "kestravane/engine/surrogate/mirror_data.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/crypto.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/hmac_prefixed.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/formats.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/engine/surrogate/tr_surrogates.h"
#include "kestravane/engine/surrogate/written_address.h"
#include "kestravane/engine/surrogate/written_number.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/value_patterns.h"

namespace kestravane::engine {
namespace {

using namespace std::chrono;

std::vector<Text> load_pool(std::string_view name) {
  return core::load_word_list(core::data_file("engine", std::string("surrogates/") + std::string(name)));
}

// The part of a value string before the first NUL.
std::u32string_view shape_of(std::u32string_view value) {
  const auto p = value.find(U'\0');
  return p == std::u32string_view::npos ? value : value.substr(0, p);
}

Text cat(std::u32string_view a, std::u32string_view b) {
  Text t(a);
  t += b;
  return t;
}

// salt + NUL + word + decimal digits of i
Text salt_word(std::u32string_view salt, std::u32string_view word, std::optional<std::int64_t> i = std::nullopt) {
  Text t(salt);
  t += U'\0';
  t += word;
  if (i) t += core::to_u32(std::to_string(*i));
  return t;
}

std::uint32_t be32(const std::string& bytes) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3]));
}

// Views into a list kept for the life of the process: looked up without
// building a string per word.
using ViewSet = std::unordered_set<std::u32string_view>;

const ViewSet& female_first_names() {
  static const std::vector<Text> list = load_pool("female_first_names.txt");
  static const ViewSet set(list.begin(), list.end());
  return set;
}

const ViewSet& title_words() {
  static const ViewSet set = [] {
    ViewSet out(persons::TITLE_WORDS().begin(), persons::TITLE_WORDS().end());
    out.insert(persons::RANK_TITLE_WORDS().begin(), persons::RANK_TITLE_WORDS().end());
    return out;
  }();
  return set;
}

// Calls f with every run of non-blanks of `text` (the words of core::split).
template <class F>
void for_each_word(std::u32string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (core::is_space(text[i])) {
      ++i;
      continue;
    }
    std::size_t e = i + 1;
    while (e < text.size() && !core::is_space(text[e])) ++e;
    f(text.substr(i, e - i));
    i = e;
  }
}

// The first word of _extract_name_core(value) outside Turkish cases: the
// first word that is no title word, else the first word; empty for a blank
// value.
std::u32string_view first_core_word(std::u32string_view value) {
  std::u32string_view first, first_name;
  for_each_word(value, [&](std::u32string_view w) {
    if (first.empty()) first = w;
    if (first_name.empty() && !title_words().count(w)) first_name = w;
  });
  return first_name.empty() ? first : first_name;
}

std::string country_of(const session::Session* s) {
  if (s && !s->country.empty()) return s->country;
  return lexicon::active_country();
}

bool is_tr_active() { return lexicon::active_country() == "TR"; }

bool contains(const std::vector<Text>& words, std::u32string_view w) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

// US name suffixes kept on a person surrogate, longest first.
const std::vector<Text>& US_SUFFIXES_LONGEST_FIRST() {
  static const std::vector<Text> v = {U"Esq.", U"III", U"Esq", U"Jr.", U"Sr.", U"II", U"IV", U"Jr", U"Sr"};
  return v;
}
const std::vector<Text>& US_NAME_SUFFIX_WORDS() {
  static const std::vector<Text> v = {U"Esq.", U"III", U"II", U"IV", U"Jr.", U"Sr."};
  return v;
}

Text two_digits(unsigned v) {
  std::string s = std::to_string(v);
  if (s.size() < 2) s = "0" + s;
  return core::to_u32(s);
}
Text four_digits(int v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < 4) s = std::string(4 - s.size(), '0') + s;
  return core::to_u32(s);
}

std::optional<Date> make_date(int y, int m, int d) {
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  Date date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

// Reads "a<sep>b<sep>c" where the fields have the given digit counts.
std::optional<std::array<int, 3>> read_fields(std::u32string_view t, char32_t sep, std::array<std::pair<int, int>, 3> lens) {
  std::array<int, 3> out{};
  std::size_t i = 0;
  for (int f = 0; f < 3; ++f) {
    if (f > 0) {
      if (i >= t.size() || t[i] != sep) return std::nullopt;
      ++i;
    }
    const std::size_t start = i;
    int v = 0;
    // Digits beyond the field's longest length are only counted (the field
    // is refused below), so a long digit run cannot overflow `v`.
    for (; i < t.size() && t[i] >= U'0' && t[i] <= U'9'; ++i)
      if (i - start < static_cast<std::size_t>(lens[f].second)) v = v * 10 + static_cast<int>(t[i] - U'0');
    const int n = static_cast<int>(i - start);
    if (n < lens[f].first || n > lens[f].second) return std::nullopt;
    out[f] = v;
  }
  if (i != t.size()) return std::nullopt;
  return out;
}

// The language of a spelled template, from its reading (parsed, of the
// trimmed template). A month name German shares with English or French
// after a day with a full stop ("20. April 2024", "12. Mai 2026") is
// German in every case's country: of the languages read here only German
// writes that full stop, and an answer in German about an English or
// French case writes its dates so.
std::string spelled_lang_of(const std::optional<SpelledDate>& parsed, std::u32string_view templ) {
  std::string lang = parsed ? parsed->lang : "de";
  if (lang.empty()) lang = "de";
  if ((lang == "en" || lang == "fr") && dotted_german_month(core::strip(templ))) lang = "de";
  return lang;
}

std::string spelled_lang(std::u32string_view templ) { return spelled_lang_of(parse_spelled(core::strip(templ)), templ); }

}  // namespace

// ---- pools ---------------------------------------------------------------------
const std::vector<Text>& FIRST_NAMES_MALE() {
  static const auto v = load_pool("first_names_male.txt");
  return v;
}
const std::vector<Text>& LAST_NAMES() {
  static const auto v = load_pool("last_names.txt");
  return v;
}
const std::vector<Text>& STREET_NAMES() {
  static const auto v = load_pool("streets.txt");
  return v;
}
const std::vector<std::pair<Text, Text>>& CITIES() {
  static const auto v = [] {
    std::vector<std::pair<Text, Text>> out;
    for (const auto& line : load_pool("cities.tsv")) {
      const auto tab = line.find(U'\t');
      if (tab == Text::npos) continue;
      out.emplace_back(core::strip(line.substr(0, tab)), core::strip(line.substr(tab + 1)));
    }
    return out;
  }();
  return v;
}
const std::vector<Text>& EMAIL_DOMAINS() {
  static const auto v = load_pool("email_domains.txt");
  return v;
}
const std::vector<Text>& AREA_CODES() {
  static const auto v = load_pool("area_codes.txt");
  return v;
}
const std::vector<Text>& PROJECT_NAMES() {
  static const auto v = load_pool("project_names.txt");
  return v;
}

// ---- keyed seeding -------------------------------------------------------------
std::size_t _seeded_pick(std::size_t pool_size, std::u32string_view value, std::u32string_view salt) {
  if (pool_size == 0) return 0;
  return be32(mirror_salt::digest(value, salt)) % pool_size;
}

std::int64_t _seeded_int(std::u32string_view value, std::int64_t low, std::int64_t high, std::u32string_view salt) {
  if (high < low) std::swap(low, high);
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<std::int64_t>(be32(mirror_salt::digest(value, salt)) % span);
}

core::SeededRandom _seeded_rng(std::u32string_view value) {
  return core::SeededRandom(core::hex_encode(mirror_salt::digest(value)));
}

std::int64_t _persona_seeded_int(const countries::Persona& p, std::int64_t low, std::int64_t high,
                                 std::string_view salt) {
  std::string key = p.first_name + "|" + p.last_name;
  if (!p.second_last_name.empty()) key += "|" + p.second_last_name;
  if (!p.second_first_name.empty()) key += "|" + p.second_first_name;
  key += "|";
  key += salt;
  if (high < low) std::swap(low, high);
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  // The digest depends on the names and the salt word alone (no key), and
  // every case binds its first persons to the same first personas: the
  // thread keeps the numbers it drew lately (no lock), emptied past a bound.
  constexpr std::size_t MEMO_LIMIT = 4096;
  thread_local std::unordered_map<std::string, std::uint32_t> memo;
  auto it = memo.find(key);
  if (it == memo.end()) {
    if (memo.size() >= MEMO_LIMIT) memo.clear();
    const std::uint32_t drawn = be32(core::sha256(key));
    it = memo.emplace(std::move(key), drawn).first;
  }
  return low + static_cast<std::int64_t>(it->second % span);
}

// ---- person key and gender -------------------------------------------------------
Text _extract_name_core(std::u32string_view value) {
  if (!is_tr_active()) {
    // The words that are no title words, one blank apart; the trimmed
    // value when there are none. The words never take more room than the
    // value.
    Text out;
    out.reserve(value.size());
    for_each_word(value, [&](std::u32string_view w) {
      if (title_words().count(w)) return;
      if (!out.empty()) out += U' ';
      out += w;
    });
    if (out.empty()) return core::strip(value);
    return out;
  }
  const Text trimmed = core::strip(value);
  std::vector<Text> words;
  for (auto& w : core::split(trimmed)) {
    if (!title_words().count(w)) words.push_back(std::move(w));
  }
  if (!words.empty()) {
    std::vector<Text> kept;
    for (const auto& w : words) {
      if (!persons::is_title_token(w)) kept.push_back(w);
    }
    if (!kept.empty()) words = std::move(kept);
    const auto post = persons::strip_post_titles(core::join(U" ", words));
    auto cut = core::split(post.core);
    if (!cut.empty()) words = std::move(cut);
  }
  if (words.empty()) return trimmed;
  return core::join(U" ", words);
}

bool _looks_female(std::u32string_view value) {
  const bool tr = is_tr_active();
  if (tr)
    if (auto tr_female = _looks_female_tr(value)) return *tr_female;
  static constexpr std::array<std::u32string_view, 22> markers = {
      U"Frau",  U"Fr.",   U"Mrs",    U"Mrs.",     U"Ms",    U"Ms.",  U"Miss",  U"Doña",
      U"Dña",   U"Dña.",  U"Señora", U"Señorita", U"Sra",   U"Sra.", U"Srta",  U"Srta.",
      U"Estimada", U"Mme", U"Madame", U"Mlle", U"Mademoiselle", U"Chère"};
  // Whether any marker occurs: one walk over the value, trying the markers
  // only where a character opens one of them. The markers open with
  // characters from 64 to 127, kept as bits of one mask.
  static constexpr std::uint64_t openers = [] {
    std::uint64_t out = 0;
    for (const auto m : markers) out |= std::uint64_t{1} << (m.front() - 64);
    return out;
  }();
  static_assert(std::all_of(markers.begin(), markers.end(),
                            [](std::u32string_view m) { return m.front() >= 64 && m.front() < 128; }));
  for (std::size_t p = 0; p < value.size(); ++p) {
    const char32_t c = value[p];
    if (c < 64 || c >= 128 || !(openers >> (c - 64) & 1)) continue;
    const std::u32string_view rest = value.substr(p);
    for (const auto& m : markers) {
      if (rest.starts_with(m)) return true;
    }
  }
  if (!tr) {
    const std::u32string_view first = first_core_word(value);
    return !first.empty() && female_first_names().count(first) != 0;
  }
  const auto words = core::split(_extract_name_core(value));
  return !words.empty() && female_first_names().count(words.front()) != 0;
}

// ---- persona binding ------------------------------------------------------------------
countries::Persona _get_persona(std::u32string_view value, session::Session* session, bool female_hint) {
  const bool female = female_hint || _looks_female(value);
  if (!session) {
    const auto& list = female ? personas::PERSONAS_FEMALE() : personas::PERSONAS_MALE();
    return _seeded_choice(list, value, U"persona");
  }
  const std::string country = country_of(session);
  const Text key = _extract_name_core(value);
  const auto space = static_cast<int>(session->persona_space_version);
  if (auto it = session->persona_map.find(key); it != session->persona_map.end()) {
    return personas::persona_at(it->second, female, country, space);
  }
  std::int64_t stored = session->persona_counter;
  if (country == "TR" && lexicon::tr_has_double_given(key)) stored += personas::TR_DOUBLE_GIVEN_BASE;
  // Built before the key is stored, so a failing lookup leaves the session unchanged.
  auto persona = personas::persona_at(stored, female, country, space);
  session->persona_map[key] = stored;
  session->persona_counter += 1;
  return persona;
}

namespace {

// Every start of a non-empty `key` in `text`, overlapping ones too, in
// ascending order. The first character is looked for with wmemchr and the
// rest compared with wmemcmp (wchar_t holds a code point here), which scan
// far faster than character loops.
std::vector<std::size_t> all_starts(std::u32string_view text, std::u32string_view key) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t));
  std::vector<std::size_t> found;
  if (key.size() > text.size()) return found;
  const std::size_t last = text.size() - key.size();
  const auto* base = reinterpret_cast<const wchar_t*>(text.data());
  const auto first = static_cast<wchar_t>(key.front());
  for (std::size_t p = 0; p <= last;) {
    const wchar_t* hit = std::wmemchr(base + p, first, last - p + 1);
    if (!hit) break;
    p = static_cast<std::size_t>(hit - base);
    if (std::wmemcmp(base + p, reinterpret_cast<const wchar_t*>(key.data()), key.size()) == 0) found.push_back(p);
    ++p;
  }
  return found;
}

}  // namespace

std::size_t TextStarts::last_at_or_before(const std::u32string& key, std::size_t at) {
  if (key.empty()) return std::min(at, text_.size());
  auto it = starts_.find(key);
  if (it == starts_.end()) it = starts_.emplace(key, all_starts(text_, key)).first;
  const auto& found = it->second;
  const auto after = std::upper_bound(found.begin(), found.end(), at);
  if (after == found.begin()) return std::u32string_view::npos;
  return *std::prev(after);
}

void TextStarts::learn(const std::u32string& key) {
  const std::size_t place = keys_.size();
  keys_.push_back(key);
  if (key.empty()) return;
  for (const std::size_t start : all_starts(text_, key)) new_.push_back({start + key.size(), start, place});
}

void TextStarts::forget_from(std::size_t place) {
  keys_.resize(place);
  auto gone = [place](const Occurrence& o) { return o.place >= place; };
  std::erase_if(by_end_, gone);
  std::erase_if(new_, gone);
  best_.clear();
}

std::size_t TextStarts::last_ending(std::size_t end) {
  auto by_end = [](const Occurrence& a, const Occurrence& b) { return a.end < b.end; };
  if (!new_.empty()) {
    // Each new occurrence goes after those ending where it ends; the runs
    // from the first of them on have a new best.
    std::sort(new_.begin(), new_.end(), by_end);
    std::size_t kept = best_.size();
    for (const Occurrence& o : new_) {
      const auto at = std::upper_bound(by_end_.begin(), by_end_.end(), o, by_end);
      kept = std::min(kept, static_cast<std::size_t>(at - by_end_.begin()));
      by_end_.insert(at, o);
    }
    new_.clear();
    best_.resize(kept);
  }
  for (std::size_t i = best_.size(); i < by_end_.size(); ++i) {
    const Occurrence& o = by_end_[i];
    if (i == 0) {
      best_.push_back(o);
      continue;
    }
    const Occurrence& before = best_[i - 1];
    best_.push_back(o.start > before.start || (o.start == before.start && o.place < before.place) ? o : before);
  }
  const auto after = std::upper_bound(by_end_.begin(), by_end_.end(), Occurrence{end, 0, 0}, by_end);
  if (after == by_end_.begin()) return std::u32string_view::npos;
  return best_[static_cast<std::size_t>(after - by_end_.begin()) - 1].place;
}

std::optional<countries::Persona> _persona_for_position(const session::Session* session, const GenContext& context) {
  return _persona_for_position(session, context.position, context.full_text, context.full_text_starts);
}

std::optional<countries::Persona> _persona_for_position(const session::Session* session, std::int64_t position,
                                                        std::u32string_view full_text, TextStarts* starts) {
  // Starts kept for another text (or another copy of it) are not used.
  if (starts && (starts->text().data() != full_text.data() || starts->text().size() != full_text.size())) {
    starts = nullptr;
  }
  if (!session || session->persona_map.empty() || position < 0 || full_text.empty()) return std::nullopt;
  const auto pos = static_cast<std::size_t>(position);
  if (starts) {
    // The key occurring last before the position: one ending there at the
    // latest, with the latest start (the first such key in the map's order).
    const std::size_t place = starts->last_ending_key(session->persona_map, std::min(pos, full_text.size()));
    if (place == std::u32string_view::npos) return std::nullopt;
    const auto& [key, index] = *session->persona_map.nth(place);
    return personas::persona_at(index, _looks_female(key), country_of(session),
                                static_cast<int>(session->persona_space_version));
  }
  const Text* best_key = nullptr;
  std::int64_t best_index = 0;
  std::size_t best_start = 0;
  for (const auto& [key, index] : session->persona_map) {
    if (key.empty() || key.size() > pos) continue;
    const std::size_t limit = std::min(pos, full_text.size());
    if (key.size() > limit) continue;
    const auto start = full_text.rfind(key, limit - key.size());
    if (start == std::u32string_view::npos) continue;
    if (!best_key || start > best_start) {
      best_key = &key;
      best_index = index;
      best_start = start;
    }
  }
  if (!best_key) return std::nullopt;
  return personas::persona_at(best_index, _looks_female(*best_key), country_of(session),
                              static_cast<int>(session->persona_space_version));
}

std::optional<countries::Persona> _find_persona_for_email(std::u32string_view value,
                                                          const session::Session* session) {
  if (!session) return std::nullopt;
  const std::string country = country_of(session);
  if (country == "TR") return _find_persona_for_email_tr(value, session);
  auto fold = [](std::u32string_view t) { return core::lower(t); };
  const auto at = value.find(U'@');
  Text local = fold(value.substr(0, at));
  for (auto& c : local) {
    if (c == U'.' || c == U'-' || c == U'_') c = U' ';
  }
  for (const auto& [key, index] : session->persona_map) {
    bool named = false;
    for_each_word(fold(key), [&](std::u32string_view w) {
      named = named || (w.size() > 2 && local.find(w) != Text::npos);
    });
    if (named) {
      return personas::persona_at(index, _looks_female(key), country, static_cast<int>(session->persona_space_version));
    }
  }
  return std::nullopt;
}

namespace {

// The persona whose name a personal mail address's surrogate is built
// from: the persona of the first person the local part names (as
// _find_persona_for_email finds it), passing over a persona that bears a
// name of the very person it would stand for ("María García" drawn for
// "María Josefa Quintero"): the person's own surrogate was redrawn from it,
// and an address built from it would carry the real name. The redrawn
// persona, listed under a later key, serves instead; none: nothing.
std::optional<countries::Persona> persona_for_mail_surrogate(std::u32string_view value,
                                                             const session::Session* session) {
  auto found = _find_persona_for_email(value, session);
  if (!found || country_of(session) == "TR") return found;
  auto fold = [](std::u32string_view t) { return core::lower(t); };
  Text local = fold(value.substr(0, value.find(U'@')));
  for (auto& c : local) {
    if (c == U'.' || c == U'-' || c == U'_') c = U' ';
  }
  for (const auto& [key, index] : session->persona_map) {
    bool named = false;
    std::vector<Text> key_words;
    for_each_word(fold(key), [&](std::u32string_view w) {
      named = named || (w.size() > 2 && local.find(w) != Text::npos);
      key_words.emplace_back(w.substr(0, w.find(U'\0')));
    });
    if (!named) continue;
    auto persona = personas::persona_at(index, _looks_female(key), country_of(session),
                                        static_cast<int>(session->persona_space_version));
    const Text first = fold(core::to_u32(persona.first_name)), last = fold(core::to_u32(persona.last_name));
    if (std::none_of(key_words.begin(), key_words.end(), [&](const Text& w) { return w == first || w == last; }))
      return persona;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// A surrogate of as many words as the value it stands for takes the white
// space between the value's words ("Ayşe   Hanım" gives "Zeynep   Hanım"),
// so the value's surroundings read the same and the restore, which may
// rebuild a name from its words, gives that white space back.
Text with_gaps_of(std::u32string_view shape, Text surrogate) {
  std::vector<Text> gaps;
  std::size_t i = 0, words = 0;
  const Text value = core::strip(shape);
  while (i < value.size()) {
    std::size_t e = i;
    while (e < value.size() && !core::is_space(value[e])) ++e;
    ++words;
    std::size_t g = e;
    while (g < value.size() && core::is_space(value[g])) ++g;
    if (g > e && g < value.size()) gaps.emplace_back(value.substr(e, g - e));
    i = g;
  }
  const auto parts = core::split(surrogate, U" ");
  if (parts.size() != words || gaps.size() + 1 != words) return surrogate;
  if (std::all_of(gaps.begin(), gaps.end(), [](const Text& g) { return g == U" "; })) return surrogate;
  Text out = parts[0];
  for (std::size_t k = 1; k < parts.size(); ++k) out += gaps[k - 1] + parts[k];
  return out;
}

}  // namespace

// ---- persons ------------------------------------------------------------------------
Text generate_person(std::u32string_view value, session::Session* session, const GenContext* context) {
  const auto persona = _get_persona(value, session, context && context->female_hint);
  if (persona.country == "TR") return with_gaps_of(shape_of(value), _generate_person_tr(value, persona));
  const std::u32string_view shape = shape_of(value);
  const std::string pc = persona.country;
  const auto words = core::split(shape);
  std::vector<Text> scan;
  for (const auto& w : words) {
    if (pc == "US" && contains(US_NAME_SUFFIX_WORDS(), w)) continue;
    scan.push_back(w);
  }
  // Salutations (Herr, Frau, Mr, ...) are title words but no academic title.
  static const std::unordered_set<Text> salutations = [] {
    std::unordered_set<Text> out;
    for (const auto& w : patterns::COMPANY_SALUTATION_WORDS()) out.insert(core::casefold(w));
    return out;
  }();
  // "Fam." names a household by its surname: the surrogate is a household
  // too, with no given name and no academic title.
  const bool household = contains(scan, std::u32string_view(U"Fam."));
  bool has_title = false;
  for (const auto& w : scan) {
    if (persons::is_title_token(w) && salutations.count(core::casefold(w)) == 0 && w != U"Fam.") has_title = true;
  }
  static const std::vector<Text> male_words = {U"Herr", U"Herrn", U"Hr.", U"Mr", U"Mr.", U"Monsieur", U"M.",
                                               U"Don", U"Señor", U"Sr", U"Sr.", U"D.", U"Estimado"};
  static const std::vector<Text> female_words = {
      U"Frau", U"Fr.", U"Mrs", U"Mrs.", U"Ms", U"Ms.", U"Miss", U"Madame", U"Mme", U"Mme.", U"Mlle",
      U"Mlle.", U"Doña", U"Dña", U"Dña.", U"Señora", U"Señorita", U"Sra", U"Sra.", U"Srta", U"Srta.", U"Estimada"};
  auto any_in = [&](const std::vector<Text>& list) {
    return std::any_of(scan.begin(), scan.end(), [&](const Text& w) { return contains(list, w); });
  };
  auto first_among = [&](std::initializer_list<std::u32string_view> options) -> Text {
    for (auto o : options) {
      if (contains(words, o)) return Text(o);
    }
    return Text();
  };
  const bool male = any_in(male_words);
  const bool female = !male && any_in(female_words);
  const bool german = pc == "DE" || pc == "AT" || pc == "CH";
  const bool english = pc == "GB" || pc == "IE" || pc == "US";
  std::vector<Text> parts;
  Text salutation;
  if (male) {
    if (german) salutation = contains(words, U"Herrn") ? U"Herrn" : U"Herr";
    else if (english) salutation = U"Mr";
    else if (pc == "FR") salutation = U"M.";
    else if (pc == "ES") salutation = first_among({U"D.", U"Don", U"Sr.", U"Sr", U"Señor", U"Estimado"});
  } else if (female) {
    if (german) salutation = U"Frau";
    else if (english) salutation = first_among({U"Mrs", U"Ms", U"Miss"});
    else if (pc == "FR") salutation = first_among({U"Mme", U"Mlle"});
    else if (pc == "ES")
      salutation = first_among({U"Dña.", U"Dña", U"Doña", U"Sra.", U"Sra", U"Srta.", U"Srta", U"Señora",
                                U"Señorita", U"Estimada"});
  }
  if (household) salutation = U"Fam.";
  if (!salutation.empty()) parts.push_back(salutation);
  if (has_title) {
    Text t;
    if (german) t = U"Dr.";
    else if (english) t = first_among({U"Dr", U"Prof"});
    if (!t.empty()) parts.push_back(t);
  }
  const bool single = !household && context && context->single_word && core::split(shape).size() == 1;
  // A lone name word that is no given name the lexicons know is a surname
  // found alone (a record's surname field, a list's "Surname, Given" read
  // in parts): its surrogate is a surname too, so that a model writes it
  // as one ("Frau Schmidt", "SCHMIDT") and the restore reads it back.
  const bool lone_surname = single && !lexicon::is_known_first_name(core::strip(shape)) && !has_title;
  if (lone_surname) {
    parts.push_back(core::to_u32(persona.last_name));
    return core::join(U" ", parts);
  }
  if (!household) parts.push_back(core::to_u32(persona.first_name));
  if (!single) {
    parts.push_back(core::to_u32(persona.last_name));
    if (!persona.second_last_name.empty()) parts.push_back(core::to_u32(persona.second_last_name));
  }
  Text out = core::join(U" ", parts);
  // Keep a real name suffix ("Jr.") exactly as it stood.
  const Text trimmed_end = core::rstrip(shape);
  for (const auto& suf : US_SUFFIXES_LONGEST_FIRST()) {
    if (!core::endswith(trimmed_end, suf) || trimmed_end.size() == suf.size()) continue;
    std::size_t start = trimmed_end.size() - suf.size();
    std::size_t i = start;
    while (i > 0 && core::is_space(trimmed_end[i - 1])) --i;
    if (i == start) continue;  // a blank must stand before the suffix
    if (i > 0 && trimmed_end[i - 1] == U',') --i;
    out += trimmed_end.substr(i);
    break;
  }
  return out;
}

// ---- e-mail ------------------------------------------------------------------------------
bool is_generic_mailbox(std::u32string_view local_part) {
  const Text folded = core::casefold(local_part);
  return contains(patterns::GENERIC_MAILBOXES(), folded);
}

Text generate_email(std::u32string_view value, session::Session* session) {
  if (auto p = persona_for_mail_surrogate(value, session)) return core::to_u32(personas::email(*p));
  const bool tr = country_of(session) == "TR";
  const auto nul = value.find(U'\0');
  const std::u32string_view base = value.substr(0, nul);
  const std::u32string_view suffix = nul == std::u32string_view::npos ? std::u32string_view() : value.substr(nul);
  const auto at = base.find(U'@');
  if (at != std::u32string_view::npos && at + 1 < base.size() && is_generic_mailbox(base.substr(0, at))) {
    const Text seed = cat(core::casefold(base.substr(at + 1)), suffix);
    Text domain;
    if (tr) {
      const auto idx = _seeded_int(seed, 0, 19, U"edomtr");
      domain = core::to_u32(personas::persona_at(idx, false, "TR").email_domain);
    } else {
      domain = _seeded_choice(EMAIL_DOMAINS(), seed, U"edom");
    }
    if (!suffix.empty()) {
      const auto dot = domain.rfind(U'.');
      const Text n = U"-" + core::to_u32(std::to_string(_seeded_int(seed, 10, 99, U"edomn")));
      if (dot == Text::npos) domain += n;
      else domain.insert(dot, n);
    }
    return Text(base.substr(0, at)) + U"@" + domain;
  }
  if (tr) return _generate_email_tr(value);
  const Text first = core::lower(_seeded_choice(FIRST_NAMES_MALE(), value, U"efirst"));
  const Text last = core::lower(_seeded_choice(LAST_NAMES(), value, U"elast"));
  return first + U"." + last + U"@" + _seeded_choice(EMAIL_DOMAINS(), value, U"edom");
}

Text generate_phone(std::u32string_view value, session::Session* session, const GenContext* context) {
  if (context && session) {
    if (auto p = _persona_for_position(session, *context)) {
      return core::to_u32(personas::phone(*p));
    }
  }
  if (is_tr_active()) return _generate_phone_tr(value);
  return _seeded_choice(AREA_CODES(), value, U"area") + U" " +
         core::to_u32(std::to_string(_seeded_int(value, 1000000, 9999999, U"pnum")));
}

// ---- dates ---------------------------------------------------------------------------------
namespace {

// Every month word holds a letter (of ASCII or beyond), so a text without
// one reads as no spelled date.
bool may_be_spelled(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char32_t c) { return c >= 0x80 || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z'); });
}

// _detect_date_format, keeping the reading of a spelled date in `spelled`.
std::string detect_date_format(std::u32string_view text, std::optional<SpelledDate>& spelled) {
  const bool four_digits_first =
      text.size() >= 4 && std::all_of(text.begin(), text.begin() + 4, [](char32_t c) { return c >= U'0' && c <= U'9'; });
  if (text.find(U'-') != std::u32string_view::npos && four_digits_first) return "iso";
  if (text.find(U'/') != std::u32string_view::npos) return "slash";
  if (may_be_spelled(text) && (spelled = parse_spelled(text))) return "spelled";
  if (is_tr_active()) {
    if (tr_parse_spelled(text)) return "tr_spelled";
    if (read_fields(core::strip(text), U'-', {{{1, 2}, {1, 2}, {4, 4}}})) return "dash";
  }
  return "de";
}

}  // namespace

std::string _detect_date_format(std::u32string_view text) {
  std::optional<SpelledDate> spelled;
  return detect_date_format(text, spelled);
}

namespace {

// parse_date for a trimmed text whose format is detected already.
std::optional<Date> parse_date_as(const Text& t, const std::string& fmt) {
  if (fmt == "spelled") {
    auto s = parse_spelled(t);
    if (s) return s->date;
    return std::nullopt;
  }
  if (fmt == "tr_spelled") {
    auto s = tr_parse_spelled(t);
    if (s) return s->date;
    return std::nullopt;
  }
  if (fmt == "iso") {
    auto f = read_fields(t, U'-', {{{4, 4}, {1, 2}, {1, 2}}});
    if (!f) return std::nullopt;
    return make_date((*f)[0], (*f)[1], (*f)[2]);
  }
  if (fmt == "slash") {
    auto f = read_fields(t, U'/', {{{1, 2}, {1, 2}, {4, 4}}});
    if (!f) return std::nullopt;
    const bool mdy = countries::formats_for(lexicon::active_country()).date_order == "mdy";
    return mdy ? make_date((*f)[2], (*f)[0], (*f)[1]) : make_date((*f)[2], (*f)[1], (*f)[0]);
  }
  const char32_t sep = fmt == "dash" ? U'-' : U'.';
  auto f = read_fields(t, sep, {{{1, 2}, {1, 2}, {4, 4}}});
  if (!f) return std::nullopt;
  return make_date((*f)[2], (*f)[1], (*f)[0]);
}

// format_like for a template whose format is detected already.
Text format_like_as(const Date& date, std::u32string_view template_text, const std::string& fmt) {
  const int y = static_cast<int>(date.year());
  const unsigned m = static_cast<unsigned>(date.month());
  const unsigned d = static_cast<unsigned>(date.day());
  if (fmt == "iso") return four_digits(y) + U"-" + two_digits(m) + U"-" + two_digits(d);
  if (fmt == "slash") {
    const bool mdy = countries::formats_for(lexicon::active_country()).date_order == "mdy";
    return mdy ? two_digits(m) + U"/" + two_digits(d) + U"/" + four_digits(y)
               : two_digits(d) + U"/" + two_digits(m) + U"/" + four_digits(y);
  }
  if (fmt == "spelled") return format_spelled(date, spelled_lang(template_text));
  if (fmt == "tr_spelled") return _format_tr_spelled_like(date, template_text);
  if (fmt == "dash") {
    const Text t = core::strip(template_text);
    const bool padded = t.find(U'-') == 2;
    auto field = [&](unsigned v) { return padded ? two_digits(v) : core::to_u32(std::to_string(v)); };
    return field(d) + U"-" + field(m) + U"-" + four_digits(y);
  }
  // Dotted: a day or month the template writes without its zero ("4.9.1949")
  // is written so.
  const auto fields = core::split(core::strip(template_text), U".");
  const bool dotted = fields.size() == 3 && fields[2].size() == 4;
  const Text day = dotted && fields[0].size() == 1 ? core::to_u32(std::to_string(d)) : two_digits(d);
  const Text month = dotted && fields[1].size() == 1 ? core::to_u32(std::to_string(m)) : two_digits(m);
  return day + U"." + month + U"." + four_digits(y);
}

}  // namespace

std::optional<Date> parse_date(std::u32string_view text) {
  const Text t = core::strip(text);
  return parse_date_as(t, _detect_date_format(t));
}

Text format_like(const Date& date, std::u32string_view template_text) {
  return format_like_as(date, template_text, _detect_date_format(template_text));
}

std::int64_t session_date_shift(session::Session& session, std::u32string_view seed_value) {
  if (session.date_shift_days == 0) {
    const auto weeks = _seeded_int(seed_value, 5, 52, U"sessdshift");
    const auto sign = _seeded_int(seed_value, 0, 1, U"sessdsign") == 1 ? 1 : -1;
    session.date_shift_days = sign * weeks * 7;
  }
  return session.date_shift_days;
}

namespace {

// A day and month without a year: "15.03.", "4.11." or a day with a German
// month name ("18. Februar", "3.Jänner").
struct DayMonth {
  int day = 0;
  int month = 0;
  bool day_padded = false;    // the day written with two digits
  bool month_padded = false;  // the month written with two digits
  bool month_word = false;    // the month spelled
  Text gap;                   // the blank between day and spelled month
  bool closing_dot = true;    // the dot after a month in digits ("27.02" has none)
};

std::optional<DayMonth> read_day_month(std::u32string_view shape) {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((\d{1,2})\.(?:(\d{1,2})(\.?)|([ \t\u00A0]?)([^\W\d_]+)))~"));
  const auto m = re->fullmatch(shape);
  if (!m) return std::nullopt;
  DayMonth out;
  const Text day = m->str(1);
  out.day = std::stoi(core::to_utf8(day));
  out.day_padded = day.size() == 2;
  if (m->matched(2)) {
    const Text month = m->str(2);
    out.month = std::stoi(core::to_utf8(month));
    out.month_padded = month.size() == 2;
    out.closing_dot = !m->str(3).empty();
  } else {
    const auto& months = month_parse();
    const auto it = months.find(core::casefold(m->str(5)));
    if (it == months.end()) return std::nullopt;
    out.month = it->second.month;
    out.month_word = true;
    out.gap = m->str(4);
    // A spelled date writes its day without a zero ("1. September") unless
    // the real one has it ("08. März").
    out.day_padded = day.size() == 2 && day[0] == U'0';
  }
  if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > 31) return std::nullopt;
  return out;
}

// A date and time as machines write them ("2026-03-01T08:15:00",
// "2026-02-27 16:04:11,873", "20261114T093000Z", "20260314091233",
// "20260314", "14/Mar/2026:09:12:33 +0100", epoch seconds "1772645400"):
// the date moved by `shift` days and the clock by a drawn number of
// seconds, written back in the same places of the same form, so that a
// record, a message or a log stays readable for the program it is meant
// for. Fractions of seconds and offsets stay as written. Nothing for any
// other form (a plain date is written by the date formats).
std::optional<Text> shift_machine_stamp(std::u32string_view shape, std::int64_t shift, std::u32string_view value) {
  auto digits = [&](std::size_t at, std::size_t n) {
    if (at + n > shape.size()) return false;
    for (std::size_t i = at; i < at + n; ++i)
      if (shape[i] < U'0' || shape[i] > U'9') return false;
    return true;
  };
  auto number = [&](std::size_t at, std::size_t n) {
    int x = 0;
    for (std::size_t i = at; i < at + n; ++i) x = x * 10 + static_cast<int>(shape[i] - U'0');
    return x;
  };
  auto put = [](Text& out, std::size_t at, std::size_t n, long long v) {
    for (std::size_t i = at + n; i > at; --i, v /= 10) out[i - 1] = static_cast<char32_t>(U'0' + v % 10);
  };
  static constexpr std::array<std::u32string_view, 12> kMonths = {U"Jan", U"Feb", U"Mar", U"Apr", U"May", U"Jun",
                                                                  U"Jul", U"Aug", U"Sep", U"Oct", U"Nov", U"Dec"};
  constexpr std::size_t none = std::u32string_view::npos;
  // Seconds since 1970: ten digits.
  if (shape.size() == 10 && digits(0, 10) && shape[0] == U'1') {
    const long long moved = std::stoll(core::to_utf8(shape)) + shift * 86400 + _seeded_int(value, 1, 86399, U"stampclock");
    Text out(shape);
    put(out, 0, 10, moved);
    return out;
  }
  std::size_t y = none, mo = none, d = none, hh = none, mi = none, ss = none;
  bool month_word = false;
  if (digits(0, 4) && shape.size() > 10 && shape[4] == U'-' && digits(5, 2) && shape[7] == U'-' && digits(8, 2) &&
      (shape[10] == U'T' || shape[10] == U' ') && digits(11, 2) && shape.size() > 13 && shape[13] == U':' &&
      digits(14, 2)) {
    y = 0, mo = 5, d = 8, hh = 11, mi = 14;
    if (shape.size() > 16 && shape[16] == U':' && digits(17, 2)) ss = 17;
  } else if (digits(0, 8) && (shape.size() == 8 || shape[8] == U'T' || digits(8, 4))) {
    y = 0, mo = 4, d = 6;
    const std::size_t t = shape.size() > 8 && shape[8] == U'T' ? 9 : 8;
    if (digits(t, 4)) {
      hh = t, mi = t + 2;
      if (digits(t + 4, 2)) ss = t + 4;
    }
    for (std::size_t i = 8; i < shape.size(); ++i)
      if (!(shape[i] >= U'0' && shape[i] <= U'9') && shape[i] != U'T' && shape[i] != U'Z') return std::nullopt;
  } else if (digits(0, 2) && shape.size() >= 20 && shape[2] == U'/' && shape[6] == U'/' && digits(7, 4) &&
             shape[11] == U':' && digits(12, 2) && digits(15, 2) && digits(18, 2)) {
    d = 0, mo = 3, y = 7, hh = 12, mi = 15, ss = 18;
    month_word = true;
  } else {
    return std::nullopt;
  }
  int month = 0;
  if (month_word) {
    for (std::size_t i = 0; i < kMonths.size(); ++i)
      if (shape.substr(mo, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
  } else {
    month = number(mo, 2);
  }
  const Date real{year{number(y, 4)}, std::chrono::month{static_cast<unsigned>(month)},
                  day{static_cast<unsigned>(number(d, 2))}};
  if (!real.ok()) return std::nullopt;
  const Date moved{sys_days{real} + days{shift}};
  Text out(shape);
  put(out, y, 4, static_cast<int>(moved.year()));
  put(out, d, 2, static_cast<unsigned>(moved.day()));
  const unsigned new_month = static_cast<unsigned>(moved.month());
  if (month_word) {
    out.replace(mo, 3, kMonths[new_month - 1]);
  } else {
    put(out, mo, 2, new_month);
  }
  if (hh != none) {
    const long long clock = number(hh, 2) * 3600LL + number(mi, 2) * 60LL + (ss != none ? number(ss, 2) : 0);
    if (number(hh, 2) > 23 || number(mi, 2) > 59) return std::nullopt;
    const long long next = (clock + _seeded_int(value, 60, 86340, U"stampclock")) % 86400;
    put(out, hh, 2, next / 3600);
    put(out, mi, 2, next / 60 % 60);
    if (ss != none) put(out, ss, 2, next % 60);
  }
  return out;
}

}  // namespace

Text generate_date(std::u32string_view value, session::Session* session) {
  const std::u32string_view shape = shape_of(value);
  // A stamp as machines write it keeps its form.
  {
    std::int64_t shift = session ? session_date_shift(*session, value) : _seeded_int(value, -180, 180, U"doff");
    if (value.size() > shape.size()) shift += _seeded_int(value, 1, 300, U"dretry");
    if (auto stamp = shift_machine_stamp(shape, shift, value)) return *stamp;
  }
  // Two days of one month written as one date ("14./15.11.2024") stay so:
  // the second day's date is moved as a full date would be, the first day
  // keeps its distance before it, written with or without its zero as it
  // was.
  {
    static const auto range =
        core::Regex::compile(std::u32string_view(UR"~((\d{1,2})\./(\d{1,2})\.\d{1,2}\.\d{2,4})~"));
    if (const auto m = range->fullmatch(shape)) {
      const Text first = m->str(1);
      const int gap = std::stoi(core::to_utf8(m->str(2))) - std::stoi(core::to_utf8(first));
      const Text second = generate_date(value.substr(m->start(2)), session);
      if (const auto moved = gap >= 0 ? parse_date(second) : std::nullopt) {
        const auto day = static_cast<unsigned>(Date{sys_days{*moved} - days{gap}}.day());
        const Text day_text = first.size() == 2 ? two_digits(day) : core::to_u32(std::to_string(day));
        return day_text + U"./" + second;
      }
    }
  }
  // A span whose first day carries its own month ("01.07.–30.08.2025")
  // stays one too: the last day's date is moved as that date alone would
  // be, the first day and month keep their distance before it (the year
  // before the last one's when the first month is later), written with or
  // without their zeros as they were.
  {
    static const auto span = core::Regex::compile(std::u32string_view(
        UR"~((\d{1,2})\.(\d{1,2})\.([ \t\u00A0]?[\u2013-][ \t\u00A0]?)((\d{1,2})\.(\d{1,2})\.(\d{2,4})))~"));
    if (const auto m = span->fullmatch(shape)) {
      const auto num = [&](int g) { return static_cast<unsigned>(std::stoi(core::to_utf8(m->str(g)))); };
      const std::optional<Date> last = parse_date(m->str(4));
      const Text second = generate_date(value.substr(m->start(4)), session);
      const std::optional<Date> moved = parse_date(second);
      if (last && moved && num(2) >= 1 && num(2) <= 12) {
        const int last_year = static_cast<int>(last->year());
        const Date first{year{num(2) > num(6) ? last_year - 1 : last_year}, month{num(2)}, day{num(1)}};
        if (first.ok() && sys_days{first} <= sys_days{*last}) {
          const Date moved_first{sys_days{*moved} - (sys_days{*last} - sys_days{first})};
          const auto write = [](const Text& like, unsigned v) {
            return like.size() == 2 ? two_digits(v) : core::to_u32(std::to_string(v));
          };
          return write(m->str(1), static_cast<unsigned>(moved_first.day())) + U"." +
                 write(m->str(2), static_cast<unsigned>(moved_first.month())) + U"." + m->str(3) + second;
        }
      }
    }
  }
  // A ticket's day and English month short in capitals, with or without a
  // year of two or four digits ("21JUN", "22MAY26"), stays so, moved as a
  // full date would be (in a leap year when it has no year).
  {
    static const auto airline = core::Regex::compile(std::u32string_view(
        UR"~((\d{2})(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)(\d{4}|\d{2})?)~"));
    static constexpr std::array<std::u32string_view, 12> kCaps = {U"JAN", U"FEB", U"MAR", U"APR", U"MAY", U"JUN",
                                                                   U"JUL", U"AUG", U"SEP", U"OCT", U"NOV", U"DEC"};
    if (const auto m = airline->fullmatch(shape)) {
      unsigned mon = 0;
      for (std::size_t i = 0; i < kCaps.size(); ++i)
        if (m->str(2) == kCaps[i]) mon = static_cast<unsigned>(i) + 1;
      const Text year_text = m->matched(3) ? m->str(3) : Text();
      int y = year_text.empty() ? 2024 : std::stoi(core::to_utf8(year_text));
      if (year_text.size() == 2) y += 2000;
      const Date real{year{y}, month{mon}, day{static_cast<unsigned>(std::stoi(core::to_utf8(m->str(1))))}};
      if (real.ok()) {
        std::int64_t shift = session ? session_date_shift(*session, value) : _seeded_int(value, -180, 180, U"doff");
        if (value.size() > shape.size()) shift += _seeded_int(value, 1, 300, U"dretry");
        const Date moved{sys_days{real} + days{shift}};
        Text out = two_digits(static_cast<unsigned>(moved.day())) + Text(kCaps[static_cast<unsigned>(moved.month()) - 1]);
        const auto moved_year = static_cast<int>(moved.year());
        if (year_text.size() == 4) out += core::to_u32(std::to_string(moved_year));
        if (year_text.size() == 2) out += two_digits(static_cast<unsigned>(moved_year % 100));
        return out;
      }
    }
  }
  // A span of days in one month ("13.–14. September 2025", "20 y 21 de
  // junio de 2025", "01–03.07") stays a span: its last day's date is moved
  // as that date alone would be, the first day keeps its distance before
  // it (not before the month's first day), written with or without its
  // zero as it was.
  {
    static const auto span = core::Regex::compile(std::u32string_view(
        UR"~((\d{1,2})(\.?[ \t\u00A0]?[–-][ \t\u00A0]?|\.?[ \t\u00A0]+(?:y|et|and|und|bis|al|au)[ \t\u00A0]+)(\d{1,2})(?=[./\s]).+)~"));
    if (const auto m = span->fullmatch(shape)) {
      const int first = std::stoi(core::to_utf8(m->str(1)));
      const int last = std::stoi(core::to_utf8(m->str(3)));
      const Text second = generate_date(value.substr(m->start(3)), session);
      std::size_t digits = 0;
      while (digits < second.size() && digits < 2 && core::is_digit(second[digits])) ++digits;
      if (last > first && digits > 0) {
        const int moved_last = std::stoi(core::to_utf8(second.substr(0, digits)));
        const int moved_first = std::max(1, moved_last - (last - first));
        const Text day_text = m->str(1).size() == 2 ? two_digits(static_cast<unsigned>(moved_first))
                                                    : core::to_u32(std::to_string(moved_first));
        return day_text + m->str(2) + second;
      }
    }
  }
  // A date without its year ("15.03.", "4.11.", "18. Februar") stays one:
  // day and month moved as a full date would be (in a leap year, so that
  // "29.02." is a day), written in the same shape: a field without its zero
  // stays without it, a spelled month is written with its German name. A
  // retry (a value longer than its shape) moves further.
  if (const auto no_year = read_day_month(shape)) {
    const Date real{year{2024}, month{unsigned(no_year->month)}, day{unsigned(no_year->day)}};
    if (real.ok()) {
      std::int64_t shift = session ? session_date_shift(*session, value) : _seeded_int(value, -180, 180, U"doff");
      if (value.size() > shape.size()) shift += _seeded_int(value, 1, 300, U"dretry");
      const Date moved{sys_days{real} + days{shift}};
      const auto md = static_cast<unsigned>(moved.day()), mm = static_cast<unsigned>(moved.month());
      const Text day_text = no_year->day_padded ? two_digits(md) : core::to_u32(std::to_string(md));
      if (!no_year->month_word) {
        const Text month_text = no_year->month_padded ? two_digits(mm) : core::to_u32(std::to_string(mm));
        return day_text + U"." + month_text + (no_year->closing_dot ? U"." : U"");
      }
      return day_text + U"." + no_year->gap + month_canon("de")[mm - 1];
    }
  }
  // A day and month joined by a slash without a year ("14/03", "12/31" in
  // an American text) stay so, read in the order the case's country writes
  // them unless a part above 12 tells the order, moved as a full date would
  // be, each part with or without its zero as it was.
  {
    static const auto pair = core::Regex::compile(std::u32string_view(UR"~((\d{1,2})/(\d{1,2}))~"));
    if (const auto m = pair->fullmatch(shape)) {
      const Text first = m->str(1), second = m->str(2);
      const int a = std::stoi(core::to_utf8(first)), b = std::stoi(core::to_utf8(second));
      const bool month_first = a > 12 ? false : b > 12 ? true : country_of(session) == "US";
      const int dd = month_first ? b : a, mo = month_first ? a : b;
      const Date real{year{2024}, month{unsigned(mo)}, day{unsigned(dd)}};
      if (real.ok()) {
        std::int64_t shift = session ? session_date_shift(*session, value) : _seeded_int(value, -180, 180, U"doff");
        if (value.size() > shape.size()) shift += _seeded_int(value, 1, 300, U"dretry");
        const Date moved{sys_days{real} + days{shift}};
        const auto md = static_cast<unsigned>(moved.day()), mm = static_cast<unsigned>(moved.month());
        const auto write = [](const Text& like, unsigned v) {
          return like.size() == 2 ? two_digits(v) : core::to_u32(std::to_string(v));
        };
        return month_first ? write(first, mm) + U"/" + write(second, md) : write(first, md) + U"/" + write(second, mm);
      }
    }
  }
  // A spelled day and month without a year ("15 March", "28 de abril", "20
  // Şubat") stays one too, in its language and order.
  if (shape.size() <= 24 && may_be_spelled(shape)) {
    std::int64_t shift = session ? session_date_shift(*session, value) : _seeded_int(value, -180, 180, U"doff");
    if (value.size() > shape.size()) shift += _seeded_int(value, 1, 300, U"dretry");
    if (auto moved = shift_spelled_day_month(core::strip(shape), shift)) return *moved;
  }
  if (session) {
    // The format is detected once when the shape has nothing to trim (the
    // parse reads the trimmed text, the surrogate follows the shape), and a
    // spelled date is read once, for its date and its language.
    const Text trimmed = core::strip(shape);
    std::optional<SpelledDate> spelled;
    const std::string fmt = detect_date_format(trimmed, spelled);
    const std::optional<Date> real = spelled ? std::optional<Date>(spelled->date) : parse_date_as(trimmed, fmt);
    if (real) {
      const auto shift = session_date_shift(*session, value);
      const Date moved{sys_days{*real} + days{shift}};
      if (trimmed.size() != shape.size()) return format_like_as(moved, shape, _detect_date_format(shape));
      if (spelled) return format_spelled(moved, spelled_lang_of(spelled, shape));
      return format_like_as(moved, shape, fmt);
    }
  }
  const Date base{sys_days{Date{year{2024}, June, day{15}}} + days{_seeded_int(value, -180, 180, U"doff")}};
  return format_like(base, shape);
}

Text generate_time(std::u32string_view value) {
  const std::u32string_view shape = shape_of(value);
  const auto h = static_cast<unsigned>(_seeded_int(value, 8, 18, U"hour"));
  const auto m = static_cast<unsigned>(_seeded_int(value, 0, 59, U"min"));
  // The hour's sign after hours and minutes ("17:00 h", "18.30h", "12:00
  // horas") stays after them, with the separator as written.
  {
    std::size_t last_digit = shape.size();
    while (last_digit > 0 && !core::is_digit(shape[last_digit - 1])) --last_digit;
    const std::u32string_view tail = shape.substr(last_digit);
    const Text sign = core::strip(tail);
    if (last_digit >= 4 && (sign == U"h" || sign == U"H" || sign == U"horas" || sign == U"Horas") &&
        (shape[last_digit - 3] == U':' || shape[last_digit - 3] == U'.'))
      return two_digits(h) + Text(1, shape[last_digit - 3]) + two_digits(m) + Text(tail);
  }
  // The French "h" for the hours keeps its shape: "9h30" gives "14h07",
  // "18 h 05" "11 h 42", a bare "15h" an hour alone.
  const std::size_t h_at = shape.find(U'h');
  if (h_at != std::u32string_view::npos && h_at > 0 && shape.find(U':') == std::u32string_view::npos &&
      shape.find(U"Uhr") == std::u32string_view::npos) {
    const bool spaced = core::is_space(shape[h_at - 1]);
    const Text blank = spaced ? Text(1, shape[h_at - 1]) : Text();
    Text out = core::to_u32(std::to_string(h)) + blank + U"h";
    if (h_at + 1 < shape.size()) out += blank + two_digits(m);
    return out;
  }
  const Text sep = (shape.find(U'.') != std::u32string_view::npos && is_tr_active()) ? U"." : U":";
  Text out = two_digits(h) + sep + two_digits(m);
  if (shape.find(U"Uhr") != std::u32string_view::npos) out += U" Uhr";
  return out;
}

// ---- streets and places ------------------------------------------------------------------
// Streets and places follow the country whose layout the value is written
// in (written_address.h); a persona's street or place stands in for it only
// when the persona's country writes it the same way.
Text generate_street(std::u32string_view value, session::Session* session, const GenContext* context) {
  if (is_tr_active()) return _generate_street_tr(value, session, context);
  const std::u32string_view shape = shape_of(value);
  const std::string written = street_written_country(shape, country_of(session));
  if (context && session) {
    auto p = _persona_for_position(session, *context);
    if (p && same_street_layout(p->country, written)) {
      return keep_capitals(shape, write_street(written, core::to_u32(p->street), p->house_number));
    }
  }
  std::optional<int> number;
  if (std::any_of(shape.begin(), shape.end(), [](char32_t c) { return core::is_digit(c); })) {
    number = static_cast<int>(_seeded_int(value, 1, 120, U"hnum"));
  }
  return keep_capitals(shape, write_street(written, _seeded_choice(street_pool_of(written), value, U"str"), number));
}

namespace {

// A place written across a line break after its post code (a wrapped
// address) keeps the break in its surrogate, so the text keeps its lines
// and the value stays apart from the same place written on one line.
Text keep_line_break(std::u32string_view shape, Text surrogate) {
  const auto brk = shape.find(U'\n');
  if (brk == std::u32string_view::npos) return surrogate;
  std::size_t from = brk, to = brk + 1;
  while (from > 0 && core::is_space(shape[from - 1])) --from;
  while (to < shape.size() && core::is_space(shape[to]) && shape[to] != U'\n') ++to;
  const auto blank = surrogate.find(U' ');
  if (blank == Text::npos) return surrogate;
  surrogate.replace(blank, 1, shape.substr(from, to - from));
  return surrogate;
}

}  // namespace

Text generate_plz_city(std::u32string_view value, session::Session* session, const GenContext* context) {
  if (is_tr_active()) return _generate_plz_city_tr(value, session, context);
  if (shape_of(value).find(U'\n') != std::u32string_view::npos) {
    Text one_line(value);  // the suffix after a NUL (a retry) kept
    for (std::size_t i = 0; i < shape_of(value).size(); ++i)
      if (one_line[i] == U'\n') one_line[i] = U' ';
    return keep_line_break(shape_of(value), generate_plz_city(one_line, session, context));
  }
  const std::u32string_view shape = shape_of(value);
  const std::string written = place_written_country(shape, country_of(session));
  // The Dublin district is drawn only for a place written the Irish way,
  // the one layout that shows it (a draw changes nothing else).
  const int district = written == "IE" ? static_cast<int>(_seeded_int(value, 1, 24, U"dubd")) : 0;
  if (context && session) {
    auto p = _persona_for_position(session, *context);
    if (p && p->country == written) {
      return keep_capitals(shape, write_place(written, core::to_u32(p->plz), core::to_u32(p->city), shape, district));
    }
  }
  const auto& row = _seeded_choice(city_pool_of(written), value, U"city");
  return keep_capitals(shape, write_place(written, row.first, row.second, shape, district));
}

// ---- amounts -------------------------------------------------------------------------------
namespace {

bool is_letter_label(std::u32string_view label) {
  return std::all_of(label.begin(), label.end(), [](char32_t c) { return core::is_alpha(c); });
}

// Whole-word occurrence (no word character right before or after).
bool has_word(std::u32string_view text, std::u32string_view word, bool ignore_case) {
  const Text t = ignore_case ? core::casefold(text) : Text(text);
  const Text w = ignore_case ? core::casefold(word) : Text(word);
  for (std::size_t p = t.find(w); p != Text::npos; p = t.find(w, p + 1)) {
    const bool before = p > 0 && core::is_word_char(t[p - 1]);
    const bool after = p + w.size() < t.size() && core::is_word_char(t[p + w.size()]);
    if (!before && !after) return true;
  }
  return false;
}

Text currency_of(std::u32string_view shape) {
  const Text folded = core::casefold(shape);
  for (std::u32string_view c : {U"€", U"$", U"£", U"Euro", U"EUR", U"USD", U"CHF"}) {
    if (folded.find(core::casefold(c)) != Text::npos) return Text(c);
  }
  static const std::vector<std::pair<Text, bool>> labels = {
      {U"GBP", true}, {U"Pfund", true}, {U"¥", false}, {U"Yen", true}, {U"JPY", true}, {U"₺", false},
      {U"TL", true},  {U"TRY", false},  {U"PLN", false}, {U"CZK", false}, {U"SEK", false}, {U"NOK", false},
      {U"DKK", false}, {U"HUF", false}, {U"zł", true},  {U"Kč", true}};
  for (const auto& [label, ci] : labels) {
    if (is_letter_label(label)) {
      if (has_word(shape, label, ci)) return label;
    } else if (shape.find(label) != std::u32string_view::npos) {
      return label;
    }
  }
  static const auto fr = core::Regex::compile(std::u32string_view(U"\\s*Fr\\. ?\\d"));
  if (fr->match(shape)) return U"Fr.";
  return Text();
}

// A surrogate for one number of an amount, written like it. The whole part
// is drawn between half and one and a half times the real one, within the
// same number of digits; below 10 it follows the pool rule (10..30) unless
// it has cents, which keep it small. Decimals written as zeros stay zeros;
// others are drawn. `salt` and `cents_salt` are the draws' salt words.
std::optional<Text> number_like(std::u32string_view value, const WrittenNumber& num, std::u32string_view salt,
                                std::u32string_view cents_salt) {
  if (num.whole.size() > 15 || num.fraction.size() > 9) return std::nullopt;
  const std::int64_t real = std::stoll(core::to_utf8(num.whole));
  const bool zero_fraction = std::all_of(num.fraction.begin(), num.fraction.end(), [](char32_t c) { return c == U'0'; });
  std::int64_t low = 0, high = 0;
  if (real >= 10) {
    std::int64_t floor_digits = 1;
    for (std::size_t i = 1; i < num.whole.size(); ++i) floor_digits *= 10;
    low = std::max({std::int64_t{10}, real / 2, floor_digits});
    high = std::min(3 * std::max<std::int64_t>(10, real / 2), floor_digits * 10 - 1);
  } else if (zero_fraction) {
    low = 10;
    high = 30;
  } else {
    // Small amounts with cents stay small: 0,99 stays below one, 4,50 below ten.
    low = real == 0 ? 0 : 1;
    high = real == 0 ? 0 : 9;
  }
  const Text whole = core::to_u32(std::to_string(_seeded_int(value, low, std::max(low, high), salt)));
  Text fraction = num.fraction;
  if (!zero_fraction) {
    std::int64_t top = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) top *= 10;
    const std::string drawn = std::to_string(_seeded_int(value, 1, top - 1, cents_salt));
    fraction = core::to_u32(std::string(fraction.size() - drawn.size(), '0') + drawn);
  }
  return write_like(num, whole, fraction);
}

// The surrogate of an amount written with digits: only the digits change,
// everything around them (currency, sign, blanks) stays as written, and each
// number keeps its writer's separators and number of decimals, whatever the
// case's country ("$3,412.50" stays "$d,ddd.dd" in a German case). Every
// number of the value changes, so the upper end of a range ("1.000–2.000 €")
// is no real value left standing.
std::optional<Text> _amount_as_written(std::u32string_view value, std::u32string_view shape) {
  Text out;
  std::size_t done = 0;
  for (std::int64_t i = 0;; ++i) {
    auto num = read_written_number(shape.substr(done));
    if (!num) break;
    const Text salt = i == 0 ? Text(U"amt") : salt_word(U"amt", U"n", i);
    const Text cents_salt = i == 0 ? Text(U"amtc") : salt_word(U"amtc", U"n", i);
    const auto text = number_like(value, *num, salt, cents_salt);
    if (!text) return std::nullopt;
    out += shape.substr(done, num->start);
    out += *text;
    done += num->end;
  }
  if (done == 0) return std::nullopt;
  out += shape.substr(done);
  return out;
}

}  // namespace

Text generate_amount(std::u32string_view value) {
  const std::u32string_view shape = shape_of(value);
  const auto& fmt = countries::formats_for(lexicon::active_country());
  if (is_tr_active())
    if (auto tr = _generate_amount_tr(value)) return *tr;
  if (auto written = _amount_as_written(value, shape)) return *written;
  // No number written with digits (an amount in words, an unreadable one):
  // a pool amount in the country's notation with the value's currency.
  const double real = fmt.parse_amount(core::to_utf8(shape)).value_or(100.0);
  const std::int64_t magnitude = std::max<std::int64_t>(10, static_cast<std::int64_t>(real * 0.5));
  const std::int64_t fake = _seeded_int(value, magnitude, 3 * magnitude, U"amt");
  const Text text = core::to_u32(fmt.format_amount(fake));
  const Text currency = currency_of(shape);
  if (currency.empty()) return text;
  if (core::startswith(core::strip(shape), currency)) return currency + U" " + text;
  return core::strip(text + U" " + currency);
}

Text generate_project(std::u32string_view value) { return _seeded_choice(PROJECT_NAMES(), value, U"proj"); }

// ---- shape-keeping and invented words ------------------------------------------------------
namespace {

// mirror_salt::digest(message, tail) for many tails after one message, the
// message hashed once under the key in force when the object is made:
// drawing one value per character of a long word stays linear in its
// length. A text that is no valid Unicode goes the plain way.
class MessageDigest {
 public:
  explicit MessageDigest(std::u32string_view message) : message_(message) {
    if (valid(message)) prefixed_.emplace(mirror_salt::current(), core::to_utf8(message));
  }
  core::Bytes digest(std::u32string_view tail) const {
    if (!prefixed_ || !valid(tail)) return mirror_salt::digest(message_, tail);
    return prefixed_->digest(core::to_utf8(tail));
  }

 private:
  static bool valid(std::u32string_view s) {
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); });
  }
  std::u32string message_;
  std::optional<core::HmacSha256Prefixed> prefixed_;
};

// _seeded_int of the digest's message.
std::int64_t seeded_int(const MessageDigest& seeded, std::int64_t low, std::int64_t high,
                        std::u32string_view salt) {
  if (high < low) std::swap(low, high);
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<std::int64_t>(be32(seeded.digest(salt)) % span);
}

int decimal_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  int k = 0;  // position within its run of ten decimal digits
  while (k < 9 && c > 0 && core::is_decimal(c - 1)) {
    --c;
    ++k;
  }
  return k;
}

}  // namespace

Text generate_format_preserving(std::u32string_view value, std::u32string_view salt) {
  const Text shape(shape_of(value));
  const bool any = std::any_of(shape.begin(), shape.end(), [](char32_t c) { return core::is_alnum(c); });
  if (!any) {
    Text rev(shape.rbegin(), shape.rend());
    if (rev == shape) rev += U"'";
    return rev;
  }
  Text out;
  out.reserve(shape.size());
  // One draw per character, each from the value and a salt of its own: the
  // value is hashed once, so a long value costs linear time.
  const MessageDigest seeded(value);
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char32_t c = shape[i];
    const auto idx = static_cast<std::int64_t>(i);
    if (core::is_decimal(c)) {
      const auto off = seeded_int(seeded, 1, 9, salt_word(salt, U"fd", idx));
      out += static_cast<char32_t>(U'0' + (decimal_value(c) + off) % 10);
    } else if (core::is_alpha(c)) {
      const auto off = seeded_int(seeded, 1, 25, salt_word(salt, U"fl", idx));
      const Text up = core::upper(std::u32string_view(&c, 1));
      // A letter whose capital is several letters (ß -> SS) counts from its
      // first one.
      const std::int64_t p = static_cast<std::int64_t>(up.empty() ? c : up[0]) - static_cast<std::int64_t>(U'A');
      const auto pos = static_cast<char32_t>(((p + off) % 26 + 26) % 26);
      out += core::is_upper_char(c) ? static_cast<char32_t>(U'A' + pos) : static_cast<char32_t>(U'a' + pos);
    } else {
      out += c;
    }
  }
  return out;
}

Text generate_pseudo_word(std::u32string_view value, std::u32string_view salt) {
  static const Text vowels = U"aeiou";
  static const Text consonants = U"bcdfgklmnprstv";
  const Text trimmed = core::strip(shape_of(value));
  const auto n = static_cast<std::int64_t>(trimmed.empty() ? 1 : trimmed.size());
  const auto length = std::max<std::int64_t>(4, n + _seeded_int(value, -2, 2, salt_word(salt, U"pwlen")));
  bool vowel = _seeded_int(value, 0, 1, salt_word(salt, U"pwstart")) == 1;
  const MessageDigest seeded(value);
  Text out;
  for (std::int64_t i = 0; i < length; ++i) {
    const Text& pool = vowel ? vowels : consonants;
    out += pool[static_cast<std::size_t>(
        seeded_int(seeded, 0, static_cast<std::int64_t>(pool.size()) - 1, salt_word(salt, U"pwc", i)))];
    vowel = !vowel;
  }
  if (!trimmed.empty() && core::is_upper_char(trimmed[0])) out[0] = core::upper(out.substr(0, 1))[0];
  return out;
}

namespace {

bool is_sep(char32_t c) { return c == U' ' || c == U'-'; }

Text pseudo_phrase_once(std::u32string_view shape, std::u32string_view salt) {
  Text out;
  std::int64_t k = 0;
  std::size_t i = 0;
  while (i <= shape.size()) {
    std::size_t j = i;
    while (j < shape.size() && !is_sep(shape[j])) ++j;
    const std::u32string_view word = shape.substr(i, j - i);
    if (!word.empty()) out += generate_pseudo_word(word, salt_word(salt, U"w", k));
    ++k;
    std::size_t r = j;
    while (r < shape.size() && is_sep(shape[r])) ++r;
    out += shape.substr(j, r - j);
    if (r >= shape.size()) break;
    i = r;
  }
  return out;
}

}  // namespace

Text generate_pseudo_phrase(std::u32string_view value, std::u32string_view salt) {
  const std::u32string_view shape = shape_of(value);
  const Text folded = core::casefold(shape);
  Text s(salt);
  // Bounded: a phrase that still equals the value after many new salts gets
  // one letter changed instead of looping on.
  constexpr int MAX_TRIES = 50;
  Text out;
  for (int attempt = 0; attempt < MAX_TRIES; ++attempt) {
    out = pseudo_phrase_once(shape, s);
    if (core::casefold(out) != folded) return out;
    s = salt_word(s, U"retry");
  }
  for (auto& c : out) {
    if (core::is_alpha(c)) {
      c = core::is_upper_char(c) ? (c == U'Z' ? U'B' : U'Z') : (c == U'z' ? U'b' : U'z');
      break;
    }
  }
  return out;
}

Text format_preserving_or_pseudo_word(std::u32string_view value, std::u32string_view salt) {
  if (session::looks_like_word_marking(shape_of(value))) return generate_pseudo_phrase(value, salt);
  return generate_format_preserving(value, salt);
}

}  // namespace kestravane::engine
