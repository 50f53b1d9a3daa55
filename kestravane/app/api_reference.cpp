/*
 * Builds the generated part of the reference as one Markdown string: a table of methods with their
 * parameters, then a table of error codes. Row order follows registry.names() and
 * error_code_docs(), so reordering either changes the text.
 */
#include "kestravane/app/api_reference.h"

#include "kestravane/app/error_codes.h"
#include "kestravane/core/json.h"

namespace kestravane::app {
namespace {

// A default is printed as JSON, so a string keeps its quotes: the default de appears as "de".
std::string param_cell(const Param& p) {
  std::string out = "`" + p.name + "` " + std::string(type_name(p.type));
  // A parameter that is not required must carry a default, because the other branch dereferences
  // it.
  if (p.required()) out += ", required";
  else out += " = `" + p.default_value->dump() + "`";
  if (!p.allowed.empty()) {
    out += ", one of";
    for (std::size_t i = 0; i < p.allowed.size(); ++i) out += (i ? ", `" : " `") + p.allowed[i] + "`";
  }
  if (p.bounds) out += ", from " + core::Json(p.bounds->first).dump() + " to " + core::Json(p.bounds->second).dump();
  // A longest of zero prints no limit.
  if (p.longest) out += ", at most " + std::to_string(p.longest) + " characters";
  return out;
}

}  // namespace

std::string api_reference_markdown(const MethodRegistry& registry) {
  std::string out;
  out += "### Methods\n\n";
  out += "| method | parameters |\n|---|---|\n";
  for (const std::string& name : registry.names()) {
    const Method* m = registry.find(name);
    std::string cell;
    for (std::size_t i = 0; i < m->params.size(); ++i) cell += (i ? "; " : "") + param_cell(m->params[i]);
    out += "| `" + name + "` | " + (cell.empty() ? "none" : cell) + " |\n";
  }
  out += "\n### Error codes\n\n";
  out += "| code | meaning | when |\n|---|---|---|\n";
  for (const auto& d : error_code_docs())
    out += "| `" + std::string(d.code) + "` | " + std::string(d.meaning) + " | " + std::string(d.when) + " |\n";
  return out;
}

}  // namespace kestravane::app
