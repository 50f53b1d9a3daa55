/*
 * Looks up the values for a work product's placeholders in the case data. resolve_bindings walks
 * the bindings in order and sends those of the requested work product to one of three finders,
 * chosen by source. A finder answers with an empty Bound when its input is absent or nothing
 * matches, and a placeholder without a value is left out of the result.
 */
#include "kestravane/case/blueprint/field_bindings.h"

#include "kestravane/case/table_values.h"

namespace kestravane::cases {
namespace {

struct Bound {
  std::string value;
  std::optional<SourceRef> ref;
};

Bound from_party(const core::Json& binding, const BindingInputs& in) {
  if (!in.parties) return {};
  const std::string role = table_text(binding, "role");
  const Party* best = nullptr;
  // The comparison is strict, so the earlier party wins a tie: with 3, 5 and 5 mentions the second
  // one is taken.
  for (const auto& p : in.parties->parties())
    if (p.role == role && (!best || p.mentions > best->mentions)) best = &p;
  if (!best) return {};
  // An unset std::function throws when called, hence the test. An empty real name falls back to
  // the display name.
  std::string name = in.real_name_of ? in.real_name_of(*best) : std::string();
  if (name.empty()) name = best->display_name;
  return {name, best->first_seen};
}

Bound from_extraction(const core::Json& binding, const BindingInputs& in) {
  if (!in.extraction) return {};
  const std::string id = table_text(binding, "field");
  // The first result that has the field wins. The text goes in as found in the document (raw), not
  // in its normalized form.
  for (const auto& result : *in.extraction)
    if (const ExtractedField* f = result.field(id)) return {f->raw, f->ref};
  return {};
}

Bound from_document(const core::Json& binding, const BindingInputs& in) {
  if (!in.documents) return {};
  const std::string type = table_text(binding, "doc_type");
  std::string attr = table_text(binding, "attr");
  if (attr.empty()) attr = "period";
  // The first live document of the type decides, even if the wanted property is empty there; later
  // ones are not tried.
  for (const auto& d : in.documents->documents()) {
    if (d.ignored || d.doc_type != type) continue;
    // attr is a key of the document's to_dict record, so renaming a key there breaks bindings that
    // use it.
    const core::Json record = d.to_dict();
    return {table_text(record, attr.c_str()), document_ref(d.doc_sha, d.file_name)};
  }
  return {};
}

}  // namespace

core::Json ResolvedBindings::to_dict() const {
  core::Json d = core::Json::object();
  d["values"] = values;
  d["citation_count"] = citation_count;
  core::Json r = core::Json::object();
  for (const auto& [placeholder, ref] : refs) r[placeholder] = cases::to_dict(ref);
  d["refs"] = std::move(r);
  return d;
}

ResolvedBindings resolve_bindings(const Blueprint& bp, const std::string& work_product, const BindingInputs& in) {
  ResolvedBindings out;
  for (const auto& binding : bp.field_bindings) {
    if (table_text(binding, "work_product") != work_product) continue;
    const std::string placeholder = table_text(binding, "placeholder");
    if (placeholder.empty()) continue;
    const std::string source = table_text(binding, "source");
    Bound bound;
    if (source == "party") bound = from_party(binding, in);
    else if (source == "extract") bound = from_extraction(binding, in);
    else if (source == "document") bound = from_document(binding, in);
    if (bound.value.empty()) continue;
    out.values[placeholder] = bound.value;
    if (bound.ref) {
      out.refs[placeholder] = *bound.ref;
      ++out.citation_count;
    }
  }
  return out;
}

}  // namespace kestravane::cases
