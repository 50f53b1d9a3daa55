// How the two mail readers call each other for forwarded messages.
// Internal to the ingest area.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::ingest::mail {

// "--- Weitergeleitete Nachricht ---" and the MIME message in `bytes`
// rendered at `depth` (not as top message); the caller checks the depth.
std::string forwarded_eml(std::string_view bytes, int depth);

// The block of an attached Outlook message at `depth`: the depth note
// above the limit, a note when it cannot be opened, else the forwarded
// message.
std::string nested_msg(std::string_view bytes, std::string_view name, int depth);

}  // namespace kestravane::ingest::mail
