// The prose run: how much ordinary text the anonymisation changes.
//
// Over a large body of prose nobody here wrote (the translated man pages of
// Debian's manpages-de, -fr, -es and -tr, rendered to plain text), every
// paragraph is anonymised with its language's country and a neutral
// profile, and every change is counted per category and per 10,000 words.
// Changes are grouped into classes (category and the value's shape: "9 a"
// for "82 kg", "Aa Aa" for "Herr Klein") with examples in context, so that
// a tuner sees every class. Paragraphs of the credits sections (authors,
// translators, copyright) hold real personal data; their changes are
// counted apart and are no false alarms.
//
// Thread-safety: the functions are pure; a ProseTally is used by one thread.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestravane/engine/eval_harness.h"
#include "kestravane/session/change_record.h"

namespace kestravane::engine::eval {

struct ManParagraph {
  Text section;  // the heading the paragraph stands under ("" before the first)
  Text text;     // its lines joined by one blank each, runs of blanks squeezed
};

// The paragraphs of one rendered man page (plain text, no overstrike): the
// first and the last non-empty line (the page's header and footer) are
// dropped; a line that starts in the first column is a section heading;
// blank lines end a paragraph; the lines of a paragraph are joined.
std::vector<ManParagraph> man_paragraphs(std::u32string_view rendered);

// Runs of letters and digits.
std::int64_t word_count(std::u32string_view text);

// Whether a section heading names the authors, translators or copyright
// holders (in German, English, French, Spanish or Turkish).
bool credits_section(std::u32string_view heading);

// The value's shape: upper-case letters as "A", lower-case and other
// letters as "a", digits as "9", each run of one kind written once, runs of
// white space as one blank, every other character as it is.
Text value_shape(std::u32string_view value);

// `value` in `text` with up to `width` characters on either side (the first
// occurrence; the text's start when the value is not in it), line breaks
// as blanks.
Text context_of(std::u32string_view text, std::u32string_view value, std::size_t width = 50);

struct ProseExample {
  std::string page;
  Text value;
  Text context;
};

struct ProseClass {
  std::int64_t count = 0;
  std::set<Text> values;               // the distinct values
  std::vector<ProseExample> examples;  // the first few, of distinct values
};

// The counts of one language's run.
struct ProseTally {
  std::int64_t pages = 0;
  std::int64_t paragraphs = 0;
  std::int64_t words = 0;          // outside the credits sections
  std::int64_t credit_words = 0;   // inside them
  std::int64_t changed_paragraphs = 0;  // outside the credits sections
  std::map<std::string, std::int64_t> per_category;          // outside the credits sections
  std::map<std::string, std::int64_t> credits_per_category;  // inside them
  // (credits, category, shape) -> class
  std::map<std::tuple<bool, std::string, Text>, ProseClass> classes;
  std::size_t examples_per_class = 3;

  // Adds one anonymised paragraph of `page`.
  void add(const std::string& page, const ManParagraph& paragraph, const std::vector<session::ChangeRecord>& changes);
  // Changes outside the credits sections.
  std::int64_t body_changes() const;
  // Per 10,000 words outside the credits sections.
  double per_10k(std::int64_t count) const;
};

// The report of one language's run (Markdown): the totals, changes per
// category and per 10,000 words, then every class with its count, its
// distinct values and examples in context; the credits classes last, marked
// as real personal data.
std::string format_prose_report(const ProseTally& tally, const std::string& lang, const std::string& country,
                                 const std::string& profile, double seconds);

}  // namespace kestravane::engine::eval
