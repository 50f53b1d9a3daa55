/*
 * Renders a text as plain text or Markdown, and writes one of them to a file or returns both for
 * the clipboard. Both renderers first take a repeated letterhead out of the body, then collect the
 * output as a list of lines that finish joins. Plain text parses the body into blocks and strips
 * their inline marks; Markdown passes the body on, only trimmed.
 */
#include "kestravane/export/plain_output.h"

#include <algorithm>

#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/blocks.h"

namespace kestravane::exports {
namespace {

// Counts code points, not bytes: "Müller" gives 6, not 7, so columns and underlines also fit text
// with umlauts.
std::size_t chars(std::string_view s) { return core::to_u32_lenient(s).size(); }

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

std::string pad_right(const std::string& s, std::size_t width) {
  const std::size_t n = chars(s);
  return n >= width ? s : s + std::string(width - n, ' ');
}

std::string rstrip_blanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Works in two passes, because a column's width is known only after its last row. Rows shorter
// than the longest one are filled up with empty cells. The first row is taken as the header: with
// widths 4 and 2 it is followed by "----  --".
void plain_table(const Block& table, std::vector<std::string>& out) {
  std::size_t columns = 0;
  for (const auto& row : table.rows) columns = std::max(columns, row.size());
  std::vector<std::vector<std::string>> cells;
  std::vector<std::size_t> widths(columns, 0);
  for (const auto& row : table.rows) {
    std::vector<std::string> plain(columns);
    for (std::size_t i = 0; i < row.size(); ++i) plain[i] = strip_inline(row[i]);
    for (std::size_t i = 0; i < columns; ++i) widths[i] = std::max(widths[i], chars(plain[i]));
    cells.push_back(std::move(plain));
  }
  for (std::size_t r = 0; r < cells.size(); ++r) {
    std::vector<std::string> padded;
    for (std::size_t i = 0; i < columns; ++i) padded.push_back(pad_right(cells[r][i], widths[i]));
    // The padding of the last column would leave blanks at the line end.
    out.push_back(rstrip_blanks(core::join("  ", padded)));
    if (r == 0) {
      std::vector<std::string> dashes;
      for (auto w : widths) dashes.push_back(repeat('-', w));
      out.push_back(core::join("  ", dashes));
    }
  }
}

std::string finish(const std::vector<std::string>& lines) {
  // Trailing empty lines go first, so the output ends in a single line feed whichever block came
  // last.
  return core::rstrip(core::join("\n", lines)) + "\n";
}

}  // namespace

std::string meta_line(std::string_view case_id, std::string_view lang) {
  const bool en = lang == "en";
  std::vector<std::string> parts;
  // Without a case id the line holds just the date, with no separator.
  if (!case_id.empty()) parts.push_back(std::string(en ? "Case" : "Fall") + ": " + std::string(case_id));
  parts.push_back(std::string(en ? "Created" : "Erstellt") + ": " + local_datetime(core::clock().time()));
  return core::join(" | ", parts);
}

std::string to_plain_text(std::string_view text, const DocOptions& o) {
  const std::string body = strip_repeated_letterhead(text, o.profile);
  const std::string rule = repeat('-', RULE_WIDTH);
  std::vector<std::string> out;
  const auto head = letterhead_lines(o.profile);
  if (!head.empty()) {
    out.insert(out.end(), head.begin(), head.end());
    out.push_back(rule);
    out.push_back("");
  }
  if (!o.title.empty()) {
    out.push_back(o.title);
    // A one-letter title still gets three signs.
    out.push_back(repeat('=', std::max<std::size_t>(3, chars(o.title))));
    out.push_back("");
  }
  out.push_back(meta_line(o.case_id, o.lang));
  out.push_back(rule);
  out.push_back("");
  for (const auto& block : parse(body)) {
    if (block.kind == "heading") {
      out.push_back(strip_inline(block.text));
      out.push_back(repeat(block.level == 1 ? '=' : '-', std::max<std::size_t>(3, chars(block.text))));
    } else if (block.kind == "bullet") {
      out.push_back("  • " + strip_inline(block.text));
    } else if (block.kind == "hr") {
      out.push_back(rule);
    } else if (block.kind == "table") {
      plain_table(block, out);
    } else {
      // A block of nothing but blanks becomes an empty line, which keeps the distance between
      // paragraphs.
      out.push_back(core::strip(block.text).empty() ? "" : strip_inline(block.text));
    }
  }
  const std::string footer = render_footer_text(o.profile, o.lang, false);
  if (!footer.empty()) {
    out.push_back("");
    out.push_back(rule);
    out.push_back(footer);
  }
  return finish(out);
}

std::string to_markdown(std::string_view text, const DocOptions& o) {
  const std::string body = strip_repeated_letterhead(text, o.profile);
  std::vector<std::string> out;
  const auto head = letterhead_lines(o.profile);
  if (!head.empty()) {
    const bool has_name = o.profile != nullptr && !o.profile->company_name.empty();
    // The first line is set in bold only if the profile has a company name; otherwise the
    // letterhead stays plain.
    for (std::size_t i = 0; i < head.size(); ++i) out.push_back(i == 0 && has_name ? "**" + head[i] + "**" : head[i]);
    out.push_back("");
  }
  if (!o.title.empty()) {
    out.push_back("# " + o.title);
    out.push_back("");
  }
  out.push_back("*" + meta_line(o.case_id, o.lang) + "*");
  // This empty line is needed: directly under text, Markdown reads "---" as a heading underline
  // and would turn the meta line into a heading. The same holds for the rule before the footer.
  out.push_back("");
  out.push_back("---");
  out.push_back("");
  out.push_back(core::strip(body));
  const std::string footer = render_footer_text(o.profile, o.lang, false);
  if (!footer.empty()) {
    out.push_back("");
    out.push_back("---");
    out.push_back("");
    out.push_back("*" + footer + "*");
  }
  return finish(out);
}

namespace {

std::filesystem::path write_rendering(const std::filesystem::path& target, const std::string& rendering) {
#ifdef _WIN32
  // The renderers work with bare line feeds throughout; the Windows line ends are put in here,
  // just before writing.
  const std::string bytes = core::replace_all(rendering, "\n", "\r\n");
#else
  const std::string& bytes = rendering;
#endif
  // The callback writes to the path that atomic_export hands it, not to the target itself.
  return atomic_export(target, [&](const std::filesystem::path& tmp) { write_bytes(tmp, bytes); });
}

}  // namespace

std::filesystem::path export_markdown(std::string_view text, const std::filesystem::path& target,
                                      const DocOptions& options) {
  return write_rendering(target, to_markdown(text, options));
}

std::filesystem::path export_text(std::string_view text, const std::filesystem::path& target,
                                  const DocOptions& options) {
  return write_rendering(target, to_plain_text(text, options));
}

ClipboardPayload clipboard_payload(std::string_view text, const DocOptions& options) {
  return {to_plain_text(text, options), to_markdown(text, options)};
}

}  // namespace kestravane::exports
