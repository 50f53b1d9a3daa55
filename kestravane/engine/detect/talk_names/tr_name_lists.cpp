#include "kestravane/engine/detect/talk_names/tr_name_lists.h"

#include <string>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::talk_names {

namespace {

using View = std::u32string_view;

std::vector<View> words_of(View item) {
  std::vector<View> out;
  std::size_t i = 0;
  while (i < item.size()) {
    while (i < item.size() && !core::is_alpha(item[i])) ++i;
    std::size_t j = i;
    while (j < item.size() && core::is_alpha(item[j])) ++j;
    if (j > i) out.push_back(item.substr(i, j - i));
    i = j;
  }
  return out;
}

bool listed_given(View w) { return lexicon::is_tr_first_name(w) && !lexicon::is_tr_stopword(w); }

}  // namespace

bool tr_small_name_in_list(View text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  // The comma list holds the word: a comma right before or after it (blanks
  // aside, a role word before it within its item).
  std::size_t line_start = text.rfind(U'\n', start);
  line_start = line_start == View::npos ? 0 : line_start + 1;
  std::size_t line_end = text.find(U'\n', end);
  if (line_end == View::npos) line_end = text.size();
  // The list starts after a label's colon on the line.
  std::size_t from = line_start;
  for (std::size_t i = start; i > line_start; --i)
    if (text[i - 1] == U':') {
      from = i;
      break;
    }
  const View list = text.substr(from, line_end - from);
  std::vector<std::pair<std::size_t, std::size_t>> items;  // offsets in `list`
  std::size_t a = 0;
  for (std::size_t i = 0; i <= list.size(); ++i)
    if (i == list.size() || list[i] == U',') {
      items.emplace_back(a, i);
      a = i + 1;
    }
  if (items.size() < 3) return false;
  std::size_t named = 0;
  bool own_item_ok = false;
  const std::size_t at = start - from;
  for (const auto& [b, e] : items) {
    const auto words = words_of(list.substr(b, e - b));
    if (words.empty() || words.size() > 3) continue;
    bool has_name = false;
    for (View w : words)
      if (listed_given(w)) has_name = true;
    if (has_name) ++named;
    if (at >= b && at < e) {
      // The word is the item, or its last word after one word before it
      // ("kaleci volkan"), which is no name itself.
      own_item_ok = (words.size() == 1 && words[0].size() == end - start) ||
                    (words.size() == 2 && words[1].data() == text.data() + start && !listed_given(words[0]));
    }
  }
  return own_item_ok && named >= 3;
}

}  // namespace kestravane::engine::talk_names
