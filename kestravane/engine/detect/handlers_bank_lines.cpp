/*
 * Finds the person in the text that follows a bank statement's transaction code and replaces only
 * that part, so the purpose words behind the name stay readable. The handler passes the second
 * match group to the length function, which splits it at blanks and accepts in turn a title, an
 * initial and up to two name words. Fixed word lists and the dictionary decide where the name
 * ends. A length of 0 means no person, and the match then goes back unchanged.
 */
#include "kestravane/engine/detect/handlers_bank_lines.h"

#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/lexicon/dictionary_words.h"

namespace kestravane::engine {

namespace {

using View = std::u32string_view;

// Offsets into the split view with `end` exclusive, so a word's end serves directly as a length
// from the view's start.
struct Word {
  std::size_t start, end;
};

std::vector<Word> words_of(View s) {
  std::vector<Word> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && core::is_space(s[i])) ++i;
    const std::size_t a = i;
    while (i < s.size() && !core::is_space(s[i])) ++i;
    // Trailing blanks leave an empty run here, which must not become a word.
    if (i > a) out.push_back({a, i});
  }
  return out;
}

// The comparison is exact and the lists hold capitals only: "Mr" or "MR." matches no entry.
bool one_of(View word, std::initializer_list<View> list) {
  for (View w : list)
    if (word == w) return true;
  return false;
}

}  // namespace

bool bank_line_title(View w) {
  return one_of(w, {U"MR", U"MRS", U"MS", U"MISS", U"MX", U"DR", U"M", U"MME", U"MLLE", U"ME", U"SR", U"SRA", U"D",
                    U"DNA", U"DÑA"});
}

namespace {

bool couple_link(View w) { return one_of(w, {U"OU", U"ET", U"AND", U"&", U"O", U"Y"}); }

// A word of the language's dictionary in its capitalised form ("RENT",
// "DENTAL", "GARAGE"), so a purpose or a trade rather than a name.
bool ordinary(View w, std::string_view lang) {
  // The guard also keeps `substr(1)` from throwing on an empty view.
  if (w.size() < 2) return false;
  const std::u32string cap = std::u32string(w.substr(0, 1)) + core::lower(w.substr(1));
  const std::string l(lang);
  if (lexicon::is_ordinary_word(cap, l)) return true;
  // Statements of every country write English purposes.
  return l != "en" && lexicon::is_ordinary_word(cap, "en");
}

}  // namespace

// Words a statement writes after the payee: references, the purpose's
// usual abbreviations and the legal forms and bodies that make the words a
// firm's.
bool bank_statement_word(View w) {
  return one_of(w, {U"REF", U"REFERENCE", U"RÉF", U"INV", U"INVOICE", U"NO", U"NR", U"ACC", U"ACCT", U"REMB",
                    U"FACT", U"FACTURE", U"DOSSIER", U"LOYER", U"RENT", U"SALAIRE", U"SAL", U"SALARY", U"HONORAIRES",
                    U"ECH", U"CONTRAT", U"POL", U"POLICY", U"CUST", U"MEMB", U"CHQ", U"CB", U"PRLV", U"SEPA",
                    U"INST", U"LTD", U"PLC", U"LLP", U"LLC", U"INC", U"CO", U"SARL", U"SAS", U"SA", U"EURL",
                    U"SCI", U"SL", U"SLU", U"GMBH", U"AG", U"CPAM", U"CAF", U"HMRC", U"DGFIP", U"URSSAF", U"IRS"});
}

bool bank_transaction_code(View word) {
  return one_of(word, {U"FPI", U"FPO", U"BGC", U"BP", U"SO", U"STO", U"TFR", U"TRF", U"VIR", U"VIREMENT", U"PRLV",
                       U"DD", U"DDR", U"CHQ", U"ATM", U"POS"});
}

std::size_t bank_line_payee_length(View candidate, bool after_direction, std::string_view lang) {
  const std::vector<Word> words = words_of(candidate);
  std::size_t i = 0;
  bool titled = false, initial = false;
  if (i < words.size() && bank_line_title(candidate.substr(words[i].start, words[i].end - words[i].start))) {
    titled = true;
    ++i;
    // The link is consumed only when a second title follows, as in "M OU MME". In "MR O BRIEN" the
    // O is left to be read as an initial.
    if (i + 1 < words.size() && couple_link(candidate.substr(words[i].start, words[i].end - words[i].start)) &&
        bank_line_title(candidate.substr(words[i + 1].start, words[i + 1].end - words[i + 1].start)))
      i += 2;
  }
  if (i < words.size() && words[i].end - words[i].start == 1) {
    initial = true;
    ++i;
  }
  std::size_t names = 0, end = 0;
  for (; i < words.size() && names < 2; ++i) {
    const View w = candidate.substr(words[i].start, words[i].end - words[i].start);
    // Checked before the word is counted, so `end` stays on the last accepted name: "DR A CHAUHAN
    // DENTAL" gives 12, the end of CHAUHAN.
    if (w.size() < 2 || bank_statement_word(w) || ordinary(w, lang)) break;
    ++names;
    end = words[i].end;
    // After an initial the surname is one word ("K OSEI-BONSU RENT JAN").
    if (initial) break;
  }
  if (names == 0) return 0;
  // Without a title or an initial, one capitalised word is too little evidence: "TO" before two
  // name words passes, before a single one it does not.
  if (!titled && !initial && !(after_direction && names == 2)) return 0;
  return end;
}

std::u32string handle_bank_line_payee(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 2 || !m.matched(2)) return m.str();
  // Group 1 is the optional direction word; an empty match of it counts as none.
  const std::size_t length =
      bank_line_payee_length(m.group(2), m.matched(1) && !m.group(1).empty(), lexicon::dictionary_language());
  if (length == 0) return m.str();
  // The length counts from the start of group 2, so this offset turns it into a range of the whole
  // subject.
  const std::size_t start = m.start(2);
  ReplaceArgs args;
  args.position = static_cast<std::int64_t>(start);
  const std::u32string marker = ctx.replace_or_reuse(m.subject().substr(start, length), step.category, args);
  return splice_match(m, start, start + length, marker);
}

}  // namespace kestravane::engine
