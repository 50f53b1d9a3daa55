/*
 * Replaces company and organisation names with invented ones while keeping the legal form. A value
 * is split into core and legal form, org_key turns the core into a key, and assign_core binds that
 * key in the session's org_map to a replacement core, so later spellings with the same key get the
 * same name. The same map holds short forms of a name under "~" and "~+" entries, which
 * register_alias writes and alias_lookup reads. A short form resolves only after its company is in
 * org_map and has a surrogate in real_to_fake. The active country selects Turkish or general rules
 * on each call. The session is changed without a lock.
 */
#include "kestravane/engine/surrogate/organizations.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include "kestravane/core/data_files.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/session.h"
#include "kestravane/session/mode.h"

namespace kestravane::engine::organizations {
namespace {

using Text = std::u32string;

// The exact size matters because core_name_at and the seeded picks index the pools with fixed
// numbers (40, 30, 20). A list that is too short would be read past its end, so a wrong count
// stops with an error at first use.
std::vector<Text> load_sized(const char* name, std::size_t size) {
  auto list = core::load_word_list(core::data_file("engine", std::string("organizations/") + name));
  if (list.size() != size) {
    throw core::InternalError(fmt::format("organisation data: {} has {} entries, expected {}", name, list.size(), size));
  }
  return list;
}

bool is_tr() { return lexicon::active_country() == "TR"; }

// The part of a value string before its first NUL.
std::u32string_view base_of(std::u32string_view value) {
  const auto nul = value.find(U'\0');
  return nul == std::u32string_view::npos ? value : value.substr(0, nul);
}
bool has_suffix(std::u32string_view value) { return value.find(U'\0') != std::u32string_view::npos; }

const core::Regex& legal_form_re() {
  // The long forms stand before their own beginnings, since the first alternative that fits wins:
  // "GmbH & Co. KG" has to be tried before "GmbH". The lookarounds keep "AG" from matching inside
  // a word.
  static const auto re = core::Regex::compile(
      std::string_view(R"((?<!\w)(?:GmbH\s*&\s*Co\.?\s*KG|gGmbH|GmbH|Aktiengesellschaft|AG|UG\s?\(haftungsbeschränkt\)|UG|KGaA|KG|OHG|GbR|)"
                       R"(e\.\s?V\.?|e\.\s?K\.?|SE|mbH|Inc\.?|Ltd\.?|LLC|Corp\.?|S\.A\.|BV|NV))"
                       R"((?:\s*&\s*Co\.?|\s*KG|\s*Partner)?(?!\w))"),
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& tr_legal_form_re() {
  // Written in lower-case ASCII without a case flag, so it must be run on text that went through
  // tr_fold. The end anchor accepts a form only as the close of the name, and the search takes the
  // leftmost start, so "anonim sirketi" is found whole and not just its "sirketi".
  static const auto re = core::Regex::compile(
      std::string_view(R"((?:^|(?<=\s))(?:sermayesi paylara bolunmus komandit sirketi|anonim sirketi|)"
                       R"(limited sirketi|kollektif sirketi|kolektif sirketi|komandit sirketi|hukuk burosu|)"
                       R"(avukatlik burosu|avukatlik ortakligi|hukuk danismanligi|ltd\.?\s?sti\.?|)"
                       R"(koll?\.?\s?sti\.?|kom\.?\s?sti\.?|a\.?\s?s\.?|t\.a\.o\.?|kooperatifi|vakfi|)"
                       R"(dernegi|ortakligi|sirketi|sti\.?|ltd\.?|koop\.?)\s*$)"));
  return *re;
}

// Dotted and dotless i to i, ASCII transliteration, lower case.
Text tr_fold(std::u32string_view s) {
  return core::lower(lexicon::ascii_translit(lexicon::fold_dotless_i(s)));
}

std::vector<Text> split_ws(std::u32string_view s) { return core::split(s); }

// An empty part adds neither text nor separator, so a name without addition or legal form gets no
// double or trailing blank.
Text join(const std::vector<Text>& parts, std::u32string_view sep = U" ") {
  Text out;
  for (const Text& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// Lower case, ß/umlauts spelled out, every run of other characters one blank.
Text ascii_key(std::u32string_view s) {
  Text low = core::lower(s);
  Text out;
  bool gap = false;
  // The blank is written only when another kept character follows, which trims both ends without a
  // second pass: "Müller & Söhne" becomes "mueller soehne", with one blank for the three
  // characters between the words.
  auto put = [&](std::u32string_view piece) {
    if (gap && !out.empty()) out += U' ';
    gap = false;
    out += piece;
  };
  for (char32_t c : low) {
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
      put(std::u32string_view(&c, 1));
    } else if (const auto spelled = lexicon::spelled_umlaut(c); !spelled.empty()) {
      put(spelled);
    } else {
      gap = true;
    }
  }
  return out;
}

// Runs of characters other than a-z and 0-9 become one blank; trimmed.
Text collapse_non_alnum(std::u32string_view s) {
  Text out;
  bool gap = false;
  for (char32_t c : s) {
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
      if (gap && !out.empty()) out += U' ';
      gap = false;
      out += c;
    } else {
      gap = true;
    }
  }
  return out;
}

// The word lists as sets, each built at its first use (function-local
// statics: no lock on the reads that follow).
const std::unordered_set<Text>& tr_addition_set() {
  static const std::unordered_set<Text> set(TR_ADDITIONS().begin(), TR_ADDITIONS().end());
  return set;
}
const std::unordered_set<Text>& generic_core_word_set() {
  static const std::unordered_set<Text> set(GENERIC_CORE_WORDS().begin(), GENERIC_CORE_WORDS().end());
  return set;
}

bool is_org_category(const std::string& cat) { return cat == "FIRMA" || cat == "AGEB" || cat == "UFB"; }

// The generated core of an index, never failing: beyond the space the
// core of index modulo the space with a distinguishing round number.
Text core_or_fallback(std::int64_t index) {
  // The same 40 * 30 * 30 = 36000 that core_name_at can represent. Index 36000 therefore gives the
  // core of index 0 followed by " 2", where core_name_at itself would throw.
  constexpr std::int64_t space = 40 * 30 * 30;
  if (index < space) return core_name_at(index);
  return core_name_at(index % space) + U" " + core::to_u32(std::to_string(index / space + 1));
}

// The next generated core (advancing org_counter) that is not in `taken`.
// Bounded: every index gives a different core, so at most |taken| + 1 steps.
Text next_free_core(session::Session& s, const std::unordered_set<Text>& taken) {
  for (std::size_t step = 0; step <= taken.size() + 1; ++step) {
    Text core = core_or_fallback(s.org_counter);
    // The counter moves on even when the core turns out to be taken, so a skipped index is not
    // tried again by later calls.
    s.org_counter += 1;
    if (!taken.count(core)) return core;
  }
  // Unreachable by the argument above; still never loops forever.
  Text core = core_or_fallback(s.org_counter);
  s.org_counter += 1;
  return core;
}

}  // namespace

// ---- pools -------------------------------------------------------------------

#define KV_ORG_POOL(fn, file, size)                          \
  const std::vector<Text>& fn() {                            \
    static const std::vector<Text> list = load_sized(file, size); \
    return list;                                             \
  }
// Each list is loaded at its first use and then kept. The order of the entries is part of the
// result, since cores are addressed by index: reordering a file changes the names produced. The
// sizes of the first six lists must agree with the numbers used in core_name_at, assign_core and
// the generators.
KV_ORG_POOL(LEGACY_CORES, "legacy_cores.txt", 20)
KV_ORG_POOL(FIRMA_NAMES, "firma_names.txt", 20)
KV_ORG_POOL(ORG_FIRST, "org_first.txt", 40)
KV_ORG_POOL(ORG_BRANCH, "org_branch.txt", 30)
KV_ORG_POOL(TR_FIRST, "tr_first.txt", 40)
KV_ORG_POOL(TR_BRANCH, "tr_branch.txt", 30)
KV_ORG_POOL(GENERIC_CORE_WORDS, "generic_core_words.txt", 99)
KV_ORG_POOL(TR_ADDITIONS, "tr_additions.txt", 13)
#undef KV_ORG_POOL

// ---- legal forms and keys ----------------------------------------------------------

LegalSplit split_legal_form(std::u32string_view value) {
  if (is_tr()) {
    LegalSplitTr tr = split_legal_form_tr(value);
    return {join({tr.core, tr.addition}), tr.legal_form};
  }
  auto m = legal_form_re().search(value);
  if (!m) return {core::strip(value), U""};
  // The form is cut out wherever it stands and the two sides are joined: "Autohaus GmbH Kassel"
  // gives the core "Autohaus Kassel" and the form "GmbH". A variation word after a NUL stays in
  // the core here, which org_key relies on.
  Text rest = Text(value.substr(0, m->start())) + Text(value.substr(m->end()));
  static const auto multi_ws = core::Regex::compile(std::string_view(R"(\s{2,})"));
  rest = multi_ws->sub(U" ", rest);
  return {core::strip(rest, U" ,;-"), core::strip(m->group())};
}

LegalSplitTr split_legal_form_tr(std::u32string_view value) {
  const Text text = core::strip(base_of(value));
  Text rest = text;
  Text form;
  const Text folded = tr_fold(text);
  // The match is made on the folded text but its offsets cut the original, which is valid only
  // while folding keeps the length. If the length changed, the form stays empty and its words
  // remain in the name.
  if (folded.size() == text.size()) {
    auto m = tr_legal_form_re().search(folded);
    // A match at position 0 means the value is nothing but a legal form. It then stays as the
    // core, so the core does not become empty.
    if (m && m->start() > 0) {
      form = core::strip(std::u32string_view(text).substr(m->start()));
      rest = core::strip(std::u32string_view(text).substr(0, m->start()));
    }
  }
  std::vector<Text> words = split_ws(rest);
  std::vector<Text> addition;
  const auto& adds = tr_addition_set();
  // Additions are peeled off from the end and put back in their written order. The last remaining
  // word is kept even if it is in the addition list, so a core is left over.
  while (words.size() > 1) {
    Text f = core::rstrip(tr_fold(words.back()), U".");
    if (!adds.count(f)) break;
    addition.insert(addition.begin(), words.back());
    words.pop_back();
  }
  return {join(words), join(addition), form};
}

// The key leaves out the legal form, and under Turkish rules the addition too, so "Nordbau GmbH"
// and "Nordbau" both give "nordbau". A variation word is kept in it: split_legal_form_tr drops
// that word, so it is appended again, while in the general branch it is still in the core and the
// NUL becomes a blank. Each variation thus has its own entry. The key is empty when the core holds
// no letter or digit that survives folding.
Text org_key(std::u32string_view value) {
  if (is_tr()) {
    LegalSplitTr tr = split_legal_form_tr(value);
    Text text = tr.core;
    const auto nul = value.find(U'\0');
    if (nul != std::u32string_view::npos) text += U" " + Text(value.substr(nul + 1));
    return collapse_non_alnum(tr_fold(text));
  }
  return ascii_key(split_legal_form(value).core);
}

// ---- core space -----------------------------------------------------------------------

std::int64_t capacity() { return is_tr() ? 40 * 30 * 30 : 20 + 40 * 30 * 30; }

// The index is read as mixed digits: first word (40), branch (30), then the distance d to a second
// branch. Index 1245 gives first word 5, branch 31 % 30 = 1 and d = 1, so the name is first[5],
// branch[1] and, after a hyphen, branch[2]. Indexes below 1200 have d = 0 and a single branch. As
// d stays between 1 and 29 otherwise, the two branches never have the same position.
Text core_name_at(std::int64_t index) {
  if (index < 0) throw std::invalid_argument("Organisations-Index darf nicht negativ sein: " + std::to_string(index));
  const bool tr = is_tr();
  const auto& first = tr ? TR_FIRST() : ORG_FIRST();
  const auto& branch = tr ? TR_BRANCH() : ORG_BRANCH();
  const std::int64_t F = 40, B = 30;
  const Text& word = first[static_cast<std::size_t>(index % F)];
  const std::int64_t b = (index / F) % B;
  const std::int64_t d = index / (F * B);
  if (d == 0) return word + U" " + branch[static_cast<std::size_t>(b)];
  if (d < 30) {
    return word + U" " + branch[static_cast<std::size_t>(b)] + U"-" + branch[static_cast<std::size_t>((b + d) % B)];
  }
  throw OrgSpaceExhausted(fmt::format(
      "Organisations-Index {} uebersteigt den darstellbaren Identitaetsraum ({}). Die Akte enthaelt mehr "
      "Organisationen als eindeutig gespiegelt werden koennen — Pseudonymisierung abgebrochen, statt zwei "
      "Betrieben dieselbe Ersatzidentitaet zu geben.",
      index, capacity()));
}

Text assign_core(session::Session& s, std::u32string_view value) {
  Text key = org_key(value);
  // Without this fallback, all names that fold to nothing would share the empty key and so one
  // surrogate.
  if (key.empty()) key = core::lower(core::strip(value));
  auto it = s.org_map.find(key);
  if (it != s.org_map.end() && !it->second.empty()) return it->second;
  std::unordered_set<Text> taken;
  // The values include the cores given to secondary short forms as well as those of companies, so
  // neither kind is handed out twice. The company keys stored under "~" entries are also
  // collected.
  for (const auto& [k, v] : s.org_map) taken.insert(v);
  Text core;
  if (!is_tr()) {
    // The keyed pick comes first, so the name usually does not depend on the order in which
    // companies appear. Only when another company already holds that core does the session counter
    // decide.
    const Text& candidate = LEGACY_CORES()[_seeded_pick(20, value, U"fname")];
    if (!taken.count(candidate)) core = candidate;
  }
  if (core.empty()) core = next_free_core(s, taken);
  // The entry must exist before register_alias runs, because that function returns early for a key
  // that is not in the map.
  s.org_map[key] = core;
  register_alias(s, value);
  return core;
}

// ---- alias words -------------------------------------------------------------------------

Text _fold_word(std::u32string_view word) {
  // ß and umlauts spelled out, then only a-z and 0-9 kept, in one pass (the
  // spelled letters are kept ones).
  const Text low = core::lower(word);
  Text out;
  out.reserve(low.size() + 2);
  // Dropped characters leave no blank, unlike in ascii_key: "Auto-Haus" and "Autohaus" both fold
  // to "autohaus".
  for (char32_t c : low) {
    if (const auto spelled = lexicon::spelled_umlaut(c); !spelled.empty()) out += spelled;
    else if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) out += c;
  }
  return out;
}

namespace {
bool club_word_de(const Text& folded) {
  static const std::vector<Text> tails = {U"verein", U"club", U"klub", U"freunde", U"gemeinschaft"};
  return std::any_of(tails.begin(), tails.end(), [&](const Text& t) {
    // The length test has to come first, as the subtraction would wrap around for a word shorter
    // than the ending.
    return folded.size() >= t.size() && folded.compare(folded.size() - t.size(), t.size(), t) == 0;
  });
}
}  // namespace

// Returns folded words in the order of the name, without duplicates. The order carries meaning:
// register_alias treats the first as the main short form and the rest as secondary ones.
std::vector<Text> alias_words(std::u32string_view value) {
  std::vector<Text> out;
  if (is_tr()) return out;
  const Text core = split_legal_form(base_of(value)).core;
  static const auto splitter = core::Regex::compile(std::string_view(R"([\s&,]+)"));
  std::vector<Text> words;
  for (const auto& piece : splitter->split(core)) {
    if (piece && !piece->empty() && core::is_upper_char((*piece)[0])) words.push_back(*piece);
  }
  // The cut comes before the filters, so a fourth capitalised word does not move up when an
  // earlier one is rejected.
  if (words.size() > 3) words.resize(3);
  const auto& generic = generic_core_word_set();
  // An ordinary word of the language in the name ("Cash & Carry", "Sons
  // Funeral Home", "Valley Dental Group") stands in the text for itself as
  // often as for the firm ("Funeral 10:30 AM", "Cedar Falls"): no short
  // form. A firm named by such words only is found by its whole name. The
  // word lists tell such words from names in English, French and Spanish;
  // German capitalises every noun, and many surnames are nouns ("Brenner"),
  // so there the list cannot tell.
  const std::string lang = lexicon::dictionary_language();
  const bool words_tell = !lang.empty() && lang != "de";
  for (const Text& w : words) {
    const Text folded = _fold_word(w);
    if (folded.size() < _MIN_ALIAS_LEN) continue;
    // A word wholly in capitals is left out as a short form. The test needs the word as written,
    // since folding removes the case.
    if (core::isupper(w)) continue;
    if (generic.count(folded) || lexicon::TRADE_WORDS().count(folded)) continue;
    if (lexicon::STOPWORDS().count(w)) continue;
    // A German club word ("Förderverein", "Turnverein", "Gartenfreunde")
    // names any club of its kind ("der Förderverein zahlt"): no short form.
    if (club_word_de(folded)) continue;
    if (lexicon::is_known_first_name(w) || lexicon::is_ambiguous_surname(w)) continue;
    if (words_tell && lexicon::is_ordinary_word(core::lower(w), lang)) continue;
    if (std::find(out.begin(), out.end(), folded) == out.end()) out.push_back(folded);
  }
  return out;
}

Text alias_word(std::u32string_view value) {
  auto words = alias_words(value);
  return words.empty() ? Text() : words.front();
}

void register_alias(session::Session& s, std::u32string_view value) {
  if (has_suffix(value)) return;
  const auto words = alias_words(value);
  if (words.empty()) return;
  const Text key = org_key(value);
  if (key.empty() || !s.org_map.count(key)) return;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Text entry = U"~" + words[i];
    auto it = s.org_map.find(entry);
    if (it == s.org_map.end()) {
      // "~word" points to the company's key, not to its core. Keys made by org_key hold only
      // letters, digits and blanks, so the prefix keeps these entries apart from them.
      s.org_map[entry] = key;
    } else if (!it->second.empty() && it->second != key) {
      // A word claimed by two different companies is set to the empty string and stays so: the
      // entry still exists, so the first branch cannot bind it again, and alias_lookup skips it.
      s.org_map[entry] = U"";
    }
    // Marks a secondary short form. The empty value means that no core has been drawn yet;
    // alias_lookup fills it on demand. An existing entry is left alone, so a core already drawn
    // survives a repeated registration.
    if (i > 0 && !s.org_map.count(U"~+" + words[i])) s.org_map[U"~+" + words[i]] = U"";
  }
}

void register_token_alias(session::Session& s, std::u32string_view value, std::u32string_view token) {
  if (has_suffix(value)) return;
  const Text key = org_key(value);
  // A value that is itself a short form must not become a company of its own, or its word would be
  // claimed by two keys and turn ambiguous.
  if (key.empty() || is_registered_short_form(s, value)) return;
  // Here the key maps to the token instead of an invented core, and the first token given stays.
  // As in assign_core, the entry has to precede register_alias.
  if (!s.org_map.count(key)) s.org_map[key] = Text(token);
  register_alias(s, value);
}

bool is_registered_short_form(const session::Session& s, std::u32string_view value) {
  const Text word = core::strip(base_of(value));
  if (word.empty() || legal_form_re().search(word) || split_ws(word).size() != 1) return false;
  const Text folded = _fold_word(word);
  // Only the presence of the entry counts, so a word that has become ambiguous is still reported
  // as a short form.
  if (s.org_map.count(U"~" + folded)) return true;
  return folded.size() > 4 && folded.back() == U's' && folded[folded.size() - 2] != U's' &&
         s.org_map.count(U"~" + folded.substr(0, folded.size() - 1));
}

std::optional<AliasHit> alias_lookup(session::Session& s, std::u32string_view word) {
  const Text folded = _fold_word(word);
  if (folded.size() < _MIN_ALIAS_LEN) return std::nullopt;
  // The word as it stands is tried before the form without its final s, so a name that really ends
  // in s is not taken for a genitive. "Hartmanns" is looked up as "hartmanns", then as "hartmann"
  // with the genitive mark. Words ending in "ss" and words of up to four letters are not
  // shortened.
  std::vector<std::pair<Text, bool>> tries = {{folded, false}};
  if (folded.size() > 4 && folded.back() == U's' && folded[folded.size() - 2] != U's') {
    tries.push_back({folded.substr(0, folded.size() - 1), true});
  }
  for (const auto& [w, genitive] : tries) {
    auto it = s.org_map.find(U"~" + w);
    if (it == s.org_map.end() || it->second.empty()) continue;
    const Text company = it->second;
    auto core_it = s.org_map.find(company);
    if (core_it == s.org_map.end() || core_it->second.empty()) continue;
    bool mapped = false;
    // An org_map entry alone is not enough: some organisation value with this key must already
    // have a surrogate in the session. The category is tested first, so org_key, the costly part,
    // runs only for organisations.
    for (const auto& [real, fake] : s.real_to_fake) {
      auto cat = s.real_categories.find(real);
      if (cat != s.real_categories.end() && is_org_category(cat->second) && org_key(real) == company) {
        mapped = true;
        break;
      }
    }
    if (!mapped) continue;
    Text core = core_it->second;
    auto secondary = s.org_map.find(U"~+" + w);
    // In fake mode a secondary word gets a core of its own, so two different words of one company
    // name do not turn into the same replacement. In the other modes every short form returns what
    // the company's key holds.
    if (session::parse_mode(s.mode) == session::Mode::fake && secondary != s.org_map.end()) {
      if (secondary->second.empty()) {
        // A new core must differ from the cores in use, from current and retired surrogates, and
        // from the real values of the session. It is stored at once, so later lookups of the word
        // return the same one.
        std::unordered_set<Text> taken;
        for (const auto& [k, v] : s.org_map) taken.insert(v);
        for (const auto& [k, v] : s.fake_to_real) taken.insert(k);
        for (const auto& [k, v] : s.retired) taken.insert(k);
        for (const auto& [k, v] : s.real_to_fake) taken.insert(k);
        s.org_map[U"~+" + w] = next_free_core(s, taken);
      }
      core = s.org_map[U"~+" + w];
    }
    return AliasHit{core, genitive};
  }
  return std::nullopt;
}

// ---- company surrogates ----------------------------------------------------------------------

namespace {

Text generate_firma_tr(std::u32string_view value, session::Session* s) {
  LegalSplitTr sp = split_legal_form_tr(value);
  std::vector<Text> addition = split_ws(sp.addition);
  // Once the core is replaced, a leading connective would join the addition to the wrong name, so
  // "ve Ortakları" is reduced to "Ortakları".
  while (!addition.empty()) {
    const Text low = core::lower(addition.front());
    if (low != U"ve" && low != U"&" && low != U"ile") break;
    addition.erase(addition.begin());
  }
  const std::vector<Text> core_words = split_ws(sp.core);
  Text holding;
  // "Holding" is carried over only when another word stands before it. As the sole word it is the
  // name itself and gets replaced.
  if (core_words.size() >= 2 && lexicon::fold_dotless_i(core::lower(core_words.back())) == U"holding") {
    holding = core_words.back();
  }
  // Without a session nothing is remembered, so two companies may draw the same core. The range 0
  // to 1199 covers exactly the cores with a single branch (40 * 30).
  const Text fake_core = s ? assign_core(*s, value) : core_name_at(_seeded_int(value, 0, 1199, U"fname"));
  Text result = join({fake_core, holding, join(addition), sp.legal_form});
  std::size_t letters = 0;
  bool all_upper = true;
  // Only the letters of the core decide, because a legal form such as "A.Ş." is in capitals even
  // after a name in mixed case. One single letter is too little to tell.
  for (char32_t c : sp.core) {
    if (!core::is_alpha(c)) continue;
    ++letters;
    if (!core::is_upper_char(c)) all_upper = false;
  }
  if (letters >= 2 && all_upper) result = lexicon::tr_upper(result);
  return result;
}

}  // namespace

namespace {

// A legal form of the Romance-language and British countries that closes a
// company's name ("Cabinet Morel SARL", "Sarasola Legal, S.L.P.", "Holt
// Estates PLC"): the surrogate keeps it, as it keeps a German one.
Text foreign_legal_form(std::u32string_view value) {
  static const auto re = core::Regex::compile(
      std::string_view(R"((?<!\w)(SARL|SASU|SAS|SA|EURL|SCI|SNC|SELARL|SCP|S\.A\.S\.|S\.A\.R\.L\.|S\.L\.P\.|S\.L\.U\.|)"
                       R"(S\.L\.|S\.A\.U\.|S\.Coop\.|SLU|SLP|SL|S\.r\.l\.|S\.p\.A\.|SRL|PLC|plc|LLP|Limited))"
                       R"(\s*\.?\s*$)"));
  // The pattern is anchored at the end, so a variation word after the NUL would hide the form;
  // hence base_of. Group 1 leaves out a trailing stop or blank that the form itself does not
  // include.
  const auto m = re->search(base_of(value));
  return m ? m->str(1) : Text();
}

}  // namespace

Text generate_firma(std::u32string_view value, session::Session* s) {
  if (is_tr()) return generate_firma_tr(value, s);
  // The written form wins, then a foreign one at the end of the name, and "GmbH" is added when
  // neither is found. A company surrogate under the general rules therefore always carries a legal
  // form.
  Text form = split_legal_form(value).legal_form;
  if (form.empty()) form = foreign_legal_form(value);
  if (form.empty()) form = U"GmbH";
  const Text core = s ? assign_core(*s, value) : FIRMA_NAMES()[_seeded_pick(20, value, U"fname")];
  return core + U" " + form;
}

Text generate_organization(std::u32string_view value, session::Session* s) {
  const Text form = split_legal_form(value).legal_form;
  const Text core = s ? assign_core(*s, value) : FIRMA_NAMES()[_seeded_pick(20, value, U"orgname")];
  // No default form is added here, unlike in generate_firma. With an empty form the strip removes
  // the blank left at the end.
  return core::strip(core + U" " + form);
}

}  // namespace kestravane::engine::organizations
