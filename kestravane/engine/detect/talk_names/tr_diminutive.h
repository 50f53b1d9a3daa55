// The Turkish diminutive of endearment glued to a given name in chat
// typing ("ahmetcim", "cemcim", "ayşeciğim", "Mehmetçiğim").
//
// Turkish forms an affectionate address by gluing "-cik" and the first
// person possessive to a noun: "-cim/-cım/-cum/-cüm", or the full
// "-ciğim/-cığım/-cuğum/-cüğüm", with "ç" for "c" after a voiceless
// consonant ("Mehmetçim"). The vowel follows the last vowel of the stem.
// Chat typing often writes "c" for "ç" and drops the Turkish letters
// ("aslicim" for "Aslıcım"). Glued to a given name the ending marks the
// word as an address of that person; the stem is the name.
//
// Thread-safety: a pure function over its argument.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kestravane::engine::talk_names {

// The length of the stem when `word` is a stem of at least three letters
// with a diminutive of endearment whose vowel agrees with the stem's last
// vowel (as written, or with the Turkish letters dropped); nothing else.
// The caller decides whether the stem is a name.
std::optional<std::size_t> tr_diminutive_stem(std::u32string_view word);

}  // namespace kestravane::engine::talk_names
