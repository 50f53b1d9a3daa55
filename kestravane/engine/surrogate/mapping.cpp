#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/engine/surrogate/street_forms.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <boost/container/small_vector.hpp>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/review/context_boost.h"
#include "kestravane/engine/review/dpo_flags.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/noise_engine.h"
#include "kestravane/engine/surrogate/organizations.h"
#include "kestravane/engine/rules/leak_folds.h"
#include "kestravane/engine/rules/leak_rule.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/engine/surrogate/tr_surrogates.h"
#include "kestravane/engine/surrogate/real_value_folds.h"
#include "kestravane/engine/surrogate/surrogate_key_folds.h"
#include "kestravane/engine/surrogate/token_mode.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/session/mode.h"
#include "kestravane/session/text_hash.h"
#include "kestravane/session/change_record.h"

namespace kestravane::engine {

using session::Mode;

namespace {

bool is_org(std::string_view category) { return category == "UFB" || category == "AGEB" || category == "FIRMA"; }

bool tr_active() { return lexicon::active_country() == "TR"; }

Text with_suffix(std::u32string_view value, std::u32string_view word, std::optional<int> n = std::nullopt) {
  Text t(value);
  t += U'\0';
  t += word;
  if (n) t += core::to_u32(std::to_string(*n));
  return t;
}

// Name without leading titles and (TR) trailing honorifics.
Text name_core(std::u32string_view text) {
  Text c = persons::strip_titles(text).core;
  if (tr_active()) c = persons::strip_post_titles(c).core;
  return c;
}

// Word tables searched by views of a candidate's words.
using WordSet = std::unordered_set<Text, session::TextHash, std::equal_to<>>;

const WordSet& NAME_PARTICLES() {
  static const WordSet s = {U"von", U"van", U"vom", U"de", U"del", U"dela", U"della", U"delle", U"di",
                            U"da",  U"dos", U"du",  U"ter", U"ten", U"te",   U"la",    U"le",    U"el",
                            U"al",  U"bin", U"ibn", U"ap",  U"der", U"den",  U"dem",   U"und",   U"zu"};
  return s;
}

const WordSet& NAME_SUFFIXES() {
  static const WordSet s = {U"Esq.", U"III", U"II", U"IV", U"Jr.", U"Sr.", U"Esq", U"Jr", U"Sr"};
  return s;
}

bool is_name_evidence(std::u32string_view word) {
  if (word.size() < 3) return false;
  if (persons::is_title_token(word)) return false;
  if (persons::is_tr_honorific_token(word)) return false;
  // Lower case never shortens a word: one longer than every particle is none.
  static const std::size_t longest_particle =
      std::max_element(NAME_PARTICLES().begin(), NAME_PARTICLES().end(),
                       [](const Text& a, const Text& b) { return a.size() < b.size(); })
          ->size();
  if (word.size() <= longest_particle && NAME_PARTICLES().count(core::lower(word))) return false;
  if (word.back() == U',') word.remove_suffix(1);
  return NAME_SUFFIXES().count(word) == 0;
}

// core::is_word_char, answered inline for ASCII: the whole-word test reads
// every character of the call's input once.
bool word_char(char32_t c) {
  if (c < 0x80) return ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
  return core::is_word_char(c);
}

// The case folding of the characters below U+0250 (ASCII and the Latin
// blocks, the letters of most texts), each with whether its folding is a
// word character; 0 where the folding is not one character (or for U+0000).
// core::casefold maps character by character without regard to the
// neighbours, so a text can be folded one character at a time from this
// table, taking core::casefold of a single character for any other one.
// (core::casefold takes the slow way for the rest of a text from its first
// character outside its own table, such as a typographic quote early in a
// letter.)
constexpr char32_t kFoldTable = 0x250;
struct FoldEntry {
  char32_t folded;
  bool word;
};
const std::array<FoldEntry, kFoldTable>& fold_table() {
  static const std::array<FoldEntry, kFoldTable> table = [] {
    std::array<FoldEntry, kFoldTable> t{};
    for (char32_t c = 1; c < kFoldTable; ++c) {
      const Text f = core::casefold(std::u32string_view(&c, 1));
      if (f.size() == 1 && f[0] != 0) t[c] = FoldEntry{f[0], word_char(f[0])};
    }
    return t;
  }();
  return table;
}

// The text without leading and trailing white space (as core::strip), as a
// view into it.
std::u32string_view strip_view(std::u32string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && core::is_space(text[a])) ++a;
  while (b > a && core::is_space(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// Whole-word occurrence in an already folded text.
bool has_whole_word(const Text& folded_text, const Text& folded_word) {
  if (folded_word.empty()) return false;
  for (std::size_t p = folded_text.find(folded_word); p != Text::npos; p = folded_text.find(folded_word, p + 1)) {
    const bool before = p > 0 && core::is_word_char(folded_text[p - 1]);
    const std::size_t e = p + folded_word.size();
    const bool after = e < folded_text.size() && core::is_word_char(folded_text[e]);
    if (!before && !after) return true;
  }
  return false;
}

// The core, the core with a genitive last word made plain, and every
// leading run of two or more words (short of the whole), also with its last
// word made plain.
std::vector<Text> candidate_cores(std::u32string_view core_text) {
  const auto words = core::split(core_text);
  std::vector<Text> out;
  if (words.empty()) return out;
  auto add_run = [&](std::size_t len) {
    Text joined = words[0];
    for (std::size_t i = 1; i < len; ++i) {
      joined += U' ';
      joined += words[i];
    }
    const Text& last = words[len - 1];
    auto base = persons::genitive_base(last);
    out.push_back(joined);
    if (base) {
      joined.resize(joined.size() - last.size());
      joined += *base;
      out.push_back(std::move(joined));
    }
  };
  add_run(words.size());
  for (std::size_t len = 2; len < words.size(); ++len) add_run(len);
  return out;
}

// Folded candidates of at least MIN_LEN characters that are not
// case-ambiguous.
std::vector<Text> folded_targets(std::u32string_view core_text) {
  std::vector<Text> out;
  for (const auto& c : candidate_cores(core_text)) {
    if (c.size() >= lexicon::MIN_LEN && !lexicon::is_case_ambiguous(c)) out.push_back(lexicon::norm(c));
  }
  return out;
}

// The words of a text (split at white space, as core::split), as views
// into it: most texts here have a few.
using Words = boost::container::small_vector<std::u32string_view, 8>;
Words words_of(std::u32string_view text) {
  Words out;
  core::for_each_word(text, [&](std::size_t start, std::size_t end) { out.push_back(text.substr(start, end - start)); });
  return out;
}

// Can the index offer a surrogate for some folded target of a core with
// these words? Every target begins with the fold of the first word (a
// one-word core's genitive base begins its own target), since a name fold
// works within words; and a target offers surrogates only when the index
// holds its first word. So when it holds none of these, none is offered.
// `first_fold`, when given, is the fold of the first word.
bool may_offer(const SurrogateKeyFolds& keys, const Words& words, const Text* first_fold) {
  if (words.empty()) return true;
  if (keys.word_hits(first_fold ? *first_fold : lexicon::norm(words.front())) > 0) return true;
  if (words.size() > 1) return false;
  const auto base = persons::genitive_base(words.front());
  return base && keys.word_hits(lexicon::norm(*base)) > 0;
}

// Might the index offer a surrogate for a value below U+0300 whose name
// fold is `value_fold`? Every surrogate it offers (see folded_match_key)
// holds a word folding as a word of the value's core, or as such a word
// without its last "s" (a genitive). The core's words are words of the
// value, and such a value folds word by word (NFC leaves it as it is, case
// folding maps character by character, and white space stays white space):
// its fold's words are its words' folds. So when the index holds none of
// them, with or without a last "s", nothing is offered.
bool may_offer_any(const SurrogateKeyFolds& keys, std::u32string_view value_fold) {
  bool any = false;
  core::for_each_word(value_fold, [&](std::size_t start, std::size_t end) {
    if (any) return;
    const std::u32string_view w = value_fold.substr(start, end - start);
    any = keys.word_hits(w) > 0 || (w.size() > 1 && w.back() == U's' && keys.word_hits(w.substr(0, w.size() - 1)) > 0);
  });
  return any;
}

Text category_u32(std::string_view category) { return core::to_u32(category); }

// The keys, without repeats, in the order of the map they come from.
std::vector<Text> in_map_order(const session::IndexedMap<Text, Text>& map, std::vector<Text> keys) {
  std::vector<std::pair<std::ptrdiff_t, Text>> placed;
  placed.reserve(keys.size());
  for (auto& k : keys) {
    auto it = map.find(k);
    if (it != map.end()) placed.emplace_back(it - map.begin(), std::move(k));
  }
  std::sort(placed.begin(), placed.end());
  placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
  std::vector<Text> out;
  out.reserve(placed.size());
  for (auto& p : placed) out.push_back(std::move(p.second));
  return out;
}

}  // namespace

bool _is_learned_name(std::u32string_view value) { return lexicon::learned_name(value); }

class Mapping::ValueTitles {
 public:
  explicit ValueTitles(std::u32string_view value) : value_(value) {}
  const persons::TitleSplit& get() {
    if (!split_) split_ = persons::strip_titles(value_);
    return *split_;
  }

 private:
  std::u32string_view value_;
  std::optional<persons::TitleSplit> split_;
};

Mapping::Mapping(session::Session& session, std::u32string_view input, bool context_boost_enabled,
                 bool supersede_enabled, SurrogateGenerator generator)
    : session_(session),
      input_(core::nfc(input)),
      boost_enabled_(context_boost_enabled),
      supersede_enabled_(supersede_enabled),
      generator_(std::move(generator)),
      counter_(input_) {}

const GenContext& Mapping::gen_context(std::int64_t position, bool female_hint, bool single_word) {
  if (!gen_ctx_ready_) {
    gen_ctx_.full_text = input_;
    full_text_starts_ = std::make_unique<TextStarts>(gen_ctx_.full_text);
    gen_ctx_.full_text_starts = full_text_starts_.get();
    gen_ctx_ready_ = true;
  }
  gen_ctx_.position = position;
  gen_ctx_.female_hint = female_hint;
  gen_ctx_.single_word = single_word;
  return gen_ctx_;
}

namespace {
// The categories whose surrogate follows the persona bound at the value's
// position, and which the call may generate a second time at its end.
bool persona_bound_kind(std::string_view category) {
  return category == "MAIL" || category == "TEL" || category == "ORT" || category == "ORT_STREET" ||
         category == "GEBDAT";
}
}  // namespace

Mapping::PersonaStamp Mapping::persona_stamp() const {
  return {session_.persona_map.size(), session_.persona_counter, session_.persona_space_version};
}

Text Mapping::generate_with(std::string_view category, std::u32string_view value, session::Session* session,
                            const GenContext* context) {
  if (generator_) return generator_(category, value, session, context);
  Text out = generate(category, value, session, context);
  // A first draw for a person-bound value under the session and the call's
  // own context is kept with what it read, for generated_before.
  if (session == &session_ && context == &gen_ctx_ && persona_bound_kind(category)) {
    auto& seen = generated_[Text(value)];
    const auto same = std::find_if(seen.begin(), seen.end(), [&](const Generated& g) {
      return g.category == category && g.position == context->position;
    });
    Generated g{std::string(category), context->position, out, persona_stamp()};
    if (same == seen.end()) seen.push_back(std::move(g));
    else *same = std::move(g);
  }
  return out;
}

std::optional<Text> Mapping::generated_before(std::string_view category, std::u32string_view value,
                                              std::int64_t position) const {
  if (generator_ || !persona_bound_kind(category)) return std::nullopt;
  auto it = generated_.find(Text(value));
  if (it == generated_.end()) return std::nullopt;
  for (const Generated& g : it->second)
    if (g.category == category && g.position == position && g.stamp == persona_stamp()) return g.surrogate;
  return std::nullopt;
}

void Mapping::index_input_words() const {
  // The input is folded and its runs found in one pass: each folded
  // character either extends the current run (and its hash, which grows
  // one character at a time as session::TextHash's) or ends it.
  const auto& table = fold_table();
  const std::u32string_view in(input_);
  folded_input_.resize(in.size());
  char32_t* out = folded_input_.data();
  std::vector<WordRun>& runs = word_runs_;
  runs.clear();
  runs.reserve(in.size() / 4 + 1);
  std::size_t n = 0;
  std::size_t run_start = 0;
  bool in_run = false;
  std::uint64_t h = 0;
  auto put = [&](char32_t g, bool word) {
    if (word) {
      if (!in_run) {
        in_run = true;
        run_start = n;
        h = 0;
      }
      h = session::TextHash::step(h, g);
    } else if (in_run) {
      in_run = false;
      runs.push_back({session::TextHash::finish(h), run_start, n - run_start});
    }
    out[n++] = g;
  };
  std::size_t i = 0;
  while (i < in.size()) {
    // The characters the table folds, one after another.
    for (; i < in.size() && in[i] < kFoldTable && table[in[i]].folded; ++i) put(table[in[i]].folded, table[in[i]].word);
    if (i == in.size()) break;
    const Text f = core::casefold(in.substr(i, 1));
    // Room for this character's folding and one character for each after it.
    if (n + f.size() + (in.size() - i - 1) > folded_input_.size()) {
      folded_input_.resize(n + f.size() + (in.size() - i - 1));
      out = folded_input_.data();
    }
    for (const char32_t g : f) put(g, word_char(g));
    ++i;
  }
  if (in_run) runs.push_back({session::TextHash::finish(h), run_start, n - run_start});
  folded_input_.resize(n);
  // The runs' numbers (plus one) in a table of open addressing with linear
  // probing, at most half full; an empty slot holds 0.
  std::size_t slots = 16;
  while (slots < 2 * runs.size()) slots *= 2;
  run_slots_.assign(slots, 0);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    std::size_t at = runs[r].hash & (slots - 1);
    while (run_slots_[at] != 0) at = (at + 1) & (slots - 1);
    run_slots_[at] = static_cast<std::uint32_t>(r + 1);
  }
  input_words_ready_ = true;
}

// An occurrence of a word that starts with a word character, with no word
// character before it, begins a maximal run of word characters; when the
// word's own leading run ends inside the word (at a non-word character),
// that run of the text must equal the word's leading run exactly. So the
// runs of the folded input, indexed once, give every possible start, and
// each start needs only the rest of the word and the end test. Words that
// start with a non-word character take the plain search.
bool Mapping::occurs_as_word(std::u32string_view folded_word) const {
  if (folded_word.empty()) return false;
  if (!input_words_ready_) index_input_words();
  if (!word_char(folded_word.front())) return has_whole_word(folded_input_, Text(folded_word));
  const std::u32string_view text(folded_input_);
  std::size_t lead = 1;
  while (lead < folded_word.size() && word_char(folded_word[lead])) ++lead;
  const std::u32string_view lead_run = folded_word.substr(0, lead);
  const std::size_t h = session::TextHash{}(lead_run);
  const std::size_t mask = run_slots_.size() - 1;
  for (std::size_t at = h & mask; run_slots_[at] != 0; at = (at + 1) & mask) {
    const WordRun& run = word_runs_[run_slots_[at] - 1];
    if (run.hash != h || run.length != lead || text.substr(run.start, lead) != lead_run) continue;
    if (lead == folded_word.size()) return true;
    const std::size_t p = run.start;
    const std::size_t e = p + folded_word.size();
    if (e > text.size() || text.substr(p + lead, folded_word.size() - lead) != folded_word.substr(lead)) continue;
    if (e == text.size() || !word_char(text[e])) return true;
  }
  return false;
}

const Mapping::KeyFolds& Mapping::key_folds(const Text& key) const {
  // The title words (and so the folds) follow the active country; a call
  // runs under one country, but a change empties the memo all the same.
  const std::string country = lexicon::active_country();
  if (country != key_folds_country_) {
    key_folds_.clear();
    key_folds_country_ = country;
  }
  auto it = key_folds_.find(key);
  if (it != key_folds_.end()) return it->second;
  KeyFolds kf;
  kf.norm = lexicon::norm(key);
  const Text kc = persons::strip_titles(key).core;
  if (kc.size() >= lexicon::MIN_LEN) {
    kf.core_targets = folded_targets(kc);
    if (kf.core_targets.empty() && !lexicon::is_case_ambiguous(kc)) kf.core_targets.push_back(lexicon::norm(kc));
  }
  const auto words = core::split(kc);
  if (!words.empty()) {
    const Text& first = words.front();
    if (first.size() >= lexicon::MIN_LEN && !lexicon::is_case_ambiguous(first)) kf.first_word = lexicon::norm(first);
  }
  return key_folds_.emplace(key, std::move(kf)).first->second;
}

// A mail address made of a name ("frank.mayer@...") must hold no word of a
// person of the case in any letter case ("Dr. Hubertus Frank"): whoever
// reads the sent text would find that person's name in it, though the
// tripwire leaves an ordinary word in small letters alone.
bool Mapping::mail_holds_person_word(std::u32string_view folded_mail) const {
  const std::u32string_view local = folded_mail.substr(0, folded_mail.find(U'@'));
  std::vector<std::u32string_view> words;
  core::for_each_letter_run(local, [&](std::size_t a, std::size_t b) { words.push_back(local.substr(a, b - a)); });
  if (words.empty()) return false;
  for (const auto& [real, cat] : session_.real_categories) {
    if (cat != "P") continue;
    const Text fold = core::casefold(real);
    const bool holds = !core::for_each_letter_run(fold, [&](std::size_t a, std::size_t b) {
      if (b - a < 3) return true;
      const std::u32string_view w = std::u32string_view(fold).substr(a, b - a);
      return std::find(words.begin(), words.end(), w) == words.end();
    });
    if (holds) return true;
  }
  return false;
}

bool Mapping::_collides_with_known_real(std::u32string_view candidate, std::string_view category,
                                        std::u32string_view own_real) const {
  const Text c = core::casefold(candidate);
  if (c.empty()) return false;
  const std::u32string_view stripped = strip_view(own_real);
  const Text own = core::casefold(stripped);
  // A value with nothing to strip folds as its stripped form.
  if (stripped.size() == own_real.size() ? c == own : c == core::casefold(own_real)) return false;
  // A surrogate that holds the very value it stands for ("Galway" for
  // Galway with a post code in front) would send that value out.
  if (own.size() >= 4 && c.find(own) != Text::npos) return true;
  const RealValueFolds& reals = session_.real_to_fake.index<RealValueFolds>();
  if (reals.holds_real(c) || reals.inside_real(c)) return true;
  if (occurs_as_word(c)) return true;
  // What the leak tripwire would find in the surrogate it must never find
  // there: a real value or a confirmed name part by the tripwire's own rule
  // (a name part also with a genitive "s": "Peters" holds "Peter"). Where
  // the tripwire folds the candidate and every real value as case folding
  // does (most cases), the real values it could find are those holds_real
  // looks for, and none was found: only the name parts are left to ask.
  if (reals.leak_folds_are_casefolds() && leak_fold_is_casefold(candidate, c)) {
    if (trips_on_name_part(c, session_)) return true;
  } else if (trips_on(candidate, c, session_)) {
    return true;
  }
  if (category == "MAIL" && mail_holds_person_word(c)) return true;
  if (category == "ORT_STREET") {
    // A fake street on the street of a real address, its own or another
    // ("Uhlandstraße 71" while "Uhlandstraße 54" is real), would send that
    // street's name out. So would a street of the text that is found after
    // this one ("Lindenallee 14" first, "Bahnhofstraße 23" later in the
    // letter): it is no real value yet when this surrogate is drawn, and
    // the next call, which knows it, would take the surrogate back and
    // give the value another one.
    if (const auto bare = street_without_number(candidate)) {
      const Text fold = core::casefold(bare->first);
      auto same_street = [&](std::u32string_view real) {
        const auto real_bare = street_without_number(real);
        return core::casefold(real_bare ? std::u32string_view(real_bare->first) : real) == fold;
      };
      if (same_street(own_real) || occurs_as_word(fold)) return true;
      for (const auto& [real, cat] : session_.real_categories)
        if (cat == "ORT_STREET" && same_street(real)) return true;
    }
    return false;
  }
  if (category == "ORT") {
    // A fake place that is also an ordinary word ("45127 Essen", "06108
    // Halle") cannot stand for a city written bare elsewhere in the text:
    // the restore never gives such a word back on its own (the answer's
    // "Essen" may be the meal), so the real city would stay the fake. Noise
    // mode keeps the place of its own value.
    for (const std::u32string_view word : words_of(candidate)) {
      if (!is_place_homograph(core::lower(word))) continue;
      bool own_word = false;
      for (const std::u32string_view w : words_of(own_real)) own_word |= core::lower(w) == core::lower(word);
      if (!own_word) return true;
    }
    // A fake place whose place name is a place of this text or of the case
    // ("40213 Düsseldorf" while Düsseldorf is a real value) would send that
    // name out. Noise mode moves the post code and keeps the place itself.
    // Words of the own value are skipped then, so the own value never
    // counts among the real values holding a word.
    const bool keeps_place = mode() == Mode::noise;
    std::vector<Text> own_words;
    if (keeps_place)
      for (const std::u32string_view w : words_of(own_real)) own_words.push_back(core::casefold(w));
    for (const std::u32string_view word : words_of(candidate)) {
      if (word.size() < 4 || !core::isalpha(word)) continue;
      const Text fw = core::casefold(word);
      if (keeps_place && std::find(own_words.begin(), own_words.end(), fw) != own_words.end()) continue;
      if (occurs_as_word(fw)) return true;
      if (reals.word_count(fw) > 0) return true;
    }
    return false;
  }
  if (category != "P") return false;
  // The own value's words, when it is a real value of the case: it does not
  // count against its own surrogate.
  Words own_spelt;
  if (session_.real_to_fake.contains(Text(own_real))) own_spelt = words_of(own_real);
  for (const std::u32string_view word : words_of(candidate)) {
    if (!is_name_evidence(word)) continue;
    const Text fw = core::casefold(word);
    if (occurs_as_word(fw)) return true;
    const auto* spellings = reals.spellings(fw);
    if (!spellings) continue;
    for (const auto& [spelt, holders] : *spellings) {
      const bool own = std::find(own_spelt.begin(), own_spelt.end(), spelt) != own_spelt.end();
      if (holders > (own ? 1u : 0u) && is_name_evidence(spelt)) return true;
    }
  }
  return false;
}

std::optional<Text> Mapping::_folded_match_key(const session::IndexedMap<Text, Text>& mapping,
                                               std::u32string_view value, std::string_view category) const {
  ValueTitles titles(value);
  return folded_match_key(mapping, value, category, titles);
}

std::optional<Text> Mapping::folded_match_key(const session::IndexedMap<Text, Text>& mapping, std::u32string_view value,
                                              std::string_view category, ValueTitles& titles) const {
  if (mapping.empty()) return std::nullopt;
  const Text v(value);
  if (mapping.count(v)) return v;
  if (lexicon::is_case_ambiguous(value)) return std::nullopt;
  const SurrogateKeyFolds& keys = mapping.index<SurrogateKeyFolds>();
  const Text nv = lexicon::norm(value);
  if (auto key = keys.first_with_norm(nv)) return key;
  // A date is one value only as the same date: "31 October 2025" is not
  // taken for the surrogate "31 October 2023" because words agree, which
  // would remint that surrogate outside the case's date shift.
  if (std::any_of(value.begin(), value.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }) && parse_date(value))
    return std::nullopt;
  // Most values share no word with a surrogate; their title split, which
  // the look-ups below start from, is then not made here.
  if (std::all_of(value.begin(), value.end(), [](char32_t c) { return c < 0x300; }) && !may_offer_any(keys, nv))
    return std::nullopt;
  const Text& core_v = titles.get().core;
  const Words core_words = words_of(core_v);
  // A value without titles is its own core, and not case-ambiguous (asked
  // above); a core of one word that is the whole value folds as the value.
  const bool core_is_value = core_v == value;
  const bool one_word = core_is_value && core_words.size() == 1 && core_words.front().size() == value.size();
  const Text* first_fold = one_word ? &nv : nullptr;
  if (core_v.size() >= lexicon::MIN_LEN && (core_is_value || !lexicon::is_case_ambiguous(core_v)) &&
      may_offer(keys, core_words, first_fold)) {
    auto targets = folded_targets(core_v);
    if (targets.empty()) targets.push_back(lexicon::norm(core_v));
    // Every surrogate with a core target equal to one of the value's holds
    // that target's first and last word among its own (see the index);
    // the rarer of the two gives the surrogates to compare.
    std::vector<Text> offered;
    for (const Text& t : targets) {
      const std::size_t first_blank = t.find(U' ');
      const Text first = t.substr(0, first_blank);
      const Text last = first_blank == Text::npos ? first : t.substr(t.rfind(U' ') + 1);
      const auto more = keys.with_word(keys.word_hits(first) <= keys.word_hits(last) ? first : last);
      offered.insert(offered.end(), more.begin(), more.end());
    }
    for (const Text& key : in_map_order(mapping, std::move(offered))) {
      for (const auto& c : key_folds(key).core_targets) {
        if (std::find(targets.begin(), targets.end(), c) != targets.end()) return key;
      }
    }
  }
  if (category == "P" && core_words.size() == 1 && lexicon::is_known_first_name(core_v) &&
      (core_is_value || !lexicon::is_case_ambiguous(core_v))) {
    const Text nc = core_is_value ? nv : lexicon::norm(core_v);
    for (const Text& key : keys.with_word(nc)) {
      const Text& real = mapping.at(key);
      auto rc = session_.real_categories.find(real);
      if (rc != session_.real_categories.end() && rc->second != "P") continue;
      const auto& first = key_folds(key).first_word;
      if (first && *first == nc) return key;
    }
  }
  return std::nullopt;
}

namespace {
// A surrogate that differs from its real value only in letter case ("Ahmet"
// for "ahmet" in a chat) would send the value out: the leak tripwire and
// the restore fold case.
bool same_but_case(std::u32string_view candidate, std::u32string_view own_real) {
  const std::u32string_view own = strip_view(own_real);
  return !candidate.empty() && !own.empty() && core::casefold(candidate) == core::casefold(own);
}
}  // namespace

// Person values of a case up to which a new person's surrogate is drawn
// strictly (sharing no word with another person's full-name surrogate).
constexpr std::int64_t STRICT_PERSON_CASE_SIZE = 64;

bool Mapping::is_bad(const Text& s, std::string_view category, std::u32string_view own_real, bool strict) const {
  return s == own_real || same_but_case(s, own_real) || session_.fake_to_real.count(s) || (!session_.retired.empty() && session_.retired.count(s)) ||
         _collides_with_known_real(s, category, own_real) || _unrestorable_person(s, category, own_real, strict);
}

bool Mapping::_unrestorable_person(std::u32string_view candidate, std::string_view category,
                                   std::u32string_view own_real, bool strict) const {
  if (category != "P") return false;
  // The Turkish way back leaves a lone everyday-word surname ("Yıldız",
  // "Demir") standing wherever no title or honorific vouches for it, so
  // such a surrogate would come back as the word, not as its real name.
  if (leak_turkish_scope(&session_) && tr_lone_homonym_name(candidate)) return true;
  auto core_words = [](std::u32string_view v) {
    std::vector<Text> words = core::split(persons::strip_post_titles(core::strip(v)).core);
    std::size_t i = 0;
    while (words.size() - i > 1 && persons::is_title_token(words[i])) ++i;
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto& w : words) w = lexicon::norm(lexicon::tr_upper(w));
    return words;
  };
  const std::vector<Text> mine = core_words(candidate);
  if (mine.empty()) return false;
  // A surrogate that repeats a word ("Vincent Vincent": a country's name
  // lists hold some words both as given names and as surnames) leaves the
  // answer restore one word for the given name and the surname, so a
  // surname written alone in the answer cannot be given back.
  for (std::size_t i = 0; i < mine.size(); ++i)
    for (std::size_t j = i + 1; j < mine.size(); ++j)
      if (mine[i] == mine[j]) return true;
  // A surrogate that differs from one of another real value only in letter
  // case ("Akıncı" beside "AKINCI") cannot be told from it by the restore
  // of an answer, which folds case; the same real value in another case
  // may have one ("Ayşe Kaya" and "AYŞE KAYA").
  // Turkish capitals and small letters pair dotted and dotless i apart
  // ("AKINCI" and "Akıncı"), so the candidate is looked up in both as well.
  if (session_.fake_to_real.empty()) return false;
  const SurrogateKeyFolds& keys = session_.fake_to_real.index<SurrogateKeyFolds>();
  const Text own = lexicon::norm(own_real);
  for (const Text& form : {Text(candidate), lexicon::tr_upper(candidate), lexicon::tr_lower(candidate)}) {
    const auto twin = keys.first_with_norm(lexicon::norm(form));
    if (!twin || *twin == candidate) continue;
    const auto it = session_.fake_to_real.find(*twin);
    if (it != session_.fake_to_real.end() && lexicon::norm(it->second) != own &&
        lexicon::norm(lexicon::tr_upper(it->second)) != lexicon::norm(lexicon::tr_upper(own_real)))
      return true;
  }
  // A word of the surrogate that is a word of another person's surrogate
  // ("Akıncı" for one real value beside "Burak Akıncı" for another) makes
  // that word name two persons: the answer restore, which gives a surname
  // or a given name back alone, cannot tell which. Two surrogates of
  // several words ("José Rodríguez" beside "Antonio García Rodríguez",
  // "Olivier Laurent" beside "Laurent Durand") are held apart too while the
  // draw is strict, and may share a word after that, so that a case with
  // more persons than the name lists hold apart still gets names. The same
  // person (a surname that shares a word with the real full name) may share
  // it.
  const std::vector<Text> own_words = core_words(own_real);
  auto shares_a_word = [&](const Text& real) {
    for (const Text& w : core_words(real))
      if (std::find(own_words.begin(), own_words.end(), w) != own_words.end()) return true;
    return false;
  };
  for (const Text& word : core::split(persons::strip_post_titles(core::strip(candidate)).core)) {
    if (word.size() < 3 || persons::is_title_token(word)) continue;
    const Text key = lexicon::norm(lexicon::tr_upper(word));
    for (const Text& form : {lexicon::norm(word), lexicon::norm(lexicon::tr_lower(word)), key}) {
      for (const Text& other : keys.with_word(form)) {
        if (other == candidate) continue;
        const std::vector<Text> theirs = core_words(other);
        if (!strict && mine.size() > 1 && theirs.size() > 1) continue;
        if (std::find(theirs.begin(), theirs.end(), key) == theirs.end()) continue;
        const auto it = session_.fake_to_real.find(other);
        if (it != session_.fake_to_real.end() && !shares_a_word(it->second)) return true;
      }
    }
  }
  return false;
}

std::optional<Text> Mapping::first_usable(Text candidate, std::string_view category, std::u32string_view own_real,
                                          const std::function<Text(int)>& retry) const {
  // Each candidate is judged once: nothing changes between the judgement
  // and the next candidate.
  // The strict draw holds while the case has few persons: in a large case
  // nearly every full name shares a word with one already drawn, and the
  // strict retries would only cost time before the shared word is taken.
  const auto persons = session_.counters.find("P");
  const bool strict = persons == session_.counters.end() || persons->second < STRICT_PERSON_CASE_SIZE;
  bool bad = is_bad(candidate, category, own_real, strict);
  for (int r = 1; r <= MAX_SURROGATE_RETRIES && bad; ++r) {
    candidate = retry(r);
    bad = is_bad(candidate, category, own_real, strict && r <= STRICT_PERSON_RETRIES);
  }
  if (bad) return std::nullopt;
  return candidate;
}

Text Mapping::fresh_token(std::string_view category) const {
  auto it = session_.counters.find(std::string(category));
  std::int64_t n = (it == session_.counters.end() ? 0 : it->second) + 1;
  // Bounded by the number of surrogates in use: at most that many numbers
  // can be taken.
  const std::size_t limit = session_.fake_to_real.size() + session_.retired.size() + 1;
  Text token = token_mode::make_token(category, n);
  for (std::size_t i = 0; i < limit && (session_.fake_to_real.count(token) || session_.retired.count(token)); ++i) {
    token = token_mode::make_token(category, ++n);
  }
  return token;
}

Text Mapping::_remint_fake(std::u32string_view real, std::string_view category, const GenContext& context) {
  if (category.empty()) {
    auto& c = session_.counters[""];
    c += 1;
    return token_mode::make_token("", c);
  }
  session::Session* sess = (category == "P" || is_org(category)) ? &session_ : nullptr;
  auto s = first_usable(generate_with(category, with_suffix(real, U"restale"), sess, &context), category, real,
                        [&](int r) { return generate_with(category, with_suffix(real, U"restale", r), sess, &context); });
  if (!s) {
    s = fresh_token(category);
    session_.counters[std::string(category)] += 1;
  }
  return std::move(*s);
}

void Mapping::_supersede_colliding_fake(std::u32string_view surrogate) {
  const Text old_fake(surrogate);
  Text old_real;
  if (auto it = session_.fake_to_real.find(old_fake); it != session_.fake_to_real.end()) {
    old_real = it->second;
  } else if (auto rt = session_.retired.find(old_fake); rt != session_.retired.end()) {
    old_real = rt->second;
  } else {
    return;
  }
  if (old_real == old_fake) return;
  std::string category;
  if (auto it = session_.real_categories.find(old_real); it != session_.real_categories.end()) category = it->second;
  const std::int64_t counter_before = session_.persona_counter;
  const Text fresh = _remint_fake(old_real, category, gen_context(-1));

  session_.fake_to_real.erase(old_fake);
  session_.retired.erase(old_fake);
  session_.retired_by.erase(old_fake);
  // A value already replaced in this call keeps its marker; the marker now
  // stands for the new surrogate.
  auto cur = session_.real_to_fake.find(old_real);
  if (cur == session_.real_to_fake.end() || !marker_map_.count(cur->second)) session_.real_to_fake[old_real] = fresh;
  session_.fake_to_real[fresh] = old_real;
  session_.history_rewrites.emplace_back(old_fake, fresh);
  for (auto it = marker_map_.begin(); it != marker_map_.end(); ++it) {
    if (it->second == old_fake) it.value() = fresh;
  }

  if (category == "P") {
    const Text fresh_core = name_core(fresh);
    persons::register_person(session_, name_core(old_real), fresh_core);
    if (session_.persona_counter != counter_before) {
      const std::int64_t idx = session_.persona_counter - 1;
      const std::string country = session_.country.empty() ? lexicon::active_country() : session_.country;
      const auto p = personas::persona_at(idx, _looks_female(fresh), country,
                                          static_cast<int>(session_.persona_space_version));
      if (core::to_u32(p.first_name + " " + p.last_name) == fresh_core) {
        session_.persona_map[_extract_name_core(old_real)] = idx;
      }
    }
  } else if (is_org(category)) {
    Text key = organizations::org_key(old_real);
    if (key.empty()) key = core::lower(core::strip(old_real));
    session_.org_map[key] = core::strip(organizations::split_legal_form(fresh).core);
  }
}

void Mapping::remint_surrogates_holding_reals() {
  if (mode() != Mode::fake || marker_map_.empty()) return;
  std::vector<Text> tripping;
  for (const auto& [marker, fake] : marker_map_) {
    if (fake.empty() || fake.find(session::MARKER_PREFIX) != Text::npos) continue;
    const auto it = session_.fake_to_real.find(fake);
    if (it == session_.fake_to_real.end() || it->second == fake) continue;
    if (std::find(tripping.begin(), tripping.end(), fake) != tripping.end()) continue;
    if (trips_on(fake, core::casefold(fake), session_)) tripping.push_back(fake);
  }
  for (const Text& old_fake : tripping) {
    const std::size_t rewrites = session_.history_rewrites.size();
    _supersede_colliding_fake(old_fake);
    if (session_.history_rewrites.size() == rewrites) continue;
    // The change records of this call name the surrogate that goes out.
    const Text& fresh = session_.history_rewrites.back().second;
    for (auto& c : changes_)
      if (c.fake == old_fake) c.fake = fresh;
  }
}

std::optional<Mapping::Coref> Mapping::coreference(std::u32string_view value, bool female, bool split_honorifics,
                                                   ValueTitles& titles) {
  const persons::TitleSplit& split = titles.get();
  Text core_text = split.core;
  Text honorifics;
  if (split_honorifics && tr_active()) {
    const auto post = persons::strip_post_titles(core_text);
    core_text = post.core;
    honorifics = post.suffix;
  }
  if (core_text.empty()) return std::nullopt;
  const auto res = persons::resolve(session_, core_text, split.prefix.empty());
  if (!res) return std::nullopt;
  if (female && core::split(res->fake_core).size() >= 2 && !_looks_female(res->fake_core)) return std::nullopt;
  if (split_honorifics && (!split.prefix.empty() || !honorifics.empty()) && tr_active() &&
      _looks_female(value) != _looks_female(res->key)) {
    return std::nullopt;
  }
  const Text candidate = split.prefix + res->fake_core + honorifics;
  if (candidate == value || same_but_case(candidate, value) || session_.fake_to_real.count(candidate) ||
      _collides_with_known_real(candidate, "P", value) || _unrestorable_person(candidate, "P", value, true)) {
    return std::nullopt;
  }
  auto kit = session_.persona_map.find(_extract_name_core(res->key));
  if (kit != session_.persona_map.end()) {
    const Text value_core = _extract_name_core(core_text);
    if (!session_.persona_map.count(value_core)) {
      const auto idx = kit->second;
      session_.persona_map[value_core] = idx;
    }
  }
  return Coref{candidate, res->key};
}

void Mapping::confirm_parts(std::u32string_view value, const std::unordered_set<Text>& unconfirmed) {
  for (const auto& tok : persons::confirmed_name_tokens(value)) {
    if (unconfirmed.count(tok)) continue;
    session_.confirm_name_part(tok);
  }
}

Text Mapping::replace_or_reuse(std::u32string_view real_value, std::string_view category,
                               const ReplaceOptions& o) {
  const Text value = core::strip(real_value);
  if (value.empty()) return Text(real_value);
  // A value that holds the marker of a value found before ("__KQ_APIKEY_1__
  // @openssh.com" after "sk-ssh-..." was taken as a key) is no value of its
  // own: the marker's text is replaced already, and a real value holding a
  // marker would give the marker back on the way back. The earlier find
  // stands.
  if (value.find(U"__KQ_") != Text::npos) return Text(real_value);
  const std::string cat(category);
  auto& s = session_;

  // Whether the session knows the value. Superseding below changes only the
  // entry of another value, so this is looked up once and kept.
  bool known_value = s.real_to_fake.count(value) != 0;

  // Un-retire.
  if (!known_value && !s.retired.empty()) {
    auto rc = s.real_categories.find(value);
    for (auto it = s.retired.begin(); it != s.retired.end(); ++it) {
      if (it->second != value) continue;
      if (rc != s.real_categories.end() && rc->second != cat) break;
      const Text fake = it->first;
      s.retired.erase(fake);
      s.retired_by.erase(fake);
      s.fake_to_real[fake] = value;
      s.real_to_fake[value] = fake;
      s.statistics[cat] += 1;
      known_value = true;
      break;
    }
  }

  // Supersede an older surrogate that this new real value would be taken for.
  ValueTitles titles(value);
  if (supersede_enabled_ && !known_value) {
    auto key = folded_match_key(s.fake_to_real, value, cat, titles);
    if (!key) key = folded_match_key(s.retired, value, cat, titles);
    if (key) {
      Text behind;
      if (auto it = s.fake_to_real.find(*key); it != s.fake_to_real.end()) behind = it->second;
      else if (auto rt = s.retired.find(*key); rt != s.retired.end()) behind = rt->second;
      if (behind != value) _supersede_colliding_fake(*key);
    }
  }

  // Known value.
  if (known_value) {
    Text stored = s.real_to_fake.at(value);
    if (marker_map_.count(stored)) return stored;
    if (mode() == Mode::token) {
      // The stored token shows in the output without a change record, but
      // it stands behind a marker while the call runs: written out bare,
      // later passes would read it as text ("COMPANY_001 KG" as a company,
      // "POLICE" of "POLICE_001" as a word) and mint new values around it.
      const Text marker = session::reuse_marker(counter_.next());
      marker_map_[marker] = stored;
      return marker;
    }
    std::string reason;
    if (_collides_with_known_real(stored, cat, value)) {
      const Text fresh = _remint_fake(value, cat, gen_context(o.position));
      s.fake_to_real.erase(stored);
      s.retired[stored] = value;
      s.retired_by[stored] = "collision";
      s.real_to_fake[value] = fresh;
      s.fake_to_real[fresh] = value;
      stored = fresh;
      reason = "name_collision";
    }
    const Text marker = session::reuse_marker(counter_.next());
    marker_map_[marker] = stored;
    if (!o.silent) {
      reuse_.push_back(ReuseEntry{value, o.display_category.value_or(cat), cat, o.position, marker, reason, o.source});
    }
    return marker;
  }

  // Context boost and review flag.
  double confidence = o.confidence;
  std::string reason;
  if (!o.fixed_fake && boost_enabled_) {
    const auto adj = context_boost::adjust(value, cat, o.position, input_, confidence, /*text_is_nfc=*/true);
    confidence = adj.confidence;
    reason = adj.reason;
  }
  std::optional<std::string> flag_id;
  if (!o.fixed_fake && o.source != "learned_name_bare" && !(cat == "P" && _is_learned_name(value))) {
    flag_id = dpo_flags::maybe_flag(value, cat, confidence, o.position, s);
  }

  const Text marker = session::category_marker(category_u32(cat), counter_.next());

  // The surrogate.
  Text surrogate;
  bool from_coref = false;
  if (o.fixed_fake) {
    surrogate = *o.fixed_fake;
  } else if (mode() == Mode::noise) {
    auto noisy = noise_engine::apply_noise(value, cat, 1.0);
    surrogate = (!noisy || *noisy == value) ? fresh_token(cat) : *noisy;
  } else if (mode() == Mode::token) {
    surrogate = fresh_token(cat);
  } else {
    if (cat == "P") {
      if (auto c = coreference(value, o.female, true, titles)) {
        surrogate = c->surrogate;
        from_coref = true;
      }
    }
    if (!from_coref) {
      const GenContext& ctx = gen_context(o.position, o.female, o.single_word);
      session::Session* retry_session = (cat == "P" || is_org(cat)) ? &s : nullptr;
      auto usable = first_usable(generate_with(cat, value, &s, &ctx), cat, value, [&](int r) {
        return generate_with(cat, with_suffix(value, U"retry", r), retry_session, &ctx);
      });
      surrogate = usable ? std::move(*usable) : fresh_token(cat);
    }
  }

  // Record.
  s.real_to_fake[value] = marker;
  marker_reals_[marker] = value;
  s.fake_to_real[surrogate] = value;
  s.real_categories[value] = cat;
  if (cat == "FIRMA" && mode() != Mode::fake && !o.fixed_fake) {
    organizations::register_token_alias(s, value, surrogate);
  }
  s.counters[cat] += 1;
  s.statistics[cat] += 1;
  marker_map_[marker] = surrogate;

  // Name parts and coreference register.
  if (cat == "P" && !session::is_genitive_source(o.source) && o.source != "surname_first") {
    const persons::TitleSplit& split = titles.get();
    confirm_parts(value, o.unconfirmed_tokens);
    if (!from_coref) {
      const Text real_core = name_core(value);
      const Text fake_core = name_core(surrogate);
      persons::register_person(s, real_core, fake_core);
      if ((!split.prefix.empty() || o.surname_only) && core::split(real_core).size() == 1 && !fake_core.empty()) {
        persons::register_surname(s, real_core, core::split(fake_core).back());
      }
    }
  }

  // Change record.
  session::ChangeRecord rec;
  rec.real = value;
  rec.fake = surrogate;
  rec.category = o.display_category.value_or(cat);
  rec.category_key = cat;
  rec.position = o.position;
  rec.source = o.source;
  rec.confidence_reason = reason;
  if (flag_id) {
    rec.flagged = true;
    rec.flag_id = *flag_id;
    rec.confidence = core::round_half_even(confidence, 2);
    if (auto* f = dpo_flags::find_flag(s, *flag_id)) (*f)["fake"] = core::to_utf8(surrogate);
  }
  if (!o.silent) changes_.push_back(std::move(rec));
  return marker;
}

std::optional<Text> Mapping::marker_real(const Text& marker) const {
  auto it = marker_reals_.find(marker);
  if (it == marker_reals_.end()) return std::nullopt;
  auto rf = session_.real_to_fake.find(it->second);
  if (rf == session_.real_to_fake.end() || rf->second != marker) return std::nullopt;
  return it->second;
}

std::optional<Text> Mapping::mint_person_alias(std::u32string_view real, bool female) {
  auto& s = session_;
  const Text value = core::strip(real);
  if (mode() != Mode::fake || value.empty()) return std::nullopt;
  if (auto it = s.real_to_fake.find(value); it != s.real_to_fake.end()) {
    if (auto m = marker_map_.find(it->second); m != marker_map_.end()) return m->second;
    return it->second;
  }
  Text surrogate;
  bool from_coref = false;
  ValueTitles titles(value);
  if (auto c = coreference(value, female, false, titles)) {
    surrogate = c->surrogate;
    from_coref = true;
  } else {
    const GenContext& ctx = gen_context(-1, female);
    auto usable = first_usable(generate_with("P", value, &s, &ctx), "P", value,
                               [&](int r) { return generate_with("P", with_suffix(value, U"retry", r), &s, &ctx); });
    if (!usable) return std::nullopt;
    surrogate = std::move(*usable);
  }
  s.real_to_fake[value] = surrogate;
  s.fake_to_real[surrogate] = value;
  s.real_categories[value] = "P";
  confirm_parts(value, {});
  if (!from_coref) persons::register_person(s, name_core(value), name_core(surrogate));
  return surrogate;
}

std::optional<std::pair<Text, bool>> street_without_number(std::u32string_view street) {
  static const auto trailing = core::Regex::compile(std::u32string_view(U"^(.*[^\\d\\s,])[\\s,]+\\d+\\s?[a-zA-Z]?$"));
  static const auto leading = core::Regex::compile(std::u32string_view(U"^\\d+\\s?[a-zA-Z]?[\\s,]+(.*\\S)$"));
  if (auto m = trailing->search(street)) return std::make_pair(Text(m->group(1)), true);
  if (auto m = leading->search(street)) return std::make_pair(Text(m->group(1)), false);
  return std::nullopt;
}

bool is_place_homograph(std::u32string_view lower_word) {
  static const std::unordered_set<Text> words = {
      U"essen", U"halle", U"hof",  U"lage",     U"worms",    U"hamm", U"wetter", U"kamen", U"sande", U"bergen", U"wesel",
      U"bad",   U"neustadt", U"altstadt", U"burg", U"dorf", U"stadt", U"mitte", U"nord", U"sued", U"ost", U"west"};
  return words.count(Text(lower_word)) > 0;
}

}  // namespace kestravane::engine
