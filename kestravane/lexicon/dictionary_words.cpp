#include "kestravane/lexicon/dictionary_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <vector>

#include "kestravane/core/context.h"
#include "kestravane/core/env.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/active_country_slot.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {
namespace {

// One language's entries: the files' bytes in one block and an
// open-addressing hash table of the entries' places in it. A look-up reads
// one or two neighbouring slots and compares one entry, where a binary search
// over several hundred thousand entries touched some twenty places in memory
// far apart. Each slot packs the entry's offset in the block (32 bits), its
// length (20 bits, never 0 for an entry: 0 marks a free slot) and 12 bits of
// its hash, which let most other entries be passed over without reading the
// block. An entry too long for the slot (none in the real lists) is kept in
// `long_entries`.
struct Dictionary {
  std::string block;
  std::vector<std::uint64_t> slots;
  std::uint64_t mask = 0;
  std::vector<std::string_view> long_entries;  // sorted
  bool present = false;

  static constexpr std::uint64_t kLengthBits = 20;
  static constexpr std::uint64_t kMaxLength = (std::uint64_t{1} << kLengthBits) - 1;

  static std::uint64_t hash(std::string_view word) { return std::hash<std::string_view>()(word); }
  static std::uint64_t tag(std::uint64_t h) { return h >> (64 - 12); }
  static std::uint64_t length_of(std::uint64_t slot) { return (slot >> 32) & kMaxLength; }
  static std::uint64_t tag_of(std::uint64_t slot) { return slot >> (32 + kLengthBits); }

  // Builds the table over `entries` (views into `block`, without repeats).
  void index(const std::vector<std::string_view>& entries) {
    std::size_t capacity = 16;
    while (capacity < entries.size() + entries.size() / 2) capacity *= 2;
    slots.assign(capacity, 0);
    mask = capacity - 1;
    for (std::string_view e : entries) {
      if (e.size() > kMaxLength || block.size() > UINT32_MAX) {
        long_entries.push_back(e);
        continue;
      }
      const std::uint64_t h = hash(e);
      std::uint64_t i = h & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      const auto offset = static_cast<std::uint64_t>(e.data() - block.data());
      slots[i] = (tag(h) << (32 + kLengthBits)) | (static_cast<std::uint64_t>(e.size()) << 32) | offset;
    }
    std::sort(long_entries.begin(), long_entries.end());
  }

  bool has(std::string_view word) const {
    if (word.empty()) return false;
    if (word.size() > kMaxLength || !long_entries.empty()) {
      if (std::binary_search(long_entries.begin(), long_entries.end(), word)) return true;
      if (word.size() > kMaxLength) return false;
    }
    if (slots.empty()) return false;
    const std::uint64_t h = hash(word);
    const std::uint64_t t = tag(h);
    for (std::uint64_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = slots[i];
      if (slot == 0) return false;
      if (tag_of(slot) == t && length_of(slot) == word.size() &&
          std::string_view(block).substr(slot & UINT32_MAX, word.size()) == word)
        return true;
    }
  }
};

struct LanguageFiles {
  std::string_view lang;
  std::string_view package;
  std::array<std::string_view, 2> files;
};

constexpr std::array<LanguageFiles, 4> kLanguages = {{
    {"de", "wngerman", {"ngerman", ""}},
    {"en", "wamerican, wbritish", {"american-english", "british-english"}},
    {"fr", "wfrench", {"french", ""}},
    {"es", "wspanish", {"spanish", ""}},
}};

std::optional<std::size_t> language_index(std::string_view lang) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].lang == lang) return i;
  return std::nullopt;
}

Dictionary load(const LanguageFiles& desc) {
  Dictionary d;
  std::vector<std::string> missing;
  for (std::string_view name : desc.files) {
    if (name.empty()) continue;
    const std::filesystem::path path = dictionary_dir() / std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      missing.push_back(path.string());
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    d.block += ss.str();
    d.block += '\n';
    d.present = true;
  }
  if (!missing.empty()) {
    std::string files;
    for (const auto& m : missing) files += (files.empty() ? "" : ", ") + m;
    std::cerr << "Kestravane: Wortliste fehlt (" << files << ", Paket " << desc.package << ")";
    if (!d.present)
      std::cerr << "; gewoehnliche Woerter der Sprache '" << desc.lang
                << "' werden bei schwachen Namensregeln nicht erkannt";
    std::cerr << "." << std::endl;
  }
  std::vector<std::string_view> entries;
  std::string_view all(d.block);
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) entries.push_back(line);
    pos = end + 1;
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  d.index(entries);
  return d;
}

const Dictionary* dictionary(std::string_view lang) {
  static std::array<std::once_flag, kLanguages.size()> once;
  static std::array<Dictionary, kLanguages.size()> loaded;
  const auto i = language_index(lang);
  if (!i) return nullptr;
  std::call_once(once[*i], [&] { loaded[*i] = load(kLanguages[*i]); });
  return &loaded[*i];
}

// The word in NFC as UTF-8, written into `out` (a buffer the caller reuses).
// Below U+0300 (Latin up to the combining marks) every text is already NFC:
// nothing there composes or decomposes canonically, so such a word (nearly
// every word asked about) is encoded as it stands.
void utf8_nfc_into(std::u32string_view word, std::string& out) {
  out.clear();
  for (char32_t c : word) {
    if (c >= 0x300) {
      out = core::to_utf8(core::nfc(word));
      return;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// Upper-case first letter, the rest lower case: the form a noun or a
// proper noun has in the lists.
std::u32string capitalised(std::u32string_view word) {
  if (word.empty()) return {};
  // ASCII maps letter to letter: one string, written in place.
  std::u32string out(word);
  for (std::size_t i = 0; i < out.size(); ++i) {
    char32_t& c = out[i];
    if (c >= 0x80) return core::upper(word.substr(0, 1)) + core::lower(word.substr(1));
    if (i == 0 ? (c >= U'a' && c <= U'z') : (c >= U'A' && c <= U'Z')) c ^= 0x20;
  }
  return out;
}

}  // namespace

std::filesystem::path dictionary_dir() {
  if (auto dir = core::getenv("KESTRAVANE_DICT_DIR"); dir && !dir->empty()) return *dir;
  return "/usr/share/dict";
}

std::string dictionary_language() {
  // Detection tells English from the rest; every other Latin text counts as
  // "de", so the country names the language of a French or Spanish text.
  const std::string text = active();
  if (text == "en") return text;
  if (text != "de") return "";
  const core::CallContext* call = core::bound_call();
  const std::string country = call && !call->country.empty() ? call->country : active_country_slot().get();
  if (country == "DE" || country == "AT" || country == "CH") return "de";
  if (country == "GB" || country == "IE" || country == "US") return "en";
  if (country == "FR") return "fr";
  if (country == "ES") return "es";
  return "";
}

bool dictionary_available(std::string_view lang) {
  const Dictionary* d = dictionary(lang);
  return d && d->present;
}

bool dictionary_has(std::string_view lang, std::u32string_view word) {
  const Dictionary* d = dictionary(lang);
  if (!d || !d->present || word.empty()) return false;
  thread_local std::string key;
  utf8_nfc_into(word, key);
  return d->has(key);
}

namespace {
const WordSet& common_surnames() {
  static const WordSet names = load_set("common_surnames.txt");
  return names;
}
// is_common_surname with the word's capitalised form already at hand.
bool common_surname(std::u32string_view word, const std::u32string& cap) {
  static const WordIndex index(common_surnames());
  return index.contains(word) || index.contains(cap);
}
}  // namespace

bool is_common_surname(std::u32string_view word) { return !word.empty() && common_surname(word, capitalised(word)); }

bool is_ordinary_word(std::u32string_view word, std::string_view lang) {
  if (word.empty() || !dictionary_available(lang)) return false;
  const std::u32string cap = capitalised(word);
  if (common_surname(word, cap)) return false;
  const std::u32string lower = core::lower(word);
  // The French and Spanish lists write every entry in small letters, proper
  // nouns included (pablo, pierre): there a known first name is no
  // ordinary word.
  if (lang == "fr" || lang == "es") return dictionary_has(lang, lower) && !is_known_first_name(cap);
  if (dictionary_has(lang, lower) && !dictionary_has(lang, cap)) return true;
  return lang == "de" && dictionary_has(lang, cap) && !is_known_first_name(cap);
}

}  // namespace kestravane::lexicon
