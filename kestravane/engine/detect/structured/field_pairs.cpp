#include "kestravane/engine/detect/structured/field_pairs.h"

#include <algorithm>
#include <array>
#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/structured/field_names.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::structured {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using table_columns::CellFinding;

// How a value is written, which says how it is read.
enum class Syntax { json, yaml, xml, line, inline_pair, sql };

struct Pair {
  Kind kind;
  Text raw;             // as written, without its quotes
  std::size_t position; // start of `raw` in the text
  Text value;           // decoded and trimmed
  Syntax syntax;
  bool surname = false; // its key names the surname alone
};

int hex_digit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// A placeholder or a schema's word stands where a value would: it is no
// value ("{{vorname}}", "${DB_USER}", "<NAME>", "XXXX", "CHANGE_ME",
// "string", "null").
bool placeholder(View v) {
  if (v.empty()) return true;
  for (View mark : {View(U"{{"), View(U"${"), View(U"{%"), View(U"#{"), View(U"<"), View(U"%s"), View(U"{0}"),
                    View(U"[[")})
    if (v.find(mark) != View::npos) return true;
  if (std::all_of(v.begin(), v.end(), [](char32_t c) {
        return c == U'X' || c == U'x' || c == U'*' || c == U'#' || c == U'?' || c == U'_' || c == U'-' ||
               c == U'.' || c == U'0' || c == U' ';
      }))
    return true;
  static const std::set<Text, std::less<>> kWords = {
      U"null",   U"none",     U"nil",      U"n/a",      U"na",      U"string", U"text",    U"todo",
      U"tbd",    U"changeme", U"change_me", U"change-me", U"example", U"sample", U"dummy",   U"true",
      U"false",  U"undefined", U"integer", U"number",   U"boolean", U"date",   U"date-time", U"object",
      U"array",  U"redacted", U"secret",   U"your name", U"max mustermann", U"john doe", U"jane doe"};
  return kWords.count(core::casefold(core::strip(v))) > 0;
}

Text strip_quotes(Text v, std::size_t& start) {
  while (!v.empty() && (v.back() == U',' || v.back() == U';')) v.pop_back();
  if (v.size() >= 2 && (v.front() == U'"' || v.front() == U'\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
    ++start;
  }
  return v;
}

// ---- the syntaxes ------------------------------------------------------------------------------

// "key": "value", or the first string of a list ("given": ["Pádraig"]).
const core::Regex& json_string_re() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~("([A-Za-zÀ-ÖØ-öø-ÿĞğİıŞş@$][\wÀ-ÖØ-öø-ÿĞğİıŞş .\-:@$]{0,47})"\s*:\s*(?:\[\s*)?"((?:[^"\\\n]|\\.){1,160})")~"));
  return *re;
}
const core::Regex& json_number_re() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~("([A-Za-zÀ-ÖØ-öø-ÿĞğİıŞş][\wÀ-ÖØ-öø-ÿĞğİıŞş .\-:]{0,47})"\s*:\s*(-?\d+(?:\.\d+)?)(?=\s*[,}\]\n]))~"));
  return *re;
}
// A YAML key is written in small letters or camelCase; labels of a letter
// ("Name:", "Betreff:") are written capitalised and read by the label
// patterns.
const core::Regex& yaml_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?m:^[ \t]*(?:-[ \t]+)?([a-zà-öø-ÿğış][\wÀ-ÖØ-öø-ÿĞğİıŞş.\-]{0,47}):[ \t]+([^\n]{1,160}?)[ \t]*$))~"));
  return *re;
}
const core::Regex& xml_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~(<((?:[\w.\-]+:)?[A-Za-z][\w.\-]{0,47})(?:\s[^<>]*)?>([^<>\n]{1,160})</\1\s*>)~"));
  return *re;
}
// A form's input field: its name and the value filled in
// (<input type="date" name="fnac" value="1994-12-05">).
const core::Regex& html_input_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?i:<input)\s[^<>]*?\bname\s*=\s*"([A-Za-z][\w.\-\[\]]{0,47})"[^<>]*?\bvalue\s*=\s*"([^"<>\n]{1,160})")~"));
  return *re;
}
// "KEY=value", "key = value" on a line of its own (INI, .env, properties).
const core::Regex& line_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?m:^[ \t]*(?:export[ \t]+)?([A-Za-z][\w.\-]{0,47})[ \t]*=[ \t]*([^\n]{1,160}?)[ \t]*$))~"));
  return *re;
}
// "key=value" inside a line: a form post or a query string ("&"), logfmt
// (blanks), an object's printed form (", ").
const core::Regex& inline_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.\-%/:])([A-Za-z][\w.\-]{0,47})=('[^'\n]{0,160}'|"[^"\n]{0,160}"|[^&\s,;'"(){}\[\]]{1,160}))~"));
  return *re;
}
const core::Regex& another_pair_re() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~([&?][A-Za-z][\w.\-]{0,47}=)~"));
  return *re;
}
// An "id" inside an object or element that names what it is the number of:
// "employee": {"id": "EMP-004781", ...}, <OrderReference><ID>...</ID>.
const core::Regex& json_parent_id_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~("([A-Za-z][\w\-]{0,47})"\s*:\s*\{\s*(?:"[^"\n]{1,48}"\s*:\s*(?:"[^"\n]{0,160}"|[^,{}\[\]"\n]{0,40})\s*,\s*){0,8}?"(?i:id|nr|no|number)"\s*:\s*"([^"\n]{1,60})")~"));
  return *re;
}
const core::Regex& xml_parent_id_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~(<(?:[\w.\-]+:)?([A-Za-z][\w.\-]{0,47})(?:\s[^<>]*)?>\s*<((?:[\w.\-]+:)?(?i:id|nr|no))(?:\s[^<>]*)?>([^<>\n]{1,60})</\2\s*>)~"));
  return *re;
}
const core::Regex& insert_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?i)\bINSERT\s+INTO\s+[\w."`\[\]]+\s*\(([^()]{1,2000})\)\s*VALUES\s*)~"));
  return *re;
}

void add_pair(std::vector<Pair>& pairs, View key, Text raw, std::size_t start, Syntax syntax,
              Kind k = Kind::none) {
  if (k == Kind::none) k = field_kind(key);
  if (k == Kind::none || k == Kind::public_data || k == Kind::booking_text) return;
  if (syntax != Syntax::json && syntax != Syntax::xml && syntax != Syntax::sql) raw = strip_quotes(raw, start);
  if (raw.empty()) return;
  const bool form = syntax == Syntax::inline_pair && raw.find(U'%') != Text::npos;
  Text value = core::strip(decoded_value(raw, form));
  if (value.empty() || placeholder(value)) return;
  pairs.push_back({k, std::move(raw), start, std::move(value), syntax, surname_field(key)});
}

void json_and_xml_pairs(View text, std::vector<Pair>& pairs) {
  if (text.find(U'"') != View::npos) {
    json_string_re().for_each(text, [&](const core::Match& m) {
      add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::json);
      return true;
    });
    json_number_re().for_each(text, [&](const core::Match& m) {
      add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::json);
      return true;
    });
  }
  if (text.find(U'{') != View::npos)
    json_parent_id_re().for_each(text, [&](const core::Match& m) {
      const Kind k = parent_id_kind(m.group(1));
      if (k != Kind::none) add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::json, k);
      return true;
    });
  if (text.find(U"</") != View::npos)
    xml_parent_id_re().for_each(text, [&](const core::Match& m) {
      const Kind k = parent_id_kind(m.group(1));
      if (k != Kind::none) add_pair(pairs, m.group(1), m.str(3), m.start(3), Syntax::xml, k);
      return true;
    });
  if (text.find(U"</") != View::npos)
    xml_re().for_each(text, [&](const core::Match& m) {
      add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::xml);
      return true;
    });
  if (text.find(U"<input") != View::npos || text.find(U"<INPUT") != View::npos)
    html_input_re().for_each(text, [&](const core::Match& m) {
      add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::xml);
      return true;
    });
  yaml_re().for_each(text, [&](const core::Match& m) {
    add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::yaml);
    return true;
  });
}

void line_and_inline_pairs(View text, std::vector<Pair>& pairs) {
  if (text.find(U'=') == View::npos) return;
  // Lines read whole as "key = value"; the pairs inside other lines.
  std::set<std::size_t> whole_lines;
  line_re().for_each(text, [&](const core::Match& m) {
    const View value = m.group(2);
    // A form post or a query string on a line of its own is many pairs.
    if (another_pair_re().search(value)) return true;
    // "a=b c=d": logfmt, read pair by pair.
    if (value.find(U'=') != View::npos) return true;
    whole_lines.insert(m.start(0));
    add_pair(pairs, m.group(1), m.str(2), m.start(2), Syntax::line);
    return true;
  });
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    bool whole = false;
    for (auto it = whole_lines.lower_bound(pos); it != whole_lines.end() && *it <= end; ++it) whole = true;
    if (!whole) {
      const View line = text.substr(pos, end - pos);
      if (line.find(U'=') != View::npos)
        inline_re().for_each(line, [&](const core::Match& m) {
          add_pair(pairs, m.group(1), m.str(2), pos + m.start(2), Syntax::inline_pair);
          return true;
        });
    }
    pos = end + 1;
  }
}

// The rows of "INSERT INTO t (cols) VALUES (...), (...);", each row its own
// list of pairs.
std::vector<std::vector<Pair>> sql_rows(View text) {
  std::vector<std::vector<Pair>> rows;
  if (text.find(U"INSERT") == View::npos && text.find(U"insert") == View::npos) return rows;
  insert_re().for_each(text, [&](const core::Match& m) {
    std::vector<Text> columns;
    for (const Text& c : core::split(m.str(1), U",")) {
      Text col = core::strip(c);
      col.erase(std::remove_if(col.begin(), col.end(), [](char32_t ch) { return ch == U'"' || ch == U'`'; }),
                col.end());
      columns.push_back(col);
    }
    std::size_t i = m.end(0);
    while (i < text.size()) {
      while (i < text.size() && (core::is_space(text[i]) || text[i] == U',')) ++i;
      if (i >= text.size() || text[i] != U'(') break;
      ++i;
      std::vector<Pair> row;
      std::size_t col = 0;
      while (i < text.size() && text[i] != U')') {
        while (i < text.size() && core::is_space(text[i])) ++i;
        std::size_t start = i;
        Text raw;
        bool quoted = false;
        if (i < text.size() && text[i] == U'\'') {
          quoted = true;
          start = ++i;
          while (i < text.size()) {
            if (text[i] == U'\'' && i + 1 < text.size() && text[i + 1] == U'\'') {
              i += 2;
              continue;
            }
            // The call reads an SQL text with its doubled quotes already
            // undone ("O'Sullivan"): a quote between two letters is part of
            // the value, as a closing quote is followed by a comma, a space
            // or the row's end.
            if (text[i] == U'\'' && i > start && i + 1 < text.size() && core::is_alpha(text[i - 1]) &&
                core::is_alpha(text[i + 1])) {
              ++i;
              continue;
            }
            if (text[i] == U'\'' || text[i] == U'\n') break;
            ++i;
          }
          raw = Text(text.substr(start, i - start));
          if (i < text.size() && text[i] == U'\'') ++i;
        } else {
          while (i < text.size() && text[i] != U',' && text[i] != U')' && text[i] != U'\n') ++i;
          raw = core::strip(text.substr(start, i - start));
        }
        if (col < columns.size() && !raw.empty() && (quoted || raw != U"NULL"))
          add_pair(row, columns[col], raw, start, Syntax::sql);
        ++col;
        while (i < text.size() && core::is_space(text[i])) ++i;
        if (i < text.size() && text[i] == U',') ++i;
        else if (i < text.size() && text[i] != U')') break;
      }
      if (i < text.size() && text[i] == U')') ++i;
      rows.push_back(std::move(row));
    }
    return true;
  });
  return rows;
}

// Whether the words after the comma of "Surname, Given" hold a given name
// of the name lists.
bool list_form_given(View v) {
  const std::size_t comma = v.find(U',');
  if (comma == View::npos) return false;
  for (const Text& w : core::split(v.substr(comma + 1))) {
    const Text lw = core::lower(w);
    if (lexicon::FIRST_NAMES().count(lw) > 0 || lexicon::FIRST_NAMES_TR().count(lw) > 0) return true;
  }
  return false;
}

// ---- the records -------------------------------------------------------------------------------

// Records the pairs of one record when one of its person fields names a
// person. A contact record (a phone, a birth date or a street beside the
// name) is a person's as well, and its "name" is read like a field named
// for a person.
void read_record(const std::vector<Pair>& pairs, const std::function<bool(const std::string&)>& active,
                 const std::string& lang, std::vector<CellFinding>& out) {
  if (pairs.empty()) return;
  auto person_value = [&](const Pair& p, bool strict) {
    // A YAML line runs to its end: a comma there starts another value.
    if (p.syntax == Syntax::yaml && p.value.find(U',') != Text::npos) return CellKind::none;
    // An initial alone ("A.") is no name to be found elsewhere.
    if (std::count_if(p.value.begin(), p.value.end(), [](char32_t c) { return core::is_alpha(c); }) < 2)
      return CellKind::none;
    strict = strict && p.kind == Kind::person_generic;
    const CellKind ck = person_cell(p.value, strict, lang);
    // Read strictly, "Surname, Given" needs a given name of the lists after
    // its comma ("Lindner, Carsten"; not "Elektroinstallation
    // Besprechungsraum, Monteurstunden").
    if (strict && ck == CellKind::person && p.value.find(U',') != Text::npos && !list_form_given(p.value))
      return CellKind::none;
    return ck;
  };
  const bool contact = std::any_of(pairs.begin(), pairs.end(), [](const Pair& p) {
    return (p.kind == Kind::phone || p.kind == Kind::birth_date || p.kind == Kind::street) &&
           shape_fits(p.kind, p.value);
  });
  bool person = false;
  for (const auto& p : pairs)
    if ((p.kind == Kind::person || p.kind == Kind::person_generic) && person_value(p, !contact) == CellKind::person)
      person = true;
  if (!person) return;
  for (const auto& p : pairs) {
    if (p.kind == Kind::firm) {
      if (person_cell(p.value, false, lang) == CellKind::firm && active("FIRMA"))
        out.push_back({p.raw, p.position, "FIRMA"});
      continue;
    }
    if (p.kind == Kind::person || p.kind == Kind::person_generic) {
      // An XML "Name" names items, places and parties alike: there it is
      // read as strictly as a column headed "Name".
      const CellKind ck = person_value(p, p.syntax == Syntax::xml);
      const char* category = ck == CellKind::person ? "P" : ck == CellKind::firm ? "FIRMA" : "";
      if (*category && active(category)) out.push_back({p.raw, p.position, category, p.surname});
      continue;
    }
    if (!shape_fits(p.kind, p.value)) continue;
    const std::string category = category_of(p.kind, p.value);
    if (category.empty() || !active(category)) continue;
    // "2025-05-02 14:07" in a JSON or YAML record: the day and the time of
    // day, each in its own category (a "T" joins them into one stamp).
    const std::size_t blank = p.raw.find(U' ');
    if (p.kind == Kind::date && (p.syntax == Syntax::json || p.syntax == Syntax::yaml) && blank != Text::npos &&
        p.raw == p.value && active("UHR")) {
      out.push_back({p.raw.substr(0, blank), p.position, category});
      out.push_back({p.raw.substr(blank + 1), p.position + blank + 1, "UHR"});
      continue;
    }
    out.push_back({p.raw, p.position, category});
  }
}

}  // namespace

std::u32string decoded_value(std::u32string_view raw, bool form) {
  if (raw.find_first_of(U"\\%&+") == View::npos) return Text(raw);
  Text out;
  std::string bytes;  // a run of URL-escaped bytes, read as UTF-8
  auto flush = [&] {
    if (bytes.empty()) return;
    out += core::to_u32_lenient(bytes);
    bytes.clear();
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char32_t c = raw[i];
    if (c == U'%' && i + 2 < raw.size() && hex_digit(raw[i + 1]) >= 0 && hex_digit(raw[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_digit(raw[i + 1]) * 16 + hex_digit(raw[i + 2])));
      i += 2;
      continue;
    }
    flush();
    if (form && c == U'+') {
      out.push_back(U' ');
    } else if (c == U'\\' && i + 5 < raw.size() && raw[i + 1] == U'u' && hex_digit(raw[i + 2]) >= 0 && hex_digit(raw[i + 3]) >= 0 && hex_digit(raw[i + 4]) >= 0 &&
               hex_digit(raw[i + 5]) >= 0) {
      out.push_back(static_cast<char32_t>(hex_digit(raw[i + 2]) << 12 | hex_digit(raw[i + 3]) << 8 |
                                          hex_digit(raw[i + 4]) << 4 | hex_digit(raw[i + 5])));
      i += 5;
    } else if (c == U'\\' && i + 1 < raw.size() && raw[i + 1] != U'u') {
      const char32_t n = raw[++i];
      out.push_back(n == U'n' ? U' ' : n == U't' ? U' ' : n);
    } else if (c == U'&') {
      const std::size_t semi = raw.find(U';', i);
      const View ref = semi == View::npos || semi - i > 10 ? View() : raw.substr(i + 1, semi - i - 1);
      char32_t ch = 0;
      if (ref.size() >= 2 && ref[0] == U'#') {
        const bool hex = ref[1] == U'x' || ref[1] == U'X';
        std::uint32_t v = 0;
        bool ok = ref.size() > (hex ? 2u : 1u);
        for (std::size_t k = hex ? 2 : 1; k < ref.size() && ok; ++k) {
          const int d = hex ? hex_digit(ref[k]) : (ref[k] >= U'0' && ref[k] <= U'9' ? int(ref[k] - U'0') : -1);
          ok = d >= 0 && v < 0x110000;
          v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        if (ok && v > 0 && v < 0x110000) ch = static_cast<char32_t>(v);
      } else if (ref == U"amp") {
        ch = U'&';
      } else if (ref == U"apos") {
        ch = U'\'';
      } else if (ref == U"quot") {
        ch = U'"';
      } else if (ref == U"lt") {
        ch = U'<';
      } else if (ref == U"gt") {
        ch = U'>';
      }
      if (ch) {
        out.push_back(ch);
        i = semi;
      } else {
        out.push_back(c);
      }
    } else {
      out.push_back(c);
    }
  }
  flush();
  return out;
}

void read_field_pairs(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                      const std::string& lang, std::vector<CellFinding>& out) {
  std::vector<CellFinding> found;
  // A SQL INSERT's rows are records of their own.
  for (const auto& row : sql_rows(text)) read_record(row, active, lang, found);
  // Every other pair of the text belongs to one record.
  std::vector<Pair> pairs;
  json_and_xml_pairs(text, pairs);
  line_and_inline_pairs(text, pairs);
  read_record(pairs, active, lang, found);
  // A number that the text also writes inside a longer one ("3400.00" of
  // "3400.000000") is left to the rules of its shape: replaced only where
  // it stands alone, its digits would stay in the longer one.
  for (auto& f : found) {
    if (std::none_of(f.value.begin(), f.value.end(), [](char32_t c) { return core::is_digit(c); })) {
      out.push_back(std::move(f));
      continue;
    }
    bool inside = false;
    for (std::size_t at = text.find(f.value); at != View::npos && !inside; at = text.find(f.value, at + 1)) {
      const std::size_t end = at + f.value.size();
      const bool before = at > 0 && core::is_alnum(text[at - 1]);
      const bool after = end < text.size() && (core::is_alnum(text[end]) ||
                                               ((text[end] == U'.' || text[end] == U',') && end + 1 < text.size() &&
                                                core::is_digit(text[end + 1])));
      inside = before || after;
    }
    if (!inside) out.push_back(std::move(f));
  }
}

}  // namespace kestravane::engine::structured
