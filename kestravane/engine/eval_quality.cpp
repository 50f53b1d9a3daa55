/*
 * Checks anonymised corpus rows and the restore of answers that reword their surrogates.
 * check_corpus runs each row in its own session, tallies the findings, and tests the output for
 * changes, leaks, leftover markers and two ways of restoring. For answers, parse_answer_template
 * splits a template into literals and slots, render_answer fills the slots from a session, and
 * check_answers restores the result and compares it slot by slot. Rendering and restoring must use
 * the session of the same anonymisation run, since it holds the mapping between real values and
 * surrogates. The anonymisation calls run while a scope with EVAL_SURROGATE_KEY is alive.
 */
#include "kestravane/engine/eval_quality.h"

#include <algorithm>
#include <set>

#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/formats.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/restore/restore_reworded.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/session/markers.h"

namespace kestravane::engine::eval {
namespace {

// A row without a string id is named by its position, counted from one: index 0 gives "#1". The
// index counts all rows of the vector, skipped ones included, so check_corpus and country_of give
// a row of the same vector the same name.
std::string row_id(const CorpusRecord& r, std::size_t index) {
  if (r.raw.is_object() && r.raw.contains("id") && r.raw["id"].is_string()) return r.raw["id"].get<std::string>();
  return "#" + std::to_string(index + 1);
}

// A marker of the anonymisation call or a restore placeholder that is not
// part of the input.
bool has_internal_marker(const Text& out, const Text& input) {
  if (out.find(session::MARKER_PREFIX) != Text::npos) return true;
  // U+E000 to U+F8FF is a private use area of Unicode. A character from it that already stands in
  // the input is not held against the output.
  for (char32_t c : out)
    if (c >= 0xE000 && c <= 0xF8FF && input.find(c) == Text::npos) return true;
  return false;
}

// The real values (and name parts) the tripwire reports, by their digest.
std::vector<Text> leaked_values(const Text& output, const session::Session& s) {
  // find_leaks returns digests, not values. To name a leaked value, the digest of each real value
  // and name part known to the session is computed and compared.
  const auto digests = find_leaks(output, &s);
  if (digests.empty()) return {};
  std::set<Text> candidates;
  for (const auto& [real, fake] : s.real_to_fake) candidates.insert(core::strip(real));
  for (const auto& [fake, real] : s.fake_to_real) candidates.insert(core::strip(real));
  for (const auto& p : s.confirmed_name_parts) candidates.insert(core::strip(p));
  std::vector<Text> out;
  for (const auto& d : digests) {
    // The digest itself stays in the list when no candidate matches it, so a leak is reported even
    // if its value cannot be named.
    Text found = core::to_u32(d);
    for (const auto& c : candidates)
      if (leak_digest(c) == d) {
        found = c;
        break;
      }
    out.push_back(found);
  }
  return out;
}

}  // namespace

RowRun anonymize_for_eval(const CorpusRecord& record) {
  // Has to be created before the anonymisation call; it lives until the function returns and so
  // covers that call.
  mirror_salt::Scope key{std::string(EVAL_SURROGATE_KEY)};
  RowRun run;
  // Composed first, because "e" followed by U+0301 and the single character "é" would otherwise
  // compare as different texts.
  run.input = core::nfc(record.text);
  run.output = anonymize_record(record, run.session).text;
  return run;
}

// Makes one pass over the rows. A row can add several findings, one for each check it fails; rows
// tagged "ocr_noise" are left out of all counts.
CorpusQuality check_corpus(const std::string& name, const std::vector<CorpusRecord>& rows) {
  CorpusQuality q;
  q.name = name;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CorpusRecord& r = rows[i];
    if (r.has_tag("ocr_noise")) continue;
    mirror_salt::Scope key{std::string(EVAL_SURROGATE_KEY)};
    session::Session s;
    const auto result = anonymize_record(r, s);
    // The tally uses the changes of the same call whose text is checked below, so the counts and
    // the findings describe one run.
    std::vector<std::pair<Text, std::string>> findings;
    for (const auto& c : result.changes) findings.emplace_back(c.real, c.category);
    tally_row(q.report, r, findings);
    ++q.rows;
    const std::string id = row_id(r, i);
    const Text input = core::nfc(r.text);
    const Text& out = result.text;
    // The two groups can overlap: a prose row without expected values counts in both, but adds
    // only one "changed" finding.
    const bool prose = r.has_tag("prose"), clean = r.expected.empty();
    if (prose) {
      ++q.prose_rows;
      if (out == input) ++q.prose_unchanged;
    }
    if (clean) {
      ++q.clean_rows;
      if (out != input) ++q.clean_altered;
    }
    if ((prose || clean) && out != input) {
      std::vector<Text> changed;
      for (const auto& c : result.changes) changed.push_back(c.real + U" [" + core::to_u32(c.category) + U"]");
      q.findings.push_back({id, r.text, "changed", changed});
    }
    const auto leaks = leaked_values(out, s);
    if (leaks.empty()) {
      ++q.tripwire_pass;
    } else {
      q.findings.push_back({id, r.text, "leak", leaks});
    }
    // Both restores start from the same output and are counted apart, so a row may pass one round
    // trip and fail the other.
    const Text plain = deanonymize(out, &s);
    const Text answer = deanonymize_text(out, &s);
    if (plain == input) {
      ++q.round_trip;
    } else {
      q.findings.push_back({id, r.text, "round_trip", {plain}});
    }
    if (answer == input) {
      ++q.answer_round_trip;
    } else {
      q.findings.push_back({id, r.text, "answer_round_trip", {answer}});
    }
    // All three texts have to be free of markers for the row to count. The finding shows the
    // anonymised text even when the marker stands only in a restored one.
    if (!has_internal_marker(out, input) && !has_internal_marker(plain, input) && !has_internal_marker(answer, input)) {
      ++q.marker_free;
    } else {
      q.findings.push_back({id, r.text, "marker", {out}});
    }
  }
  // Summed after the loop, when the report holds the counts of all rows.
  for (const auto& [code, stats] : q.report.per_category)
    if (is_critical(code)) q.critical += stats;
  return q;
}

// Rows without a language go under "-": two rows with "de" and one without give "de" with 2 and
// "-" with 1. If no row names a language the map comes back empty, instead of holding the whole
// corpus under "-".
std::map<std::string, std::vector<CorpusRecord>> rows_by_language(const std::vector<CorpusRecord>& rows) {
  std::map<std::string, std::vector<CorpusRecord>> out;
  bool any = false;
  for (const auto& r : rows) {
    const bool has = r.raw.is_object() && r.raw.contains("lang") && r.raw["lang"].is_string();
    any = any || has;
    out[has ? r.raw["lang"].get<std::string>() : std::string("-")].push_back(r);
  }
  if (!any) out.clear();
  return out;
}

// ---- model-like answers ----------------------------------------------------------------------

const std::vector<std::string>& ANSWER_KINDS() {
  // The parser accepts only these kinds. A new kind also needs its branch in reword, which
  // otherwise returns the surrogate unchanged, and in expected_for if the restored text differs
  // from the real value; name_kind decides whether it may use a partial name match.
  static const std::vector<std::string> kinds = {
      "verbatim",     "surname",    "genitive",    "wrong_honorific", "lower",        "caps",
      "date_spelled", "date_en",    "date_iso",    "date_dotted",     "amount",       "iban_compact",
      "iban_grouped", "phone_intl", "phone_compact", "given_name"};
  return kinds;
}

// Keeps one literal more than there are slots, since a literal is stored before each slot and one
// after the last. "Hallo {{surname|Herr Klein}}!" gives the literals "Hallo " and "!" around one
// slot; neighbouring slots have an empty literal between them.
AnswerRow parse_answer_template(std::string corpus, std::string id, std::u32string_view tmpl) {
  AnswerRow row;
  row.corpus = std::move(corpus);
  row.id = std::move(id);
  std::size_t pos = 0;
  Text literal;
  while (pos < tmpl.size()) {
    const std::size_t open = tmpl.find(U"{{", pos);
    if (open == std::u32string_view::npos) break;
    const std::size_t close = tmpl.find(U"}}", open);
    if (close == std::u32string_view::npos) throw core::UserError("answer " + row.id + ": slot without }}");
    literal += tmpl.substr(pos, open - pos);
    // The parts are kind, real value and optionally the expected text. As "|" separates them, a
    // value cannot contain that character.
    const auto parts = core::split(tmpl.substr(open + 2, close - open - 2), U"|");
    if (parts.size() < 2 || parts.size() > 3) throw core::UserError("answer " + row.id + ": bad slot");
    AnswerSlot slot;
    slot.kind = core::to_utf8(parts[0]);
    if (std::find(ANSWER_KINDS().begin(), ANSWER_KINDS().end(), slot.kind) == ANSWER_KINDS().end())
      throw core::UserError("answer " + row.id + ": unknown kind " + slot.kind);
    slot.real = parts[1];
    if (parts.size() == 3) slot.expected = parts[2];
    row.literals.push_back(std::move(literal));
    // A moved-from string is valid but its content is unspecified, so it is emptied before the
    // next literal is collected.
    literal.clear();
    row.slots.push_back(std::move(slot));
    pos = close + 2;
  }
  literal += tmpl.substr(pos);
  row.literals.push_back(std::move(literal));
  return row;
}

// A missing field is read as an empty string and the row is still added; a corpus or id that
// matches nothing is only noticed in check_answers, which raises an error.
std::vector<AnswerRow> load_answers(const std::filesystem::path& path) {
  std::vector<AnswerRow> out;
  const std::string content = core::read_file(path);
  for (const std::string& line : core::splitlines(std::string_view(content))) {
    if (core::strip(std::string_view(line)).empty()) continue;
    const core::Json j = core::json_loads(line);
    out.push_back(parse_answer_template(j.value("corpus", std::string()), j.value("id", std::string()),
                                        core::to_u32(j.value("answer", std::string()))));
  }
  return out;
}

namespace {

// Academic and professional title pieces that stand before a name.
bool is_title_piece(const Text& w) {
  static const std::set<Text> pieces = {U"med", U"dent", U"jur", U"rer", U"nat", U"pol", U"oec", U"phil", U"vet"};
  // A word ending in a dot counts as a title piece, so an initial is passed over as well: the
  // given name of "J. Klein" comes out as "Klein".
  if (is_title_word(w) || core::endswith(w, U".")) return true;
  return pieces.count(core::lower(w)) != 0;
}

// The surname of a person's name: the last word and the particles before it;
// for "Surname, Given" the part before the comma.
Text surname_of(const Text& name) {
  const std::size_t comma = name.find(U',');
  const Text part = comma == Text::npos ? name : name.substr(0, comma);
  std::vector<Text> words;
  for (auto& w : core::split(part))
    if (!is_title_piece(w)) words.push_back(std::move(w));
  // A name made up only of title pieces is returned whole, so the result is not empty for it.
  if (words.empty()) return name;
  // Walks back over particles but stops at index 1, so the first word is not taken in: with "von"
  // and "der" as particles, "Anna von der Heide" gives "von der Heide", while "von Heide" gives
  // "Heide".
  std::size_t first = words.size() - 1;
  while (first > 1 && is_name_particle_word(words[first - 1])) --first;
  std::vector<Text> tail(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
  return core::join(U" ", tail);
}

// The given name of a person's name: the first word that is no title
// piece; for "Surname, Given" the first word after the comma.
Text given_of(const Text& name) {
  const std::size_t comma = name.find(U',');
  const Text part = comma == Text::npos ? name : name.substr(comma + 1);
  for (auto& w : core::split(part))
    if (!is_title_piece(w)) return w;
  return name;
}

Text digits_only(const Text& v, bool keep_plus) {
  Text out;
  // A plus is kept only before the first digit: "+49 (0)30 12" becomes "+4903012".
  for (char32_t c : v)
    if (core::is_digit(c) || (keep_plus && c == U'+' && out.empty())) out += c;
  return out;
}

Text country_phone_code(const std::string& country) {
  static const std::map<std::string, Text> codes = {{"DE", U"49"}, {"AT", U"43"}, {"CH", U"41"}, {"GB", U"44"},
                                                    {"IE", U"353"}, {"US", U"1"}, {"FR", U"33"}, {"ES", U"34"},
                                                    {"TR", U"90"}};
  auto it = codes.find(country);
  // Countries outside the table get the German code.
  return it == codes.end() ? U"49" : it->second;
}

// The second argument of format_like is a sample date that shows the layout wanted. A value that
// does not parse is returned as it is. The result depends on the active country, so render_answer
// sets it before any slot is reworded.
Text reword_date(const Text& value, const std::string& kind) {
  auto d = parse_date(value);
  if (!d) return value;
  if (kind == "date_spelled") return format_like(*d, U"1. Januar 2000");
  if (kind == "date_en") {
    // An English answer writes the month first only where the country reads
    // dates month first; elsewhere the day leads ("14 July 2025").
    const bool mdy = countries::formats_for(lexicon::active_country()).date_order == "mdy";
    return format_like(*d, mdy ? U"January 1, 2000" : U"1 January 2000");
  }
  if (kind == "date_iso") return format_like(*d, U"2000-01-01");
  return format_like(*d, U"01.01.2000");
}

// Whether a person's value opens with a man's form of address ("Herr
// Gerhard Saalfeld", "M. Perrin", "Sr. Vidal"): a wrong honorific for him
// is a woman's.
bool addressed_as_man(const Text& real) {
  // Looks at the first word only. A name without a form of address counts as not addressed as a
  // man, so its wrong honorific is "Herr " and the expected one "Frau ".
  static const std::set<Text> male = {U"herr", U"herrn", U"hr.", U"mr", U"mr.", U"monsieur", U"m.",
                                      U"señor", U"sr.",  U"sr",  U"don", U"bay"};
  const auto words = core::split(real);
  return !words.empty() && male.count(core::lower(words.front())) != 0;
}

// How a model rewrites the surrogate `fake` of `real` in the way of `kind`.
Text reword(const std::string& kind, const Text& fake, const Text& real, const std::string& country) {
  if (kind == "verbatim") return fake;
  if (kind == "surname") return surname_of(fake);
  if (kind == "given_name") return given_of(fake);
  if (kind == "genitive") return surname_of(fake) + U"s";
  // Decided from the real value, as in expected_for, so the two stay opposite: for "Herr Klein"
  // the answer says "Frau " plus the surrogate's surname, and the restore is expected to give
  // "Herr Klein".
  if (kind == "wrong_honorific") return (addressed_as_man(real) ? U"Frau " : U"Herr ") + surname_of(fake);
  if (kind == "lower") return core::lower(fake);
  if (kind == "caps") return core::upper(surname_of(fake));
  if (core::startswith(core::to_u32(kind), U"date_")) return reword_date(fake, kind);
  if (kind == "amount") {
    // An amount that cannot be read is left as the surrogate has it. Otherwise dots in the number
    // key become commas and the currency is written out: a key of 1250.50 in EUR gives "1250,50
    // Euro". Currencies not listed keep their own sign.
    auto a = _surrogate_amount(fake);
    if (!a) return fake;
    Text number = _amount_key(a->number);
    number = core::replace_all(number, U".", U",");
    const std::string cur = _canonical_currency(a->currency);
    const Text unit = cur == "EUR" ? U"Euro" : cur == "USD" ? U"USD" : cur == "GBP" ? U"GBP" : a->currency;
    return number + U" " + unit;
  }
  if (kind == "iban_compact") return core::replace_all(core::replace_all(fake, U" ", U""), U"\u00A0", U"");
  if (kind == "iban_grouped") {
    const Text compact = core::replace_all(fake, U" ", U"");
    Text out;
    // A blank goes in before every fourth character except at the start, so 22 characters give
    // five groups of four and one of two.
    for (std::size_t i = 0; i < compact.size(); ++i) {
      if (i && i % 4 == 0) out += U' ';
      out += compact[i];
    }
    return out;
  }
  if (kind == "phone_compact") return digits_only(fake, true);
  if (kind == "phone_intl") {
    const Text t = core::strip(fake);
    // A number already in international form keeps its prefix and loses only the separators.
    if (core::startswith(t, U"+") || core::startswith(t, U"00")) return digits_only(t, true);
    // The leading zeros of the national form give way to the country code: "030 1234567" becomes
    // "+49 301234567" for DE.
    Text rest = digits_only(t, false);
    while (!rest.empty() && rest.front() == U'0') rest.erase(0, 1);
    return U"+" + country_phone_code(country) + U" " + rest;
  }
  return fake;
}

// What the user should see after the restore where the model wrote `kind`.
Text expected_for(const std::string& kind, const Text& real) {
  // Mirrors reword on the real value, but letter case is expected back as recorded: "caps" expects
  // the surname in its own spelling and "lower" the full real value. Dates are expected in the
  // layout the answer used.
  if (kind == "surname" || kind == "caps") return surname_of(real);
  if (kind == "given_name") return given_of(real);
  if (kind == "genitive") return surname_of(real) + U"s";
  if (kind == "wrong_honorific") return (addressed_as_man(real) ? U"Herr " : U"Frau ") + surname_of(real);
  if (core::startswith(core::to_u32(kind), U"date_")) return reword_date(real, kind);
  return real;  // verbatim, lower, amounts, IBANs, phones: the real value as written
}

// Only these kinds may fall back to a partial match in surrogate_of; the others, "verbatim"
// included, need the exact value in the session.
bool name_kind(const std::string& kind) {
  return kind == "surname" || kind == "genitive" || kind == "wrong_honorific" || kind == "lower" || kind == "caps" ||
         kind == "given_name";
}

// The surrogate of a real value; for a person also a recorded value that
// holds it or that it holds (a name recorded with or without its title).
std::optional<Text> surrogate_of(const session::Session& s, const Text& real, const std::string& kind) {
  // An exact entry wins over any partial match.
  auto it = s.real_to_fake.find(real);
  if (it != s.real_to_fake.end()) return it->second;
  if (!name_kind(kind)) return std::nullopt;
  std::optional<Text> best;
  std::size_t best_len = 0;
  for (const auto& [r, f] : s.real_to_fake) {
    if (r.size() < 3) continue;
    // One text must contain the other and both must have the same surname: "Dr. Anna Klein" finds
    // a recorded "Anna Klein", but not a recorded "Anna", whose surname comes out as "Anna". The
    // longest match wins, and at equal length the first one visited stays.
    if ((r.find(real) != Text::npos || real.find(r) != Text::npos) && surname_of(r) == surname_of(real) &&
        r.size() > best_len) {
      best = f;
      best_len = r.size();
    }
  }
  return best;
}

// Sets `record` only on a hit, so check_answers can tell a miss by its pointer still being null.
// The pointer leads into `corpora` and is valid only as long as that map is unchanged.
std::string country_of(const std::map<std::string, std::vector<CorpusRecord>>& corpora, const std::string& corpus,
                       const std::string& id, const CorpusRecord** record) {
  auto it = corpora.find(corpus);
  if (it == corpora.end()) return "";
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    if (row_id(it->second[i], i) == id) {
      *record = &it->second[i];
      return it->second[i].country;
    }
  }
  return "";
}

}  // namespace

// Builds the answer and the expected text side by side from the same literals, so they differ only
// in the slots. Relies on the parser's one extra literal, which is added after the loop.
RenderedAnswer render_answer(const AnswerRow& row, const session::Session& s) {
  RenderedAnswer out;
  const std::string country = s.country.empty() ? "DE" : s.country;
  // Dates are read and written as the session's country writes them (the
  // day and month of a slashed date swap between countries).
  countries::UseCountry scope(country);
  for (std::size_t i = 0; i < row.slots.size(); ++i) {
    const AnswerSlot& slot = row.slots[i];
    out.answer += row.literals[i];
    out.expected += row.literals[i];
    // Without a surrogate the real value is reworded in its place and the slot is marked missing,
    // which keeps the answer complete while check_answers leaves the slot out of the restore rate.
    const auto fake = surrogate_of(s, slot.real, slot.kind);
    const Text written =
        fake ? reword(slot.kind, *fake, slot.real, country) : reword(slot.kind, slot.real, slot.real, country);
    // An expected text given in the template takes precedence over the derived one.
    const Text expected = slot.expected ? *slot.expected : expected_for(slot.kind, slot.real);
    out.answer += written;
    out.expected += expected;
    out.slot_answers.push_back(written);
    out.slot_expected.push_back(expected);
    out.missing.push_back(!fake.has_value());
  }
  out.answer += row.literals.back();
  out.expected += row.literals.back();
  return out;
}

AnswersQuality check_answers(const std::vector<AnswerRow>& answers,
                             const std::map<std::string, std::vector<CorpusRecord>>& corpora) {
  AnswersQuality q;
  for (const AnswerRow& row : answers) {
    const CorpusRecord* record = nullptr;
    country_of(corpora, row.corpus, row.id, &record);
    // An answer that names no known row stops the whole check, instead of being skipped and
    // quietly lowering the number of rows.
    if (!record) throw core::UserError("answer for unknown row " + row.corpus + " " + row.id);
    ++q.rows;
    // Anonymised anew for each answer, so several answers to one row do not share a session.
    const RowRun run = anonymize_for_eval(*record);
    const RenderedAnswer rendered = render_answer(row, run.session);
    Text restored;
    {
      // The restore runs under the row's country, because the reading of dates depends on it; the
      // block ends the scope right after the call.
      countries::UseCountry scope(record->country);
      restored = deanonymize_text(rendered.answer, &run.session);
    }
    const bool exact = restored == rendered.expected;
    if (exact) ++q.rows_exact;
    // The restored pieces between the literals. A row restored exactly has
    // every slot right, even where a literal also occurs inside a value
    // (a blank between a name and a date) and the pieces cannot be told apart.
    Text pattern = U"\\A";
    // Each slot becomes a lazy group between escaped literals, so one slot between "a" and "b"
    // gives \Aa(.*?)b\Z. The anchors force the whole text to fit, and RE_DOTALL lets a value run
    // over a line break.
    for (std::size_t i = 0; i < row.slots.size(); ++i) pattern += core::regex_escape(row.literals[i]) + U"(.*?)";
    pattern += core::regex_escape(row.literals.back()) + U"\\Z";
    const auto re = core::Regex::compile(pattern, core::RE_DOTALL);
    const auto m = re->match(restored);
    // No match means that the text around the slots no longer fits the template. This counts once
    // for the row, and each of its slots that had a surrogate is then recorded as a failure.
    if (!m) ++q.literal_damage;
    for (std::size_t i = 0; i < row.slots.size(); ++i) {
      KindRate& rate = q.per_kind[row.slots[i].kind];
      // Slots without a surrogate are counted apart and not in `total`, so they do not lower the
      // rate of the restore.
      if (rendered.missing[i]) {
        ++rate.not_found;
        continue;
      }
      ++rate.total;
      // Group 0 is the whole match, so slot 0 is found in group 1.
      const Text got = m ? Text(m->group(static_cast<int>(i) + 1)) : Text();
      if (exact || (m && got == rendered.slot_expected[i])) {
        ++rate.restored;
      } else {
        // Without a match there is no single piece to show, so the failure carries the whole
        // restored text.
        q.failures.push_back({row.corpus, row.id, row.slots[i].kind, row.slots[i].real, rendered.slot_answers[i],
                              rendered.slot_expected[i], m ? got : restored});
      }
    }
  }
  return q;
}

}  // namespace kestravane::engine::eval
