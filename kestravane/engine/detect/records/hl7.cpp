// HL7 v2 messages: segments of fields split by the separators the "MSH"
// segment declares ("|^~\&": field, component, repetition, escape,
// subcomponent). A field's meaning is its place: PID-3 the patient's
// identifiers, PID-5 the name, PID-7 the birth date, PID-11 the address,
// PID-13 the phone, PV1-7 the attending doctor, PV1-19 the visit number.
#include <algorithm>
#include <map>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/records/record_parts.h"

namespace kestravane::engine::records::detail {
namespace {

// The defaults are the customary set. Reader::run overwrites all five from the MSH segment before
// it reads a message, so they serve as initial values and decide no split.
struct Separators {
  char32_t field = U'|', component = U'^', repetition = U'~', escape = U'\\', sub = U'&';
};

// Cuts [s.begin, s.end) at `sep` into spans that still index `text`, so a part can be recorded at
// its exact place. Empty parts are kept because a field's number is its index: "a^^b" gives "a",
// "" and "b". An empty span gives one empty part, which is why component() can call front()
// without a check.
std::vector<Span> split(View text, Span s, char32_t sep, char32_t escape) {
  std::vector<Span> parts;
  std::size_t b = s.begin;
  for (std::size_t i = s.begin; i < s.end; ++i) {
    // A message may declare the same character as separator and escape; it then counts as a
    // separator, since skipping it as an escape would lose the cuts.
    if (text[i] == escape && escape != sep) {
      // An escape sequence ("\S\", "\T\") runs to the next escape character.
      const std::size_t close = text.find(escape, i + 1);
      // The partner must lie inside the span and fewer than 12 characters on. A lone escape
      // character without one is passed over by itself, so the separators behind it still cut.
      if (close != View::npos && close < s.end && close - i < 12) i = close;
      continue;
    }
    if (text[i] == sep) {
      parts.push_back({b, i});
      b = i + 1;
    }
  }
  parts.push_back({b, s.end});
  return parts;
}

// The national identifier schemes of PID-3's identifier type codes.
std::string identifier_category(View type, View value, const std::string& country) {
  // An absent type code arrives as an empty view and, like an unknown one, falls through to PATNR.
  const Text t = core::upper(type);
  if (t == U"NH") return "NHSNR";
  if (t == U"SS") return national_number_category(value, country);
  // "NNDEU" is cut to "DEU", looked up as "DE" and so gives SVNR. A country missing from the table
  // falls back on the active one, for which the result may be ""; identifiers() then records
  // nothing.
  if (t.size() == 5 && t.substr(0, 2) == U"NN") {
    static const std::map<Text, std::string> iso3 = {{U"DEU", "DE"}, {U"AUT", "AT"}, {U"CHE", "CH"}, {U"GBR", "GB"},
                                                     {U"IRL", "IE"}, {U"USA", "US"}, {U"FRA", "FR"}, {U"ESP", "ES"},
                                                     {U"TUR", "TR"}};
    const auto it = iso3.find(t.substr(2));
    return national_number_category(value, it == iso3.end() ? country : it->second);
  }
  if (t == U"SN" || t == U"JHN" || t == U"HC" || t == U"MB" || t == U"MC" || t == U"MA" || t == U"NIIP")
    return "VERSNR";
  if (t == U"VN") return "FALLNR";
  return "PATNR";
}

// Reads the messages of one text. run() finds an MSH line and takes its separators, message() cuts
// the lines, and segment() sends fields by their number to the method for their data type, which
// checks the value and hands its span to the sink. The object holds a view and references, so
// text, sink and country must outlive it.
class Reader {
 public:
  Reader(View text, Sink& sink, const std::string& country) : text_(text), sink_(sink), country_(country) {}

  void run() {
    for (std::size_t at = text_.find(U"MSH"); at != View::npos; at = text_.find(U"MSH", at + 3)) {
      // "MSH" in the middle of a line is no header. A carriage return counts as a line end because
      // HL7 closes its segments with one.
      if (at > 0 && text_[at - 1] != U'\n' && text_[at - 1] != U'\r') continue;
      // The separators are read from at + 3 to at + 7, so eight characters must be there. A later
      // "MSH" would have even fewer behind it, hence the break.
      if (at + 8 > text_.size()) break;
      Separators s;
      s.field = text_[at + 3];
      s.component = text_[at + 4];
      s.repetition = text_[at + 5];
      s.escape = text_[at + 6];
      s.sub = text_[at + 7];
      // Rejects words that merely begin with these letters, such as "MSHA" or "MSH report". With
      // equal field and component separators a field could not be split into components.
      if (core::is_alnum(s.field) || s.field == U' ' || s.component == s.field) continue;
      // Must be set before message() runs, since the segment test and the split helpers read sep_.
      sep_ = s;
      at = message(at);
    }
  }

 private:
  // Reads the segments from `at` on; returns where the message ends.
  std::size_t message(std::size_t at) {
    std::size_t i = at;
    while (i < text_.size()) {
      std::size_t eol = i;
      while (eol < text_.size() && text_[eol] != U'\r' && text_[eol] != U'\n') ++eol;
      const Span line{i, eol};
      // A segment: three capitals or digits and the field separator.
      const bool segment = eol - i >= 4 && text_[i + 3] == sep_.field &&
                           std::all_of(text_.begin() + i, text_.begin() + i + 3,
                                       [](char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'); });
      if (!segment && eol > i) {
        // A comment or a blank line between segments is passed over; other
        // text ends the message.
        if (text_[i] != U'#') return eol;
      }
      // The local flag hides the method of the same name, so the call needs "this->".
      if (segment) this->segment(line);
      i = eol;
      while (i < text_.size() && (text_[i] == U'\r' || text_[i] == U'\n')) ++i;
    }
    return text_.size();
  }

  void segment(Span line) {
    const Text name(text_.substr(line.begin, 3));
    // fields[0] is the segment's name, so outside MSH the index of a part equals its field number.
    auto fields = split(text_, line, sep_.field, sep_.escape);
    // MSH-1 is the field separator itself: MSH's field n stands at n - 1.
    auto field = [&](std::size_t n) -> Span {
      // In "MSH|^~\&|A|B|C|D|stamp" the stamp is MSH-7 but stands at fields[6].
      const std::size_t k = name == U"MSH" ? n - 1 : n;
      // Senders may leave off trailing fields. A missing one becomes an empty span, which fails
      // the checks of the methods below, so no caller has to test for it.
      return k < fields.size() ? fields[k] : Span{line.end, line.end};
    };
    if (name == U"MSH") {
      date(field(7), "DAT");
    } else if (name == U"EVN") {
      date(field(2), "DAT");
      date(field(6), "DAT");
    } else if (name == U"PID") {
      for (std::size_t n : {2, 3, 4}) identifiers(field(n));
      person_names(field(5));
      person_names(field(6));
      person_names(field(9));
      date(field(7), "GEBDAT");
      addresses(field(11));
      phones(field(13));
      phones(field(14));
      first_component(field(18), "FALLNR");
      // This field is read without a type code, so the active country alone picks the kind of
      // number.
      national(field(19));
    } else if (name == U"MRG") {
      identifiers(field(1));
    } else if (name == U"NK1") {
      person_names(field(2));
      addresses(field(4));
      phones(field(5));
      phones(field(6));
      date(field(16), "GEBDAT");
    } else if (name == U"PV1") {
      for (std::size_t n : {7, 8, 9, 17, 52}) doctors(field(n));
      // The visit number (PV1-19) beside patient type and financial class,
      // which hold short codes; senders count these fields differently, so
      // a long number in any of them is the visit's. The same for the
      // admission and discharge stamps (PV1-44, PV1-45).
      for (std::size_t n : {18, 19, 20}) visit_number(field(n));
      // Neighbouring fields can be read along because date() records nothing that lacks the full
      // shape of a stamp.
      for (std::size_t n : {43, 44, 45, 46}) date(field(n), "DAT");
    } else if (name == U"PD1") {
      doctors(field(4));
    } else if (name == U"ORC") {
      doctors(field(12));
    } else if (name == U"OBR") {
      doctors(field(16));
    } else if (name == U"GT1") {
      person_names(field(3));
      addresses(field(5));
      phones(field(6));
      phones(field(7));
      date(field(8), "GEBDAT");
    } else if (name == U"IN1") {
      person_names(field(16));
      date(field(18), "GEBDAT");
      addresses(field(19));
      first_component(field(36), "VERSNR");
      first_component(field(49), "VERSNR");
    } else if (name == U"DG1") {
      diagnosis(field(3));
      date(field(5), "DAT");
    }
  }

  std::vector<Span> components(Span f) const { return split(text_, f, sep_.component, sep_.escape); }
  std::vector<Span> repetitions(Span f) const { return split(text_, f, sep_.repetition, sep_.escape); }
  // `n` counts from 1. An absent component gives an empty span, so callers may ask for component 7
  // of a field with two; the test for 0 keeps n - 1 from wrapping around.
  Span component(const std::vector<Span>& c, std::size_t n) const {
    if (n == 0 || n > c.size()) return {};
    // A subcomponent list ("Surname&Prefix&Own surname"): its first part.
    return split(text_, c[n - 1], sep_.sub, sep_.escape).front();
  }
  // Trims as Sink::add does, so the value that is checked is also the value that is recorded.
  View view(Span s) const {
    s = trimmed(text_, s);
    return text_.substr(s.begin, s.end - s.begin);
  }

  // Eight digits pass alone, and so do twelve digits followed by "+0100"; a bare year or year and
  // month does not. The whole stamp is recorded, time and zone included. The digits are not
  // checked to be a real calendar day.
  void date(Span f, const std::string& category) {
    const Span s = component(components(f), 1);
    static const core::Regex& stamp = core::Regex::pinned(UR"~(\d{8}(?:\d{2,6}(?:\.\d{1,4})?)?(?:[+-]\d{4})?)~");
    if (stamp.fullmatch(view(s))) sink_.add(s, category);
  }

  // The demand for three characters and a digit keeps out short codes and plain words such as
  // "none".
  void first_component(Span f, const std::string& category) {
    const Span s = component(components(f), 1);
    const View v = view(s);
    if (v.size() >= 3 && std::any_of(v.begin(), v.end(), [](char32_t c) { return core::is_digit(c); }))
      sink_.add(s, category);
  }

  // Stricter than first_component() because the neighbouring fields hold codes: "V0012345" has
  // seven digits and is recorded, "01" is not.
  void visit_number(Span f) {
    const Span s = component(components(f), 1);
    const View v = view(s);
    if (std::count_if(v.begin(), v.end(), [](char32_t c) { return core::is_digit(c); }) >= 6) sink_.add(s, "FALLNR");
  }

  // Each repetition is an identifier of its own, with its type code in component 5: "4711^^^A^VN"
  // gives 4711 as FALLNR, and without "VN" it would be PATNR.
  void identifiers(Span f) {
    for (const Span& rep : repetitions(f)) {
      const auto c = components(rep);
      const Span id = component(c, 1);
      const View v = view(id);
      if (v.size() < 3 || !std::any_of(v.begin(), v.end(), [](char32_t ch) { return core::is_digit(ch); })) continue;
      // An empty category means the number's country has no known scheme.
      const std::string cat = identifier_category(view(component(c, 5)), v, country_);
      if (!cat.empty()) sink_.add(id, cat);
    }
  }

  void national(Span f) {
    const Span s = component(components(f), 1);
    const View v = view(s);
    // No type code vouches for this value, so anything shorter than six characters is dropped
    // first.
    if (v.size() < 6) return;
    const std::string cat = national_number_category(v, country_);
    if (!cat.empty()) sink_.add(s, cat);
  }

  // XPN: family^given^further given names^suffix^prefix^degree^type
  void person_names(Span f) {
    for (const Span& rep : repetitions(f)) {
      const auto c = components(rep);
      // Family, given and further names are recorded as separate fields; suffix, prefix and degree
      // are not recorded.
      for (std::size_t n : {1, 2, 3}) name_part(component(c, n));
    }
  }

  void name_part(Span s) {
    const View v = view(s);
    // A single initial is too short to be recorded as a name of its own.
    if (v.size() >= 2 && person_value(v)) sink_.add(s, "P");
  }

  // XCN: id^family^given^further given names^suffix^prefix^degree
  void doctors(Span f) {
    for (const Span& rep : repetitions(f)) {
      const auto c = components(rep);
      const View id = view(component(c, 1));
      // Some senders put a name or nothing where the id belongs. The id therefore needs a digit
      // and may hold just letters, digits and hyphens.
      if (id.size() >= 3 && std::all_of(id.begin(), id.end(), [](char32_t ch) { return core::is_alnum(ch) || ch == U'-'; }) &&
          std::any_of(id.begin(), id.end(), [](char32_t ch) { return core::is_digit(ch); }))
        sink_.add(component(c, 1), "ARZTNR");
      // The id takes the first place, so the names stand one component later than in
      // person_names().
      for (std::size_t n : {2, 3, 4}) name_part(component(c, n));
    }
  }

  // XAD: street^other designation^city^state^post code^country^type
  void addresses(Span f) {
    for (const Span& rep : repetitions(f)) {
      const auto c = components(rep);
      for (std::size_t n : {1, 2}) {
        const Span s = trimmed(text_, component(c, n));
        // A component without both a letter and a digit, such as a bare building name, is not
        // recorded as a street.
        if (!s.empty() && street_value(view(s))) sink_.add(street_without_floor(text_, s), "ORT_STREET");
      }
      // The address's own country outranks the active one: with "DE" active and "USA" in component
      // 6, a five-digit code becomes USZIP instead of ORT. Other country codes leave the active
      // country in force.
      std::string cc = country_;
      const Text land = core::upper(view(component(c, 6)));
      if (land == U"GBR" || land == U"GB") cc = "GB";
      if (land == U"IRL" || land == U"IE") cc = "IE";
      if (land == U"USA" || land == U"US") cc = "US";
      const Span zip = component(c, 5);
      const std::string cat = post_code_category(view(zip), cc);
      if (!cat.empty()) sink_.add(zip, cat);
    }
  }

  // XTN: number^use^equipment^mail address^...
  void phones(Span f) {
    for (const Span& rep : repetitions(f)) {
      const auto c = components(rep);
      const View n = view(component(c, 1));
      // Five digits are the least for a number, and a letter anywhere rejects the component, so
      // free text is left out.
      if (std::count_if(n.begin(), n.end(), [](char32_t ch) { return core::is_digit(ch); }) >= 5 &&
          std::all_of(n.begin(), n.end(), [](char32_t ch) {
            return core::is_digit(ch) || ch == U' ' || ch == U'+' || ch == U'-' || ch == U'(' || ch == U')' || ch == U'/';
          }))
        sink_.add(component(c, 1), "TEL");
      // Version 2.5 writes the number in parts (country^area^local): the
      // local number is the subscriber's.
      const View local = view(component(c, 7));
      // Read when component 1 is empty, so that a number given both ways is not recorded twice. In
      // "^PRN^PH^^49^30^1234567" the last part is component 7.
      if (n.empty() && std::count_if(local.begin(), local.end(), [](char32_t ch) { return core::is_digit(ch); }) >= 5)
        sink_.add(component(c, 7), "TEL");
      const View m = view(component(c, 4));
      // Tested apart from the number, so one repetition can give both a TEL and a MAIL field.
      if (m.find(U'@') != View::npos) sink_.add(component(c, 4), "MAIL");
    }
  }

  // CE / CWE: code^text^coding system
  void diagnosis(Span f) {
    const auto c = components(f);
    const View system = view(component(c, 3));
    const View code = view(component(c, 1));
    static const core::Regex& icd = core::Regex::pinned(UR"~([A-TV-Z]\d{2}(?:\.[0-9A-Z]{1,4})?[+*!†]?)~");
    // A missing coding system is accepted and the code's shape decides. A capital "I" covers short
    // names such as "I10"; the ICD test adds spellings in lower case.
    const bool icd_system = system.empty() || system.substr(0, 1) == U"I" || core::upper(system).find(U"ICD") == 0;
    if (icd_system && icd.fullmatch(code)) sink_.add(component(c, 1), "ICD");
  }

  // Must be the same text the sink was built on, because spans found here are cut out of the
  // sink's own view.
  View text_;
  Sink& sink_;
  const std::string& country_;
  Separators sep_;
};

}  // namespace

void read_hl7(View text, Sink& sink, const std::string& country) { Reader(text, sink, country).run(); }

}  // namespace kestravane::engine::records::detail
