// The document model of every export and report, and the parser that turns
// the Markdown subset of AI answers and templates into it.
//
// Block kinds: "paragraph" (text with inline markup; a blank text is a
// vertical gap), "heading" (level 1..3), "bullet", "hr", "table" (rows; the
// first row is the header and fixes the column count), and the report kinds
// the parser never makes: "kpi" (items = (value, label, tone) per tile),
// "status" (text = title, tone, body = middle element of items[0]) and
// "note". Tones: "green", "yellow", "red" or "" (neutral).
//
// Parsing never joins lines: apart from table rows every line is one block.
// Inline markup is bold (**x**), italic (*x*) and both (***x***);
// underscores are no markup.
//
// Thread-safety: value types and pure functions.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kestravane::exports {

struct InlineRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool operator==(const InlineRun&) const = default;
};

struct KpiItem {
  std::string value;
  std::string label;
  std::string tone;
  bool operator==(const KpiItem&) const = default;
};

struct Block {
  std::string kind;
  std::string text;
  int level = 0;
  std::vector<std::vector<std::string>> rows;
  std::string tone;
  std::vector<KpiItem> items;
  bool operator==(const Block&) const = default;
};

// A block of `kind` with text (and level); the other fields empty.
Block make_block(std::string kind, std::string text = {}, int level = 0);

std::vector<InlineRun> parse_inline(std::string_view line);
std::vector<Block> parse(std::string_view text);

// The text of a line with its inline markers removed.
std::string strip_inline(std::string_view line);

}  // namespace kestravane::exports
