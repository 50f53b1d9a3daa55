// The column plan of a generic table (CSV or XLSX without DATEV header):
// for each column the kind of personal data it most likely holds, with a
// confidence, the evidence that decided it ("header" or "value") and a
// before/after sample made on a scratch session.
//
// Headers decide first (synonyms such as "Name", "IBAN", "Straße"), values
// second (at least 60 % of the first 50 non-empty values match one of the
// category's patterns as a whole). Special categories of personal data,
// business figures and medical codes are never proposed; they carry a note
// for the user instead ("sensitive", "business_figure", "code"), unless
// their values are plainly names, e-mail addresses or IBANs.
//
// Thread-safety: pure apart from the scratch session of each preview.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/structured/cell_text.h"

namespace kestravane::structured {

inline constexpr double MAJORITY_THRESHOLD = 0.6;
inline constexpr std::size_t PROFILE_SAMPLE_SIZE = 50;

// Every pattern group the detection rules know, sorted by name.
const std::vector<std::string>& all_pattern_groups();

// The generic header form: trimmed, lower-cased, only letters and digits.
std::string table_header_key(TextView header);

// The category a header names, or none ("E-Mail" -> MAIL).
std::optional<std::string> header_category(TextView header);

// One plan entry per column, in column order (JSON objects: header,
// category, confidence, sample_before, sample_after, source, and note_code
// when set). A sample size of 0 means all values.
core::Json profile_columns(const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                           std::size_t sample_size = PROFILE_SAMPLE_SIZE);

}  // namespace kestravane::structured
