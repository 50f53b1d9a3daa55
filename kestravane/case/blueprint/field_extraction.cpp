/*
 * Finds typed values in a document's text with the patterns of a schema, brings them into one
 * notation and checks the result. extract_document runs the patterns first, then the optional
 * second stage, then the test for required fields and last the sum checks, so the two tests work
 * on the result as it stands after the stage. Amounts leave normalization with a decimal point and
 * two places, the form the sum checks parse again. The process shares two things across threads,
 * the second stage and the cache of compiled patterns, each behind its own mutex.
 */
#include "kestravane/case/blueprint/field_extraction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "kestravane/case/table_values.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

std::mutex g_stage_mu;
ExtractionSecondStage g_stage;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// "-12.5", "12.", ".5": an optional minus, digits with at most one point.
std::optional<double> read_amount(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  bool digit = false, point = false;
  // A minus is accepted in first place alone. A range such as "5-10" therefore gives no amount
  // instead of a wrong one.
  for (; i < s.size(); ++i) {
    if (is_ascii_digit(s[i])) digit = true;
    else if (s[i] == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digit) return std::nullopt;
  return parse_number(s);
}

std::string kind_of(const core::Json& field) {
  const std::string kind = table_text(field, "kind");
  // An unknown or absent kind is treated as text, so the field still yields a value, though
  // without amount or date handling.
  if (kind == KIND_AMOUNT || kind == KIND_DATE || kind == KIND_NUMBER) return kind;
  return KIND_TEXT;
}

std::string label_of(const core::Json& entry, const std::string& id) {
  const std::string label = table_text(entry, "label");
  return label.empty() ? id : label;
}

std::string signed_fixed2(double v) { return (v >= 0 ? "+" : "") + core::format_fixed(v, 2); }

}  // namespace

core::Json ExtractedField::to_dict() const {
  core::Json d = core::Json::object();
  d["field_id"] = field_id;
  d["label"] = label;
  d["kind"] = kind;
  d["raw"] = raw;
  d["value"] = value;
  d["source"] = source;
  d["ref"] = ref ? cases::to_dict(*ref) : core::Json(nullptr);
  return d;
}

const ExtractedField* ExtractionResult::field(const std::string& id) const {
  // The pointer leads into fields and is valid only until that vector changes.
  for (const auto& f : fields)
    if (f.field_id == id) return &f;
  return nullptr;
}

std::string ExtractionResult::value_of(const std::string& id) const {
  const ExtractedField* f = field(id);
  // An empty string can mean that the field is absent; use field() where the difference matters.
  return f ? f->value : std::string();
}

core::Json ExtractionResult::to_dict() const {
  core::Json d = core::Json::object();
  d["doc_sha"] = doc_sha;
  d["file_name"] = file_name;
  d["doc_type"] = doc_type;
  d["ok"] = ok();
  core::Json list = core::Json::array();
  for (const auto& f : fields) list.push_back(f.to_dict());
  d["fields"] = std::move(list);
  d["missing"] = missing;
  d["errors"] = errors;
  d["warnings"] = warnings;
  return d;
}

const core::Json* schema_for(const Blueprint& bp, const std::string& doc_type) {
  // The first schema for the type wins. The returned pointer leads into bp, which has to outlive
  // it.
  for (const auto& schema : bp.extract_schemas)
    if (schema.is_object() && table_text(schema, "doc_type") == doc_type) return &schema;
  return nullptr;
}

// Reads German and English notation. When both separators occur, the last one is the decimal mark:
// "1.234,56 EUR" and "1,234.56" both become "1234.56".
std::optional<std::string> normalize_amount(std::string_view raw) {
  const std::string text = core::strip(raw);
  std::string s;
  bool digit = false;
  for (char c : text) {
    if (is_ascii_digit(c)) digit = true;
    // Currency signs, letters and blanks drop out, which also closes gaps between groups: "1
    // 234,50" becomes "1234.50".
    if (is_ascii_digit(c) || c == ',' || c == '.' || c == '-') s += c;
  }
  if (!digit) return std::nullopt;
  const auto last_comma = s.rfind(',');
  const auto last_point = s.rfind('.');
  const bool comma = last_comma != std::string::npos, point = last_point != std::string::npos;
  auto erase_all = [&](char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); };
  if (comma && point) {
    if (last_comma > last_point) {  // German grouping: 1.234,56
      erase_all('.');
      std::replace(s.begin(), s.end(), ',', '.');
    } else {  // English grouping: 1,234.56
      erase_all(',');
    }
  } else if (comma) {
    // A comma without a point is a decimal mark: "12,5" becomes "12.50". Several commas turn into
    // several points, which read_amount rejects.
    std::replace(s.begin(), s.end(), ',', '.');
  } else if (point) {
    const auto points = std::count(s.begin(), s.end(), '.');
    // A number has at most one decimal mark, so repeated points must be grouping: "1.234.567"
    // becomes "1234567.00".
    if (points > 1) {
      erase_all('.');
    } else {
      const std::size_t tail = s.size() - last_point - 1;
      // A single point is a decimal mark only with one or two characters after it. "12.5" becomes
      // "12.50", while "1.234" is read as grouped and becomes "1234.00".
      if (tail != 1 && tail != 2) erase_all('.');
    }
  }
  const auto v = read_amount(s);
  if (!v) return std::nullopt;
  return core::format_fixed(*v, 2);
}

std::optional<std::string> normalize(std::string_view raw, std::string_view kind) {
  const std::string text = core::strip(raw);
  if (text.empty()) return std::nullopt;
  if (kind == KIND_AMOUNT) return normalize_amount(text);
  if (kind == KIND_DATE) {
    static const auto dotted = core::Regex::compile(std::string_view(R"(([0-9]{1,2})\.([0-9]{1,2})\.((?:19|20)[0-9]{2}))"));
    static const auto iso = core::Regex::compile(std::string_view(R"([0-9]{4}-[0-9]{2}-[0-9]{2})"));
    const std::u32string t = core::to_u32_lenient(text);
    // The full match means a pattern has to capture the date alone, without words around it.
    // "3.7.2024" becomes "2024-07-03"; a two-digit year gives nothing.
    if (auto m = dotted->fullmatch(t)) {
      auto two = [&](std::size_t g) {
        std::string s = core::to_utf8(m->group(g));
        return s.size() == 1 ? "0" + s : s;
      };
      return core::to_utf8(m->group(3)) + "-" + two(2) + "-" + two(1);
    }
    if (iso->fullmatch(t)) return text;
    return std::nullopt;
  }
  if (kind == KIND_NUMBER) {
    std::u32string kept;
    // Blanks and other punctuation are dropped, so differently spaced numbers compare equal: "RE
    // 2024/17" becomes "RE2024/17".
    for (char32_t c : core::to_u32_lenient(text))
      if (core::is_word_char(c) || c == U'-' || c == U'/') kept += c;
    if (kept.empty()) return std::nullopt;
    return core::to_utf8(kept);
  }
  return core::collapse_whitespace(text);
}

std::shared_ptr<const core::Regex> field_pattern(const std::string& pattern) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const core::Regex>> cache;
  {
    // The lock is released before compiling, so a slow pattern doesn't hold up other threads. Two
    // threads may compile the same pattern; emplace then keeps the first entry and both results
    // are usable.
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second;
  }
  std::string error;
  std::shared_ptr<const core::Regex> re;
  try {
    re = core::Regex::try_compile(core::to_u32(pattern), core::RE_IGNORECASE, &error);
  } catch (const std::exception&) {
    re = nullptr;  // not valid UTF-8
  }
  std::lock_guard<std::mutex> lock(mu);
  // Clearing bounds the memory. Patterns in use survive it, since callers hold a shared_ptr.
  // Failed patterns are cached as null, so they are not compiled again on the next call.
  if (cache.size() >= 1024) cache.clear();
  cache.emplace(pattern, re);
  return re;
}

std::optional<FieldHit> find_field(std::u32string_view text, const core::Json& field, const Normalizer& normalizer) {
  const std::string pattern = table_text(field, "pattern");
  if (pattern.empty()) return std::nullopt;
  auto re = field_pattern(pattern);
  if (!re) return std::nullopt;
  std::optional<core::Match> m;
  try {
    m = re->search(text);
  } catch (const core::RegexLimitError&) {
    return std::nullopt;  // a pattern too costly for this text finds nothing
  }
  if (!m) return std::nullopt;
  // A pattern can use text around the value as an anchor by putting the value in group 1; without
  // a group the whole match counts. If group 1 is optional and took no part, nothing is found.
  const std::size_t g = re->group_count() >= 1 ? 1 : 0;
  if (!m->matched(g)) return std::nullopt;
  const std::string raw = core::strip(core::to_utf8(m->group(g)));
  auto value = normalizer(raw, table_text(field, "kind"));
  if (!value) return std::nullopt;
  // The offset is where the group starts in the char32_t text, before raw is stripped; it is not a
  // byte position.
  return FieldHit{raw, *value, m->start(g)};
}

std::optional<FieldHit> extract_field(std::u32string_view text, const core::Json& field) {
  // The kind handed over by find_field is ignored in favour of kind_of, which maps unknown kinds
  // to text.
  return find_field(text, field, [&](std::string_view raw, std::string_view) { return normalize(raw, kind_of(field)); });
}

ExtractionResult extract_document(std::u32string_view text, const core::Json& schema, const ExtractOptions& options) {
  ExtractionResult result;
  result.doc_sha = options.doc_sha;
  result.file_name = options.file_name;
  result.doc_type = options.doc_type;
  const core::Json empty = core::Json::array();
  const core::Json& fields = schema.is_object() && schema.contains("fields") && schema["fields"].is_array()
                                 ? schema["fields"]
                                 : empty;
  for (const auto& entry : fields) {
    const std::string id = table_text(entry, "id");
    if (id.empty()) continue;
    auto hit = extract_field(text, entry);
    if (!hit) continue;
    ExtractedField f{id, label_of(entry, id), kind_of(entry), hit->raw, hit->value, std::nullopt, "regel"};
    if (options.ref_for) f.ref = options.ref_for(hit->offset);
    auto it = std::find_if(result.fields.begin(), result.fields.end(),
                           [&](const ExtractedField& e) { return e.field_id == id; });
    // Several entries may share an id as alternative patterns. A later hit replaces the earlier
    // one in its place, while a later entry without a hit leaves it alone.
    if (it != result.fields.end()) *it = std::move(f);
    else result.fields.push_back(std::move(f));
  }
  if (options.use_model) {
    ExtractionSecondStage stage;
    {
      // The stage is copied under the lock and run outside it, so a long call doesn't block other
      // extractions or a change of the stage.
      std::lock_guard<std::mutex> lock(g_stage_mu);
      stage = g_stage;
    }
    if (stage) stage(text, schema, result);
  }
  for (const auto& entry : fields) {
    const std::string id = table_text(entry, "id");
    if (id.empty() || !table_filled(entry, "required") || result.field(id)) continue;
    result.missing.push_back(label_of(entry, id));
  }
  const core::Json& checks = schema.is_object() && schema.contains("checks") && schema["checks"].is_array()
                                 ? schema["checks"]
                                 : empty;
  for (const auto& check : checks) {
    // A check names a total and its addends, such as sum "brutto" and of "netto + ust". With
    // 100.00, 19.00 and a total of 120.00, expected is 119.00 and the difference +1.00, which is
    // reported as an error.
    const std::string total_id = core::strip(table_text(check, "sum"));
    std::vector<std::string> addends;
    for (const auto& part : core::split(table_text(check, "of"), "+")) {
      std::string id = core::strip(part);
      if (!id.empty()) addends.push_back(std::move(id));
    }
    if (total_id.empty() || addends.empty()) continue;
    const ExtractedField* total = result.field(total_id);
    if (!total) continue;
    const auto actual = parse_number(total->value);
    if (!actual) continue;
    double expected = 0;
    std::vector<std::string> labels;
    bool usable = true;
    for (const auto& id : addends) {
      const ExtractedField* f = result.field(id);
      const auto v = f ? parse_number(f->value) : std::nullopt;
      // One absent or unreadable addend cancels the whole check, because a partial sum would
      // report a mismatch that isn't there.
      if (!v) {
        usable = false;
        break;
      }
      expected += *v;
      labels.push_back(f->label);
    }
    if (!usable) continue;
    // The tolerance is an absolute amount, not a percentage, and applies in both directions.
    const double tolerance = table_number(check, "tolerance").value_or(0.01);
    const double difference = *actual - expected;
    if (std::fabs(difference) > tolerance) {
      Wording why{"ex.sum_mismatch",
                  {{"total", total->label},
                   {"actual", core::format_fixed(*actual, 2)},
                   {"parts", core::join(" + ", labels)},
                   {"expected", core::format_fixed(expected, 2)},
                   {"difference", signed_fixed2(difference)}}};
      // Both lists grow together, so the same index gives an error's German text and its wording.
      result.errors.push_back(say("de", why));
      result.error_wordings.push_back(std::move(why));
    }
  }
  return result;
}

// Replaces the stage for the whole process; an empty function switches it off. An extraction that
// has already taken its copy finishes with the old one.
void set_extraction_second_stage(ExtractionSecondStage stage) {
  std::lock_guard<std::mutex> lock(g_stage_mu);
  g_stage = std::move(stage);
}

}  // namespace kestravane::cases
