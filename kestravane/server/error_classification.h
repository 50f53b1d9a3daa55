// The rules that decide what the user is told about an error.
//
// classify(): "fault" for programming and data errors, "external" for a
// failing outside service or network, else by the message: empty, technical
// looking or a single word is a fault, anything else a user error whose
// message is shown as it stands. The message builders give the German texts
// of the envelope; scrub() strips paths, e-mail addresses and long numbers
// from a message before it goes into an incident record.
// Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/server/error_info.h"

namespace kestravane::server {

inline constexpr std::string_view USER = "user";
inline constexpr std::string_view EXTERNAL = "external";
inline constexpr std::string_view FAULT = "fault";

std::string_view classify(const ErrorInfo& error);

// True when the message reads like a runtime report rather than a sentence
// written for the user.
bool looks_technical(std::string_view message);

// The German phrase naming what the method was doing, by the longest
// prefix of its name (leading underscores removed); empty when none fits.
std::string context_for(std::string_view method);

std::string fault_message(std::string_view context, std::string_view incident_id);
std::string external_message(const ErrorInfo& error);
std::string disk_full_message();

// The same sentence when the program's files were replaced while it ran.
// This build has no packaged-update mode in which that can happen, so the
// test is always false; unlock_vault still asks it.
bool is_stale_binary_error(const ErrorInfo& error);
std::string stale_binary_message();

// Paths of two or more segments -> "<pfad>", e-mail-like text -> "<mail>",
// four or more digits -> "<zahl>", whitespace collapsed, cut to 300 characters.
std::string scrub(std::string_view text);

// Whitespace runs collapsed to one blank, ends trimmed, cut to `limit`
// code points.
std::string collapse_and_cut(std::string_view text, std::size_t limit);

}  // namespace kestravane::server
