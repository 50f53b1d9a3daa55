#include "kestravane/engine/detect/technical_tokens.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>


namespace kestravane::engine::technical_tokens {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

bool ascii_upper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool ascii_lower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// ASCII letters in small letters; other characters as they are.
Text ascii_lower_text(View s) {
  Text out(s);
  for (char32_t& c : out)
    if (ascii_upper(c)) c = c - U'A' + U'a';
  return out;
}

bool starts_with(View s, View prefix) { return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix; }
bool ends_with(View s, View suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The value without one pair of enclosing quotes.
View unquoted(View v) {
  static constexpr View kQuotes = U"\"'`";
  while (v.size() >= 2 && kQuotes.find(v.front()) != View::npos && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

bool one_filler_run(View v) {
  static constexpr View kFiller = U"xX*0#._-";
  if (v.size() < 3 || kFiller.find(v.front()) == View::npos) return false;
  const bool x = v.front() == U'x' || v.front() == U'X';
  return std::all_of(v.begin(), v.end(), [&](char32_t c) { return c == v.front() || (x && (c == U'x' || c == U'X')); });
}

// Dotted IPv4 address into its four numbers.
std::optional<std::array<int, 4>> ipv4_parts(View s) {
  std::array<int, 4> parts{};
  std::size_t i = 0;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) {
      if (i >= s.size() || s[i] != U'.') return std::nullopt;
      ++i;
    }
    const std::size_t from = i;
    int value = 0;
    while (i < s.size() && ascii_digit(s[i]) && i - from < 3) value = value * 10 + static_cast<int>(s[i++] - U'0');
    if (i == from || value > 255) return std::nullopt;
    parts[static_cast<std::size_t>(k)] = value;
  }
  if (i != s.size()) return std::nullopt;
  return parts;
}

// The noun for a password in the languages the engine reads, as its words
// in small letters.
const std::vector<std::vector<View>>& password_nouns() {
  static const std::vector<std::vector<View>> nouns = {
      {U"password"}, {U"passwort"}, {U"passwd"},    {U"kennwort"}, {U"mot", U"de", U"passe"},
      {U"contraseña"}, {U"contrasena"}, {U"clave"}, {U"şifre"},    {U"sifre"},
      {U"parola"},   {U"wachtwoord"}, {U"senha"},
  };
  return nouns;
}

// A name for a password rather than one: small letters only, words joined
// by "_" or "-", the last of them the noun for a password ("mot_de_passe",
// "mysql-password", "db_passwort"). Manuals, configuration samples and
// command lines write such a name where the reader puts the password in.
bool names_a_password(View v) {
  std::vector<View> words;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= v.size(); ++i) {
    if (i < v.size() && v[i] != U'_' && v[i] != U'-') {
      const char32_t c = v[i];
      // Small letters only: a digit, a capital or a sign makes it a password.
      if (!(ascii_lower(c) || c == U'ñ' || c == U'ş')) return false;
      continue;
    }
    if (i == from) return false;
    words.push_back(v.substr(from, i - from));
    from = i + 1;
  }
  for (const auto& noun : password_nouns()) {
    if (noun.size() > words.size()) continue;
    if (std::equal(noun.begin(), noun.end(), words.end() - static_cast<std::ptrdiff_t>(noun.size()))) return true;
  }
  return false;
}

// One conversion of a printf format, an escape of a line end or a tab after
// it at most: "%s", "%d", "%-8s", "%s\n".
bool format_directive(View v) {
  if (v.size() < 2 || v.front() != U'%') return false;
  std::size_t i = 1;
  while (i < v.size() && (v[i] == U'-' || v[i] == U'.' || ascii_digit(v[i]))) ++i;
  if (i < v.size() && v[i] == U'l') ++i;
  static constexpr View kConversions = U"sdiufxXcp";
  if (i >= v.size() || kConversions.find(v[i]) == View::npos) return false;
  ++i;
  while (i + 1 < v.size() && v[i] == U'\\' && (v[i + 1] == U'n' || v[i + 1] == U't')) i += 2;
  return i == v.size();
}

// A long option of a command: two hyphens and words in small letters
// joined by hyphens ("--login-options", "--password-file").
bool option_name(View v) {
  if (v.size() < 4 || v[0] != U'-' || v[1] != U'-' || !ascii_lower(v[2])) return false;
  for (std::size_t i = 2; i < v.size(); ++i)
    if (!ascii_lower(v[i]) && !(v[i] == U'-' && v[i - 1] != U'-')) return false;
  return v.back() != U'-';
}

}  // namespace

bool credential_placeholder(std::u32string_view raw) {
  const View v = unquoted(raw);
  if (v.empty()) return true;
  // A variable of a shell, a template engine or a format string.
  if (v.front() == U'$' && v.size() >= 2 && (v[1] == U'{' || v[1] == U'(' || v[1] == U'_' || ascii_upper(v[1])))
    return true;
  if (starts_with(v, U"{{") || (v.front() == U'{' && v.back() == U'}')) return true;
  if (starts_with(v, U"%(") || (v.size() >= 3 && v.front() == U'%' && v.back() == U'%')) return true;
  // A slot to fill in.
  if ((v.front() == U'<' && v.back() == U'>') || (v.front() == U'[' && v.back() == U']')) return true;
  // A name in capitals with no digit ("PASSWORD", "DB_PASS", "CLAVE").
  if (v.size() >= 3 && std::all_of(v.begin(), v.end(), [](char32_t c) { return ascii_upper(c) || c == U'_'; }) &&
      std::any_of(v.begin(), v.end(), ascii_upper))
    return true;
  if (one_filler_run(v)) return true;
  const Text folded = ascii_lower_text(v);
  static const std::array<View, 16> kWords = {U"changeme",  U"change_me", U"change-me", U"password", U"passwort",
                                              U"secret",    U"geheim",    U"redacted",  U"placeholder",
                                              U"example",   U"xxx",       U"todo",      U"tbd",
                                              U"none",      U"null",      U"dummy"};
  if (std::find(kWords.begin(), kWords.end(), View(folded)) != kWords.end()) return true;
  if (names_a_password(v)) return true;
  // A conversion of a format string ("%s", "%s\n", "%-8d") stands where a
  // program prints the value; an option's name ("--login-options") is where
  // the text points the reader, neither is a password.
  if (format_directive(v) || option_name(v)) return true;
  // "your-password-here", "your_api_key", "<your key>" and the like.
  if (starts_with(folded, U"your") || starts_with(folded, U"my_") || ends_with(folded, U"_here") ||
      ends_with(folded, U"-here"))
    return true;
  return false;
}

bool filler_key(std::u32string_view key) {
  View body = key;
  const std::size_t cut = key.find_last_of(U"_-");
  if (cut != View::npos && key.size() - cut - 1 >= 8) body = key.substr(cut + 1);
  if (body.size() < 8) return false;
  const auto filler = [](char32_t c) { return c == U'x' || c == U'X' || c == U'*' || c == U'0' || c == U'.'; };
  const auto n = static_cast<std::size_t>(std::count_if(body.begin(), body.end(), filler));
  return n * 4 >= body.size() * 3;
}

std::optional<std::pair<std::size_t, std::size_t>> uri_password_span(std::u32string_view uri) {
  const std::size_t scheme = uri.find(U"://");
  if (scheme == View::npos) return std::nullopt;
  const std::size_t begin = scheme + 3;
  const std::size_t at = uri.find(U'@', begin);
  if (at == View::npos) return std::nullopt;
  int depth = 0;
  for (std::size_t i = begin; i < at; ++i) {
    const char32_t c = uri[i];
    if (c == U'{' || c == U'<' || c == U'[') ++depth;
    else if ((c == U'}' || c == U'>' || c == U']') && depth > 0) --depth;
    else if (c == U':' && depth == 0) {
      if (i + 1 >= at) return std::nullopt;
      return std::make_pair(i + 1, at);
    }
  }
  return std::nullopt;
}

bool reserved_domain(std::u32string_view domain) {
  Text d = ascii_lower_text(domain);
  while (!d.empty() && d.back() == U'.') d.pop_back();
  std::vector<View> labels;
  const View dv = d;
  for (std::size_t from = 0;;) {
    const std::size_t dot = dv.find(U'.', from);
    labels.push_back(dv.substr(from, dot == View::npos ? View::npos : dot - from));
    if (dot == View::npos) break;
    from = dot + 1;
  }
  if (labels.empty()) return false;
  const View last = labels.back();
  if (last == U"example" || last == U"test" || last == U"invalid" || last == U"localhost") return true;
  // example.<top-level domain>, also under a second level ("example.co.uk").
  if (labels.size() >= 2 && labels[labels.size() - 2] == U"example") return true;
  if (labels.size() >= 3 && labels[labels.size() - 3] == U"example" && labels[labels.size() - 2].size() <= 3) return true;
  return false;
}

bool reserved_ip_address(std::u32string_view raw) {
  View a = raw;
  if (a.size() >= 2 && a.front() == U'[' && a.back() == U']') a = a.substr(1, a.size() - 2);
  if (auto p = ipv4_parts(a)) {
    const auto& q = *p;
    if (q[0] == 127) return true;
    if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) return true;
    if (q[0] == 192 && q[1] == 0 && q[2] == 2) return true;
    if (q[0] == 198 && q[1] == 51 && q[2] == 100) return true;
    if (q[0] == 203 && q[1] == 0 && q[2] == 113) return true;
    return false;
  }
  const Text v = ascii_lower_text(a);
  if (v.find(U':') == Text::npos) return false;
  if (v == U"::1" || v == U"::" || v == U"0:0:0:0:0:0:0:1") return true;
  return starts_with(v, U"2001:db8:") || starts_with(v, U"2001:0db8:") || v == U"2001:db8::";
}

bool private_ip_address(std::u32string_view address) {
  if (reserved_ip_address(address)) return true;
  const auto p = ipv4_parts(address);
  if (!p) return false;
  const auto& q = *p;
  return q[0] == 10 || (q[0] == 172 && q[1] >= 16 && q[1] <= 31) || (q[0] == 192 && q[1] == 168) ||
         (q[0] == 100 && q[1] >= 64 && q[1] <= 127) || (q[0] == 169 && q[1] == 254);
}

bool message_identifier_at(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  // The start of the logical line: a folded header or calendar line goes on
  // on lines that begin with a blank.
  std::size_t line = text.rfind(U'\n', start == 0 ? 0 : start - 1);
  line = line == View::npos || start == 0 ? 0 : line + 1;
  while (line > 0 && line < text.size() && (text[line] == U' ' || text[line] == U'\t')) {
    const std::size_t prev = line >= 2 ? text.rfind(U'\n', line - 2) : View::npos;
    line = prev == View::npos ? 0 : prev + 1;
  }
  std::size_t i = line;
  while (i < text.size() && i < line + 40 && (ascii_upper(text[i]) || ascii_lower(text[i]) || text[i] == U'-')) ++i;
  if (i == line || i >= text.size() || (text[i] != U':' && text[i] != U';') || i >= start) return false;
  const Text name = ascii_lower_text(text.substr(line, i - line));
  static const std::array<View, 7> kNames = {U"message-id", U"in-reply-to",       U"references", U"content-id",
                                             U"resent-message-id", U"x-message-id", U"uid"};
  return std::find(kNames.begin(), kNames.end(), View(name)) != kNames.end();
}

std::size_t edifact_tag_length(std::u32string_view text, std::size_t start, std::u32string_view value) {
  if (value.size() < 5 || !ascii_upper(value[0]) || !ascii_upper(value[1]) || !ascii_upper(value[2]) || value[3] != U'+')
    return 0;
  if (start > 0 && text[start - 1] != U'\n' && text[start - 1] != U'\r' && text[start - 1] != U'\'') return 0;
  return 4;
}

bool iso_stamp_piece(std::u32string_view text, std::size_t start, std::size_t end) {
  if (end > text.size() || start >= end) return false;
  const View v = text.substr(start, end - start);
  if (v.find(U'T') == View::npos && v.find(U't') == View::npos) return false;
  const bool date_before = start >= 2 && text[start - 1] == U'-' && ascii_digit(text[start - 2]);
  const bool minutes_after = end + 1 < text.size() && text[end] == U':' && ascii_digit(text[end + 1]);
  return date_before || minutes_after;
}

bool log_counter_at(std::u32string_view text, std::size_t start) {
  return start > 0 && start <= text.size() && (text[start - 1] == U'*' || text[start - 1] == U'#');
}

bool function_call_after(std::u32string_view text, std::size_t word_end) {
  return word_end + 1 < text.size() && text[word_end] == U'(' && text[word_end + 1] == U')';
}

}  // namespace kestravane::engine::technical_tokens
