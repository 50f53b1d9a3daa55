#include "kestravane/engine/detect/addresses/sender_mailbox.h"

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

#include <algorithm>
#include <array>
#include <string>

namespace kestravane::engine::addresses {

namespace {
bool one_of(std::u32string_view folded, const auto& words) {
  return std::find(words.begin(), words.end(), folded) != words.end();
}

// The local parts of a mailbox nobody reads; the joiners between the words
// ("no-reply", "do_not_reply", "no.reply") are dropped before the compare.
bool no_answer_local(std::u32string_view local) {
  std::u32string bare;
  for (char32_t c : core::casefold(local))
    if (c != U'-' && c != U'_' && c != U'.') bare += c;
  static constexpr std::array<std::u32string_view, 8> kWords = {
      U"noreply", U"donotreply", U"newsletter", U"newsletters", U"notification", U"notifications", U"mailer", U"nepasrepondre"};
  return one_of(bare, kWords);
}

// A sending subdomain left of the firm's own name ("news.united.com"): the
// domain needs three labels at least, so "news.de" stays a firm's domain.
bool sending_subdomain(std::u32string_view domain) {
  const std::size_t dot = domain.find(U'.');
  if (dot == std::u32string_view::npos) return false;
  const std::u32string_view rest = domain.substr(dot + 1);
  if (rest.find(U'.') == std::u32string_view::npos) return false;
  static constexpr std::array<std::u32string_view, 8> kLabels = {
      U"news", U"newsletter", U"newsletters", U"notification", U"notifications", U"mailer", U"noreply", U"no-reply"};
  return one_of(core::casefold(domain.substr(0, dot)), kLabels);
}
}  // namespace

bool sender_only_mailbox(std::u32string_view addr) {
  const std::size_t at = addr.rfind(U'@');
  if (at == std::u32string_view::npos || at == 0 || at + 1 >= addr.size()) return false;
  const std::u32string_view local = addr.substr(0, at);
  const std::u32string_view domain = addr.substr(at + 1);
  if (!no_answer_local(local) && !sending_subdomain(domain)) return false;
  bool names_someone = false;
  core::for_each_letter_run(addr, [&](std::size_t i, std::size_t j) {
    if (j - i < 3) return;
    const std::u32string word = core::capitalize(addr.substr(i, j - i));
    if (lexicon::is_known_first_name(word) || lexicon::is_common_surname(word) || lexicon::is_tr_surname(word))
      names_someone = true;
  });
  return !names_someone;
}

}  // namespace kestravane::engine::addresses
