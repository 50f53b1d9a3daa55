// A text of rules: bylaws, rules of procedure, house rules, a statute's
// excerpt, tournament regulations. It is laid out in numbered provisions,
// each line opening with its mark ("§ 3 Finanzbefugnisse", "Art. 4",
// "Artikel 2", "Article 5 –", "Artículo 7.", "Madde 12 –", "Section 3",
// "Rule 4"). Such a text speaks to no one: where the call finds nothing
// else in it, its dates ("ersetzt die GO vom 01.02.2019"), times and sums
// are the rules' own, however few of them it holds.
//
// Thread-safety: pure function over its argument; the compiled pattern is
// an immutable static.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when at least two lines of `text` open with the mark of a numbered
// provision (see above).
bool text_of_rules(std::u32string_view text);

}  // namespace kestravane::engine
