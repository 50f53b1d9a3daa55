// Technical tokens that only look like personal data: the placeholders of a
// configuration template, the names and address ranges reserved for
// documentation and the local machine, the identifiers of mail messages
// and calendar entries, and the pieces of a time stamp or a log line.
//
// The finders of secrets, keys, mail addresses, IP addresses, plates and
// post codes ask these predicates before they replace a match; each answers
// for its token alone, so a real value beside one is found as ever.
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kestravane::engine::technical_tokens {

// A value that stands for a credential in a template or a sample instead of
// being one: a variable of a shell, a template or a format
// ("${DB_PASSWORD}", "$SECRET", "{{ token }}", "%(pw)s"), a slot in angle or
// square brackets ("<CLAVE>", "[password]"), a name in capitals and
// underscores without a digit ("PASSWORD", "DB_PASS"), a run of one filler character ("XXXXXXXX",
// "********", "00000000"), the usual filler words ("changeme",
// "your-password-here"), or a name for the password in small letters whose
// last word is the noun for a password ("mot_de_passe", "mysql-password").
bool credential_placeholder(std::u32string_view value);

// A key of a vendor whose variable part is filler ("sk_test_XXXXXXXX…",
// "ghp_xxxxxxxx…"): four or more of its characters in a row repeat one
// filler character across most of the body.
bool filler_key(std::u32string_view key);

// The span (begin, end) of the password inside a connection string's
// "scheme://user:password@host": the part after the first colon of the
// user part that no variable's braces enclose. None when the string holds
// no password.
std::optional<std::pair<std::size_t, std::size_t>> uri_password_span(std::u32string_view uri);

// A host or mail domain reserved for documentation and tests
// ("example.com", "holidays.example.net", "example.at", "*.example",
// "*.test", "*.invalid", "localhost", "*.localhost").
bool reserved_domain(std::u32string_view domain);

// An IPv4 or IPv6 address of the local machine, of no machine or of the
// documentation ranges: 127.0.0.0/8, 0.0.0.0, 192.0.2.0/24,
// 198.51.100.0/24, 203.0.113.0/24, "::1", "::" and 2001:db8::/32.
bool reserved_ip_address(std::u32string_view address);

// An IPv4 address of a private network (10.0.0.0/8, 172.16.0.0/12,
// 192.168.0.0/16, the shared 100.64.0.0/10 and the link-local
// 169.254.0.0/16) or a reserved one (reserved_ip_address).
bool private_ip_address(std::u32string_view address);

// A mail-shaped value that identifies a message or a calendar entry instead
// of a mailbox: the value of a "Message-ID:", "In-Reply-To:",
// "References:", "Content-ID:" or "Resent-Message-ID:" header (also on
// its folded lines), or of an iCalendar "UID:" line. `start` is the
// value's offset in `text`.
bool message_identifier_at(std::u32string_view text, std::size_t start);

// The length of an EDIFACT segment tag and its separator glued before a
// mail address ("COM+maire@…:EM'"): a tag of three capitals and "+" at the
// start of a line or after a segment's end mark "'". Zero when there is
// none.
std::size_t edifact_tag_length(std::u32string_view text, std::size_t start, std::u32string_view value);

// A day and an hour of an ISO 8601 time stamp ("2026-03-12T07:30") read
// as a short letter-and-digit code: the "T" between them, the date before
// and the minutes after.
bool iso_stamp_piece(std::u32string_view text, std::size_t start, std::size_t end);

// A number that a program's log writes as a counter or an id ("*48213",
// "#2211") or a word that is a call ("connect()"): no post code and place.
bool log_counter_at(std::u32string_view text, std::size_t start);
bool function_call_after(std::u32string_view text, std::size_t word_end);

}  // namespace kestravane::engine::technical_tokens
