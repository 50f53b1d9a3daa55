// Repairs of pairs whose real side still holds an internal marker.
//
// The core replaces found values by markers while it works; a value found
// around an already-marked span is stored with a marker inside its real
// side, and such a pair cannot give the real cell back. These repairs
// re-point such pairs to the real text of the cell that was just replaced,
// so that every surrogate written into a table maps to real text.
//
// Thread-safety: none; the caller owns the session.
#pragma once

#include <string_view>
#include <vector>

#include "kestravane/session/session.h"
#include "kestravane/structured/cell_text.h"

namespace kestravane::structured {

// A stored real value that still holds a marker ("__KQ_").
bool is_marker_pair_value(TextView stored_real);

// The pair of one whole cell: when the replaced text has no real value yet,
// or only a marker one, it is made to map to the (trimmed) real cell and
// back. A replaced text that belongs to another real value is left alone.
// The new real value keeps the category of the pair it replaces, else it
// gets `category` (when not empty), so that a later new surrogate for it is
// made for its kind of value.
void repair_mapping(session::Session& session, TextView real_cell, TextView replaced_cell,
                    std::string_view category = "");

// Every marker pair among `pairs` (surrogate, stored real value) whose
// surrogate occurs in the replaced cell is rebuilt from the real cell: the
// stored value's literal pieces must be found there, with a run of ordinary
// characters standing for each marker; the found text becomes the pair's
// real value.
void repair_markers(session::Session& session, TextView real_cell, TextView replaced_cell,
                    const std::vector<std::pair<Text, Text>>& pairs);
// The same over all pairs of the session.
void repair_markers(session::Session& session, TextView real_cell, TextView replaced_cell);

}  // namespace kestravane::structured
