/*
 * Labels citations, converts them to and from dictionaries, and refuses outputs whose citations
 * cannot be traced. known_doc_shas collects the hashes of a case's chunks, and both assert_cited
 * overloads test citations against that set through check_one, throwing at the first failure. The
 * dictionary overload reads each entry with from_dict, whose lenient defaults leave it to the
 * checks to reject an empty hash.
 */
#include "kestravane/case/source_ref.h"

#include <charconv>

#include "kestravane/case/case_texts.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

// The first n code points of a UTF-8 text.
std::string head(const std::string& text, std::size_t n) {
  // Cutting in UTF-32 keeps a multi-byte character from being split; a text shorter than n comes
  // back whole.
  std::u32string t = core::to_u32_lenient(text);
  return core::to_utf8(std::u32string_view(t).substr(0, n));
}

std::string text_field(const core::Json& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  // Other values become their JSON text, so the number 12 reads as "12".
  return it->dump();
}

// Whole numbers as written or as text; anything else (absent, empty,
// non-numeric) counts as 0.
int int_field(const core::Json& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end()) return 0;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_number_float()) return static_cast<int>(it->get<double>());
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (!it->is_string()) return 0;
  std::string s = core::strip(it->get<std::string>());
  // std::from_chars does not accept a leading plus sign, so "+12" needs it removed first.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text has to be consumed: "12a" gives 0, and so does a number too large for int.
  return ec == std::errc() && ptr == s.data() + s.size() ? value : 0;
}

std::string prefix(std::string_view what) { return std::string(what) + ": "; }

// The checks on one well-formed reference (steps after the form check).
void check_one(const SourceRef& ref, const std::set<std::string>& known, std::string_view what) {
  if (ref.doc_sha.empty()) throw CitationError(prefix(what) + "Fundstelle ohne Dokumentkennung (doc_sha).");
  // Kept apart from the membership test, which would refuse as well, so that the message can say
  // no document is known at all.
  if (known.empty())
    throw CitationError(prefix(what) + "Fundstelle laesst sich nicht pruefen — fuer diesen Fall ist kein Dokument bekannt (" +
                        head(ref.doc_sha, 8) + "…, " + ref.file_name + "). Ausgabe verweigert.");
  if (!known.count(ref.doc_sha))
    throw CitationError(prefix(what) + "Fundstelle verweist auf ein Dokument, das nicht in diesem Fall liegt (" +
                        head(ref.doc_sha, 8) + "…, " + ref.file_name + "). Ausgabe verweigert.");
  // An empty range with char_end equal to char_start passes, because ref_for cites a single
  // position that way.
  if (ref.char_start < 0 || ref.char_end < ref.char_start)
    throw CitationError(prefix(what) + "Fundstelle hat einen unmoeglichen Textbereich (" +
                        std::to_string(ref.char_start) + "–" + std::to_string(ref.char_end) + ").");
  // Page 0 means no page is given and passes.
  if (ref.page < 0)
    throw CitationError(prefix(what) + "Fundstelle hat eine negative Seitenzahl (" + std::to_string(ref.page) + ").");
}

void refuse_empty(std::string_view what) {
  throw CitationError(std::string(what) +
                      " ohne Fundstelle — Ausgabe verweigert. Jede Aussage dieser Akten-Funktion muss auf ein "
                      "Dokument im Fall zurueckfuehrbar sein.");
}

}  // namespace

std::string label(const SourceRef& ref, std::string_view lang) {
  std::vector<std::string> parts;
  if (!ref.file_name.empty()) {
    parts.push_back(ref.file_name);
  } else if (!ref.doc_sha.empty()) {
    parts.push_back(head(ref.doc_sha, 8));
  } else {
    parts.push_back("?");
  }
  if (ref.page > 0) {
    const std::string page = std::to_string(ref.page);
    // A range appears only when page_end lies after page: 2 and 3 give both pages, while 2 and 0
    // give just page 2.
    parts.push_back(ref.page_end > ref.page ? say(lang, "ref.pages", {{"page", page}, {"end", std::to_string(ref.page_end)}})
                                            : say(lang, "ref.page", {{"page", page}}));
  }
  if (!ref.locator.empty()) parts.push_back(ref.locator);
  if (ref.page <= 0 && ref.locator.empty()) parts.push_back(say(lang, "ref.no_page"));
  return core::join(", ", parts);
}

core::Json to_dict(const SourceRef& ref) {
  core::Json out = countries::source_ref_to_json(ref);
  // The label is stored in the default language, German, for readers of the dictionary; from_dict
  // does not read it back.
  out["label"] = label(ref);
  return out;
}

SourceRef from_dict(const core::Json& dict) {
  SourceRef ref;
  if (!dict.is_object()) return ref;
  ref.doc_sha = text_field(dict, "doc_sha");
  ref.file_name = text_field(dict, "file_name");
  ref.page = int_field(dict, "page");
  ref.char_start = int_field(dict, "char_start");
  ref.char_end = int_field(dict, "char_end");
  ref.locator = text_field(dict, "locator");
  ref.page_end = int_field(dict, "page_end");
  return ref;
}

std::set<std::string> known_doc_shas(const core::Json& chunks) {
  std::set<std::string> out;
  if (!chunks.is_array()) return out;
  for (const auto& chunk : chunks) {
    if (!chunk.is_object()) continue;
    auto it = chunk.find("sha256");
    // A hash that is not a string is skipped, so a citation cannot be matched against it.
    if (it != chunk.end() && it->is_string() && !it->get<std::string>().empty()) out.insert(it->get<std::string>());
  }
  return out;
}

void assert_cited(const std::vector<SourceRef>& citations, const std::set<std::string>& known, std::string_view what) {
  // Without this test an empty list would pass, since the loop would have nothing to check.
  if (citations.empty()) refuse_empty(what);
  for (const auto& ref : citations) check_one(ref, known, what);
}

void assert_cited(const core::Json& citations, const std::set<std::string>& known, std::string_view what) {
  if (!citations.is_array() || citations.empty()) refuse_empty(what);
  for (const auto& entry : citations) {
    // Tested before from_dict, which would turn a non-object into an empty reference and so
    // produce the message about a missing hash instead.
    if (!entry.is_object())
      throw CitationError(prefix(what) + "Fundstelle hat nicht die Form eines SourceRef (" + entry.type_name() + ").");
    check_one(from_dict(entry), known, what);
  }
}

}  // namespace kestravane::cases
