#include "kestravane/lexicon/dictionary_words.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <vector>

#include "kestravane/core/env.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/active_country_slot.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {
namespace {

// One language's entries: the files' bytes in one block and a sorted index
// of views into it (a third of the memory of a hash set of strings).
struct Dictionary {
  std::string block;
  std::vector<std::string_view> entries;
  bool present = false;
  bool has(std::string_view word) const { return std::binary_search(entries.begin(), entries.end(), word); }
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
  std::string_view all(d.block);
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) d.entries.push_back(line);
    pos = end + 1;
  }
  std::sort(d.entries.begin(), d.entries.end());
  d.entries.erase(std::unique(d.entries.begin(), d.entries.end()), d.entries.end());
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

std::string utf8_nfc(std::u32string_view word) { return core::to_utf8(core::nfc(word)); }

// Upper-case first letter, the rest lower case: the form a noun or a
// proper noun has in the lists.
std::u32string capitalised(std::u32string_view word) {
  if (word.empty()) return {};
  return core::upper(word.substr(0, 1)) + core::lower(word.substr(1));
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
  const std::string country = active_country_slot().get();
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
  return d && d->present && !word.empty() && d->has(utf8_nfc(word));
}

bool is_common_surname(std::u32string_view word) {
  static const WordSet names = load_set("common_surnames.txt");
  return !word.empty() && (names.count(std::u32string(word)) || names.count(capitalised(word)));
}

bool is_ordinary_word(std::u32string_view word, std::string_view lang) {
  if (word.empty() || !dictionary_available(lang) || is_common_surname(word)) return false;
  const std::u32string lower = core::lower(word);
  const std::u32string cap = capitalised(word);
  // The French and Spanish lists write every entry in small letters, proper
  // nouns included (pablo, pierre): there a known first name is no
  // ordinary word.
  if (lang == "fr" || lang == "es") return dictionary_has(lang, lower) && !is_known_first_name(cap);
  if (dictionary_has(lang, lower) && !dictionary_has(lang, cap)) return true;
  return lang == "de" && dictionary_has(lang, cap) && !is_known_first_name(cap);
}

}  // namespace kestravane::lexicon
