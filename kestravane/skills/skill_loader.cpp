/*
 * Reads skill files from disk and turns them into checked Skill values. The path runs from a
 * sorted folder listing through a UTF-8 check to parse, which splits off the front matter,
 * converts it from TOML to JSON and validates it field by field. Shipped and user files share this
 * path; the `user` flag decides which profiles are allowed and what source is recorded. Nothing is
 * cached here, so each load reads the folders again.
 */
#include "kestravane/skills/skill_loader.h"

#include <algorithm>

#include "kestravane/config/paths.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/files.h"
#include "kestravane/core/toml_json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/skills/front_matter.h"

namespace kestravane::skills {
namespace {

namespace fs = std::filesystem;
using core::Json;

[[noreturn]] void fail(const std::string& skill_id, const std::string& message) {
  throw SkillFileError("Skill " + skill_id + ": " + message);
}

// The fallback applies only when the key is absent. A key that is present but empty keeps its
// empty text, so label = "" does not fall back.
std::string text_or(const Json& meta, const char* key, const std::string& fallback) {
  auto it = meta.find(key);
  return it == meta.end() ? fallback : as_text(*it);
}

// A missing key and a value that is no array, such as profiles = "lawyer", both give an empty
// list, which parse then refuses with one message.
std::vector<std::string> profiles_of(const Json& meta) {
  std::vector<std::string> out;
  if (auto it = meta.find("profiles"); it != meta.end() && it->is_array())
    for (const auto& p : *it) out.push_back(as_text(p));
  return out;
}

SkillInput read_input(const Json& table, const std::string& skill_id) {
  // The key must be known to exist before the const table is indexed, so the order of these tests
  // matters.
  if (!table.is_object() || !table.contains("id") || as_text(table["id"]).empty())
    fail(skill_id, "'inputs'-Eintrag ohne 'id'");
  SkillInput in;
  in.id = as_text(table["id"]);
  in.label = text_or(table, "label", in.id);
  in.type = text_or(table, "type", "text");
  // An unknown type is no error, unlike an unknown agent: "number" quietly becomes "text".
  if (in.type != "text" && in.type != "textarea") in.type = "text";
  if (auto it = table.find("required"); it != table.end()) in.required = truthy(*it);
  in.placeholder = text_or(table, "placeholder", "");
  in.hint = text_or(table, "hint", "");
  return in;
}

// Codes are trimmed and upper-cased, so [" tr ", ""] yields just "TR". An absent key or an empty
// list hides the skill nowhere, but one entry that is no string rejects the file.
std::vector<std::string> hidden_countries(const Json& meta, const std::string& skill_id) {
  std::vector<std::string> out;
  auto it = meta.find("hide_for_countries");
  if (it == meta.end()) return out;
  const bool strings = it->is_array() && std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_string(); });
  if (!strings) fail(skill_id, "'hide_for_countries' muss eine Liste von Laendercodes sein");
  for (const auto& v : *it) {
    const std::string code = core::upper(core::strip(v.get<std::string>()));
    if (!code.empty()) out.push_back(code);
  }
  return out;
}

std::string read_utf8(const fs::path& file) {
  const std::string bytes = core::read_file(file);
  core::to_u32(bytes);  // refuses bytes that are not UTF-8
  return bytes;
}

}  // namespace

fs::path SKILLS_DIR() { return core::data_file("skills", "builtin"); }
fs::path GUIDES_DIR() { return core::data_file("skills", "guides"); }
fs::path USER_SKILLS_DIR() { return config::skills_dir(); }

std::set<std::string> valid_profiles(bool user) {
  std::set<std::string> out;
  for (const auto& p : profiles::all())
    if (user || p->source == "builtin") out.insert(p->name);
  return out;
}

// Error messages name the skill by default_id, since the id in the file may be the very thing that
// is wrong. The checks run in order and the first broken rule throws, so no half-filled skill gets
// out.
Skill parse(std::string_view text, const std::string& default_id, bool user) {
  const auto framed = split_front_matter(core::to_u32(text));
  if (!framed) fail(default_id, "fehlendes +++ Frontmatter");
  Json meta;
  try {
    meta = core::toml_to_json(core::to_utf8(framed->front), default_id + ".md");
  } catch (const core::TomlError& e) {
    // Rethrown as SkillFileError so that callers see the same type as for the other rules. The
    // "Skill ...:" prefix is not added; the parser was given the file name instead.
    throw SkillFileError(e.what());
  }

  Skill s;
  s.id = text_or(meta, "id", default_id);
  if (!valid_identifier(s.id))
    fail(default_id, "ungültige Kennung '" + s.id +
                         "' — erlaubt sind nur Kleinbuchstaben, Ziffern, '-' und '_' (höchstens " +
                         std::to_string(_MAX_ID_LEN) + " Zeichen).");
  s.agent = text_or(meta, "agent", "chat");
  if (std::find(AGENTS.begin(), AGENTS.end(), s.agent) == AGENTS.end())
    fail(default_id, "unbekannter Agent '" + s.agent + "' (erlaubt: chat, drafting, extraction, retrieval_qa)");
  s.profiles = profiles_of(meta);
  if (s.profiles.empty()) fail(default_id, "'profiles' fehlt oder ist leer");
  const std::set<std::string> allowed = valid_profiles(user);
  // All unknown names are gathered before failing, so one message lists them together.
  std::vector<std::string> unknown;
  for (const auto& p : s.profiles)
    if (!allowed.count(p)) unknown.push_back(p);
  if (!unknown.empty())
    fail(default_id, "unbekannte Profile " + quoted_list(unknown) + " (erlaubt: " +
                         core::join(", ", std::vector<std::string>(allowed.begin(), allowed.end())) + ")");
  if (auto it = meta.find("inputs"); it != meta.end()) {
    // [[inputs]] gives an array of tables; a single [inputs] table is refused here.
    if (!it->is_array()) fail(default_id, "'inputs'-Eintrag ohne 'id'");
    for (const auto& table : *it) s.inputs.push_back(read_input(table, default_id));
  }
  s.hide_for_countries = hidden_countries(meta, default_id);

  // The label falls back to default_id, not to an id set in the file: "a.md" with id = "b" and no
  // label is shown as "a".
  s.label = text_or(meta, "label", default_id);
  s.description = text_or(meta, "description", "");
  s.category = text_or(meta, "category", "");
  if (auto it = meta.find("local_only"); it != meta.end()) s.local_only = truthy(*it);
  s.prompt = core::to_utf8(core::strip(framed->body));
  // Taken from the caller's flag; a `source` key in the file has no effect.
  s.source = user ? "user" : "builtin";
  return s;
}

// The extension test is case-sensitive, so "x.MD" is skipped, and subfolders are not searched.
// Directory iteration has no specified order; sorting by name makes the result repeatable, and
// load_all relies on that for skills with equal labels.
std::vector<fs::path> markdown_files(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".md" && entry.is_regular_file(ec)) out.push_back(entry.path());
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().string() < b.filename().string();
  });
  return out;
}

UserSkills load_user() {
  UserSkills out;
  for (const auto& file : markdown_files(USER_SKILLS_DIR())) {
    // The try block sits inside the loop so that one unreadable or invalid file costs only its own
    // entry and the remaining files still load.
    try {
      out.skills.push_back(parse(read_utf8(file), file.stem().string(), true));
    } catch (const std::exception& e) {
      out.errors.push_back(file.filename().string() + ": " + e.what());
    }
  }
  return out;
}

// The shipped files must be read first, because their ids decide which user skills are dropped.
// There is no try block here, so an exception from a shipped file reaches the caller.
std::vector<Skill> load_all() {
  std::vector<Skill> all;
  std::set<std::string> builtin_ids;
  for (const auto& file : markdown_files(SKILLS_DIR())) {
    all.push_back(parse(read_utf8(file), file.stem().string(), false));
    builtin_ids.insert(all.back().id);
  }
  // The loop keeps the whole temporary result alive, not just its `skills` member, so moving out
  // of it is sound.
  for (auto& s : load_user().skills)
    if (!builtin_ids.count(s.id)) all.push_back(std::move(s));
  // The stable sort keeps insertion order among equal labels, which puts a shipped skill before a
  // user skill of the same label.
  std::stable_sort(all.begin(), all.end(),
                   [](const Skill& a, const Skill& b) { return core::lower(a.label) < core::lower(b.label); });
  return all;
}

}  // namespace kestravane::skills
