/*
 * Finishes a drafted letter: bracketed sender placeholders are filled from the company profile or
 * removed, date placeholders get real dates, and a missing signature is added below the closing
 * formula. The closing formula is the pivot for both public steps. apply_placeholders fills
 * contact data only after the first one, and ensure_signature inserts after the last one. Calling
 * ensure_signature second lets it see a company name already filled in below the closing and leave
 * the letter alone. Turkish labels and formulas apply only when lang is "tr".
 */
#include "kestravane/turn/answer/letter_finishing.h"

#include <ctime>
#include <optional>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::turn {
namespace {

using core::Regex;
using RegexPtr = std::shared_ptr<const Regex>;

// The value none marks labels without a counterpart in the profile; their placeholders are removed
// even when a profile is active.
enum class Field { company, none, address, phone, email };

struct PlaceholderRow {
  Field field;
  std::vector<std::u32string> labels;
};

// Sender placeholders in the order they are applied.
const std::vector<PlaceholderRow>& general_rows() {
  static const std::vector<PlaceholderRow> rows = {
      {Field::company,
       {U"Ihr Name", U"Ihr Vorname und Nachname", U"Ihr Vor- und Nachname", U"Name der Kanzlei", U"Kanzleiname",
        U"Ihre Kanzlei", U"Firmenname", U"Name Ihrer Anwaltskanzlei", U"Name der Anwaltskanzlei", U"Kanzlei"}},
      {Field::none, {U"Ihre Position", U"Position", U"Berufsbezeichnung"}},
      {Field::address, {U"Adresse der Kanzlei", U"Kanzleiadresse", U"Adresse"}},
      {Field::phone, {U"Telefonnummer der Anwaltskanzlei", U"Telefonnummer", U"Ihre Telefonnummer", U"Tel."}},
      {Field::email, {U"E-Mail-Adresse", U"E-Mail", U"Ihre E-Mail", U"Email"}},
      {Field::company, {U"Firm Name", U"Your Firm"}},
      {Field::none, {U"Your Position"}},
      {Field::address, {U"Address", U"Firm Address"}},
      {Field::phone, {U"Phone Number", U"Your Phone"}},
      {Field::email, {U"Email Address", U"Your Email"}},
  };
  return rows;
}

const std::vector<PlaceholderRow>& turkish_rows() {
  static const std::vector<PlaceholderRow> rows = {
      {Field::company, {U"Firma Adı"}},
      {Field::address, {U"Adres"}},
      {Field::phone, {U"Telefon Numarası"}},
      {Field::email, {U"E-posta"}},
  };
  return rows;
}

// Signature labels are removed with or without a profile; the sender's name comes from the company
// rows or from ensure_signature.
const std::vector<std::u32string>& drop_labels() {
  static const std::vector<std::u32string> labels = {
      U"Unterschrift", U"Signature", U"Ihre Unterschrift", U"Name und Unterschrift", U"Name, Unterschrift",
      U"Name des Unterzeichnenden", U"Name der/des Unterzeichnenden", U"Name des/der Unterzeichnenden",
      U"Name des Unterzeichners", U"Name der Unterzeichnerin", U"Name der unterzeichnenden Person",
      U"Unterzeichnende", U"Unterzeichnender", U"Unterzeichnende(r)", U"Ihr Name hier", U"Name hier einfuegen",
      U"Name hier einfügen", U"Vorname Nachname", U"Vor- und Nachname"};
  return labels;
}

const std::vector<std::u32string>& turkish_drop_labels() {
  static const std::vector<std::u32string> labels = {U"İmzalayanın Adı", U"İmza"};
  return labels;
}

std::u32string bracketed(std::u32string_view label) { return U"[" + std::u32string(label) + U"]"; }

// Pattern text with every "ü" also matching "ue" or "u", every "ß" also
// "ss", and every blank any run of blanks or tabs.
std::u32string umlaut_tolerant(std::u32string_view pattern) {
  std::u32string out;
  for (char32_t c : pattern) {
    if (c == U'ü') out += U"(?:ü|ue|u)";
    else if (c == U'ß') out += U"(?:ß|ss)";
    else if (c == U' ') out += U"[ \\t]+";
    else out += c;
  }
  return out;
}

const RegexPtr& closing_re() {
  static const RegexPtr re = [] {
    const std::vector<std::u32string> formulas = {
        // German
        U"mit freundliche(?:n)? grüße(?:n)?", U"mit freundlichem gruß", U"mit besten grüßen",
        U"mit den besten grüßen", U"mit kollegialen grüßen", U"mit vorzüglicher hochachtung",
        U"freundliche grüße", U"beste grüße", U"viele grüße", U"herzliche grüße", U"liebe grüße",
        U"hochachtungsvoll",
        // English
        U"kind regards", U"best regards", U"sincerely", U"yours sincerely", U"yours faithfully",
        U"with kind regards", U"with best regards", U"warm regards"};
    std::u32string alternatives;
    for (const auto& f : formulas) {
      if (!alternatives.empty()) alternatives += U"|";
      alternatives += umlaut_tolerant(f);
    }
    // Anchored at the line start only, so "Mit freundlichen Grüßen, Ihre Kanzlei" still counts as
    // a closing. The formulas are written in lower case and rely on the ignore-case flag.
    return Regex::compile(U"^\\s*(?:" + alternatives + U")", core::RE_IGNORECASE);
  }();
  return re;
}

const RegexPtr& closing_re_tr() {
  // Has no ignore-case flag: the line must go through turkish_lower first. The final \b demands a
  // whole word, unlike the pattern above.
  static const RegexPtr re =
      Regex::compile(U"^\\s*(?:saygılarımla|saygılarımızla|saygılar|saygı ile|hürmetlerimle)\\b");
  return re;
}

// "İ" -> "i" and "I" -> "ı" first, then ordinary lower-casing.
std::u32string turkish_lower(std::u32string_view line) {
  // "SAYGILARIMLA" must become "saygılarımla" with dotless ı to match; ordinary lower-casing turns
  // "I" into "i" and the pattern would miss it.
  std::u32string t(line);
  for (auto& c : t) {
    if (c == U'İ') c = U'i';
    else if (c == U'I') c = U'ı';
  }
  return core::lower(t);
}

struct Line {
  std::size_t start;
  std::size_t end;  // before the line feed
};

std::vector<Line> lines_of(std::u32string_view text) {
  std::vector<Line> out;
  std::size_t start = 0;
  // The comparison includes text.size(), so "a\n" gives the lines {0,1} and {2,2}, and an empty
  // text gives one empty line.
  while (start <= text.size()) {
    std::size_t nl = text.find(U'\n', start);
    std::size_t end = nl == std::u32string_view::npos ? text.size() : nl;
    out.push_back({start, end});
    if (nl == std::u32string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

// Answers the offset of the line start; apply_row compares placeholder offsets with it. An offset
// of 0 is a valid hit, so test the optional and not the number.
std::optional<std::size_t> first_closing_position(std::u32string_view text, std::string_view lang) {
  for (const Line& l : lines_of(text)) {
    std::u32string_view line = text.substr(l.start, l.end - l.start);
    if (core::strip(line).empty()) continue;
    if (is_closing_line(line, lang)) return l.start;
  }
  return std::nullopt;
}

// Keeps overwriting the result, so a formula quoted earlier in the letter loses to the real
// closing further down.
std::optional<Line> last_closing_line(std::u32string_view text, std::string_view lang) {
  std::optional<Line> found;
  for (const Line& l : lines_of(text)) {
    std::u32string_view line = text.substr(l.start, l.end - l.start);
    if (core::strip(line).empty()) continue;
    if (is_closing_line(line, lang)) found = l;
  }
  return found;
}

// Replaces every occurrence of `needle` by what `choose` answers for its
// start offset.
template <class Choose>
std::u32string replace_each(std::u32string_view text, std::u32string_view needle, Choose choose) {
  std::u32string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(needle, pos);
    if (hit == std::u32string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out += choose(hit);
    pos = hit + needle.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::u32string remove_all(std::u32string_view text, std::u32string_view needle) {
  return core::replace_all(text, needle, U"");
}

std::u32string date_text(double unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  // localtime_r writes into the local tm, whereas localtime shares a static buffer between
  // threads. The date is that of the machine's time zone.
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
  return core::to_u32(buf);
}

std::u32string field_value(Field f, const config::CompanyProfile& p) {
  switch (f) {
    case Field::company: return core::to_u32(p.company_name);
    case Field::address: return core::to_u32(p.address);
    case Field::phone: return core::to_u32(p.phone);
    case Field::email: return core::to_u32(p.email);
    case Field::none: break;
  }
  return U"";
}

// Address, phone and e-mail depend on their position in the letter; the company name is filled
// wherever its placeholder stands.
bool is_gated(Field f) { return f == Field::address || f == Field::phone || f == Field::email; }

std::u32string apply_row(std::u32string text, const PlaceholderRow& row, const config::CompanyProfile* profile,
                         std::string_view lang) {
  for (const auto& label : row.labels) {
    const std::u32string needle = bracketed(label);
    if (text.find(needle) == std::u32string::npos) continue;
    if (!profile || row.field == Field::none) {
      text = remove_all(text, needle);
    } else if (!is_gated(row.field)) {
      text = core::replace_all(text, needle, field_value(row.field, *profile));
    } else {
      // Recomputed for each label, because earlier replacements shift the offsets. In
      // "[Adresse]\nBeste Grüße\n[Adresse]" the closing starts at 10: the placeholder at 0 is
      // erased and the one at 22 gets the address. Without a closing line, all of them are erased.
      const auto closing = first_closing_position(text, lang);
      const std::u32string value = field_value(row.field, *profile);
      text = replace_each(text, needle,
                          [&](std::size_t at) { return closing && at > *closing ? value : std::u32string(); });
    }
  }
  return text;
}

const RegexPtr& name_line_re() {
  // Only a line holding nothing but the placeholder is emptied, so "[Name]" within a salutation
  // stays. The multiline flag makes ^ and $ work per line.
  static const RegexPtr re = Regex::compile(
      U"^[ \\t]*\\[(?:Name|NAME|Ihr Name hier|Name einfügen|Name einfuegen)\\][ \\t]*$",
      core::RE_IGNORECASE | core::RE_MULTILINE);
  return re;
}

std::u32string fill_dates(std::u32string text, std::string_view lang) {
  // Read once, so today and the deadline 14 days later stem from the same moment even around
  // midnight.
  const double now = core::clock().time();
  const std::u32string today = date_text(now);
  const std::u32string deadline = date_text(now + 14 * 86400.0);
  std::vector<std::u32string> today_labels = {U"Aktuelles Datum", U"Datum", U"Heutiges Datum", U"DATE"};
  if (lang == "tr") today_labels.push_back(U"Tarih");
  // The exact labels cover words the patterns below do not know, such as "DATE" and "Tarih".
  for (const auto& label : today_labels) text = core::replace_all(text, bracketed(label), today);
  if (lang == "tr") text = core::replace_all(text, bracketed(U"Süre"), deadline);

  // Catches compounds such as "[Rechnungsdatum]". Excluding "]" inside the brackets keeps one
  // match from running on into the next placeholder.
  static const RegexPtr datum = Regex::compile(U"\\[[^\\]]*[Dd]atum[^\\]]*\\]");
  static const RegexPtr frist =
      Regex::compile(U"\\[[^\\]]*(?:Frist|frist|Stichtag|stichtag|Termin|termin)[^\\]]*\\]");
  // Format hints count as today's date: "[TT.MM.JJJJ]" matches, and so does "[XX.XX.2024]", since
  // digits or nothing may follow the last dot.
  static const RegexPtr formats = Regex::compile(U"\\[(?:DD\\.MM\\.YYYY|TT\\.MM\\.JJJJ|XX\\.XX\\.\\d*)\\]");
  text = datum->sub([&](const core::Match&) { return today; }, text);
  text = frist->sub([&](const core::Match&) { return deadline; }, text);
  text = formats->sub([&](const core::Match&) { return today; }, text);
  return text;
}

}  // namespace

bool is_closing_line(std::u32string_view line, std::string_view lang) {
  if (closing_re()->search(line)) return true;
  // The Turkish formulas are tried in addition to the German and English ones, not instead of
  // them.
  return lang == "tr" && closing_re_tr()->search(turkish_lower(line));
}

bool is_closing_line_utf8(std::string_view line, std::string_view lang) {
  return is_closing_line(core::to_u32_lenient(line), lang);
}

std::u32string apply_placeholders(std::u32string_view input, const config::CompanyProfile* profile,
                                  std::string_view lang) {
  // An inactive profile is treated like none: the sender placeholders vanish rather than being
  // filled from it.
  const config::CompanyProfile* active = profile && profile->is_active() ? profile : nullptr;
  std::u32string text(input);
  for (const auto& row : general_rows()) text = apply_row(std::move(text), row, active, lang);
  if (lang == "tr")
    for (const auto& row : turkish_rows()) text = apply_row(std::move(text), row, active, lang);

  for (const auto& label : drop_labels()) text = remove_all(text, bracketed(label));
  if (lang == "tr")
    for (const auto& label : turkish_drop_labels()) text = remove_all(text, bracketed(label));
  text = name_line_re()->sub(U"", text);

  text = fill_dates(std::move(text), lang);

  static const RegexPtr many_breaks = Regex::compile(U"\\n{3,}");
  // Comes after the removals, because they leave empty lines behind: a "[Name]" line between two
  // blank lines becomes four line feeds in a row, reduced here to two.
  text = many_breaks->sub(U"\\n\\n", text);
  return core::strip(text);
}

std::u32string ensure_signature(std::u32string_view text, const config::CompanyProfile* profile,
                                std::string_view lang) {
  if (!profile || !profile->is_active()) return std::u32string(text);
  const auto closing = last_closing_line(text, lang);
  if (!closing) return std::u32string(text);
  // Starts at the end of the closing line, so a company name in the letterhead or on the closing
  // line itself does not count as a signature.
  const std::u32string_view tail = text.substr(closing->end);
  std::vector<std::u32string> lines;
  for (const std::string* value : {&profile->company_name, &profile->phone, &profile->email}) {
    if (value->empty()) continue;
    const std::u32string v = core::to_u32(*value);
    // One value found below the closing is enough to leave the text unchanged; a partial signature
    // is not completed.
    if (tail.find(v) != std::u32string_view::npos) return std::u32string(text);
    lines.push_back(v);
  }
  if (lines.empty()) return std::u32string(text);
  // The tail begins with its own line feed, so nothing is needed after the block: "Beste
  // Grüße\nAnlage" becomes "Beste Grüße", a blank line, the signature lines, then "Anlage".
  return std::u32string(text.substr(0, closing->end)) + U"\n\n" + core::join(U"\n", lines) + std::u32string(tail);
}

}  // namespace kestravane::turn
