/*
 * Gathers what a run needs to choose replacements: an index of the file's text, the session's
 * pairs, a memo and bytes drawn from a keyed hash. A candidate can be tested with
 * collides_with_case and is then handed to accept, which writes the pair into both session maps
 * through register_pair. known_tokens reads the same session and follows its growth with a cursor.
 * where_ and category_ must be set before a cell is handled, because shape_failed and
 * register_pair read them.
 */
#include "kestravane/structured/datev_context.h"

#include <algorithm>
#include <functional>

#include "kestravane/core/crypto.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/profiles/builtin_profiles.h"

namespace kestravane::structured::datev {
namespace {

// Words that are never counted as name tokens (lower case).
const std::unordered_set<Text>& neutral_words() {
  static const std::unordered_set<Text> words = {U"bei",  U"ost",  U"und",   U"land",  U"nord", U"oder",
                                                 U"west", U"stadt", U"unter", U"süd",  U"über"};
  return words;
}

const core::Regex& capitalised_token() {
  // One capital and at least three small letters between word boundaries: "Meier" is a token,
  // "Max" is too short.
  static const auto re = core::Regex::compile(std::u32string_view(U"\\b[A-ZÄÖÜ][a-zäöüß]{3,}\\b"));
  return *re;
}

void add_tokens(TextView real, std::unordered_set<Text>& out) {
  for (const core::Match& m : capitalised_token().finditer(real)) {
    Text token = m.str();
    if (lexicon::STOPWORDS().count(token) || neutral_words().count(core::lower(token))) continue;
    out.insert(std::move(token));
  }
}

}  // namespace

FileText::FileText(const std::vector<Text>& header_fields, const std::vector<std::vector<Text>>& rows) {
  // The line break between fields keeps neighbours apart: cells "12" and "34" give two digit runs,
  // not "1234", and a candidate without a line break cannot match across cells.
  auto add = [&](const Text& field) {
    if (field.empty()) return;
    if (!text_.empty()) text_ += U'\n';
    text_ += field;
  };
  for (const Text& f : header_fields) add(f);
  for (const auto& row : rows)
    for (const Text& cell : row) add(cell);
  for (Text& w : letter_words(text_)) words_.insert(std::move(w));
  std::size_t i = 0;
  while (i < text_.size()) {
    if (!is_ascii_digit(text_[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text_.size() && is_ascii_digit(text_[j])) ++j;
    digit_runs_.insert(text_.substr(i, j - i));
    i = j;
  }
}

bool FileText::occurs(TextView candidate) const {
  if (candidate.empty()) return false;
  // Runs are stored at full length, so with "91234" in the file "123" is not found. A candidate
  // such as "A123" takes the substring search below and is found inside "BA1234".
  if (all_ascii_digits(candidate)) return digit_runs_.count(Text(candidate)) != 0;
  const Text key(candidate);
  const auto hit = seen_.find(key);
  if (hit != seen_.end()) return hit->second;
  const auto it = std::search(text_.begin(), text_.end(),
                              std::boyer_moore_horspool_searcher(candidate.begin(), candidate.end()));
  const bool found = it != text_.end();
  seen_.emplace(key, found);
  return found;
}

DetectionGroups detection_groups() {
  std::optional<std::vector<std::string>> base;
  for (const profiles::Profile& p : profiles::builtin_profiles())
    if (p.name == "steuerberater") base = p.pattern_groups;
  DetectionGroups g;
  g.free = countries::effective_groups(base, countries::active());
  g.labelled = g.free;
  if (std::find(g.labelled.begin(), g.labelled.end(), "banking") == g.labelled.end())
    g.labelled.push_back("banking");
  return g;
}

ReplacementContext::ReplacementContext(session::Session& session, const FileText* file)
    : session_(session),
      file_(file),
      groups_(detection_groups()),
      key_bytes_(engine::mirror_salt::current()) {}

Text ReplacementContext::run(TextView text, const std::vector<std::string>& groups,
                             const std::vector<engine::LearnedEntry>& forced) {
  engine::AnonymizeOptions options;
  options.mode = session::Mode::fake;
  options.pattern_groups = groups;
  options.learned_patterns = forced;
  options.session_in_result = false;
  Text out = engine::anonymize(text, &session_, options).text;
  // If the text holds "u" plus a combining mark and the result differs by the composed "ü" alone,
  // the input is returned, so a caller comparing the two sees no change.
  if (out != text && out == core::nfc(text)) return Text(text);
  return out;
}

const std::unordered_set<Text>& ReplacementContext::known_tokens() {
  const auto& map = session_.real_to_fake;
  const std::size_t start = known_cursor_.begin(map);
  // A start of 0 means reading the whole map again, so tokens of an earlier reading are dropped
  // first. Otherwise the entries from start onwards are added to the set.
  if (start == 0) known_tokens_.clear();
  for (auto it = map.begin() + static_cast<std::ptrdiff_t>(start); it != map.end(); ++it)
    add_tokens(it->first, known_tokens_);
  known_cursor_.seen(map);
  return known_tokens_;
}

bool ReplacementContext::accept(TextView real, TextView candidate) {
  if (candidate == real) return false;
  const Text cand(candidate);
  const auto it = session_.fake_to_real.find(cand);
  // A candidate already paired with this same real value passes. The checks run before
  // register_pair, so a refused candidate leaves the session unchanged.
  if (it != session_.fake_to_real.end() && it->second != real) return false;
  if (occurs_in_file(candidate)) return false;
  register_pair(real, candidate);
  return true;
}

bool ReplacementContext::collides_with_case(TextView candidate, TextView own_real) const {
  const Text c = core::strip(candidate);
  if (session_.fake_to_real.count(c)) return false;
  const engine::Mapping probe(session_, own_real);
  return probe._collides_with_known_real(c, category_, core::strip(own_real));
}

void ReplacementContext::register_pair(TextView real, TextView surrogate) {
  const Text r(real);
  session_.fake_to_real[Text(surrogate)] = r;
  // If the real value had another surrogate, this replaces it, while the older entry in
  // fake_to_real is not removed here and still leads back to the real value.
  session_.real_to_fake[r] = Text(surrogate);
  if (!category_.empty() && !session_.real_categories.count(r)) session_.real_categories[r] = category_;
}

std::string ReplacementContext::hash_bytes(const std::string& seed, std::size_t length) const {
  std::string out;
  // The counter k extends the stream: 40 bytes take the digests of "seed|0" and "seed|1", cut from
  // 64 to 40. A longer request therefore starts with the bytes of a shorter one.
  for (std::size_t k = 0; out.size() < length; ++k) out += core::hmac_sha256(key_bytes_, seed + "|" + std::to_string(k));
  out.resize(length);
  return out;
}

std::size_t ReplacementContext::hash_mod(TextView text, std::size_t mod) const {
  const std::string digest = core::hmac_sha256(key_bytes_, core::to_utf8(text));
  std::size_t r = 0;
  // Reducing after each byte keeps r below mod instead of building the whole number: bytes 1 and 2
  // with mod 100 give 1, then 258 % 100 = 58. mod must not be 0.
  for (unsigned char b : digest) r = (r * 256 + b) % mod;
  return r;
}

std::optional<Text> ReplacementContext::memo(const Text& key) const {
  // Keys whose first part is "free" live in their own map, so forget_free_text can clear them
  // without touching the others. remember must split by the same prefix.
  const bool free = key.starts_with(U"free\x1f");
  const auto& m = free ? free_memo_ : memo_;
  const auto it = m.find(key);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

void ReplacementContext::remember(const Text& key, const Text& value) {
  (key.starts_with(U"free\x1f") ? free_memo_ : memo_)[key] = value;
}

void ReplacementContext::forget_free_text() { free_memo_.clear(); }

Text ReplacementContext::key(std::initializer_list<TextView> parts) {
  Text out;
  bool first = true;
  for (TextView p : parts) {
    // The separator keeps part lists apart: {"ab", "c"} and {"a", "bc"} would otherwise share one
    // key.
    if (!first) out += U'\x1f';
    out += p;
    first = false;
  }
  return out;
}

void ReplacementContext::shape_failed(const Text& key) {
  // A key that fails twice counts once, but a second location is still added to failed_where_.
  shape_failed_.insert(key);
  if (std::find(failed_where_.begin(), failed_where_.end(), where_) == failed_where_.end())
    failed_where_.push_back(where_);
}

}  // namespace kestravane::structured::datev
