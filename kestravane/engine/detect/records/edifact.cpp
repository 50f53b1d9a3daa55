// UN/EDIFACT interchanges: segments ended by "'", elements split by "+",
// components by ":", "?" releasing the next character; an "UNA" service
// string may declare other characters. A party's name, street and post
// code stand in fixed elements of its "NAD" segment, a contact's name in
// "CTA", a phone number or mail address in "COM" with its qualifier.
#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/records/record_parts.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::records::detail {
namespace {

// The characters that structure a segment, preset to the usual ones. A "UNA" string replaces them
// before the first segment is split.
struct Separators {
  char32_t component = U':', element = U'+', release = U'?', terminator = U'\'';
};

class Reader {
 public:
  Reader(View text, Sink& sink, const std::string& country) : text_(text), sink_(sink), country_(country) {}

  // Finds where the interchange begins, then cuts the text at terminators and hands each piece to
  // segment() until one does not read as a segment. A tag counts only at the start of the text,
  // after a line feed or after "'", so the same letters inside a word are passed over. The
  // earliest of the three tags wins; npos, the largest value, stands for "none yet" in std::min.
  void run() {
    std::size_t start = View::npos;
    for (View tag : {View(U"UNA"), View(U"UNB+"), View(U"UNH+")}) {
      for (std::size_t at = text_.find(tag); at != View::npos; at = text_.find(tag, at + 1)) {
        if (at == 0 || text_[at - 1] == U'\n' || text_[at - 1] == U'\'') {
          start = std::min(start, at);
          break;
        }
      }
    }
    if (start == View::npos) return;
    std::size_t i = start;
    // In "UNA:+.? '" the component mark stands at offset 3, the element mark at 4, the release
    // mark at 6 and the terminator at 8. The decimal mark at 5 and the character at 7 play no part
    // in splitting. Reading goes on at offset 9.
    if (text_.compare(start, 3, U"UNA") == 0 && start + 9 <= text_.size()) {
      sep_.component = text_[start + 3];
      sep_.element = text_[start + 4];
      sep_.release = text_[start + 6];
      sep_.terminator = text_[start + 8];
      sink_.keep({start, start + 9});
      i = start + 9;
    }
    while (i < text_.size()) {
      while (i < text_.size() && (text_[i] == U'\n' || text_[i] == U'\r' || text_[i] == U' ')) ++i;
      std::size_t end = i;
      while (end < text_.size() && text_[end] != sep_.terminator) {
        // Steps over the released character as well: in "O?'NEIL'" the segment ends at the last
        // "'", not at the one after "?".
        if (text_[end] == sep_.release) ++end;
        ++end;
      }
      // A release mark as the last character moves `end` one past the text, so it is brought back
      // before the span is built.
      end = std::min(end, text_.size());
      const Span seg{i, end};
      if (!segment(seg)) break;
      i = end + 1;
    }
  }

 private:
  // The parts keep their release marks, because spans point into the raw text; a second split of a
  // part by another separator therefore still honours them. "a?+b+c" split at "+" gives "a?+b" and
  // "c". There is at least one part, empty for an empty span.
  std::vector<Span> split(Span s, char32_t sep) const {
    std::vector<Span> parts;
    std::size_t b = s.begin;
    for (std::size_t i = s.begin; i < s.end; ++i) {
      if (text_[i] == sep_.release) {
        ++i;
        continue;
      }
      if (text_[i] == sep) {
        parts.push_back({b, i});
        b = i + 1;
      }
    }
    parts.push_back({b, s.end});
    return parts;
  }
  View view(Span s) const {
    s = trimmed(text_, s);
    return text_.substr(s.begin, s.end - s.begin);
  }

  // False where the text no longer reads as segments.
  bool segment(Span seg) {
    // An empty segment, as between two terminators or after the last one, is passed over; one or
    // two stray characters end the reading.
    if (seg.end - seg.begin < 3) return seg.empty();
    const View tag = text_.substr(seg.begin, 3);
    if (!std::all_of(tag.begin(), tag.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; })) return false;
    // Together with the test for capitals this stops at prose after the interchange: a longer word
    // in capitals has a letter where the element mark must stand.
    if (seg.end - seg.begin > 3 && text_[seg.begin + 3] != sep_.element) return false;
    const auto el = split(seg, sep_.element);
    // Elements count from 0, which is the tag itself. A missing element or component becomes an
    // empty span at the segment's end, so the branches below can ask for any position without
    // checking the size.
    auto element = [&](std::size_t n) { return n < el.size() ? el[n] : Span{seg.end, seg.end}; };
    auto comp = [&](std::size_t n, std::size_t k) {
      const auto c = split(element(n), sep_.component);
      return k < c.size() ? c[k] : Span{seg.end, seg.end};
    };
    if (tag == U"NAD") {
      party(el);
    } else if (tag == U"CTA") {
      // In "CTA+IC+:MEIER" element 2 is ":MEIER" and its component 1 is the name; component 0
      // would be an identifier.
      const Span name = comp(2, 1);
      if (person_value(view(name))) sink_.add(name, "P");
    } else if (tag == U"COM") {
      // The qualifier follows the value: "COM+12345:TE" has the number in component 0 and "TE" in
      // component 1. Its five digits are just enough for "TEL".
      const View q = view(comp(1, 1));
      const Span v = comp(1, 0);
      if (q == U"EM" && view(v).find(U'@') != View::npos) sink_.add(v, "MAIL");
      if ((q == U"TE" || q == U"FX" || q == U"AL" || q == U"AJ" || q == U"MO") &&
          std::count_if(view(v).begin(), view(v).end(), [](char32_t c) { return core::is_digit(c); }) >= 5)
        sink_.add(v, "TEL");
    } else if (tag == U"RFF") {
      if (view(comp(1, 0)) == U"VA") vat(comp(1, 1));
    } else if (tag == U"BGM") {
      const View type = view(comp(1, 0));
      // These document types make the number a "RECHNR"; with another type it is a "VORGNR".
      // Either way it needs a digit.
      const bool invoice = type == U"380" || type == U"381" || type == U"383" || type == U"384" || type == U"386" ||
                           type == U"325";
      const Span number = comp(2, 0);
      if (std::any_of(view(number).begin(), view(number).end(), [](char32_t c) { return core::is_digit(c); }))
        sink_.add(number, invoice ? "RECHNR" : "VORGNR");
    } else if (tag == U"DTM") {
      const View qualifier = view(comp(1, 0));
      const View format = view(comp(1, 2));
      // Eight digits, or twelve with hours and minutes; fullmatch refuses a value with anything
      // beside them.
      static const core::Regex& digits = core::Regex::pinned(UR"~(\d{8}(?:\d{4})?)~");
      if ((format == U"102" || format == U"203" || format == U"204") && digits.fullmatch(view(comp(1, 1))))
        sink_.add(comp(1, 1), qualifier == U"329" ? "GEBDAT" : "DAT");
    } else if (tag == U"UNH" || tag == U"UNT" || tag == U"UNZ" || tag == U"UNS" || tag == U"LIN" || tag == U"QTY" ||
               tag == U"PRI" || tag == U"PIA" || tag == U"CNT" || tag == U"TAX" || tag == U"CUX" || tag == U"IMD") {
      // The interchange's frame and the item lines: article numbers,
      // quantities and prices belong to no one.
      sink_.keep(seg);
    }
    // A tag without a branch above is neither reported nor kept, but it does not stop the reading.
    return true;
  }

  // NAD+qualifier+party id+name and address lines+party name+street+city+region+post code+country
  void party(const std::vector<Span>& el) {
    auto element = [&](std::size_t n) { return n < el.size() ? el[n] : Span{}; };
    const Span name_el = element(4);
    if (!name_el.empty()) {
      for (const Span& part : split(name_el, sep_.component)) {
        const View v = view(part);
        if (v.empty()) continue;
        const auto words = core::split(v);
        // A part counts as a person only with two to five words, the first a known given name.
        // Whatever fails this goes out as "FIRMA", so a non-empty name part is reported in either
        // case.
        const bool person = !firm_value(v) && person_value(v) && words.size() >= 2 && words.size() <= 5 &&
                            lexicon::is_known_first_name(core::capitalize(words.front()));
        sink_.add(part, person ? "P" : "FIRMA");
      }
    }
    for (const Span& part : split(element(5), sep_.component))
      if (street_value(view(part))) sink_.add(street_without_floor(text_, trimmed(text_, part)), "ORT_STREET");
    const View land = view(element(9));
    // A two-letter country in the segment outranks the caller's country when the post code is
    // judged.
    std::string cc = land.size() == 2 ? core::to_utf8(core::upper(land)) : country_;
    const std::string cat = post_code_category(view(element(8)), cc);
    if (!cat.empty()) sink_.add(element(8), cat);
  }

  // The order matters, since the last branch takes two leading letters of any kind. "ESB12345678"
  // fits the Spanish pattern and is "NIFCIF"; "ESX1234567L" does not, as X is not among its first
  // letters, and falls through to "VATEU". A number without a letter prefix that misses the
  // pattern is not reported.
  void vat(Span s) {
    const View v = view(s);
    static const core::Regex& es = core::Regex::pinned(UR"~((?:ES)?[A-HJNP-SUVW]\d{7}[0-9A-J])~");
    if (es.fullmatch(v)) {
      sink_.add(s, "NIFCIF");
    } else if (v.size() > 4 && v.substr(0, 2) == U"DE") {
      sink_.add(s, "USTID");
    } else if (v.size() > 4 && core::is_alpha(v[0]) && core::is_alpha(v[1])) {
      sink_.add(s, "VATEU");
    }
  }

  View text_;
  Sink& sink_;
  const std::string& country_;
  Separators sep_;
};

}  // namespace

void read_edifact(View text, Sink& sink, const std::string& country) { Reader(text, sink, country).run(); }

}  // namespace kestravane::engine::records::detail
