// vCard and iCalendar: content lines "NAME;PARAM=value:value", folded by a
// line break and a blank, the structured values split by unescaped ";"
// and ",". A value is reported where it stands in the raw text, so a
// value folded over two lines keeps its fold.
#include <algorithm>
#include <optional>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/records/record_parts.h"

namespace kestravane::engine::records::detail {
namespace {

// One logical line: its unfolded text and, per character, its place in the
// raw text.
struct Logical {
  Text text;
  std::vector<std::size_t> raw;
};

struct Param {
  Text name;  // upper case
  Span value; // in the logical line, quotes excluded
};

struct ContentLine {
  Text name;  // upper case, group prefix ("item1.") dropped
  std::vector<Param> params;
  Span value;  // in the logical line
};

std::vector<Logical> unfold(View text) {
  std::vector<Logical> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t eol = text.find(U'\n', i);
    if (eol == View::npos) eol = text.size();
    const bool continued = !lines.empty() && (text[i] == U' ' || text[i] == U'\t') && i > 0;
    if (!continued) lines.emplace_back();
    Logical& l = lines.back();
    for (std::size_t k = continued ? i + 1 : i; k < eol; ++k) {
      if (text[k] == U'\r') continue;
      l.text.push_back(text[k]);
      l.raw.push_back(k);
    }
    i = eol + 1;
  }
  return lines;
}

std::optional<ContentLine> parse(const Text& t) {
  ContentLine c;
  std::size_t i = 0;
  while (i < t.size() && t[i] != U';' && t[i] != U':') ++i;
  if (i == 0 || i >= t.size()) return std::nullopt;
  Text name = core::upper(View(t).substr(0, i));
  if (const auto dot = name.rfind(U'.'); dot != Text::npos) name = name.substr(dot + 1);
  for (char32_t ch : name)
    if (!(core::is_alnum(ch) || ch == U'-')) return std::nullopt;
  c.name = name;
  while (i < t.size() && t[i] == U';') {
    ++i;
    const std::size_t b = i;
    while (i < t.size() && t[i] != U'=' && t[i] != U';' && t[i] != U':') ++i;
    Param p;
    p.name = core::upper(View(t).substr(b, i - b));
    if (i < t.size() && t[i] == U'=') {
      ++i;
      if (i < t.size() && t[i] == U'"') {
        const std::size_t q = t.find(U'"', i + 1);
        if (q == Text::npos) return std::nullopt;
        p.value = {i + 1, q};
        i = q + 1;
        while (i < t.size() && t[i] != U';' && t[i] != U':') ++i;
      } else {
        const std::size_t vb = i;
        while (i < t.size() && t[i] != U';' && t[i] != U':') ++i;
        p.value = {vb, i};
      }
    }
    c.params.push_back(p);
  }
  if (i >= t.size() || t[i] != U':') return std::nullopt;
  c.value = {i + 1, t.size()};
  return c;
}

// The parts of a value split at unescaped `sep`.
std::vector<Span> split_escaped(const Text& t, Span s, char32_t sep) {
  std::vector<Span> parts;
  std::size_t b = s.begin;
  for (std::size_t i = s.begin; i < s.end; ++i) {
    if (t[i] == U'\\') {
      ++i;
      continue;
    }
    if (t[i] == sep) {
      parts.push_back({b, i});
      b = i + 1;
    }
  }
  parts.push_back({b, s.end});
  return parts;
}

const Param* param(const ContentLine& c, View name) {
  for (const auto& p : c.params)
    if (p.name == name) return &p;
  return nullptr;
}

class Reader {
 public:
  Reader(View text, Sink& sink, const std::string& country) : text_(text), sink_(sink), country_(country) {}

  void run() {
    const std::vector<Logical> lines = unfold(text_);
    int vcard = 0, vcal = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Logical& l = lines[i];
      const auto c = parse(l.text);
      if (!c) continue;
      line_ = &l;
      const View value = View(l.text).substr(c->value.begin, c->value.end - c->value.begin);
      if (c->name == U"BEGIN" || c->name == U"END") {
        const int step = c->name == U"BEGIN" ? 1 : -1;
        if (core::upper(value) == U"VCARD") {
          vcard = std::max(0, vcard + step);
          if (step > 0) organisation_card_ = card_of_organisation(lines, i + 1);
        }
        if (core::upper(value) == U"VCALENDAR") vcal = std::max(0, vcal + step);
        continue;
      }
      if (vcard == 0 && vcal == 0) continue;
      // Encoded values (vCard 2.1's quoted-printable, base64) are read
      // elsewhere, in their decoded form.
      if (const Param* enc = param(*c, U"ENCODING"); enc && !enc->value.empty()) continue;
      // A product's id, and an event's or a card's id written as a mail
      // address ("2026-01-06-bw@feiertage.example.org"): no one's data.
      if (c->name == U"PRODID" || (c->name == U"UID" && value.find(U'@') != View::npos)) {
        keep(c->value);
      } else if (vcard > 0) {
        card_property(*c);
      } else {
        calendar_property(*c);
      }
    }
  }

 private:
  // Whether the card that starts at line `from` says it is an
  // organisation's or a group's.
  static bool card_of_organisation(const std::vector<Logical>& lines, std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i) {
      const auto c = parse(lines[i].text);
      if (!c) continue;
      const Text value = core::lower(core::strip(View(lines[i].text).substr(c->value.begin)));
      if (c->name == U"END" || c->name == U"BEGIN") return false;
      if (c->name == U"KIND" || c->name == U"X-ADDRESSBOOKSERVER-KIND")
        return value == U"org" || value == U"organization" || value == U"group";
    }
    return false;
  }

  // A span of the logical line as it stands in the raw text.
  Span raw(Span s) const {
    s = trimmed(View(line_->text), s);
    if (s.empty()) return {};
    return {line_->raw[s.begin], line_->raw[s.end - 1] + 1};
  }
  void add(Span s, const std::string& category) { sink_.add(raw(s), category); }
  void keep(Span s) { sink_.keep(raw(s)); }
  View view(Span s) const {
    s = trimmed(View(line_->text), s);
    return View(line_->text).substr(s.begin, s.end - s.begin);
  }

  void card_property(const ContentLine& c) {
    const Text& t = line_->text;
    if (c.name == U"FN") {
      // A card of an organisation (vCard 4's "KIND:org") names it in "FN".
      if (organisation_card_) {
        add(c.value, "FIRMA");
      } else if (person_value(view(c.value)) && !firm_value(view(c.value))) {
        add(c.value, "P");
      }
    } else if (c.name == U"N") {
      const auto parts = split_escaped(t, c.value, U';');
      // Surname, given names, further names; prefixes and suffixes are titles.
      for (std::size_t k = 0; k < std::min<std::size_t>(3, parts.size()); ++k)
        for (const Span& w : split_escaped(t, parts[k], U','))
          if (person_value(view(w))) add(w, "P");
    } else if (c.name == U"ORG") {
      const auto parts = split_escaped(t, c.value, U';');
      if (!view(parts[0]).empty()) add(parts[0], "FIRMA");
    } else if (c.name == U"TEL") {
      phone(c.value);
    } else if (c.name == U"EMAIL") {
      mail(c.value);
    } else if (c.name == U"ADR") {
      const auto parts = split_escaped(t, c.value, U';');
      // PO box; extended address; street; locality; region; post code; country
      if (parts.size() > 2) street(parts[2]);
      if (parts.size() > 5) post_code(parts[5], parts.size() > 6 ? view(parts[6]) : View());
    } else if (c.name == U"BDAY") {
      if (std::any_of(view(c.value).begin(), view(c.value).end(), [](char32_t ch) { return core::is_digit(ch); }))
        add(c.value, "GEBDAT");
    }
  }

  void calendar_property(const ContentLine& c) {
    if (c.name == U"ORGANIZER" || c.name == U"ATTENDEE" || c.name == U"CONTACT") {
      if (const Param* cn = param(c, U"CN"); cn && person_value(view(cn->value)) && !firm_value(view(cn->value)))
        add(cn->value, "P");
      if (const Param* sent = param(c, U"SENT-BY")) mail(sent->value);
      if (c.name != U"CONTACT") mail(c.value);
    }
  }

  void phone(Span s) {
    const View v = view(s);
    Span w = s;
    if (v.size() > 4 && core::lower(v.substr(0, 4)) == U"tel:") w = {trimmed(View(line_->text), s).begin + 4, s.end};
    const View n = view(w);
    const auto digits = std::count_if(n.begin(), n.end(), [](char32_t ch) { return core::is_digit(ch); });
    if (digits >= 5) add(w, "TEL");
  }

  void mail(Span s) {
    const View v = view(s);
    Span w = s;
    if (v.size() > 7 && core::lower(v.substr(0, 7)) == U"mailto:") w = {trimmed(View(line_->text), s).begin + 7, s.end};
    const View m = view(w);
    const auto at = m.find(U'@');
    if (at == View::npos || at == 0 || m.find(U'.', at) == View::npos) return;
    add(w, "MAIL");
  }

  void street(Span s) {
    // Several lines of a street are written with an escaped line break.
    for (const Span& part : split_escaped(line_->text, s, U',')) {
      const View v = view(part);
      if (v.find(U"\\n") != View::npos || !street_value(v)) continue;
      const Span r = raw(part);
      if (r.empty()) continue;
      sink_.add(street_without_floor(text_, r), "ORT_STREET");
    }
  }

  void post_code(Span s, View country_name) {
    std::string cc = country_;
    const Text folded = core::casefold(country_name);
    if (folded == U"united kingdom" || folded == U"uk" || folded == U"gb" || folded == U"great britain") cc = "GB";
    if (folded == U"ireland" || folded == U"ie" || folded == U"éire") cc = "IE";
    if (folded == U"usa" || folded == U"us" || folded == U"united states") cc = "US";
    const std::string cat = post_code_category(view(s), cc);
    if (!cat.empty()) add(s, cat);
  }

  View text_;
  Sink& sink_;
  const std::string& country_;
  const Logical* line_ = nullptr;
  bool organisation_card_ = false;
};

}  // namespace

void read_content_lines(View text, Sink& sink, const std::string& country) { Reader(text, sink, country).run(); }

}  // namespace kestravane::engine::records::detail
