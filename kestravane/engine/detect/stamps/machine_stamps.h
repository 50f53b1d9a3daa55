// Dates and times as machines write them: one stamp, one value.
//
//   date_stamp       a date joined to its time of day as programs write it
//                    ("2026-03-01T08:15:00", "2026-02-19T07:55:41.230+01:00",
//                    "2026-02-27 16:04:11,873", "20261114T093000Z", an access
//                    log's "14/Mar/2026:09:12:33 +0100", a commit's "Wed Nov
//                    11 09:30:57 2026 -0500"), a stamp that fills a quoted
//                    field ('2019-05-14 10:21:07'), and compact digits
//                    ("20260314", "20260314091233", "20260305101233123")
//                    where they fill a field of a record: recorded whole as
//                    one date
//   edifact_stamp    the date and time of an interchange header ("UNB+...
//                    +260318:1042+"): a date and a time of day
//   epoch_field      seconds since 1970 in a field whose name says it holds
//                    a time ("updated_at": 1772645400)
//
// A stamp is held back like an amount (amount_marker): replaced once the
// call finds a party beside it, kept in a text of machines alone (see
// machine_only_changes).
//
// Thread-safety: pure over their arguments.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string handle_date_stamp(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_edifact_stamp(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_epoch_field(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Whether `value` (a match of the stamp pattern) is a date and time that
// exist: month 1 to 12, the day in its month, hours below 24, minutes and
// seconds below 60, a year from 1900 to 2099.
bool stamp_is_valid(std::u32string_view value);

// Whether the digits at [start, end) of `text` fill one field of a record:
// a delimiter of fields before and after them (a bar, a semicolon, a colon,
// a quote, a tab, an equals sign, a caret, a tilde, an angle bracket) or the
// line's edge, never a blank, so that a number in a sentence is none.
bool fills_record_field(std::u32string_view text, std::size_t start, std::size_t end);

// Whether the date and time at [start, end) of `text` ("2019-05-14
// 10:21:07") fill one field on their own: a quote, a bar, a semicolon or a
// tab before and after them (blanks of a table's padding between), or the
// line's end after them.
bool stamp_fills_field(std::u32string_view text, std::size_t start, std::size_t end);

// Whether the time-like value at `start` of `text` ("21:40" in "QTY+21:40'")
// is a composite data element of an interchange segment: its line opens with
// a segment tag and a plus sign, the text holds an interchange header ("UNA",
// "UNB+", "UNH+"), and a plus sign or a colon stands right before it.
bool interchange_segment_value(std::u32string_view text, std::size_t start);

// Whether `value` is a date as machines write it ("2026-02-11"): four digits
// of the year, the month and the day, joined by hyphens.
bool iso_calendar_date(std::u32string_view value);

// Whether the ISO date at [start, end) of `text` is a part of a longer name
// joined by hyphens, as a file or an attachment is named
// ("PHOTO-2026-11-14-09-16-10.jpg", "backup-2026-03-12-0300.tar"): a word
// and a hyphen before it, or a hyphen and a digit after it.
bool date_inside_name(std::u32string_view text, std::size_t start, std::size_t end);

// Whether a field's name says it holds a point in time ("created_at",
// "updated", "last_login", "derniere_connexion", "ts", "timestamp").
bool time_field_name(std::u32string_view name);

// Whether a date or a time is written as machines write it: a stamp or an
// ISO date (stamp_is_valid), a time of digits and colons ("07:04:00").
bool machine_written(std::string_view category, std::u32string_view value);

// Whether the values a call replaced (category and real value) name
// machines alone: ids, links, amounts and places of a log, dates and times
// written as machines write them (machine_written), and network addresses of the machine itself, its own network or the
// ranges kept for examples (loopback, private, documentation). No person,
// no contact data, no account, no secret, no address on the open network.
// In such a text the stamps and times of day it held back belong to no one.
bool machine_only_changes(const std::vector<std::pair<std::string, std::u32string>>& changes);

// Whether `value` is an IPv4 address of the machine itself, a private
// network or a documentation range ("127.0.0.1", "10.0.3.21",
// "192.168.1.4", "172.20.0.2", "192.0.2.44"), with or without a port.
bool local_network_address(std::u32string_view value);

}  // namespace kestravane::engine
