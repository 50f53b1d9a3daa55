// The texts of the data-protection report and the deletion certificate.
//
// They live in two data files beside the code
// (data/report/report_texts.toml, data/report/certificate_texts.toml): one
// entry per text with its languages (de, en, fr, es, tr), a text or a list
// of lines. The report builders name texts by key ("summary.heading").
//
// Language pick (the report's rule): "tr" takes the Turkish text, else the
// English one; "de", "en", "fr", "es" take their own; any other code takes
// the German one. A key that does not exist, or a language the pick needs
// and the entry lacks, is a fault of the data files (core::InternalError).
//
// Thread-safety: the files are read once, on first use; afterwards every
// lookup reads shared immutable tables.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::exports {

// The language code the pick uses for `lang` ("tr" stays "tr", the other
// four stay, anything else becomes "de"), before the Turkish fallback.
std::string_view report_lang_key(std::string_view lang);

// A text by key in a report language.
const std::string& report_text(std::string_view key, std::string_view lang);
// A list of lines by key in a report language.
const std::vector<std::string>& report_lines(std::string_view key, std::string_view lang);
// The text of exactly this language, or nullptr when the entry has none
// (no fallback; for tables that show an unlabelled key as it is).
const std::string* report_text_exact(std::string_view key, std::string_view lang);

// Fills "{name}" placeholders of a template in one pass: the values are
// never searched for placeholders themselves. An unknown name stays as
// written.
std::string fill(std::string_view tmpl, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace kestravane::exports
