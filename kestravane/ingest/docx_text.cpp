#include "kestravane/ingest/docx_text.h"

#include <vector>

#include "kestravane/core/unicode.h"

namespace kestravane::ingest {
namespace {

// The text of one paragraph: its runs in order, also inside hyperlinks,
// inserted text, fields and content controls; deleted text and the
// paragraphs of text boxes are not part of it.
// Containers nest only a few levels in real documents; deeper nesting is
// not followed, so a crafted file cannot exhaust the stack.
constexpr int kMaxNesting = 64;

void run_text(const pugi::xml_node& node, std::string& out, int nesting = 0) {
  if (nesting > kMaxNesting) return;
  for (const pugi::xml_node& c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view name = local_name(c);
    if (name == "t") {
      out += c.text().get();
    } else if (name == "tab" || name == "ptab") {
      out += '\t';
    } else if (name == "br" || name == "cr") {
      out += '\n';
    } else if (name == "noBreakHyphen") {
      out += '-';
    } else if (name == "r" || name == "hyperlink" || name == "ins" || name == "smartTag" ||
               name == "sdt" || name == "sdtContent" || name == "fldSimple" || name == "customXml") {
      run_text(c, out, nesting + 1);
    }
  }
}

std::string paragraph_text(const pugi::xml_node& p) {
  std::string out;
  run_text(p, out);
  return out;
}

// A cell's text: its paragraphs joined by line feeds.
std::string cell_text(const pugi::xml_node& tc) {
  std::vector<std::string> paragraphs;
  for (const pugi::xml_node& c : tc.children()) {
    if (c.type() == pugi::node_element && local_name(c) == "p") paragraphs.push_back(paragraph_text(c));
  }
  return core::join("\n", paragraphs);
}

std::string table_text(const pugi::xml_node& tbl) {
  std::vector<std::string> rows;
  for (const pugi::xml_node& tr : tbl.children()) {
    if (tr.type() != pugi::node_element || local_name(tr) != "tr") continue;
    std::vector<std::string> cells;
    for (const pugi::xml_node& tc : tr.children()) {
      if (tc.type() == pugi::node_element && local_name(tc) == "tc") cells.push_back(cell_text(tc));
    }
    rows.push_back(core::join(" | ", cells));
  }
  return core::join("\n", rows);
}

std::string main_document_part(const ZipPackage& pkg, std::uint64_t max_bytes, std::uint64_t max_markup) {
  for (const auto& [id, target] : part_relationships(pkg, "", max_bytes, max_markup)) {
    if (target.ends_with(".xml") && pkg.has(target) && target.find("document") != std::string::npos) {
      return target;
    }
  }
  return "word/document.xml";
}

}  // namespace

std::string docx_text(const ZipPackage& pkg, std::uint64_t max_part_bytes, std::uint64_t max_markup) {
  const std::string part = main_document_part(pkg, max_part_bytes, max_markup);
  const auto doc = pkg.read_xml(part, max_part_bytes, max_markup);
  const pugi::xml_node body = child(doc->document_element(), "body");
  if (!body) throw PackageError("document body missing");

  std::vector<std::string> parts;
  for (const pugi::xml_node& c : body.children()) {
    if (c.type() == pugi::node_element && local_name(c) == "p") parts.push_back(paragraph_text(c));
  }
  for (const pugi::xml_node& c : body.children()) {
    if (c.type() == pugi::node_element && local_name(c) == "tbl") parts.push_back(table_text(c));
  }
  std::vector<std::string> kept;
  for (std::string& p : parts) {
    if (!core::strip(p).empty()) kept.push_back(std::move(p));
  }
  return core::join("\n\n", kept);
}

}  // namespace kestravane::ingest
