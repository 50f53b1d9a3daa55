/*
 * Finds template files in layered folders and fills their placeholders. Folders are ordered from
 * lowest to highest precedence: listing walks them forwards and lets later entries overwrite,
 * loading walks them backwards and stops at the first hit, so both prefer the same layer. Both
 * read through read_one, which turns a read or parse failure into an empty result. Rendering needs
 * no folders; it works on a Template already in memory.
 */
#include "kestravane/templates/template_loader.h"

#include <algorithm>
#include <map>

#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"

namespace kestravane::templates {
namespace {

std::optional<Template> read_one(const fs::path& path, std::string_view group, const std::string& id,
                                 const std::string& country) {
  try {
    auto text = core::read_file_if_exists(path);
    if (!text) return std::nullopt;
    return parse_template(*text, std::string(group), id, country);
  } catch (const std::exception&) {
    return std::nullopt;  // unreadable or unparsable: passed over
  }
}

// The id is joined to a folder path in load_template. Refusing both kinds of slash, the dot names
// and an embedded zero character keeps that path directly inside the folder.
bool is_bare_name(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  return id.find('/') == std::string_view::npos && id.find('\\') == std::string_view::npos &&
         id.find('\0') == std::string_view::npos;
}

// A placeholder "{{id}}" at `pos`: the id, or nothing.
std::optional<std::string_view> placeholder_at(std::string_view body, std::size_t pos, std::size_t& end) {
  // The caller keeps pos inside the body, as compare throws beyond its end. A single character
  // left over simply compares unequal.
  if (body.compare(pos, 2, "{{") != 0) return std::nullopt;
  const std::size_t close = body.find("}}", pos + 2);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view id = body.substr(pos + 2, close - pos - 2);
  // An inner "{" is refused so that the match can start later: in "{{{name}}" the id at offset 0
  // would be "{name", so the renderer copies one brace and finds "name" at offset 1.
  if (id.empty() || id.find('{') != std::string_view::npos || id.find('\n') != std::string_view::npos)
    return std::nullopt;
  end = close + 2;
  return id;
}

std::string value_text(const core::Json& v) {
  // Strings are taken out directly because dump would put them in JSON quotes.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

}  // namespace

std::vector<Template> list_templates(const std::vector<SourceFolder>& folders, std::string_view group) {
  std::map<std::string, Template> by_id;
  for (const auto& folder : folders) {
    // With the error code, a layer whose folder does not exist is skipped instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(folder.path, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder.path, ec))
      if (entry.path().extension() == ".md" && entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
      if (auto t = read_one(file, group, file.stem().string(), folder.country)) by_id[t->id] = std::move(*t);
  }
  std::vector<Template> out;
  // The map yields templates in id order, and the stable sort below keeps that order for equal
  // labels, so the list comes out the same on each call.
  for (auto& [_, t] : by_id) out.push_back(std::move(t));
  std::stable_sort(out.begin(), out.end(),
                   [](const Template& a, const Template& b) { return core::lower(a.label) < core::lower(b.label); });
  return out;
}

std::vector<Template> list_templates(std::string_view group, std::string_view country) {
  if (!is_valid_group(group)) return {};
  return list_templates(source_folders(group, country), group);
}

std::optional<Template> load_template(const std::vector<SourceFolder>& folders, std::string_view group,
                                      std::string_view id) {
  if (!is_valid_group(group) || !is_bare_name(id)) return std::nullopt;
  // A broken file gives an empty result, so the search goes on to the next lower folder.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    if (auto t = read_one(it->path / (std::string(id) + ".md"), group, std::string(id), it->country)) return t;
  return std::nullopt;
}

std::optional<Template> load_template(std::string_view group, std::string_view id, std::string_view country) {
  // Checked here as well as in the overload, so that source_folders is called only with a valid
  // group.
  if (!is_valid_group(group)) return std::nullopt;
  return load_template(source_folders(group, country), group, id);
}

std::string render_template(const Template& t, const core::Json& values) {
  // The transparent comparator lets the string_view taken from the body be looked up without
  // building a string.
  std::map<std::string, std::string, std::less<>> fill;
  for (const auto& field : t.fields) {
    if (fill.count(field.id)) continue;  // the first declaration of an id decides
    auto it = values.is_object() ? values.find(field.id) : values.end();
    fill[field.id] = values.is_object() && it != values.end() ? value_text(*it) : field.default_value;
  }
  const std::string_view body = t.content;
  std::string out;
  out.reserve(body.size());
  std::size_t pos = 0;
  // Values go to out while scanning continues in body, which is why inserted text is not examined
  // again. When no declared field matches, one character is copied and the scan moves on by one,
  // so an unknown "{{x}}" is copied piece by piece.
  while (pos < body.size()) {
    std::size_t end = 0;
    if (auto id = placeholder_at(body, pos, end)) {
      if (auto f = fill.find(*id); f != fill.end()) {
        out += f->second;
        pos = end;
        continue;
      }
    }
    out += body[pos++];
  }
  return out;
}

}  // namespace kestravane::templates
