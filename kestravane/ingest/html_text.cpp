#include "kestravane/ingest/html_text.h"

#include <gumbo.h>

#include <memory>

#include "kestravane/core/unicode.h"

namespace kestravane::ingest {
namespace {

struct GumboDeleter {
  void operator()(GumboOutput* out) const { gumbo_destroy_output(&kGumboDefaultOptions, out); }
};
using GumboDoc = std::unique_ptr<GumboOutput, GumboDeleter>;

GumboDoc parse_html(std::string_view html) {
  return GumboDoc(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
}

void collect_text(const GumboNode* node, std::string& out) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
      node->type == GUMBO_NODE_CDATA) {
    out += node->v.text.text;
    return;
  }
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
      node->type != GUMBO_NODE_TEMPLATE) {
    return;
  }
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    collect_text(static_cast<const GumboNode*>(children.data[i]), out);
  }
}

bool is_block(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_BR: case GUMBO_TAG_H1: case GUMBO_TAG_H2:
    case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_HR: case GUMBO_TAG_LI: case GUMBO_TAG_OL: case GUMBO_TAG_TR:
    case GUMBO_TAG_UL: case GUMBO_TAG_DIV: case GUMBO_TAG_TABLE: case GUMBO_TAG_BLOCKQUOTE:
      return true;
    default:
      return false;
  }
}

bool is_hidden(GumboTag tag) {
  return tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TITLE ||
         tag == GUMBO_TAG_SCRIPT;
}

// Walks the tree in document order. Only tags written in the source count
// (the parser's implied elements and implied end tags do not), so the line
// breaks follow the markup as written; "<br/>" counts as start and end.
void walk(const GumboNode* node, int hidden, std::string& out) {
  switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
      if (hidden == 0) out += node->v.text.text;
      return;
    case GUMBO_NODE_DOCUMENT: {
      const GumboVector& ch = node->v.document.children;
      for (unsigned i = 0; i < ch.length; ++i) walk(static_cast<const GumboNode*>(ch.data[i]), hidden, out);
      return;
    }
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      break;
    default:
      return;
  }
  const GumboElement& el = node->v.element;
  const bool written = el.original_tag.length > 0;
  const bool self_closing =
      written && el.original_tag.length >= 2 &&
      std::string_view(el.original_tag.data, el.original_tag.length).ends_with("/>");
  const int inner_hidden = hidden + (is_hidden(el.tag) ? 1 : 0);
  if (written && hidden == 0) {
    if (is_block(el.tag)) out += '\n';
    if (el.tag == GUMBO_TAG_TD || el.tag == GUMBO_TAG_TH) out += ' ';
  }
  for (unsigned i = 0; i < el.children.length; ++i) {
    walk(static_cast<const GumboNode*>(el.children.data[i]), inner_hidden, out);
  }
  const bool closed = el.original_end_tag.length > 0 || self_closing;
  if (closed && hidden == 0 && is_block(el.tag)) out += '\n';
}

std::string tidy_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    std::string collapsed;
    collapsed.reserve(line.size());
    bool in_run = false;
    for (char c : line) {
      if (c == ' ' || c == '\t') {
        if (!in_run) collapsed += ' ';
        in_run = true;
      } else {
        collapsed += c;
        in_run = false;
      }
    }
    out += core::strip(collapsed);
    if (nl == std::string::npos) break;
    out += '\n';
    pos = nl + 1;
  }
  // Runs of three or more line feeds become two.
  std::string squeezed;
  squeezed.reserve(out.size());
  std::size_t run = 0;
  for (char c : out) {
    run = c == '\n' ? run + 1 : 0;
    if (run <= 2) squeezed += c;
  }
  return core::strip(squeezed);
}

}  // namespace

std::string decode_html_references(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  // The text goes into an element whose content the parser reads as text
  // with references (RCDATA); '<' is escaped so that nothing in it can end
  // the element. A leading character protects a leading line break, which
  // the parser would drop.
  std::string doc = "<textarea>x";
  doc.reserve(text.size() + 32);
  for (char c : text) {
    if (c == '<') {
      doc += "&lt;";
    } else if (c == '\r') {
      doc += "&#13;";
    } else {
      doc += c;
    }
  }
  GumboDoc parsed = parse_html(doc);
  std::string out;
  collect_text(parsed->root, out);
  if (!out.empty() && out.front() == 'x') out.erase(0, 1);
  return out;
}

std::string html_to_text(std::string_view html) {
  GumboDoc parsed = parse_html(html);
  std::string raw;
  walk(parsed->document, 0, raw);
  std::string text = decode_html_references(raw);
  text = core::replace_all(text, "\xC2\xA0", " ");
  return tidy_lines(text);
}

}  // namespace kestravane::ingest
