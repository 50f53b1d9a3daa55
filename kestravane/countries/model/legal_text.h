// LegalText: one legal reference in several languages.
//
// Immutable once built; a plain value type shared read-only between threads.
// The legal references of every country are tables of these texts; the
// data-protection report and the deletion certificate print them in the
// report language and leave a statement out when its text is empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/json.h"
#include "kestravane/countries/model/source_ref.h"

namespace kestravane::countries {

struct LegalText {
  std::string de;
  std::string en;
  std::string fr;
  std::string es;
  // Citation of the primary source the text was checked against (only the
  // Turkish table fills it).
  std::optional<SourceRef> source;
  // Editorial note for the maintainers of the table. Never shown, never
  // rendered, and it does not make the text present.
  std::string todo;
  std::string tr;

  // Present when at least one language text is not empty; `source` and
  // `todo` do not count.
  bool present() const { return !(de.empty() && en.empty() && fr.empty() && es.empty() && tr.empty()); }
  explicit operator bool() const { return present(); }

  // The text in `lang` with the language fallback of legal texts:
  //   "en" -> en, else de
  //   "fr" -> fr, else en, else de
  //   "es" -> es, else en, else de
  //   "tr" -> tr, else en (never de)
  //   any other language, "de" included -> de, else en
  // The result may be empty; callers then leave the statement out.
  const std::string& text(std::string_view lang = "de") const;

  bool operator==(const LegalText&) const = default;
};

// {de, en, fr, es, source (object or null), todo, tr}
core::Json legal_text_to_json(const LegalText& text);

// A text given in German and English only (the other languages fall back).
LegalText de_en(const char* de, const char* en);

}  // namespace kestravane::countries
