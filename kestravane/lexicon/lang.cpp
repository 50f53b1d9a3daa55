#include "kestravane/lexicon/lang.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "kestravane/core/data_files.h"
#include "kestravane/core/context.h"
#include "kestravane/core/letter_runs.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::lexicon {

namespace {

constexpr std::size_t CHAR_CACHE_SIZE = 8192;

// A per-character memo of a function with few distinct results, read by
// every thread on every letter of a text. Characters of the Basic
// Multilingual Plane have one atomic slot each holding the index of their
// result (0: not computed yet), so a read takes no lock and writes no shared
// memory; the results themselves are appended once under the mutex and
// never move. Other characters go through a bounded map under the mutex.
class CharCache {
 public:
  explicit CharCache(std::string (*compute)(char32_t)) : compute_(compute) {}
  std::string get(char32_t c) {
    if (c < kSlots) {
      const std::uint8_t k = slots_[c].load(std::memory_order_acquire);
      if (k) return results_[k - 1];
      std::string value = compute_(c);
      std::lock_guard<std::mutex> lock(mu_);
      std::size_t at = 0;
      while (at < count_ && results_[at] != value) ++at;
      if (at == count_) {
        if (count_ == kResults) return value;  // more distinct results than expected: not memoised
        results_[count_++] = value;
      }
      slots_[c].store(static_cast<std::uint8_t>(at + 1), std::memory_order_release);
      return value;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (auto it = map_.find(c); it != map_.end()) return it->second;
    }
    std::string value = compute_(c);
    std::lock_guard<std::mutex> lock(mu_);
    if (map_.size() < CHAR_CACHE_SIZE) map_.emplace(c, value);
    return value;
  }

 private:
  static constexpr char32_t kSlots = 0x10000;
  static constexpr std::size_t kResults = 32;
  std::string (*compute_)(char32_t);
  std::unique_ptr<std::atomic<std::uint8_t>[]> slots_{new std::atomic<std::uint8_t>[kSlots]{}};
  std::array<std::string, kResults> results_;
  std::size_t count_ = 0;  // under mu_
  std::mutex mu_;
  std::unordered_map<char32_t, std::string> map_;
};

// Beginning of the Unicode name -> script key counted by dominant_script.
struct ScriptPrefix {
  std::string_view prefix;
  const char* key;
};
constexpr ScriptPrefix SCRIPT_PREFIXES[] = {
    {"LATIN", "latin"},   {"CYRILLIC", "cyrillic"}, {"GREEK", "greek"}, {"ARABIC", "arabic"},
    {"HEBREW", "hebrew"}, {"CJK", "cjk"},           {"HIRAGANA", "cjk"}, {"KATAKANA", "cjk"},
    {"HANGUL", "cjk"},    {"THAI", "thai"},         {"DEVANAGARI", "devanagari"},
};

std::string compute_letter_script(char32_t c) {
  if (c < 128) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? "latin" : "";
  if (!core::is_alpha(c)) return "";
  return core::char_name(c).rfind("LATIN", 0) == 0 ? "latin" : "other";
}

// Script key of an alphabetic character for dominant_script ("" when its
// script is not counted).
std::string compute_counted_script(char32_t c) {
  if (!core::is_alpha(c)) return "";
  std::string name = core::char_name(c);
  for (const ScriptPrefix& p : SCRIPT_PREFIXES) {
    if (name.rfind(p.prefix, 0) == 0) return p.key;
  }
  return "";
}

CharCache& letter_cache() {
  static CharCache cache(compute_letter_script);
  return cache;
}

CharCache& script_cache() {
  static CharCache cache(compute_counted_script);
  return cache;
}

std::vector<std::u32string> load(std::string_view name) {
  return core::load_word_list(core::data_file("lexicon", name));
}

std::set<std::u32string> as_set(const std::vector<std::u32string>& words) { return {words.begin(), words.end()}; }

// Nothing but white space (what core::strip removes), read in place.
bool is_blank(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return core::is_space(c); });
}

inline bool is_detect_letter(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return c == U'Ä' || c == U'Ö' || c == U'Ü' || c == U'ä' || c == U'ö' || c == U'ü' || c == U'ß';
}

// core::lower of a letter is_detect_letter accepts.
char32_t lower_detect_letter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c == U'Ä' || c == U'Ö' || c == U'Ü') return c + 0x20;  // ä ö ü
  return c;
}

// A word of at most kCodedLetters lower-case detection letters as one
// number, five bits a letter (a-z 1..26, ä ö ü ß 27..30, never 0), so each
// such word has a number of its own and detection reads a word without
// building it.
constexpr std::size_t kCodedLetters = 12;
inline std::uint64_t letter_code(char32_t lowered) {
  if (lowered >= U'a' && lowered <= U'z') return lowered - U'a' + 1;
  switch (lowered) {
    case U'ä': return 27;
    case U'ö': return 28;
    case U'ü': return 29;
    case U'ß': return 30;
    default: return 0;  // no lower-case detection letter
  }
}

// DE_WORDS and EN_WORDS as one table: word -> the lists that hold it.
// Detection looks up every word of every text: the words it can meet (lower
// case detection letters only) by their number, longer ones by their text.
constexpr unsigned char kGerman = 1, kEnglish = 2, kSpanish = 4, kFrench = 8, kTurkish = 16;
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::u32string_view w) const { return std::hash<std::u32string_view>{}(w); }
};
struct DetectWords {
  std::unordered_map<std::u32string, unsigned char, WordHash, std::equal_to<>> lists;
  std::unordered_map<std::uint64_t, unsigned char> coded;  // the words of lists up to kCodedLetters letters
  std::size_t longest = 0;  // a longer word is in neither list
};
const DetectWords& detect_words();

const std::shared_ptr<const core::Regex>& structural_re() {
  // E-mail addresses (letters of any script in local part and domain) and
  // IBANs whose account part is all digits, unless directly after "ISIN".
  static const auto re = core::Regex::compile(std::u32string_view(
      U"\\b[\\w.%+-]+@[\\w.-]+\\.[^\\W\\d_]{2,}\\b"
      U"|(?<![Ii][Ss][Ii][Nn][ :])\\b(?:[A-Z]{2}|[a-z]{2})\\d{2}(?:\\s?\\d{1,4}){4,9}\\b"));
  return re;
}

enum class Script { none, latin, other };

Script script_of(const std::string& key) {
  return key == "latin" ? Script::latin : key.empty() ? Script::none : Script::other;
}

// letter_script as a small value: ASCII is decided inline, the rest of the
// first 2048 code points (Latin-1, the Latin extensions, Greek, Cyrillic)
// comes from a table built once, and only rarer characters go through the
// shared memo. Language detection asks this for every character of a text.
Script letter_script_kind(char32_t c) {
  if (c < 128) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::latin : Script::none;
  constexpr char32_t kTable = 0x800;
  static const auto table = [] {
    std::array<Script, kTable> t{};
    for (char32_t k = 128; k < kTable; ++k) t[k] = script_of(compute_letter_script(k));
    return t;
  }();
  if (c < kTable) return table[c];
  return script_of(letter_cache().get(c));
}

}  // namespace

std::string letter_script(char32_t c) { return letter_cache().get(c); }

std::optional<std::string> dominant_script(std::u32string_view text) {
  std::vector<std::pair<std::string, int>> tally;  // in order of first sight
  int latin = 0;
  int other = 0;
  for (char32_t c : text) {
    std::string key = script_cache().get(c);
    if (key.empty()) continue;
    if (key == "latin") {
      ++latin;
      continue;
    }
    ++other;
    auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& e) { return e.first == key; });
    if (it == tally.end()) tally.emplace_back(key, 1);
    else ++it->second;
  }
  if (tally.empty() || other <= latin) return std::nullopt;
  auto best = tally.begin();
  for (auto it = tally.begin(); it != tally.end(); ++it) {
    if (it->second > best->second) best = it;
  }
  return best->first;
}

std::u32string strip_structural_tokens(std::u32string_view text) {
  return structural_re()->sub(std::u32string_view(U" "), text);
}

namespace {
// The number letter_code gives a detection letter after lower_detect_letter,
// for the first 256 code points (0: no detection letter): one load per
// character where detection reads every character of a text.
const std::array<std::uint8_t, 256>& detect_letter_codes() {
  static const auto table = [] {
    std::array<std::uint8_t, 256> t{};
    for (char32_t c = 0; c < 256; ++c)
      if (is_detect_letter(c)) t[c] = static_cast<std::uint8_t>(letter_code(lower_detect_letter(c)));
    return t;
  }();
  return table;
}
}  // namespace

namespace {

// The words of each language's list a text holds, or other = true when its
// letters are mostly of another script.
struct LanguageHits {
  bool other = false;
  int de = 0, en = 0, es = 0, fr = 0, tr = 0;
  // English words counted minus those of the strongest other language.
  int english_lead() const { return en - std::max({de, es, fr, tr}); }
};

LanguageHits count_language_words(std::u32string_view text) {
  LanguageHits hits;
  // One pass reads the words the lists may hold and notes whether a letter
  // of another script occurs. Without one the text cannot count as "other":
  // stripping e-mail addresses and IBANs only removes letters, so the count
  // below would find none. Most texts skip that search over the whole text.
  const auto& codes = detect_letter_codes();
  const DetectWords& words = detect_words();
  int& de_hits = hits.de;
  int& en_hits = hits.en;
  int& es_hits = hits.es;
  int& fr_hits = hits.fr;
  int& tr_hits = hits.tr;
  bool any_other = false;
  std::u32string run;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char32_t c = text[i];
    if (c >= 256 || !codes[c]) {
      if (c >= 0x80 && !any_other) any_other = letter_script_kind(c) == Script::other;  // ASCII never is
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::uint64_t code = 0;
    for (; i < n && text[i] < 256 && codes[text[i]]; ++i)
      if (i - start < kCodedLetters) code = code << 5 | codes[text[i]];
    const std::size_t length = i - start;
    if (length > words.longest) continue;
    // A run glued to a letter outside the detection letters is a piece of a
    // longer word ("tuberías", "él", "kişinin"): its pieces ("as", "is",
    // "in") are no words of either list.
    if ((start > 0 && core::is_alpha(text[start - 1])) || (i < n && core::is_alpha(text[i]))) continue;
    unsigned char lists = 0;
    if (length <= kCodedLetters) {
      if (auto it = words.coded.find(code); it != words.coded.end()) lists = it->second;
    } else {
      run.clear();
      for (std::size_t k = start; k < i; ++k) run += lower_detect_letter(text[k]);
      if (auto it = words.lists.find(run); it != words.lists.end()) lists = it->second;
    }
    de_hits += (lists & kGerman) != 0;
    en_hits += (lists & kEnglish) != 0;
    es_hits += (lists & kSpanish) != 0;
    fr_hits += (lists & kFrench) != 0;
    tr_hits += (lists & kTurkish) != 0;
  }
  if (any_other) {
    const std::u32string cleaned = strip_structural_tokens(text);
    int latin_tokens = 0, other_tokens = 0, latin_letters = 0, other_letters = 0;
    // The tokens of core::split (runs between white space), read in place.
    for (std::size_t k = 0; k < cleaned.size();) {
      while (k < cleaned.size() && core::is_space(cleaned[k])) ++k;
      if (k == cleaned.size()) break;
      bool has_latin = false, has_other = false;
      for (; k < cleaned.size() && !core::is_space(cleaned[k]); ++k) {
        const Script script = letter_script_kind(cleaned[k]);
        if (script == Script::latin) {
          has_latin = true;
          ++latin_letters;
        } else if (script == Script::other) {
          has_other = true;
          ++other_letters;
        }
      }
      latin_tokens += has_latin;
      other_tokens += has_other;
    }
    hits.other = other_tokens > latin_tokens || other_letters > latin_letters;
  }
  return hits;
}

// Where the words of the lists differ by at most this many, a text says too
// little of its language to decide it: a form, a table, a timetable or a
// delivery note holds one "an" or "at" and otherwise nouns, names and numbers.
constexpr int kUndecidedLead = 1;

}  // namespace

std::string detect(std::u32string_view text) {
  if (is_blank(text)) return "de";
  const LanguageHits hits = count_language_words(text);
  if (hits.other) return "other";
  // English only where its words outnumber those of every other language
  // counted; "de" stands for every other Latin-script text.
  return hits.english_lead() > 0 ? "en" : "de";
}

std::string detect(std::string_view utf8) { return detect(core::to_u32_lenient(utf8)); }

std::string detect(std::u32string_view text, std::string_view country) {
  if (is_blank(text)) return "de";
  const LanguageHits hits = count_language_words(text);
  if (hits.other) return "other";
  const int lead = hits.english_lead();
  if (lead >= -kUndecidedLead && lead <= kUndecidedLead) {
    // Too few words decide: the language of the country the text comes from.
    if (country == "GB" || country == "IE" || country == "US") return "en";
    if (country == "DE" || country == "AT" || country == "CH") return "de";
  }
  return lead > 0 ? "en" : "de";
}

std::string active() {
  const core::CallContext* call = core::bound_call();
  return call && !call->text_language.empty() ? call->text_language : "de";
}

std::vector<std::u32string> reply_tokens(std::u32string_view text) {
  std::vector<std::u32string> tokens;
  core::for_each_letter_run(text, [&](std::size_t i, std::size_t j) { tokens.emplace_back(text.substr(i, j - i)); });
  return tokens;
}

std::map<std::string, int> reply_scores(std::u32string_view text) {
  std::map<std::string, int> scores;
  for (const std::string& lang : REPLY_LANGUAGES()) scores[lang] = 0;
  for (const std::u32string& raw_token : reply_tokens(strip_structural_tokens(text))) {
    std::u32string token = core::nfc(raw_token);
    std::u32string low = core::lower(token);
    low.erase(std::remove(low.begin(), low.end(), U'\u0307'), low.end());
    if (low.empty()) continue;
    std::u32string folded = tr_ascii_fold(low);
    bool capitalised = token.front() != low.front();
    for (const std::string& lang : REPLY_LANGUAGES()) {
      const auto& words = reply_words().at(lang);
      bool hit = words.count(low) != 0 || (lang == "tr" && words.count(folded) != 0);
      if (!hit) continue;
      scores[lang] += 1;
      auto special = SPECIAL_CHARS().find(lang);
      if (!capitalised && special != SPECIAL_CHARS().end() &&
          low.find_first_of(special->second) != std::u32string::npos) {
        scores[lang] += 1;
      }
    }
  }
  return scores;
}

std::optional<std::string> response_language(std::u32string_view text) {
  if (is_blank(text) || dominant_script(text)) return std::nullopt;
  std::map<std::string, int> scores = reply_scores(text);
  std::string best = REPLY_LANGUAGES().front();
  for (const std::string& lang : REPLY_LANGUAGES()) {
    if (scores[lang] > scores[best]) best = lang;
  }
  int floor = (best == "de" || best == "en") ? 2 : 3;
  if (scores[best] < floor) return std::nullopt;
  int runner_up = 1;
  for (const std::string& lang : REPLY_LANGUAGES()) {
    if (lang != best) runner_up = std::max(runner_up, scores[lang]);
  }
  if (scores[best] < 2 * runner_up) return std::nullopt;
  return best;
}

std::optional<std::string> response_language(std::string_view utf8) {
  return response_language(core::to_u32_lenient(utf8));
}

std::optional<ReplyExpectation> reply_expectation(std::u32string_view question, std::string_view base_language) {
  if (is_blank(question)) return std::nullopt;
  if (detect(question) == "other") return ReplyExpectation{"script", dominant_script(question).value_or("")};
  auto lang = response_language(question);
  if (!lang || *lang == base_language) return std::nullopt;
  return ReplyExpectation{"language", *lang};
}

std::optional<ReplyExpectation> reply_expectation(std::string_view question, std::string_view base_language) {
  return reply_expectation(core::to_u32_lenient(question), base_language);
}

std::string reply_language_verdict(std::u32string_view answer, const ReplyExpectation& expectation) {
  if (is_blank(answer)) return "unknown";
  if (expectation.kind == "script") {
    if (expectation.key.empty()) return "unknown";
    return dominant_script(answer) == expectation.key ? "match" : "mismatch";
  }
  auto lang = response_language(answer);
  if (!lang) return "unknown";
  return *lang == expectation.key ? "match" : "mismatch";
}

std::string reply_language_verdict(std::string_view answer, const ReplyExpectation& expectation) {
  return reply_language_verdict(core::to_u32_lenient(answer), expectation);
}

const std::vector<std::string>& REPLY_LANGUAGES() {
  static const std::vector<std::string> langs = {"de", "en", "tr", "fr", "es", "it", "pt", "nl", "pl"};
  return langs;
}

const std::map<std::string, std::vector<std::u32string>>& raw_reply_words() {
  static const auto table = [] {
    std::map<std::string, std::vector<std::u32string>> raw;
    for (const std::string& lang : REPLY_LANGUAGES()) raw[lang] = load("lang_reply_" + lang + ".txt");
    // The German and English lists start with the detection words.
    auto prepend = [&](const std::string& lang, const char* detect_file) {
      std::vector<std::u32string> words = load(detect_file);
      words.insert(words.end(), raw[lang].begin(), raw[lang].end());
      raw[lang] = std::move(words);
    };
    prepend("de", "lang_detect_de.txt");
    prepend("en", "lang_detect_en.txt");
    return raw;
  }();
  return table;
}

const std::map<std::string, std::set<std::u32string>>& reply_words() {
  // A word counts for a language only when no other language lists it, it
  // has more than one letter, and it is not one of the ambiguous words.
  static const auto table = [] {
    std::map<std::u32string, int> seen_in;
    for (const auto& [lang, words] : raw_reply_words()) {
      for (const std::u32string& w : as_set(words)) ++seen_in[w];
    }
    std::map<std::string, std::set<std::u32string>> cleaned;
    for (const auto& [lang, words] : raw_reply_words()) {
      auto& out = cleaned[lang];
      for (const std::u32string& w : words) {
        if (seen_in[w] == 1 && w.size() > 1 && REPLY_AMBIGUOUS_WORDS().count(w) == 0) out.insert(w);
      }
    }
    return cleaned;
  }();
  return table;
}

const std::set<std::u32string>& REPLY_AMBIGUOUS_WORDS() {
  static const auto words = as_set(load("lang_reply_ambiguous.txt"));
  return words;
}

const std::set<std::u32string>& DE_WORDS() {
  static const auto words = as_set(load("lang_detect_de.txt"));
  return words;
}

const std::set<std::u32string>& EN_WORDS() {
  static const auto words = as_set(load("lang_detect_en.txt"));
  return words;
}

namespace {
const DetectWords& detect_words() {
  static const DetectWords words = [] {
    DetectWords out;
    for (const std::u32string& w : DE_WORDS()) out.lists[w] |= kGerman;
    for (const std::u32string& w : EN_WORDS()) out.lists[w] |= kEnglish;
    // The words of the reply lists of the other languages whose rules the
    // country brings: a text in one of them that quotes a few English words
    // ("on", "for", "is" of a command's options) is no English text. A word
    // of the two lists above or of the ambiguous list, or of one letter,
    // counts for neither.
    for (const auto& [lang, bit] : {std::pair{"es", kSpanish}, {"fr", kFrench}, {"tr", kTurkish}})
      for (const std::u32string& w : raw_reply_words().at(lang))
        if (w.size() > 1 && !DE_WORDS().count(w) && !EN_WORDS().count(w) && !REPLY_AMBIGUOUS_WORDS().count(w))
          out.lists[w] |= bit;
    for (const auto& [w, lists] : out.lists) {
      out.longest = std::max(out.longest, w.size());
      if (w.size() > kCodedLetters) continue;
      std::uint64_t code = 0;
      bool readable = true;  // a word with another character never equals a word of a text
      for (char32_t c : w) {
        const std::uint64_t letter = letter_code(c);
        readable = readable && letter != 0;
        code = code << 5 | letter;
      }
      if (readable) out.coded.emplace(code, lists);
    }
    return out;
  }();
  return words;
}
}  // namespace

const std::map<std::string, std::u32string>& SPECIAL_CHARS() {
  static const std::map<std::string, std::u32string> table = {
      {"tr", U"ışğü"}, {"pl", U"ąęłńśźż"}, {"es", U"ñ"}, {"pt", U"ãõ"},
  };
  return table;
}

std::u32string tr_ascii_fold(std::u32string_view text) {
  static const std::u32string from = U"ışğüöç";
  static const std::u32string to = U"isguoc";
  std::u32string out(text);
  for (char32_t& c : out) {
    if (auto p = from.find(c); p != std::u32string::npos) c = to[p];
  }
  return out;
}

const std::map<std::string, std::string>& SCRIPT_LABELS() {
  static const std::map<std::string, std::string> labels = {
      {"cyrillic", "Cyrillic"}, {"greek", "Greek"}, {"arabic", "Arabic"},         {"hebrew", "Hebrew"},
      {"cjk", "CJK"},           {"thai", "Thai"},   {"devanagari", "Devanagari"},
  };
  return labels;
}

const std::map<std::string, std::pair<std::string, std::string>>& REPLY_LANGUAGE_LABELS() {
  static const std::map<std::string, std::pair<std::string, std::string>> labels = {
      {"de", {"German", "Deutsch"}},     {"en", {"English", "Englisch"}},
      {"tr", {"Turkish", "Türkisch"}},   {"fr", {"French", "Französisch"}},
      {"es", {"Spanish", "Spanisch"}},   {"it", {"Italian", "Italienisch"}},
      {"pt", {"Portuguese", "Portugiesisch"}}, {"nl", {"Dutch", "Niederländisch"}},
      {"pl", {"Polish", "Polnisch"}},
  };
  return labels;
}

const std::map<std::string, std::string>& REPLY_LANGUAGE_LABELS_TR() {
  static const std::map<std::string, std::string> labels = {
      {"de", "Almanca"},   {"en", "İngilizce"}, {"tr", "Türkçe"},    {"fr", "Fransızca"}, {"es", "İspanyolca"},
      {"it", "İtalyanca"}, {"pt", "Portekizce"}, {"nl", "Felemenkçe"}, {"pl", "Lehçe"},
  };
  return labels;
}

const std::shared_ptr<const core::Regex>& TR_LANG_SENTENCE() {
  static const auto re =
      core::Regex::compile(std::u32string_view(U"(?:Her zaman|Kesin ve profesyonel biçimde) Türkçe yanıt ver\\."));
  return re;
}

}  // namespace kestravane::lexicon
