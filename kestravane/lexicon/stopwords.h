// Stop-word lexicons: words that are never a personal name, an organisation
// core or a place, even when capitalised or standing where a name could.
//
// Every list is a set of words with exact membership (same letters, same
// case); each reader applies its own case rule:
//   STOPWORDS         German mainly, as written in text (capitalised, or in
//                     capitals for abbreviations); the written base list
//                     merged with LEGAL_ROLE_STOPWORDS, POSSESSED_THING_WORDS,
//                     DEPARTMENT_WORDS and HR_BRANCH_WORDS.
//   STOPWORDS_EN/_ES  lower case; readers lower-case the token.
//   STOPWORDS_TR      lower case, in up to three spellings; read only through
//                     STOPWORDS_TR_FOLDED (fold_key forms) and is_tr_stopword.
//   TRADE_WORDS       lower case, umlauts written ae/oe/ue.
// The lists are loaded from kestravane/lexicon/data/ on first use and are
// immutable afterwards: safe to read from any thread.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {

const WordSet& STOPWORDS();                  // merged set (1,758)
const WordSet& STOPWORDS_WRITTEN();          // the base list as written (1,494)
const WordSet& LEGAL_ROLE_STOPWORDS();       // 236
const WordSet& POSSESSED_THING_WORDS();      // 38
const WordSet& DEPARTMENT_WORDS();           // 13
const WordSet& HR_BRANCH_WORDS();            // 9
const WordSet& STOPWORDS_AMBIGUOUS_SURNAMES();  // 25, lower case
const WordSet& STOPWORDS_EN();               // 173, lower case
const WordSet& STOPWORDS_ES();               // 26, lower case
const WordList& STOPWORDS_TR();              // as written, sorted
const WordSet& STOPWORDS_TR_FOLDED();        // fold_key of every STOPWORDS_TR entry
const WordSet& TRADE_WORDS();                // 98, lower case

// True when fold_key of the trimmed token is in STOPWORDS_TR_FOLDED.
bool is_tr_stopword(std::u32string_view token);

}  // namespace kestravane::lexicon
