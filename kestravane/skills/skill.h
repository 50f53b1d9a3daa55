// Skill and SkillInput: a prepared prompt with a small form. The user fills
// the inputs, the prompt is rendered and sent like a typed message.
//
// The file format (Markdown with a TOML front matter between "+++" lines):
//   +++
//   label = "Mahnung entwerfen"
//   agent = "drafting"            # chat, drafting, extraction, retrieval_qa
//   profiles = ["lawyer"]
//   [[inputs]]
//   id = "schuldner"
//   label = "Schuldner"
//   required = true
//   +++
//   Entwirf eine Mahnung an {{schuldner}} ...
//
// Thread-safety: value types and pure functions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::skills {

inline constexpr std::array<std::string_view, 4> AGENTS = {"chat", "drafting", "extraction", "retrieval_qa"};

struct SkillInput {
  std::string id;             // the placeholder is "{{" + id + "}}"
  std::string label;
  std::string type = "text";  // "text" or "textarea"
  bool required = false;
  std::string placeholder;
  std::string hint;
};

struct Skill {
  std::string id;
  std::string label;
  std::string description;
  std::string category;
  std::string agent = "chat";
  std::vector<std::string> profiles;  // never empty
  bool local_only = false;
  std::vector<SkillInput> inputs;
  std::string prompt;                 // the body, trimmed
  std::string source = "builtin";     // "builtin" or "user"
  std::vector<std::string> hide_for_countries;  // upper-case codes
};

// {id, label, description, category, agent, profiles, local_only, source,
// inputs: [{id, label, type, required, placeholder, hint}]}; the prompt and
// the hidden countries stay inside.
core::Json to_dict(const Skill& skill);

// The prompt with, for each declared input in order, every "{{id}}"
// replaced by the given value as text (absent or null: empty). A later
// input's replacement also acts on text an earlier one inserted;
// placeholders of undeclared names stay.
std::string render_prompt(const Skill& skill, const core::Json& values);

}  // namespace kestravane::skills
