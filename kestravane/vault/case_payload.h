// The plaintext of a case file: the bulky per-case data of one case as one
// JSON object (compact layout)
//   {"case_id": "...", "format": 1, "__docs__": [...], "__index__": {...},
//    "__casedocs__": {...}, "__parties__": {...}}
// with only the sections the case has.
//
// The semantic index is stored compactly: an entry's vector becomes
// "vector_f32", the float32 values in little-endian byte order, Base64, when
// every value comes back exactly (the index rounds to 6 decimal places,
// which float32 holds); an entry's "anon_text" that equals the text of the
// stored chunk with the same document hash and index is left out and marked
// "anon_text_chunk": true. Reading restores the index exactly as it was
// given (same keys in the same order, same values), and reads the decimal
// vector form as it is.
//
// Thread-safety: pure functions.
#pragma once

#include <string>

#include "kestravane/core/json.h"

namespace kestravane::vault {

// The per-case sections that live in case files, not in the vault file.
inline constexpr const char* CASE_FILE_SECTIONS[] = {"__docs__", "__index__", "__casedocs__", "__parties__"};

// `sections` maps section names to values. The result is the plaintext.
std::string encode_case_payload(const std::string& case_id, const core::Json& sections);

// The sections of a plaintext; throws core::JsonError (or CryptoError for a
// bad Base64 text) when the text is not a case payload or belongs to
// another case id.
core::Json decode_case_payload(std::string_view plaintext, const std::string& case_id);

// The index in its stored form and back (used by the two above).
core::Json compact_index(const core::Json& index, const core::Json& chunks);
core::Json expand_index(const core::Json& stored, const core::Json& chunks);

}  // namespace kestravane::vault
