// FHIR resources in JSON: a person's names under "name" ("family", the
// "given" list), contact points under "telecom" (kind by "system"),
// addresses ("line", "postalCode"), identifiers (kind by "system" or type
// code), a patient's id in a reference ("Patient/…") and the names shown
// for a referenced person ("display"). The JSON is read leniently: a
// resource cut off in a log still gives the fields before the cut.
#include <algorithm>
#include <memory>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/records/record_parts.h"

namespace kestravane::engine::records::detail {
namespace {

// One JSON value. Strings are held as spans of the raw text with their escapes unresolved, so a
// finding can be reported where it stands. Numbers, literals and anything unreadable stay `other`
// and carry no span.
struct Node {
  enum class Kind { object, array, string, other } kind = Kind::other;
  Span span;  // a string's content, quotes excluded
  std::vector<std::pair<Text, Node>> members;  // object
  std::vector<Node> items;                     // array

  // The first of several equal keys wins. The result is null for a missing key and for a node that
  // is no object; it points into `members` and holds only as long as the tree does.
  const Node* get(View key) const {
    for (const auto& [k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
};

// A recursive reader that never reports an error: it returns what it has read so far. The caller
// sets `pos` to the first character and finds it afterwards where reading stopped.
class Parser {
 public:
  explicit Parser(View text) : t_(text) {}
  std::size_t pos = 0;

  Node value(int depth) {
    Node n;
    blanks();
    // The depth limit bounds the recursion, here and in Reader::walk, on input such as a long run
    // of "[". A value below it comes back as `other` with `pos` unmoved.
    if (pos >= t_.size() || depth > 64) return n;
    const char32_t c = t_[pos];
    if (c == U'{') {
      n.kind = Node::Kind::object;
      ++pos;
      while (true) {
        blanks();
        if (pos >= t_.size()) return n;
        if (t_[pos] == U'}') {
          ++pos;
          return n;
        }
        // Commas are merely skipped, so a doubled or trailing one does no harm.
        if (t_[pos] == U',') {
          ++pos;
          continue;
        }
        // No key where one is due: the object ends here and keeps the members read before.
        if (t_[pos] != U'"') return n;
        const Span k = string();
        blanks();
        if (pos >= t_.size() || t_[pos] != U':') return n;
        ++pos;
        n.members.emplace_back(Text(t_.substr(k.begin, k.end - k.begin)), value(depth + 1));
      }
    }
    if (c == U'[') {
      n.kind = Node::Kind::array;
      ++pos;
      while (true) {
        blanks();
        if (pos >= t_.size()) return n;
        if (t_[pos] == U']') {
          ++pos;
          return n;
        }
        if (t_[pos] == U',') {
          ++pos;
          continue;
        }
        const std::size_t before = pos;
        n.items.push_back(value(depth + 1));
        // A character that starts no value, such as the "}" in "[1 }", leaves `pos` where it was.
        // Without this return the loop would add empty items forever.
        if (pos == before) return n;
      }
    }
    if (c == U'"') {
      n.kind = Node::Kind::string;
      n.span = string();
      return n;
    }
    // Numbers and literals are stepped over only so that the next member can be read; a value
    // written as a bare number is therefore not reported.
    while (pos < t_.size() && (core::is_alnum(t_[pos]) || t_[pos] == U'.' || t_[pos] == U'-' || t_[pos] == U'+'))
      ++pos;
    return n;
  }

 private:
  void blanks() {
    while (pos < t_.size() && core::is_space(t_[pos])) ++pos;
  }
  // A string from its opening quote; a string cut off ends at the text's end.
  Span string() {
    const std::size_t b = ++pos;
    while (pos < t_.size() && t_[pos] != U'"') {
      // An escaped character is skipped with its backslash, so the quote in "a\"b" does not end
      // the string.
      if (t_[pos] == U'\\') ++pos;
      ++pos;
    }
    // A backslash at the very end carries `pos` past the text, hence the std::min. Callers test
    // `pos >= t_.size()`, which covers that case too.
    const Span s{b, std::min(pos, t_.size())};
    if (pos < t_.size()) {
      ++pos;
      return s;
    }
    return Span{b, b};  // unterminated: no value
  }
  View t_;
};

bool has_digit(View v) { return std::any_of(v.begin(), v.end(), [](char32_t c) { return core::is_digit(c); }); }

class Reader {
 public:
  Reader(View text, Sink& sink, const std::string& country) : text_(text), sink_(sink), country_(country) {}

  // Parses from the nearest "{" before each "resourceType" key. `done` marks the end of the last
  // parse: resources nested in it were already reached by walk(), so the search goes on behind it
  // and a brace before it is not opened again. If a parse spans 0 to 500, a nested key at 200 is
  // not read a second time.
  void run() {
    std::size_t done = 0;
    for (std::size_t at = text_.find(U"\"resourceType\""); at != View::npos;
         at = text_.find(U"\"resourceType\"", std::max(at + 1, done))) {
      if (at < done) continue;
      const std::size_t open = text_.rfind(U'{', at);
      if (open == View::npos || open < done) continue;
      Parser p(text_);
      p.pos = open;
      const Node root = p.value(0);
      walk(root, U"", U"");
      done = std::max(p.pos, at + 1);
    }
  }

 private:
  View view(Span s) const { return text_.substr(s.begin, s.end - s.begin); }
  // Empty for null and for a node that is not a string, which lets the checks below be chained
  // without a null test.
  View str(const Node* n) const { return n && n->kind == Node::Kind::string ? view(n->span) : View(); }
  void add(const Node* n, const std::string& category) {
    if (n && n->kind == Node::Kind::string) sink_.add(n->span, category);
  }

  // An array passes its own key on to its items, so each object in a "telecom" list is seen under
  // "telecom". `resource` is a copy: a nested resource renames it for its own subtree and leaves
  // its siblings alone.
  void walk(const Node& n, View key, Text resource) {
    if (n.kind == Node::Kind::array) {
      for (const Node& item : n.items) walk(item, key, resource);
      return;
    }
    if (n.kind != Node::Kind::object) return;
    // Set before object() runs, so that a resource's own fields are judged under its own type.
    if (const View rt = str(n.get(U"resourceType")); !rt.empty()) resource = Text(rt);
    object(n, key, resource);
    for (const auto& [k, v] : n.members) walk(v, k, resource);
  }

  // Recognises an object by its fields or by the key it stands under. The tests are independent,
  // so one object may pass several of them, and walk() brings every nested object here in turn.
  void object(const Node& n, View key, const Text& resource) {
    // HumanName
    if (n.get(U"family") || n.get(U"given")) {
      name_part(n.get(U"text"));
      name_part(n.get(U"family"));
      // "given" is normally a list, but a single string is taken as well.
      if (const Node* given = n.get(U"given")) {
        if (given->kind == Node::Kind::array)
          for (const Node& g : given->items) name_part(&g);
        else
          name_part(given);
      }
    }
    // ContactPoint
    if (const View system = str(n.get(U"system")); key == U"telecom" && !system.empty()) {
      const Node* value = n.get(U"value");
      if (system == U"email" && str(value).find(U'@') != View::npos) add(value, "MAIL");
      if ((system == U"phone" || system == U"fax" || system == U"sms" || system == U"pager") &&
          std::count_if(str(value).begin(), str(value).end(), [](char32_t c) { return core::is_digit(c); }) >= 5)
        add(value, "TEL");
    }
    // Address
    if (key == U"address" || (n.get(U"postalCode") && n.get(U"line"))) {
      // Each entry of the list is judged alone, so a line that is no street does not hold back the
      // others.
      if (const Node* line = n.get(U"line"); line && line->kind == Node::Kind::array)
        for (const Node& l : line->items)
          if (l.kind == Node::Kind::string && street_value(view(l.span)))
            sink_.add(street_without_floor(text_, l.span), "ORT_STREET");
      std::string cc = country_;
      const View land = str(n.get(U"country"));
      // Only a two-letter code replaces the caller's country: "de" becomes "DE", while a
      // written-out name leaves `cc` as it was.
      if (land.size() == 2) cc = core::to_utf8(core::upper(land));
      if (const Node* zip = n.get(U"postalCode")) {
        const std::string cat = post_code_category(str(zip), cc);
        if (!cat.empty()) add(zip, cat);
      }
    }
    // Identifier
    if (key == U"identifier" && n.get(U"value")) {
      // An empty category means that nothing told the kind of number. The value must also be a
      // string with a digit.
      const std::string cat = identifier_category(n, resource);
      if (!cat.empty() && has_digit(str(n.get(U"value")))) add(n.get(U"value"), cat);
    }
    // A diagnosis coded in ICD-10 ("http://fhir.de/CodeSystem/bfarm/icd-10-gm").
    if (const Text system = core::casefold(str(n.get(U"system")));
        system.find(U"icd-10") != Text::npos || system.find(U"icd10") != Text::npos) {
      // A letter other than U, two digits, then optionally a dot with one to four characters:
      // "E11" and "E11.9" match, "E119" does not. The code must stand in the same object as its
      // system.
      static const core::Regex& icd = core::Regex::pinned(UR"~([A-TV-Z]\d{2}(?:\.[0-9A-Z]{1,4})?)~");
      if (icd.fullmatch(str(n.get(U"code")))) add(n.get(U"code"), "ICD");
    }
    if (const Node* birth = n.get(U"birthDate"); birth && has_digit(str(birth))) add(birth, "GEBDAT");
    // Reference
    const View ref = str(n.get(U"reference"));
    // Only a reference that begins with "Patient/" and has something after it counts. From
    // "Patient/123" the span reported is "123", eight characters further on.
    if (ref.substr(0, 8) == U"Patient/" && ref.size() > 8) {
      const Span s = n.get(U"reference")->span;
      sink_.add({s.begin + 8, s.end}, "PATNR");
    }
    if (const Node* display = n.get(U"display")) {
      static const std::vector<View> person_refs = {U"Patient/", U"Practitioner/", U"RelatedPerson/"};
      static const std::vector<View> person_keys = {U"generalPractitioner", U"performer", U"requester", U"actor",
                                                    U"author",              U"recorder",  U"asserter",  U"practitioner",
                                                    U"patient",             U"subject",   U"attester",  U"enterer"};
      const bool by_ref = std::any_of(person_refs.begin(), person_refs.end(),
                                      [&](View p) { return ref.substr(0, p.size()) == p; });
      // The key decides only where there is no reference text. A "performer" that refers to
      // "Organization/7" is thus not taken for a person, although the key is in the list.
      const bool by_key = ref.empty() && std::find(person_keys.begin(), person_keys.end(), key) != person_keys.end();
      const View v = str(display);
      // A single word is not enough: the display must have at least two words, read as a person's
      // name and not as a firm's.
      if ((by_ref || by_key) && person_value(v) && core::split(v).size() >= 2 && !firm_value(v)) add(display, "P");
    }
  }

  void name_part(const Node* n) {
    if (n && n->kind == Node::Kind::string && person_value(view(n->span))) sink_.add(n->span, "P");
  }

  // Asks the system first, then the type's code, and last the enclosing resource, so the more
  // specific sign wins: a patient's identifier whose system contains "ppsn" is "PPSN", not
  // "PATNR". The system is casefolded, so the words looked for must be in small letters.
  std::string identifier_category(const Node& n, const Text& resource) const {
    const Text system = core::casefold(str(n.get(U"system")));
    const auto has = [&](View w) { return system.find(w) != Text::npos; };
    if (has(U"kvid") || has(U"/gkv") || has(U"/pkv")) return "VERSNR";
    if (has(U"ppsn")) return "PPSN";
    if (has(U"tckn") || has(U"kimlik")) return "TCKN";
    if (has(U"nhs-number")) return "NHSNR";
    if (has(U"us-ssn") || has(U"2.16.840.1.113883.4.1")) return "SSN";
    if (has(U"1.2.250.1.213.1.4.8") || has(U"1.2.250.1.213.1.4.10") || has(U"nir")) return "NIR";
    if (has(U":dni") || has(U"/dni")) return "DNI";
    if (has(U":nie") || has(U"/nie")) return "NIE";
    Text code;
    if (const Node* type = n.get(U"type"))
      if (const Node* coding = type->get(U"coding"); coding && coding->kind == Node::Kind::array)
        for (const Node& c : coding->items) code = core::upper(str(c.get(U"code")));
    if (code == U"NH") return "NHSNR";
    // This code does not name one country's number, so the value and the caller's country settle
    // the category.
    if (code == U"SS") return national_number_category(str(n.get(U"value")), country_);
    if (code == U"GKV" || code == U"PKV" || code == U"SN" || code == U"JHN" || code == U"MB") return "VERSNR";
    if (code == U"VN") return "FALLNR";
    if (code == U"LANR" || code == U"PRN" || code == U"NPI") return "ARZTNR";
    // Without a telling system or code, the number is taken as the id of the patient or
    // practitioner in whose resource it stands; in other resources it gets no category.
    if (resource == U"Patient") return "PATNR";
    if (resource == U"Practitioner") return "ARZTNR";
    return "";
  }

  View text_;
  Sink& sink_;
  // Held by reference, like the sink: both must outlive the Reader, which read_fhir() uses only
  // within one expression.
  const std::string& country_;
};

}  // namespace

// A text without a quoted "resourceType" key yields nothing, whatever other JSON it holds.
void read_fhir(View text, Sink& sink, const std::string& country) { Reader(text, sink, country).run(); }

}  // namespace kestravane::engine::records::detail
