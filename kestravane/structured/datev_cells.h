// Replacing one DATEV cell (or header field) by its column rule, so that
// the file keeps its layout and its values their shape: an account stays a
// five-digit account, a date a date in the same notation, a tax number its
// grouping, a postcode and its place a matching pair.
//
// Most values go through the pseudonymisation core with a label in front
// ("Konto: 10001"); numbers, identifiers and dates whose core result would
// change the field's shape get a shaped replacement drawn from the
// context's keyed hash stream instead. Every replacement is registered in
// the context's session, so the way back and later chats restore the same
// real value. Nothing here throws for ordinary input: a drawn replacement
// that finds no free candidate leaves the value and, for shaped values,
// records the failure in the context.
//
// Thread-safety: none; works on the context's session.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "kestravane/structured/datev_context.h"
#include "kestravane/structured/datev_rules.h"

namespace kestravane::structured::datev {

// The cell replaced by the rule's mode (a blank cell comes back unchanged).
// Postcode and place columns use pair_place / place_alone / plz_alone.
Text apply(ReplacementContext& ctx, const Rule& rule, TextView cell, const RowContext& row);

// First and last name replaced together: none when the last name is not
// one word or the replacement has another number of words.
std::optional<std::pair<Text, Text>> pair_names(ReplacementContext& ctx, TextView first, TextView last);
// A five-digit postcode and its place replaced together; none when they
// cannot be (placeholder place, other postcode form, no free pair).
std::optional<std::pair<Text, Text>> pair_place(ReplacementContext& ctx, TextView postcode, TextView place);
Text place_alone(ReplacementContext& ctx, TextView place);
Text plz_alone(ReplacementContext& ctx, TextView postcode);

// ---- building blocks ----
// Digits (and with `letters` ASCII letters) redrawn in place; every other
// character stays. A value without digits stays unless letters are
// reshaped and it is no placeholder.
Text shape_cell(ReplacementContext& ctx, TextView cell, std::string_view kind, bool letters,
                bool avoid_leading_zero = true);
Text street_cell(ReplacementContext& ctx, TextView cell);
Text date_cell(ReplacementContext& ctx, TextView cell);
// "{label}: {value}" through the core with the labelled groups (and the
// forced category when nothing was found); the value itself when nothing
// was replaced.
Text label_cell(ReplacementContext& ctx, TextView label, TextView value, std::string_view force = "");
Text fulltext_cell(ReplacementContext& ctx, TextView cell);
Text numeric_free_cell(ReplacementContext& ctx, TextView cell);
// Every digit read as 9: the form that digit positions and separators share.
Text digit_form(TextView s);
// A candidate place for a real place: not empty, no marker, no added
// form of address, no word shared with the real place.
bool place_ok(TextView real_place, TextView candidate);

// The replacement lists (in their fixed order).
const std::vector<Text>& replacement_streets();         // 12
const std::vector<Text>& replacement_places_with_plz();  // 16, "28195 Bremen"
const std::vector<Text>& replacement_places();           // 44

}  // namespace kestravane::structured::datev
