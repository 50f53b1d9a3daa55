// Firms named in speech by their trade and their owner's name, without a
// legal form: "Hausverwaltung Sommer", "Bäckerei Zirngibl", "Krämer
// Logistik", "carrosserie duval", "Transports Le Bihan", "Ascensores
// Moncayo", "Plomberie Ribeiro et Fils". A caller names the firm they
// speak for or about this way; the written patterns of firms need a legal
// form ("GmbH", "S.L.") or a role label before the name.
//
// A trade word (a closed set of trades and sectors per language) stands
// before or after one or two name words; a name word is no ordinary word
// of the text's language (a common surname counts as a name). Small
// letters count only in a text that writes the trade word small too, as
// speech recognition does. Where a legal form follows within the line, the
// written patterns take the whole name and this pass leaves it.
//
// Thread-safety: pure; the word sets are built once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/spoken/spoken_values.h"

namespace kestravane::engine::trade_names {

// The firms named by trade and name in `text`; `lang` is the text's
// language ("de", "en", "fr", "es"; others find nothing).
std::vector<spoken_values::Finding> find(std::u32string_view text, const std::string& lang);
// The same over the text's tokens, scanned once for all passes over values
// said aloud (spoken/spoken_tokens.h).
std::vector<spoken_values::Finding> find(const spoken_tokens::Tokens& tokens, const std::string& lang);

// Whether a legal form follows `end` in `text` within the next five words of
// the line ("Bäckerei Schuster OHG", "Kartal Mobilya San. Tic. Ltd. Şti."):
// there the firm named by trade and name is the front of a longer name,
// which the written patterns take whole.
bool legal_form_follows(std::u32string_view text, std::size_t end);

}  // namespace kestravane::engine::trade_names
