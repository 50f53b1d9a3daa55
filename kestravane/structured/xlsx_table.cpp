/*
 * Pseudonymises an XLSX package in memory and writes it out as a ZIP with the same members. Sheets
 * are read into tables first; without a plan, their column profiles are the result. With a plan,
 * the XML parts are parsed once, the texts outside the cells are collected as jobs, and cells and
 * jobs are settled together against the session. After that the writers edit the parsed documents,
 * and the changed ones are serialised. Collecting and writing must derive a job's text in the same
 * way, because replacements are looked up by the exact text.
 */
#include "kestravane/structured/xlsx_table.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ooxml_package.h"
#include "kestravane/ingest/xlsx_workbook.h"
#include "kestravane/ingest/zip_writer.h"
#include "kestravane/structured/column_profile.h"
#include "kestravane/structured/table_result.h"
#include "kestravane/structured/table_run.h"

namespace kestravane::structured {
namespace {

namespace fs = std::filesystem;
using ingest::attr;
using ingest::child;
using ingest::local_name;
using XmlDoc = std::unique_ptr<pugi::xml_document>;

// Caps the unpacked sum of the package as well as each single part that is read.
constexpr std::uint64_t PART_LIMIT = ingest::MAX_UNCOMPRESSED_SIZE;

// ---- reading ----------------------------------------------------------------

ingest::ZipPackage open_workbook(const fs::path& path) {
  const std::string name = path.filename().string();
  ingest::ZipPackage pkg = [&] {
    try {
      return ingest::ZipPackage::open_file(path.string());
    } catch (const ingest::NotAZipError&) {
      throw ingest::IngestError(name + " ist keine gueltige XLSX-Datei.");
    }
  }();
  if (pkg.total_uncompressed() > PART_LIMIT)
    throw ingest::FileTooLargeError(name + ": entpackter Inhalt zu gross (Limit 200 MB).");
  return pkg;
}

// Runs `read` so that a damaged workbook gives the readers' message.
template <typename F>
auto guarded(const fs::path& path, F&& read) -> decltype(read()) {
  // The order of the handlers matters: errors of the core and failed allocations must pass
  // unchanged, and the size error needs its own message, before the last handler turns everything
  // else derived from std::exception into the message for a damaged file.
  try {
    return read();
  } catch (const core::Error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const ingest::XlsxTooLargeError& e) {
    throw ingest::FileTooLargeError(path.filename().string() + ": " + e.what());
  } catch (const std::exception&) {
    throw ingest::IngestError(path.filename().string() +
                              " ist beschädigt oder keine gültige XLSX-Datei und konnte nicht gelesen werden.");
  }
}

// Column numbers have no zero digit, hence the "- 1" in both steps. For 28 the remainder is 1
// ("B") and 27 / 26 leaves 1 ("A"), which gives "AB"; 26 gives "Z". The result for 0 is empty.
std::string column_letters(std::uint32_t col) {
  std::string s;
  while (col > 0) {
    const std::uint32_t rem = (col - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + rem));
    col = (col - 1) / 26;
  }
  return s;
}

using Position = std::pair<std::uint32_t, std::uint32_t>;  // row, column from 1

// One worksheet as a table.
struct SheetTable {
  std::string title;
  std::string part;
  std::vector<Text> headers;
  std::vector<std::vector<Text>> rows;  // data rows; formula cells empty
  std::vector<Position> formulas;       // formula cells of the data rows
};

std::vector<SheetTable> sheet_tables(const std::vector<ingest::XlsxSheet>& sheets) {
  std::vector<SheetTable> out;
  for (const ingest::XlsxSheet& sheet : sheets) {
    // A sheet without rows has no first row from which to take headers.
    if (sheet.max_row == 0) continue;
    std::vector<std::vector<std::string>> grid = sheet.rows();
    SheetTable t;
    t.title = sheet.title;
    t.part = sheet.part;
    for (const ingest::XlsxCell& c : sheet.cells) {
      // A string cell whose text starts with "=" counts as a formula as well. Formulas in row 1
      // keep their text in the grid, since it serves as the header.
      const bool formula = c.has_formula || (c.type == ingest::CellType::String && c.text.starts_with("="));
      if (!formula || c.row < 2) continue;
      // An emptied cell is blank to anonymize_cell and stays unchanged, so the cached result never
      // reaches the core as cell text and write_sheet does not overwrite the formula with a
      // string.
      grid[c.row - 1][c.col - 1].clear();
      t.formulas.emplace_back(c.row, c.col);
    }
    // Row 1 becomes the headers, so t.rows[0] is sheet row 2; write_sheet relies on this offset.
    for (const std::string& h : grid.front()) t.headers.push_back(core::to_u32(h));
    for (std::size_t r = 1; r < grid.size(); ++r) {
      std::vector<Text> row;
      for (const std::string& v : grid[r]) row.push_back(core::to_u32(v));
      t.rows.push_back(std::move(row));
    }
    out.push_back(std::move(t));
  }
  return out;
}

// ---- the texts outside the cells ------------------------------------------------

std::string xml_string(const pugi::xml_document& doc) {
  std::ostringstream os;
  // pugixml leaves out its own declaration, and the fixed one below names the encoding that is
  // really written, whatever the source part declared.
  doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n" + os.str();
}

// All children go first because text().set changes a single text node; other runs of the old text
// would otherwise remain beside the new one.
void set_text(pugi::xml_node node, const std::string& text) {
  while (node.first_child()) node.remove_child(node.first_child());
  node.text().set(text.c_str());
}

// Compares local names, so a namespace prefix does not matter, and visits matches inside matches.
// The callback may change the children of its element but must not remove the element itself,
// because the walk goes on from it.
void for_each_element(pugi::xml_node node, std::string_view name, const std::function<void(pugi::xml_node)>& fn) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (local_name(c) == name) fn(c);
    for_each_element(c, name, fn);
  }
}

// Reads a formula: each run of text outside string literals goes to
// `outside`, each string literal ("..." with doubled quotes inside) to
// `literal` with its text and whether its closing quote was there.
template <class Outside, class Literal>
void scan_formula(std::string_view f, Outside outside, Literal literal) {
  // The formula IF(A1="x ""y""",1) gives IF(A1= to outside, the literal x "y" with its doubled
  // quotes undone, then ,1) to outside.
  std::size_t i = 0;
  while (i < f.size()) {
    const std::size_t quote = f.find('"', i);
    if (quote != i) outside(f.substr(i, quote == std::string_view::npos ? f.size() - i : quote - i));
    if (quote == std::string_view::npos) return;
    std::string lit;
    std::size_t j = quote + 1;
    for (; j < f.size(); ++j) {
      if (f[j] == '"') {
        if (j + 1 < f.size() && f[j + 1] == '"') {
          lit += '"';
          ++j;
          continue;
        }
        break;
      }
      lit += f[j];
    }
    // The loop stops before the end only at a closing quote. An unclosed literal runs to the end
    // of the formula with the flag false, and i then lies past the end, which finishes the scan.
    literal(std::move(lit), j < f.size());
    i = j + 1;
  }
}

}  // namespace

std::vector<std::string> formula_literals(std::string_view f) {
  std::vector<std::string> out;
  scan_formula(f, [](std::string_view) {}, [&](std::string lit, bool) { out.push_back(std::move(lit)); });
  return out;
}

std::string rewrite_formula(std::string_view f, const std::function<std::string(const std::string&)>& replace) {
  // Text outside literals is copied as it is and an unclosed literal gets no closing quote, so a
  // replace function that returns its argument gives back the same formula.
  std::string out;
  scan_formula(
      f, [&](std::string_view text) { out += text; },
      [&](const std::string& lit, bool closed) {
        out += '"';
        for (char c : replace(lit)) {
          // Quotes in the new text are doubled again; a single one would end the literal early and
          // break the formula.
          if (c == '"') out += '"';
          out += c;
        }
        if (closed) out += '"';
      });
  return out;
}

namespace {

// The workbook's XML parts that a run may change, parsed once.
struct Parts {
  std::map<std::string, XmlDoc> docs;  // part name -> document
  // Each name in here must also be a key of docs, because package_bytes fetches the changed
  // documents with at().
  std::set<std::string> changed;
  std::string shared_strings;          // part name, or empty
  std::string workbook;
  std::vector<std::string> comments, threaded, persons, charts, pivots, sheet_rels;
  std::string core_props, app_props, custom_props;
};

std::string root_name(const pugi::xml_document& doc) { return std::string(local_name(doc.document_element())); }

Parts parse_parts(const ingest::ZipPackage& pkg, const std::vector<SheetTable>& tables) {
  Parts p;
  for (const ingest::ZipMember& m : pkg.members()) {
    const std::string& name = m.name;
    const bool xml = name.ends_with(".xml") || name.ends_with(".rels");
    if (!xml || !(name.starts_with("xl/") || name.starts_with("docProps/"))) continue;
    const bool sheet_part = std::any_of(tables.begin(), tables.end(), [&](const SheetTable& t) { return t.part == name; });
    const bool sheet_rel = name.starts_with("xl/worksheets/_rels/");
    if (name.starts_with("xl/worksheets/") && !sheet_part && !sheet_rel) continue;
    XmlDoc doc = pkg.read_xml(name, PART_LIMIT);
    // Parts are told apart by their root element, not by file name; only the sheets and their
    // relationship parts are known by path. "Properties" is the root of both the application and
    // the custom properties, so a "property" child decides between them.
    const std::string root = root_name(*doc);
    if (sheet_rel) {
      p.sheet_rels.push_back(name);
    } else if (root == "sst") {
      p.shared_strings = name;
    } else if (root == "workbook") {
      p.workbook = name;
    } else if (root == "comments") {
      p.comments.push_back(name);
    } else if (root == "ThreadedComments") {
      p.threaded.push_back(name);
    } else if (root == "personList") {
      p.persons.push_back(name);
    } else if (root == "chartSpace") {
      p.charts.push_back(name);
    } else if (root == "pivotCacheDefinition" || root == "pivotCacheRecords") {
      p.pivots.push_back(name);
    } else if (root == "coreProperties") {
      p.core_props = name;
    } else if (root == "Properties") {
      (child(doc->document_element(), "property") ? p.custom_props : p.app_props) = name;
    } else if (!sheet_part) {
      continue;
    }
    // The map owns the documents. Node handles taken from a document are valid only as long as it
    // stays in the map.
    p.docs.emplace(name, std::move(doc));
  }
  return p;
}

// Throws for a name that was not parsed, so callers pass only names that parse_parts has recorded
// or the part of a table.
pugi::xml_node root_of(Parts& p, const std::string& name) { return p.docs.at(name)->document_element(); }

// The texts of legacy comments with their authors written as "Autor n".
std::string comment_job(const std::string& text, const std::vector<std::string>& authors) {
  std::vector<std::pair<std::string, std::string>> by_length;
  // The number is the author's place in the list, blank names included, so that "Autor 2" in a
  // text is the same person as the second entry that write_comments renames.
  for (std::size_t i = 0; i < authors.size(); ++i)
    if (!core::strip(authors[i]).empty()) by_length.emplace_back(authors[i], "Autor " + std::to_string(i + 1));
  // Longer names go first: with the authors "Anna" and "Anna Maier", the short name would
  // otherwise turn the long one into "Autor 1 Maier".
  std::sort(by_length.begin(), by_length.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  std::string out = text;
  for (const auto& [name, label] : by_length) out = core::replace_all(out, name, label);
  return out;
}

std::vector<std::string> comment_authors(pugi::xml_node root) {
  std::vector<std::string> authors;
  for (pugi::xml_node a : child(root, "authors").children())
    if (a.type() == pugi::node_element && local_name(a) == "author") authors.push_back(a.text().get());
  return authors;
}

// Every text outside the cells that goes through the core, as it will be
// sent (comment texts with their authors already replaced).
std::vector<std::string> text_jobs(Parts& p, const std::vector<SheetTable>& tables) {
  // The same text may be listed several times; run_workbook sends it once.
  std::vector<std::string> jobs;
  for (const std::string& name : p.comments) {
    const pugi::xml_node root = root_of(p, name);
    const auto authors = comment_authors(root);
    for_each_element(root, "comment", [&](pugi::xml_node c) {
      jobs.push_back(comment_job(ingest::string_item_text(child(c, "text")), authors));
    });
  }
  for (const std::string& name : p.threaded)
    for_each_element(root_of(p, name), "threadedComment",
                     [&](pugi::xml_node c) { jobs.push_back(child(c, "text").text().get()); });
  for (const SheetTable& t : tables) {
    const pugi::xml_node root = root_of(p, t.part);
    for (pugi::xml_node hf : child(root, "headerFooter").children())
      if (hf.type() == pugi::node_element) jobs.push_back(hf.text().get());
    // A cell that only refers to a shared formula can have an empty "f", which yields no literals.
    for_each_element(root, "f", [&](pugi::xml_node f) {
      for (std::string& lit : formula_literals(f.text().get())) jobs.push_back(std::move(lit));
    });
  }
  return jobs;
}

// ---- one settled run over the whole workbook --------------------------------------

struct WorkbookRun {
  std::vector<TableRun> runs;                           // per table
  // Holds only the cells that changed, and the first new text of a value wins. The writers also
  // use it for texts that merely repeat or contain a cell.
  std::unordered_map<std::string, std::string> cells;   // real cell text -> new text
  std::unordered_map<std::string, std::string> texts;   // text job -> new text
};

WorkbookRun run_workbook(const std::vector<SheetTable>& tables, const std::vector<std::string>& jobs,
                         session::Session& session, const core::Json& plan) {
  const auto& groups = all_pattern_groups();
  for (int pass = 0; pass < MAX_TABLE_PASSES; ++pass) {
    // One count covers all sheets and jobs, because a rewrite caused by the last sheet or by a
    // comment can make a surrogate in the first sheet stale. A pass with a rewrite is thrown away
    // as a whole.
    const std::size_t rewrites = session.history_rewrites.size();
    WorkbookRun w;
    for (const SheetTable& t : tables) {
      TableRun run = run_table_once(t.headers, t.rows, session, plan, groups);
      // The bounds come from the rows as read. Rows of the run are at least as long, and the cells
      // added by padding are blank, so nothing is missed.
      for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (std::size_t i = 0; i < t.rows[r].size(); ++i)
          if (run.rows[r][i] != t.rows[r][i])
            w.cells.emplace(core::to_utf8(t.rows[r][i]), core::to_utf8(run.rows[r][i]));
      w.runs.push_back(std::move(run));
    }
    MarkerPairIndex markers;
    for (const std::string& job : jobs) {
      if (w.texts.count(job)) continue;
      // A text equal to a replaced cell takes that cell's new value instead of going through the
      // core again. If "Meier" in A2 has become "Schulz", the literal in IF(A2="Meier",1,0)
      // becomes "Schulz" too and the comparison still holds. This is why the cells run before the
      // jobs.
      const auto known = w.cells.find(job);
      w.texts.emplace(job, known != w.cells.end()
                               ? known->second
                               : core::to_utf8(anonymize_cell(U"", core::to_u32(job), session, groups, &markers)));
    }
    if (session.history_rewrites.size() == rewrites) return w;
  }
  throw TableUnstable();
}

// ---- writing ----------------------------------------------------------------------

// Replaces every replaced cell text (of at least four characters) inside a
// text, longest first.
std::string substitute_cells(std::string text, const std::unordered_map<std::string, std::string>& cells) {
  std::vector<const std::pair<const std::string, std::string>*> hits;
  // The pointers stay valid because the map does not change here. The minimum length keeps short
  // values such as "12" from being replaced inside unrelated words, numbers or addresses.
  for (const auto& pair : cells)
    if (core::utf8_length(pair.first) >= 4 && text.find(pair.first) != std::string::npos) hits.push_back(&pair);
  // With both "Meier" and "Meier GmbH" replaced, the longer text must go first, or its own
  // replacement would no longer find it.
  std::sort(hits.begin(), hits.end(), [](auto a, auto b) { return a->first.size() > b->first.size(); });
  for (const auto* pair : hits) text = core::replace_all(text, pair->first, pair->second);
  return text;
}

// Turns the cell into an inline string, so the new text touches no shared string that other cells
// may use. Attributes other than the type, such as the style, are kept.
void set_inline_string(pugi::xml_node c, const std::string& text) {
  // The child is looked up again after each removal, since a removed node cannot lead to its next
  // sibling.
  for (const char* name : {"v", "is", "f"})
    for (pugi::xml_node n = child(c, name); n; n = child(c, name)) c.remove_child(n);
  if (c.attribute("t")) {
    c.attribute("t").set_value("inlineStr");
  } else {
    c.append_attribute("t").set_value("inlineStr");
  }
  pugi::xml_node t = c.append_child("is").append_child("t");
  // Without this attribute a reader may drop spaces at the start or end of the text.
  t.append_attribute("xml:space").set_value("preserve");
  t.text().set(text.c_str());
}

struct SharedStringRefs {
  // Filled by write_sheet across all sheets and used by rebuild_shared_strings afterwards. The
  // handles point into the sheet documents, which must still be in Parts.
  std::vector<std::pair<pugi::xml_node, std::size_t>> cells;  // cell, old index
};

bool write_sheet(Parts& p, const SheetTable& t, const TableRun& run, const WorkbookRun& w, SharedStringRefs& refs) {
  pugi::xml_node root = root_of(p, t.part);
  // Maps sheet positions to the new texts: r = 0 and i = 0 is row 2, column 1, that is A2. Row 1
  // is never entered, so headers keep their text. The pointers refer to the rows of the run, which
  // must outlive this call.
  std::map<Position, const Text*> changed;
  for (std::size_t r = 0; r < t.rows.size(); ++r)
    for (std::size_t i = 0; i < t.rows[r].size(); ++i)
      if (run.rows[r][i] != t.rows[r][i])
        changed[{static_cast<std::uint32_t>(r + 2), static_cast<std::uint32_t>(i + 1)}] = &run.rows[r][i];
  bool has_formula = false;
  auto text_of = [&](const std::string& s) {
    const auto it = w.texts.find(s);
    return it == w.texts.end() ? s : it->second;
  };
  ingest::for_each_sheet_cell(root, [&](std::uint32_t row, std::uint32_t col, const pugi::xml_node& cell) {
    // A copied node is still a handle to the same element, so changes through it reach the
    // document although the callback receives it as const.
    pugi::xml_node c = cell;
    if (pugi::xml_node f = child(c, "f")) {
      has_formula = true;
      const std::string formula = f.text().get();
      if (!formula.empty()) f.text().set(rewrite_formula(formula, text_of).c_str());
      // The cached result may still show a real value, so it is dropped; has_formula then makes
      // write_workbook ask for a recalculation. The early return also keeps the cell away from the
      // shared string references.
      for (pugi::xml_node v = child(c, "v"); v; v = child(c, "v")) c.remove_child(v);
      return;
    }
    const auto hit = changed.find({row, col});
    if (hit != changed.end()) {
      set_inline_string(c, core::to_utf8(*hit->second));
      return;
    }
    // Only cells that still use a shared string are noted. Replaced cells have left above, so a
    // real value that no remaining cell uses falls out of the rebuilt string table.
    if (attr(c, "t") == "s") {
      if (pugi::xml_node v = child(c, "v")) refs.cells.emplace_back(c, std::stoul(std::string(v.text().get())));
    }
  });
  for (pugi::xml_node hf : child(root, "headerFooter").children())
    if (hf.type() == pugi::node_element) set_text(hf, text_of(hf.text().get()));
  // Hyperlink texts are not jobs of their own; replaced cell texts are exchanged inside them.
  for_each_element(root, "hyperlink", [&](pugi::xml_node h) {
    for (const char* a : {"display", "tooltip"})
      if (pugi::xml_attribute at = h.attribute(a)) at.set_value(substitute_cells(at.value(), w.cells).c_str());
  });
  p.changed.insert(t.part);
  return has_formula;
}

void rebuild_shared_strings(Parts& p, SharedStringRefs& refs) {
  // Needs the references of all sheets, because every kept cell receives a new index into a table
  // that holds only the strings still in use.
  if (p.shared_strings.empty()) return;
  const pugi::xml_node old_root = root_of(p, p.shared_strings);
  std::vector<pugi::xml_node> items;
  for (pugi::xml_node si : old_root.children())
    if (si.type() == pugi::node_element && local_name(si) == "si") items.push_back(si);
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_node root = doc->append_child(old_root.name());
  // The remaining attributes, among them namespace declarations, are carried over; the two counts
  // are computed anew below.
  for (pugi::xml_attribute a : old_root.attributes())
    if (std::string_view(a.name()) != "count" && std::string_view(a.name()) != "uniqueCount")
      root.append_attribute(a.name()).set_value(a.value());
  std::map<std::size_t, std::size_t> renumber;
  for (auto& [cell, old] : refs.cells) {
    if (old >= items.size()) continue;
    // New numbers follow first use, as size() is read before the insertion. Cells with the old
    // indexes 7, 2 and 7 get 0, 1 and 0, which gives a count of 3 and a uniqueCount of 2.
    auto [it, fresh] = renumber.emplace(old, renumber.size());
    if (fresh) root.append_copy(items[old]);
    child(cell, "v").text().set(std::to_string(it->second).c_str());
  }
  root.append_attribute("count").set_value(std::to_string(refs.cells.size()).c_str());
  root.append_attribute("uniqueCount").set_value(std::to_string(renumber.size()).c_str());
  // This destroys the old document and with it the nodes in items, so it has to come after the
  // last copy.
  p.docs[p.shared_strings] = std::move(doc);
  p.changed.insert(p.shared_strings);
}

void write_comments(Parts& p, const WorkbookRun& w) {
  auto text_of = [&](const std::string& s) {
    const auto it = w.texts.find(s);
    return it == w.texts.end() ? s : it->second;
  };
  for (const std::string& name : p.comments) {
    pugi::xml_node root = root_of(p, name);
    // The authors must be read before they are renamed below: the lookup needs the same text that
    // text_jobs built from the real names.
    const auto authors = comment_authors(root);
    for_each_element(root, "comment", [&](pugi::xml_node c) {
      pugi::xml_node text = child(c, "text");
      const std::string next = text_of(comment_job(ingest::string_item_text(text), authors));
      while (text.first_child()) text.remove_child(text.first_child());
      // The comment becomes one plain text, and the formatting of its former runs goes with them.
      pugi::xml_node t = text.append_child("t");
      t.append_attribute("xml:space").set_value("preserve");
      t.text().set(next.c_str());
    });
    std::size_t n = 0;
    for (pugi::xml_node a : child(root, "authors").children())
      if (a.type() == pugi::node_element) set_text(a, "Autor " + std::to_string(++n));
    p.changed.insert(name);
  }
  for (const std::string& name : p.threaded) {
    for_each_element(root_of(p, name), "threadedComment", [&](pugi::xml_node c) {
      pugi::xml_node text = child(c, "text");
      set_text(text, text_of(text.text().get()));
      // Mentions refer to persons and to positions in the old text, so they cannot stay beside the
      // new one.
      for (pugi::xml_node m = child(c, "mentions"); m; m = child(c, "mentions")) c.remove_child(m);
    });
    p.changed.insert(name);
  }
  // The number runs on across all person parts, so no two persons share a label. It is separate
  // from the numbering of the legacy comment authors.
  std::size_t n = 0;
  for (const std::string& name : p.persons) {
    for_each_element(root_of(p, name), "person", [&](pugi::xml_node person) {
      person.remove_attribute("userId");
      for (const auto& [a, v] : {std::pair<const char*, std::string>{"displayName", "Autor " + std::to_string(++n)},
                                 {"providerId", "None"}}) {
        if (!person.attribute(a)) person.append_attribute(a);
        person.attribute(a).set_value(v.c_str());
      }
    });
    p.changed.insert(name);
  }
}

void clear_properties(Parts& p) {
  static const std::set<std::string_view> core_fields = {"creator",  "lastModifiedBy", "title",
                                                         "subject",  "description",    "keywords",
                                                         "category", "contentStatus",  "identifier"};
  static const std::set<std::string_view> app_fields = {"Company", "Manager", "HyperlinkBase"};
  static const std::set<std::string_view> text_types = {"lpwstr", "lpstr", "bstr"};
  if (!p.core_props.empty()) {
    // Elements are emptied but stay in place; those not in the list, such as the time stamps, keep
    // their content.
    for (pugi::xml_node n : root_of(p, p.core_props).children())
      if (n.type() == pugi::node_element && core_fields.count(local_name(n))) set_text(n, "");
    p.changed.insert(p.core_props);
  }
  if (!p.app_props.empty()) {
    for (pugi::xml_node n : root_of(p, p.app_props).children())
      if (n.type() == pugi::node_element && app_fields.count(local_name(n))) set_text(n, "");
    p.changed.insert(p.app_props);
  }
  if (!p.custom_props.empty()) {
    // Only values of a text type are emptied; numbers, dates and truth values stay as they are.
    for_each_element(root_of(p, p.custom_props), "property", [&](pugi::xml_node prop) {
      for (pugi::xml_node v : prop.children())
        if (v.type() == pugi::node_element && text_types.count(local_name(v))) set_text(v, "");
    });
    p.changed.insert(p.custom_props);
  }
}

// Formulas recalculate when the workbook is opened (their cached results
// were dropped); the reservation user goes.
void write_workbook(Parts& p, bool recalculate) {
  if (p.workbook.empty()) return;
  pugi::xml_node root = root_of(p, p.workbook);
  if (pugi::xml_node sharing = child(root, "fileSharing")) sharing.remove_attribute("userName");
  if (recalculate) {
    pugi::xml_node calc = child(root, "calcPr");
    if (!calc) {
      // The schema fixes the order of the workbook's children, and calcPr comes after these four.
      // The loop ends with the last of them that exists: with sheets and definedNames present, the
      // new element goes behind definedNames.
      pugi::xml_node after;
      for (const char* name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
        if (pugi::xml_node n = child(root, name)) after = n;
      // pugixml does not resolve namespaces, so the new element has to repeat the prefix of the
      // root: "x:workbook" leads to "x:calcPr".
      const std::string prefix = [&] {
        const std::string n = root.name();
        const std::size_t colon = n.find(':');
        return colon == std::string::npos ? std::string() : n.substr(0, colon + 1);
      }();
      calc = after ? root.insert_child_after((prefix + "calcPr").c_str(), after)
                   : root.append_child((prefix + "calcPr").c_str());
    }
    // An existing attribute is overwritten too, so a stored "0" cannot prevent the recalculation.
    if (!calc.attribute("fullCalcOnLoad")) calc.append_attribute("fullCalcOnLoad");
    calc.attribute("fullCalcOnLoad").set_value("1");
  }
  p.changed.insert(p.workbook);
}

// Cached strings of charts and pivot caches, and the external link targets
// of the sheets, follow the replaced cells.
void write_caches(Parts& p, const WorkbookRun& w) {
  // Cached strings are copies of whole cells, so they are compared as a whole and without the
  // minimum length of substitute_cells. A string that matches no replaced cell stays.
  auto exact = [&](const std::string& s) {
    const auto it = w.cells.find(s);
    return it == w.cells.end() ? s : it->second;
  };
  for (const std::string& name : p.charts) {
    for_each_element(root_of(p, name), "strCache", [&](pugi::xml_node cache) {
      for_each_element(cache, "v", [&](pugi::xml_node v) { set_text(v, exact(v.text().get())); });
    });
    p.changed.insert(name);
  }
  for (const std::string& name : p.pivots) {
    for_each_element(root_of(p, name), "s", [&](pugi::xml_node s) {
      if (pugi::xml_attribute v = s.attribute("v")) v.set_value(exact(v.value()).c_str());
    });
    p.changed.insert(name);
  }
  for (const std::string& name : p.sheet_rels) {
    for_each_element(root_of(p, name), "Relationship", [&](pugi::xml_node rel) {
      // Internal targets name parts of this package; changing one would break the link between the
      // sheet and that part.
      if (std::string_view(rel.attribute("TargetMode").value()) != "External") return;
      pugi::xml_attribute target = rel.attribute("Target");
      target.set_value(substitute_cells(target.value(), w.cells).c_str());
    });
    p.changed.insert(name);
  }
}

// Keeps the names and the order of the members. Only changed parts are serialised from their
// documents; the content of the others is copied as read.
std::string package_bytes(const ingest::ZipPackage& pkg, Parts& p) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const ingest::ZipMember& m : pkg.members()) {
    if (p.changed.count(m.name)) {
      members.emplace_back(m.name, xml_string(*p.docs.at(m.name)));
    } else if (!m.name.empty() && m.name.back() == '/') {
      // A name that ends in "/" is a folder entry, which has no content to read.
      members.emplace_back(m.name, std::string());
    } else {
      members.emplace_back(m.name, pkg.read(m.name, PART_LIMIT));
    }
  }
  return ingest::write_zip(members);
}

core::Json skipped_cells(const std::vector<SheetTable>& tables) {
  core::Json out = core::Json::array();
  for (const SheetTable& t : tables) {
    for (const auto& [row, col] : t.formulas) {
      core::Json e = core::Json::object();
      e["sheet"] = t.title;
      e["row"] = row;
      e["column"] = col;
      // Row and column count from 1 as in the sheet, so row 12 and column 28 give "AB12". Formulas
      // in row 1 are not listed, since sheet_tables records them from row 2 on.
      e["cell"] = column_letters(col) + std::to_string(row);
      e["reason"] = "formula";
      out.push_back(std::move(e));
    }
  }
  return out;
}

}  // namespace

core::Json anonymize_xlsx(const std::filesystem::path& input, const std::optional<std::filesystem::path>& output, session::Session* session,
                          const core::Json* plan) {
  // With a plan, session must not be null and output must hold a path, since both are dereferenced
  // without a check. Without a plan neither is used.
  const ingest::ZipPackage pkg = open_workbook(input);
  const std::vector<SheetTable> tables =
      guarded(input, [&] { return sheet_tables(ingest::read_xlsx_sheets(pkg, PART_LIMIT)); });

  if (!plan) {
    core::Json entries = core::Json::array();
    for (const SheetTable& t : tables) {
      // Sheets may share a header, so each entry also names the sheet it was profiled from.
      for (core::Json& e : profile_columns(t.headers, t.rows)) {
        e["sheet"] = t.title;
        entries.push_back(std::move(e));
      }
    }
    return entries;
  }

  std::size_t rows = 0;
  for (const SheetTable& t : tables) rows += t.rows.size();
  if (tables.empty()) return not_written(EMPTY, rows);

  Parts parts = guarded(input, [&] { return parse_parts(pkg, tables); });
  const std::vector<std::string> jobs = text_jobs(parts, tables);
  WorkbookRun w;
  try {
    w = run_workbook(tables, jobs, *session, *plan);
  } catch (const TableUnstable&) {
    // The parsed parts have not been edited and no output exists yet, so returning here needs no
    // cleanup.
    return not_written(UNSTABLE_REPLACEMENTS, rows);
  }
  std::vector<std::string> approved;
  std::size_t replaced = 0;
  for (const TableRun& run : w.runs) {
    replaced += run.replaced_in_approved;
    for (const TableColumn& c : run.columns)
      if (c.approved && std::find(approved.begin(), approved.end(), c.header) == approved.end())
        approved.push_back(c.header);
  }
  // Without an approved column the total is 0 as well, so this check comes first to give the more
  // exact reason. Only cells of approved columns count: a workbook in which nothing but a comment
  // would change is not written.
  if (approved.empty()) return not_written(NO_COLUMN, rows);
  if (replaced == 0) return not_written(NOTHING_REPLACED, rows);

  SharedStringRefs refs;
  bool formulas = false;
  // All sheets must be done before the shared strings are rebuilt, or references would be missing.
  // The "|=" calls write_sheet for each sheet, whereas "||" would skip the rest after the first
  // one with a formula.
  for (std::size_t i = 0; i < tables.size(); ++i) formulas |= write_sheet(parts, tables[i], w.runs[i], w, refs);
  rebuild_shared_strings(parts, refs);
  write_comments(parts, w);
  clear_properties(parts);
  write_workbook(parts, formulas);
  write_caches(parts, w);
  // The whole package is built in memory first, so an error while serialising leaves no output
  // behind.
  core::atomic_write(*output, package_bytes(pkg, parts), core::MODE_PLAIN);
  return written(rows, approved, skipped_cells(tables));
}

}  // namespace kestravane::structured
