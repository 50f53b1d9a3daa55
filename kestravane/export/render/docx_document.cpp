/*
 * Turns an in-memory model of paragraphs, tables and pictures into the bytes of a DOCX package.
 * Callers append content first; order_ records for each body item whether it is a table and its
 * index, so save() can walk two separate containers in insertion order. save() builds the body and
 * footer as pugixml trees through write_paragraph and write_table, which lead down to write_run
 * and write_picture, then hands the serialised trees and the fixed parts to zip_parts. The parts
 * find each other by relationship ids, part names and style ids that are spelled out in several
 * places and must stay in step.
 */
#include "kestravane/export/render/docx_document.h"

#include <zip.h>

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"

namespace kestravane::exports {
namespace {

// pugixml treats a name such as w:p as plain text and does not resolve prefixes, so a mistake in a
// namespace URI raises no error here and shows only when another program opens the file.
constexpr const char* W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// DrawingML measures in English Metric Units, 914400 to the inch, so a 20 mm picture edge becomes
// 720000.
constexpr double EMU_PER_MM = 36000.0;
constexpr int TWIPS_PER_MM_X100 = 5669;  // 56.69 twips per millimetre

// Adding 0.5 before the cast rounds to the nearest twip, which works for non-negative lengths
// only: 25 mm is 1417.25 and gives 1417, 210 mm is 11904.9 and gives 11905. The callers here pass
// lengths above zero.
int twips(double mm) { return static_cast<int>(mm * TWIPS_PER_MM_X100 / 100.0 + 0.5); }

// XML 1.0 cannot carry most control characters: tabs and line breaks become
// blanks, the rest is dropped.
std::string xml_safe(std::string_view text) {
  // Filtering works on whole code points, so a multi-byte UTF-8 sequence is kept or dropped as a
  // unit. Markup characters such as < and & pass through on purpose, because pugixml escapes them
  // when it writes the text.
  std::u32string out;
  for (char32_t c : core::to_u32_lenient(text)) {
    // Each of the three characters becomes its own blank, so a CR LF pair yields two.
    if (c == U'\t' || c == U'\n' || c == U'\r') out.push_back(U' ');
    else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) continue;
    else out.push_back(c);
  }
  return core::to_utf8(out);
}

std::string to_string(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks between elements. pugixml would write a
  // declaration of its own only if the document had none, so the one appended by the builders is
  // not doubled.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Starts a part that save() fills. The returned node is a light handle into doc and is valid only
// as long as doc lives.
pugi::xml_node root_element(pugi::xml_document& doc, const char* name) {
  // Children are written in the order they were appended, and an XML declaration is legal only at
  // the very start, so it has to precede the root element.
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  auto root = doc.append_child(name);
  root.append_attribute("xmlns:w") = W_NS;
  root.append_attribute("xmlns:r") = R_NS;
  root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
  root.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
  root.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
  return root;
}

pugi::xml_node child_val(pugi::xml_node parent, const char* name, const std::string& value) {
  auto n = parent.append_child(name);
  // pugixml copies the characters into the document, so callers may pass temporary strings here
  // and in the other attribute assignments.
  n.append_attribute("w:val") = value.c_str();
  return n;
}

// Writes one run of text as a single w:r, or a page number as three of them. Both forms share
// write_props, so a page number takes the same formatting as ordinary text.
void write_run(pugi::xml_node p, const DocxRun& run) {
  auto write_props = [&](pugi::xml_node r) {
    auto rpr = r.append_child("w:rPr");
    // Properties are added in the sequence the WordprocessingML schema lays down: bold, italic,
    // colour, size. Keep that order when adding more, since strict readers may reject a different
    // one.
    if (run.bold) rpr.append_child("w:b");
    if (run.italic) rpr.append_child("w:i");
    if (run.color) child_val(rpr, "w:color", hex6(*run.color));
    if (run.size_pt > 0) {
      // Font sizes are stored in half-points, rounded to the nearest: 8.5 pt gives 17 and 11 pt
      // gives 22. A size of 0 writes no element, so the paragraph style decides.
      const std::string half = std::to_string(static_cast<int>(run.size_pt * 2 + 0.5));
      child_val(rpr, "w:sz", half);
      child_val(rpr, "w:szCs", half);
    }
  };
  // A field is a begin mark, an instruction and an end mark, here each in its own run. The program
  // showing the document works out the number, so run.text is ignored in this branch.
  if (run.page_field) {
    auto r1 = p.append_child("w:r");
    write_props(r1);
    r1.append_child("w:fldChar").append_attribute("w:fldCharType") = "begin";
    auto r2 = p.append_child("w:r");
    write_props(r2);
    auto instr = r2.append_child("w:instrText");
    instr.append_attribute("xml:space") = "preserve";
    instr.text().set("PAGE");
    auto r3 = p.append_child("w:r");
    write_props(r3);
    r3.append_child("w:fldChar").append_attribute("w:fldCharType") = "end";
    return;
  }
  auto r = p.append_child("w:r");
  write_props(r);
  auto t = r.append_child("w:t");
  // Without this attribute, leading and trailing blanks would be lost, and separators between
  // neighbouring runs would collapse.
  t.append_attribute("xml:space") = "preserve";
  t.text().set(xml_safe(run.text).c_str());
}

// Places a picture inline in the paragraph. Only a reference is written here; save() stores the
// bytes and declares the relationship under the id this function uses.
void write_picture(pugi::xml_node p, const DocxPicture& pic, int index) {
  // The cast cuts off any fraction of an EMU, which is far too small to see. The same two values
  // go into wp:extent and a:ext below, so the reserved space and the drawn shape agree.
  const auto cx = std::to_string(static_cast<long long>(pic.width_mm * EMU_PER_MM));
  const auto cy = std::to_string(static_cast<long long>(pic.height_mm * EMU_PER_MM));
  // index counts from 0 but the ids count from 1: picture 0 becomes id 1, relationship rIdImg1 and
  // media/image1 with its extension. save() builds the same names with i + 1, so both places must
  // change together.
  const std::string id = std::to_string(index + 1);
  auto inline_ = p.append_child("w:r").append_child("w:drawing").append_child("wp:inline");
  auto extent = inline_.append_child("wp:extent");
  extent.append_attribute("cx") = cx.c_str();
  extent.append_attribute("cy") = cy.c_str();
  auto docpr = inline_.append_child("wp:docPr");
  docpr.append_attribute("id") = id.c_str();
  docpr.append_attribute("name") = ("Picture " + id).c_str();
  auto graphic = inline_.append_child("a:graphic");
  auto data = graphic.append_child("a:graphicData");
  data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
  auto pic_node = data.append_child("pic:pic");
  auto nv = pic_node.append_child("pic:nvPicPr");
  auto cnv = nv.append_child("pic:cNvPr");
  cnv.append_attribute("id") = id.c_str();
  cnv.append_attribute("name") = ("image" + id + "." + pic.extension).c_str();
  nv.append_child("pic:cNvPicPr");
  auto fill = pic_node.append_child("pic:blipFill");
  fill.append_child("a:blip").append_attribute("r:embed") = ("rIdImg" + id).c_str();
  // Stretching with an empty fillRect makes the image fill the whole shape, so width_mm and
  // height_mm alone decide the proportions shown.
  fill.append_child("a:stretch").append_child("a:fillRect");
  auto sp = pic_node.append_child("pic:spPr");
  auto xfrm = sp.append_child("a:xfrm");
  auto off = xfrm.append_child("a:off");
  off.append_attribute("x") = "0";
  off.append_attribute("y") = "0";
  auto ext = xfrm.append_child("a:ext");
  ext.append_attribute("cx") = cx.c_str();
  ext.append_attribute("cy") = cy.c_str();
  sp.append_child("a:prstGeom").append_attribute("prst") = "rect";
}

// Serves the body, table cells and the footer alike; parent decides where the paragraph lands.
void write_paragraph(pugi::xml_node parent, const DocxParagraph& para, const std::vector<DocxPicture>& pictures) {
  auto p = parent.append_child("w:p");
  // w:pPr has to be the first child of w:p, ahead of the picture and the runs. Inside it, style,
  // border and spacing also follow schema order.
  auto ppr = p.append_child("w:pPr");
  if (!para.style.empty()) child_val(ppr, "w:pStyle", para.style);
  if (para.bottom_border.size > 0) {
    auto bottom = ppr.append_child("w:pBdr").append_child("w:bottom");
    bottom.append_attribute("w:val") = "single";
    bottom.append_attribute("w:sz") = std::to_string(para.bottom_border.size).c_str();
    bottom.append_attribute("w:space") = std::to_string(para.bottom_border.space).c_str();
    bottom.append_attribute("w:color") = para.bottom_border.color.c_str();
  }
  // Zero is a real value here and removes the space set by the style; only a negative number
  // leaves the style in charge. The unit is a twentieth of a point, so 48 pt becomes 960.
  if (para.space_after_pt >= 0)
    ppr.append_child("w:spacing").append_attribute("w:after") =
        std::to_string(static_cast<int>(para.space_after_pt * 20)).c_str();
  // An index outside the picture list, including the default -1, simply produces no picture. A
  // valid one is placed before the paragraph's text.
  if (para.picture >= 0 && static_cast<std::size_t>(para.picture) < pictures.size())
    write_picture(p, pictures[static_cast<std::size_t>(para.picture)], para.picture);
  for (const auto& run : para.runs) write_run(p, run);
}

// Writes properties, then the column grid, then the rows, which is the order the schema asks for.
// Cells hand their content back to write_paragraph.
void write_table(pugi::xml_node body, const DocxTable& table, const std::vector<DocxPicture>& pictures) {
  auto tbl = body.append_child("w:tbl");
  auto tblpr = tbl.append_child("w:tblPr");
  // The value must be a styleId defined in STYLES_XML, not the display name: LightGridAccent1
  // rather than Light Grid Accent 1.
  child_val(tblpr, "w:tblStyle", table.style);
  auto tw = tblpr.append_child("w:tblW");
  tw.append_attribute("w:w") = "0";
  tw.append_attribute("w:type") = "auto";
  if (table.fixed_layout) tblpr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
  auto look = tblpr.append_child("w:tblLook");
  look.append_attribute("w:val") = "04A0";
  look.append_attribute("w:firstRow") = "1";
  // Rows may differ in length, so the grid is sized by the longest one.
  std::size_t columns = 0;
  for (const auto& row : table.rows) columns = std::max(columns, row.size());
  auto grid = tbl.append_child("w:tblGrid");
  for (std::size_t i = 0; i < columns; ++i) {
    double w = 0;
    if (!table.rows.empty() && i < table.rows.front().size()) w = table.rows.front()[i].width_mm;
    // Only the first row supplies grid widths. A column without one gets an equal share of the
    // space between the margins: with four columns, (210 - 2 * 25) / 4 = 40 mm, which is 2268
    // twips. The loop does not run for zero columns, so the division is never by zero.
    if (w <= 0) w = (DocxDocument::PAGE_W_MM - 2 * DocxDocument::MARGIN_MM) / static_cast<double>(columns);
    grid.append_child("w:gridCol").append_attribute("w:w") = std::to_string(twips(w)).c_str();
  }
  for (const auto& row : table.rows) {
    auto tr = tbl.append_child("w:tr");
    for (const auto& cell : row) {
      auto tc = tr.append_child("w:tc");
      auto tcpr = tc.append_child("w:tcPr");
      auto tcw = tcpr.append_child("w:tcW");
      // Width and type belong together: dxa means the number is in twips, while auto makes the
      // reader ignore the 0. Unlike the grid, a cell without a width gets no computed share.
      tcw.append_attribute("w:w") = cell.width_mm > 0 ? std::to_string(twips(cell.width_mm)).c_str() : "0";
      tcw.append_attribute("w:type") = cell.width_mm > 0 ? "dxa" : "auto";
      if (cell.no_borders) {
        auto borders = tcpr.append_child("w:tcBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right"}) {
          auto b = borders.append_child(side);
          // A border set on the cell takes precedence over the table style, so nil hides lines
          // that the style would otherwise draw.
          b.append_attribute("w:val") = "nil";
        }
      }
      if (!cell.shading.empty()) {
        auto shd = tcpr.append_child("w:shd");
        shd.append_attribute("w:val") = "clear";
        shd.append_attribute("w:color") = "auto";
        shd.append_attribute("w:fill") = cell.shading.c_str();
      }
      if (cell.paragraphs.empty()) tc.append_child("w:p");  // a cell needs one paragraph
      for (const auto& para : cell.paragraphs) write_paragraph(tc, para, pictures);
    }
  }
}

// The default template: styles of the document.
constexpr const char* STYLES_XML = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/><w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="de-DE"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="264" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="360" w:after="120"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:bCs/><w:color w:val="1F3763"/><w:sz w:val="32"/><w:szCs w:val="32"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="80"/><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:b/><w:bCs/><w:color w:val="2F5496"/><w:sz w:val="26"/><w:szCs w:val="26"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading3"><w:name w:val="heading 3"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="200" w:after="60"/><w:outlineLvl w:val="2"/></w:pPr><w:rPr><w:b/><w:bCs/><w:color w:val="2F5496"/><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/><w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr><w:spacing w:after="60"/><w:ind w:left="360" w:hanging="360"/></w:pPr></w:style>
<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>
<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/><w:pPr><w:spacing w:after="0"/></w:pPr><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr></w:style>
<w:style w:type="table" w:styleId="LightGridAccent1"><w:name w:val="Light Grid Accent 1"/><w:basedOn w:val="TableNormal"/><w:pPr><w:spacing w:after="0"/></w:pPr><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="8" w:space="0" w:color="4F81BD"/><w:left w:val="single" w:sz="8" w:space="0" w:color="4F81BD"/><w:bottom w:val="single" w:sz="8" w:space="0" w:color="4F81BD"/><w:right w:val="single" w:sz="8" w:space="0" w:color="4F81BD"/><w:insideH w:val="single" w:sz="8" w:space="0" w:color="4F81BD"/><w:insideV w:val="single" w:sz="8" w:space="0" w:color="4F81BD"/></w:tblBorders></w:tblPr><w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:bCs/></w:rPr><w:tcPr><w:tcBorders><w:bottom w:val="single" w:sz="18" w:space="0" w:color="4F81BD"/></w:tcBorders></w:tcPr></w:tblStylePr></w:style>
</w:styles>)";

// The ListBullet style points to numId 1, which is defined here. Bullet paragraphs therefore need
// only the style and carry no numbering properties of their own.
constexpr const char* NUMBERING_XML = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="singleLevel"/><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="&#8226;"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="360" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";

// Each part of the package needs a content type, by extension or by name. For images only png and
// jpeg are declared, so DocxPicture::extension has to be one of these two; a picture stored as
// "jpg" would have no type.
std::string content_types() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/><Default Extension="jpeg" ContentType="image/jpeg"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/><Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/><Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)";
}

// Entry point for a reader: it leads from the package to word/document.xml and the two property
// parts, so these targets must match the names used in save().
constexpr const char* PACKAGE_RELS = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)";

constexpr const char* APP_XML = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Kestravane</Application></Properties>)";

// The title comes from the caller and goes through xml_safe like body text, because one forbidden
// control character would make this part malformed.
std::string core_xml(const std::string& title) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto root = doc.append_child("cp:coreProperties");
  root.append_attribute("xmlns:cp") = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
  root.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
  root.append_child("dc:title").text().set(xml_safe(title).c_str());
  root.append_child("dc:creator").text().set("Kestravane");
  return to_string(doc);
}

// Packs the parts into a ZIP archive in memory.
std::string zip_parts(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  // Starts as an empty growable buffer owned by libzip, which receives the archive in place of a
  // file.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw core::InternalError("DOCX: ZIP-Puffer nicht verfuegbar");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    // A failed open does not take over the source, so it is still released here.
    zip_source_free(buffer);
    throw core::InternalError(std::string("DOCX: ") + zip_error_strerror(&error));
  }
  // The archive owns one reference to buffer and drops it on close or discard. This second
  // reference keeps the packed bytes readable after zip_close, and it is the one released by the
  // zip_source_free calls below.
  zip_source_keep(buffer);
  for (const auto& [name, data] : parts) {
    // The last argument 0 means libzip neither copies nor frees the data. It reads the strings
    // during zip_close, so parts must stay alive and unchanged until then.
    zip_source_t* s = zip_source_buffer(archive, data.data(), data.size(), 0);
    if (!s || zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes over s only when it succeeds; after a failure the source still has to
      // be freed here. Discarding the archive also releases the sources added in earlier rounds.
      if (s) zip_source_free(s);
      zip_discard(archive);
      zip_source_free(buffer);
      throw core::InternalError("DOCX: Teil kann nicht gepackt werden: " + name);
    }
  }
  if (zip_close(archive) < 0) {
    // A failed zip_close leaves the archive open, so it must be discarded explicitly, while a
    // successful one has already freed it.
    zip_discard(archive);
    zip_source_free(buffer);
    throw core::InternalError("DOCX: Archiv kann nicht geschlossen werden");
  }
  std::string out;
  if (zip_source_open(buffer) == 0) {
    char chunk[65536];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (out.empty()) throw core::InternalError("DOCX: leeres Archiv");
  return out;
}

}  // namespace

std::string hex6(Rgb c) {
  char buf[8];
  // Masking with 255 keeps each channel to two digits, so the result is always six characters and
  // fits the buffer with its terminator. {102, 102, 102} gives 666666.
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r & 255, c.g & 255, c.b & 255);
  return buf;
}

DocxParagraph& DocxDocument::add_paragraph(DocxParagraph p) {
  paragraphs_.push_back(std::move(p));
  // The index is taken after the push, so it names the new element. Paragraphs and tables are
  // counted separately, and the flag tells save() which container to use.
  order_.push_back({false, paragraphs_.size() - 1});
  return paragraphs_.back();
}

DocxTable& DocxDocument::add_table(DocxTable t) {
  tables_.push_back(std::move(t));
  order_.push_back({true, tables_.size() - 1});
  return tables_.back();
}

// Pictures are only registered here; one appears in the document when a paragraph carries the
// returned index. Indexes start at 0 and stay valid, as pictures are not removed.
int DocxDocument::add_picture(DocxPicture picture) {
  pictures_.push_back(std::move(picture));
  return static_cast<int>(pictures_.size() - 1);
}

// Does nothing if the document is empty or ends with a table. Otherwise the last entry of order_
// belongs to the last element of paragraphs_, so popping both keeps the remaining indexes correct.
// References to the removed paragraph become invalid.
void DocxDocument::remove_last_paragraph() {
  if (order_.empty() || order_.back().is_table) return;
  order_.pop_back();
  paragraphs_.pop_back();
}

DocxParagraph* DocxDocument::last_paragraph() {
  if (order_.empty() || order_.back().is_table) return nullptr;
  return &paragraphs_.back();
}

// Builds everything afresh from the stored content and changes nothing, so content can be added
// afterwards and the document saved again.
std::string DocxDocument::save() const {
  pugi::xml_document doc;
  auto root = root_element(doc, "w:document");
  auto body = root.append_child("w:body");
  for (const auto& item : order_) {
    if (item.is_table) {
      write_table(body, tables_[item.index], pictures_);
    } else {
      write_paragraph(body, paragraphs_[item.index], pictures_);
    }
  }
  if (order_.empty() || order_.back().is_table) body.append_child("w:p");  // the body ends with a paragraph
  // Section properties apply to the whole body and have to be its last child, so they are added
  // after all content.
  auto sect = body.append_child("w:sectPr");
  auto ref = sect.append_child("w:footerReference");
  ref.append_attribute("w:type") = "default";
  // Must equal the Id of the footer relationship in rels below, otherwise the footer is not found.
  ref.append_attribute("r:id") = "rIdFooter1";
  auto pg = sect.append_child("w:pgSz");
  pg.append_attribute("w:w") = std::to_string(twips(PAGE_W_MM)).c_str();
  pg.append_attribute("w:h") = std::to_string(twips(PAGE_H_MM)).c_str();
  auto mar = sect.append_child("w:pgMar");
  const std::string m = std::to_string(twips(MARGIN_MM));
  for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"}) mar.append_attribute(side) = m.c_str();
  mar.append_attribute("w:header") = "709";
  mar.append_attribute("w:footer") = "709";
  mar.append_attribute("w:gutter") = "0";

  pugi::xml_document footer_doc;
  auto ftr = root_element(footer_doc, "w:ftr");
  // A footer part needs at least one block element, so an unused footer gets an empty paragraph.
  if (footer_.empty()) ftr.append_child("w:p");
  for (const auto& para : footer_) write_paragraph(ftr, para, pictures_);

  // Targets in this list are relative to the word folder, so styles.xml means word/styles.xml in
  // the archive.
  std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      "\n"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(<Relationship Id="rIdNumbering" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>)"
      R"(<Relationship Id="rIdFooter1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)";
  std::vector<std::pair<std::string, std::string>> parts;
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    const std::string name = "media/image" + std::to_string(i + 1) + "." + pictures_[i].extension;
    rels += R"(<Relationship Id="rIdImg)" + std::to_string(i + 1) +
            R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target=")" + name +
            R"("/>)";
  }
  rels += "</Relationships>";

  // Part names are absolute within the package and have no leading slash. The content type list
  // goes first, as is customary for such packages.
  parts.emplace_back("[Content_Types].xml", content_types());
  parts.emplace_back("_rels/.rels", PACKAGE_RELS);
  parts.emplace_back("docProps/core.xml", core_xml(title_));
  parts.emplace_back("docProps/app.xml", APP_XML);
  parts.emplace_back("word/document.xml", to_string(doc));
  parts.emplace_back("word/styles.xml", STYLES_XML);
  parts.emplace_back("word/numbering.xml", NUMBERING_XML);
  parts.emplace_back("word/footer1.xml", to_string(footer_doc));
  parts.emplace_back("word/_rels/document.xml.rels", rels);
  // The names repeat those in the relationship loop above with the word/ prefix added; a
  // difference would leave a picture reference without a target.
  for (std::size_t i = 0; i < pictures_.size(); ++i)
    parts.emplace_back("word/media/image" + std::to_string(i + 1) + "." + pictures_[i].extension, pictures_[i].bytes);
  return zip_parts(parts);
}

}  // namespace kestravane::exports
