/*
 * Loads the report and certificate texts into one table on first use and answers lookups by dotted
 * key and language. Loading walks the nested TOML tables and turns each table with language keys
 * into an entry, so malformed data fails on the first lookup instead of in the middle of a report.
 * The lookups then choose a language and return references into that table, which is not changed
 * after loading. Filling placeholders is a separate step that works on any template.
 */
#include "kestravane/export/privacy_report/report_texts.h"

#include <map>

#include "kestravane/core/toml.h"

#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/export/data_paths.h"

namespace kestravane::exports {
namespace {

// The list has two uses: it normalises language codes, and it tells collect which TOML keys mark
// an entry. No subtable may therefore carry one of these names.
constexpr std::string_view LANGS[] = {"de", "en", "fr", "es", "tr"};

struct Entry {
  std::map<std::string, std::string, std::less<>> text;                 // language -> text
  std::map<std::string, std::vector<std::string>, std::less<>> lines;  // language -> lines
};

using Table = std::map<std::string, Entry, std::less<>>;

// Because this never returns, callers can use a pointer or iterator right after their check
// without another branch.
[[noreturn]] void data_fault(std::string_view what) {
  throw core::InternalError("Berichtstexte fehlerhaft: " + std::string(what));
}

bool is_lang(std::string_view key) {
  for (auto l : LANGS)
    if (l == key) return true;
  return false;
}

// A table whose keys are languages is an entry; any other table holds
// further tables, named with dots.
void collect(const toml::table& table, const std::string& prefix, Table& out, const std::string& file) {
  bool any_lang = false, any_other = false;
  // The first pass only classifies the keys, so a table mixing languages and subtables is rejected
  // before anything from it is stored.
  for (const auto& [k, _] : table) (is_lang(k.str()) ? any_lang : any_other) = true;
  if (any_lang && any_other) data_fault(file + ": " + prefix + " mischt Sprachen und Untertabellen");
  if (!any_lang) {
    for (const auto& [k, node] : table) {
      const auto* sub = node.as_table();
      if (!sub) data_fault(file + ": " + prefix + std::string(k.str()) + " ist keine Tabelle");
      collect(*sub, prefix + std::string(k.str()) + ".", out, file);
    }
    return;
  }
  // The prefix ends in a dot that is cut off here: "summary.heading." becomes "summary.heading".
  // If both files define the same key, their languages merge into one entry, and for the same
  // language and kind the file read later wins.
  const std::string key = prefix.substr(0, prefix.size() - 1);
  Entry& e = out[key];
  for (const auto& [lang, node] : table) {
    if (const auto* s = node.as_string()) {
      e.text[std::string(lang.str())] = s->get();
    } else if (const auto* arr = node.as_array()) {
      std::vector<std::string> lines;
      for (const auto& item : *arr) {
        const auto* line = item.as_string();
        if (!line) data_fault(file + ": " + key + " enthaelt eine Zeile, die kein Text ist");
        lines.push_back(line->get());
      }
      e.lines[std::string(lang.str())] = std::move(lines);
    } else {
      data_fault(file + ": " + key + "." + std::string(lang.str()) + " ist weder Text noch Liste");
    }
  }
}

Table load_all() {
  Table table;
  for (const char* name : {"data/report/report_texts.toml", "data/report/certificate_texts.toml"}) {
    const auto path = find_data_file(name);
    if (!path) data_fault(std::string(name) + " fehlt");
    toml::table root;
    try {
      root = toml::parse(core::read_file(*path), path->string());
    } catch (const toml::parse_error& e) {
      data_fault(path->string() + ": " + std::string(e.description()));
    }
    collect(root, "", table, path->string());
  }
  return table;
}

const Table& table() {
  // Initialisation of a local static is thread-safe, and other threads wait for it. If loading
  // throws, the next call tries again.
  static const Table t = load_all();
  return t;
}

const Entry& entry(std::string_view key) {
  auto it = table().find(key);
  if (it == table().end()) data_fault("unbekannter Text " + std::string(key));
  return it->second;
}

// The language whose text the pick takes: Turkish falls back to English.
template <class Map>
const typename Map::mapped_type& pick(const Map& by_lang, std::string_view key, std::string_view lang) {
  // The pick sees either the texts or the lines of an entry, so asking report_text for an entry
  // that holds only lines is a data fault too.
  const std::string_view l = report_lang_key(lang);
  auto it = by_lang.find(l);
  if (it == by_lang.end() && l == "tr") it = by_lang.find(std::string_view("en"));
  if (it == by_lang.end()) data_fault(std::string(key) + " hat keinen Text fuer " + std::string(l));
  return it->second;
}

}  // namespace

std::string_view report_lang_key(std::string_view lang) {
  // Returns the view from LANGS rather than the argument, so the result stays valid after the
  // caller's string is gone.
  for (auto l : LANGS)
    if (l == lang) return l;
  return "de";
}

const std::string& report_text(std::string_view key, std::string_view lang) {
  return pick(entry(key).text, key, lang);
}

const std::vector<std::string>& report_lines(std::string_view key, std::string_view lang) {
  return pick(entry(key).lines, key, lang);
}

// The language is compared as given, without normalising, so "DE" finds nothing. A missing key
// gives nullptr as well, unlike report_text, which throws.
const std::string* report_text_exact(std::string_view key, std::string_view lang) {
  auto it = table().find(key);
  if (it == table().end()) return nullptr;
  auto t = it->second.text.find(lang);
  return t == it->second.text.end() ? nullptr : &t->second;
}

std::string fill(std::string_view tmpl, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(tmpl.size());
  std::size_t i = 0;
  while (i < tmpl.size()) {
    if (tmpl[i] == '{') {
      const std::size_t close = tmpl.find('}', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view name = tmpl.substr(i + 1, close - i - 1);
        bool done = false;
        for (const auto& [n, v] : values)
          if (n == name) {
            out += v;
            done = true;
            break;
          }
        if (done) {
          i = close + 1;
          continue;
        }
      }
    }
    // Reached for plain characters and for a brace that opens no known name. Copying just the
    // brace keeps later placeholders reachable: with n = 3, "{a{n}}" becomes "{a3}".
    out += tmpl[i++];
  }
  return out;
}

}  // namespace kestravane::exports
