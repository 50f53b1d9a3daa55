/*
 * Turns a skill into a JSON description and, together with the user's answers, into a finished
 * prompt. The two functions meet in the input ids: the JSON hands them out with the form fields,
 * and rendering looks the answers up under the same ids. Neither changes the skill.
 */
#include "kestravane/skills/skill.h"

#include "kestravane/core/unicode.h"
#include "kestravane/skills/front_matter.h"

namespace kestravane::skills {

core::Json to_dict(const Skill& skill) {
  core::Json inputs = core::Json::array();
  for (const auto& i : skill.inputs)
    inputs.push_back({{"id", i.id},
                      {"label", i.label},
                      {"type", i.type},
                      {"required", i.required},
                      {"placeholder", i.placeholder},
                      {"hint", i.hint}});
  core::Json d = core::Json::object();
  d["id"] = skill.id;
  d["label"] = skill.label;
  d["description"] = skill.description;
  d["category"] = skill.category;
  d["agent"] = skill.agent;
  d["profiles"] = skill.profiles;
  d["local_only"] = skill.local_only;
  d["source"] = skill.source;
  d["inputs"] = std::move(inputs);
  return d;
}

// With the prompt "An {{schuldner}}" and the values {"schuldner": "Meier"} the result is "An
// Meier". Values that are no object count as no answers at all, and `required` is not checked
// here.
std::string render_prompt(const Skill& skill, const core::Json& values) {
  std::string out = skill.prompt;
  for (const auto& input : skill.inputs) {
    std::string value;
    if (values.is_object())
      if (auto it = values.find(input.id); it != values.end() && !it->is_null()) value = as_text(*it);
    out = core::replace_all(out, "{{" + input.id + "}}", value);
  }
  return out;
}

}  // namespace kestravane::skills
