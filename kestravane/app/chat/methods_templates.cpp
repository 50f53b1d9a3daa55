// Template methods: list_templates_for, get_template, render_template.
//
// Templates are read afresh for every call from the built-in, bundle and
// user layers of the settings' country (see templates/template_loader.h).
#include "kestravane/app/facade.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/server/envelope.h"
#include "kestravane/templates/template_loader.h"

namespace kestravane::app {
namespace {

// Shared by the list and the single template, so a field looks the same in both answers.
Json fields_json(const templates::Template& t) {
  Json out = Json::array();
  for (const auto& f : t.fields) out.push_back(templates::to_json(f));
  return out;
}

Json list_templates_for(KestraVaneAPI& api, const Args& args) {
  // The profile is mapped to a template group, and each row carries that group. The caller passes
  // it back with the id to get_template or render_template, which take the group and not the
  // profile.
  const std::string group(template_group_for(args.text("profile")));
  Json out = Json::array();
  for (const auto& t : templates::list_templates(group, api.settings()->country)) {
    Json row = Json::object();
    row["id"] = t.id;
    row["label"] = t.label;
    row["description"] = t.description;
    row["fields"] = fields_json(t);
    row["template_group"] = group;
    out.push_back(std::move(row));
  }
  return ok(out);
}

Json get_template(KestraVaneAPI& api, const Args& args) {
  const std::string group = args.text("template_group");
  const std::string id = args.text("template_id");
  // The lookup uses the country in the settings at the time of the call, so after a change of
  // country an id listed before may no longer be found.
  const auto t = templates::load_template(group, id, api.settings()->country);
  if (!t) return err("Template '" + id + "' nicht gefunden.");
  Json data = Json::object();
  data["id"] = t->id;
  data["label"] = t->label;
  data["description"] = t->description;
  data["fields"] = fields_json(*t);
  // The template's text is returned here but left out of the rows of list_templates_for.
  data["content"] = t->content;
  data["template_group"] = group;
  return ok(data);
}

Json render_template(KestraVaneAPI& api, const Args& args) {
  const auto t = templates::load_template(args.text("template_group"), args.text("template_id"), api.settings()->country);
  if (!t) return err("Template nicht gefunden.");
  const Json& given = args.json("values");
  Json data = Json::object();
  // Values that are not an object are replaced by an empty one, so the renderer gets an object
  // either way. The result is a prompt for the caller; no turn is started.
  data["prompt"] = templates::render_template(*t, given.is_object() ? given : Json::object());
  return ok(data);
}

}  // namespace

void register_template_methods(MethodRegistry& registry) {
  registry.add({"list_templates_for", {"profile"}, &list_templates_for});
  registry.add({"get_template", {"template_group", "template_id"}, &get_template});
  // Unlike the inputs of the skill methods, the values are declared without a default.
  registry.add({"render_template", {"template_group", "template_id", {"values", ParamType::Obj}}, &render_template});
}

}  // namespace kestravane::app
