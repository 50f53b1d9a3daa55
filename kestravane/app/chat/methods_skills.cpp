// Skill methods: skills_list, skills_get, skills_preview, skills_run,
// skills_user_list, skills_user_scan, skills_user_install,
// skills_user_remove.
//
// A skill runs as an ordinary turn: its rendered prompt goes through the
// turn's preview and send, answered as anonymize_preview and send_to_ai
// answer, with the routing of the skill's agent, so the preview's prompt
// hash fits the run. A local-only skill goes only
// to the local model runtime and is refused when no local model is ready.
// A user skill is scanned before it is installed: manipulation findings
// block, personal data written into the file is pointed out with a
// pseudonymised version offered instead.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "kestravane/api/ollama_setup.h"
#include "kestravane/app/chat/turn_answers.h"
#include "kestravane/app/facade.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/server/envelope.h"
#include "kestravane/skills/front_matter.h"
#include "kestravane/skills/skill_loader.h"
#include "kestravane/skills/skill_registry.h"
#include "kestravane/skills/skill_scan.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/turn/preview.h"
#include "kestravane/turn/send.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

// Sent by skills_user_install together with the findings that explain it.
const char* const NOT_TAKEN_OVER = "Der Skill wurde nicht übernommen — bitte die gemeldeten Punkte beheben.";

// Quotes the id as the caller gave it; shared by skill_prepare and skills_get.
std::string not_found(const std::string& skill_id) { return "Skill '" + skill_id + "' nicht gefunden."; }

// The settings' country is upper-cased but the skill's list is compared as it stands, so an entry
// has to be in upper case to match: "at" in the settings hides a skill listing "AT", not one
// listing "at". With no country set, nothing is hidden.
bool skill_hidden(const KestraVaneAPI& api, const skills::Skill& skill) {
  const std::string country = core::upper(api.settings()->country);
  if (country.empty()) return false;
  return std::find(skill.hide_for_countries.begin(), skill.hide_for_countries.end(), country) !=
         skill.hide_for_countries.end();
}

// The first row of SKILL_AGENT_INTENTS with this agent decides; an agent without a row runs as
// "chat" rather than being refused.
std::string intent_for_agent(std::string_view agent) {
  for (const auto& [a, intent] : SKILL_AGENT_INTENTS)
    if (a == agent) return std::string(intent);
  return "chat";
}

// Used in two places that have to agree on what counts as built in: skills_user_list marks a user
// skill with such an id as shadowed, and skills_user_scan reports the same id as a collision.
std::set<std::string> builtin_ids() {
  std::set<std::string> ids;
  for (const auto& s : skills::all_skills())
    if (s.source == "builtin") ids.insert(s.id);
  return ids;
}

// ---- running a skill -----------------------------------------------------------------------

struct PreparedSkill {
  // Taken over by move from the lookup, so the later steps work on the very skill that was
  // checked.
  skills::Skill skill;
  // The rendered text, used as the text of the turn and also returned to the caller as
  // original_prompt.
  std::string prompt;
  // In lower case; "ollama" for a local-only skill, whatever the caller or the settings name.
  std::string provider;
};

// The skill, its rendered prompt and the provider, or the refusal.
std::pair<std::optional<PreparedSkill>, Json> skill_prepare(KestraVaneAPI& api, const Args& args) {
  // The checks run in order and the first failure is the answer: unknown skill, country, profile,
  // required inputs, local model. Rendering comes last, so a prompt is made just for a skill that
  // may run. On success the second half of the pair is an empty Json the callers do not look at.
  const std::string skill_id = args.text("skill_id");
  const std::string profile = args.text("profile");
  const auto settings = api.settings();
  auto skill = skills::get_skill(skill_id);
  if (!skill) return {std::nullopt, err(not_found(skill_id))};
  // A hidden skill gets its own message here, naming the country, while skills_get answers it as
  // not found.
  if (skill_hidden(api, *skill))
    return {std::nullopt, err("Der Skill '" + skill_id + "' ist fuer das Land " + core::upper(settings->country) +
                              " nicht verfuegbar.")};
  try {
    // A profile that does not fit is reported by exception; its text becomes the refusal. Other
    // exceptions pass through to the caller.
    skills::check_profile(*skill, profile);
  } catch (const skills::ProfileMismatchError& e) {
    return {std::nullopt, err(e.what())};
  }
  // The parameter defaults to null, so the loop tests is_object before it looks up a key; with
  // null, the first required input is reported as not filled in.
  const Json& inputs = args.json("inputs");
  for (const auto& input : skill->inputs) {
    if (!input.required) continue;
    const Json* value = inputs.is_object() && inputs.contains(input.id) ? &inputs[input.id] : nullptr;
    // A missing key, a null and a blank text are treated alike: an input of "  " strips to nothing
    // and is refused with the input's label.
    if (!value || value->is_null() || core::strip(skills::as_text(*value)).empty())
      return {std::nullopt, err("Bitte '" + input.label + "' ausfüllen.")};
  }
  PreparedSkill out;
  const std::string given = args.text("provider");
  // The caller's provider goes before the one in the settings, and an empty one counts as not
  // given. Lower-casing makes "Ollama" and "ollama" the same provider.
  out.provider = core::lower(given.empty() ? settings->provider : given);
  // A local-only skill replaces the chosen provider instead of refusing it, and does so after the
  // readiness check, so a prepared skill of this kind has passed both tests below.
  if (skill->local_only) {
    const std::string model = settings->model_for("ollama");
    const Json readiness = api::ollama_setup::readiness(model);
    // Both conditions have to hold: the model is available and the runtime reports the state
    // "ready". A record without a state counts as not ready.
    if (!skills::local_model_available(model) || readiness.value("state", "") != "ready") {
      // With no model configured, the message names the one the readiness record recommends, so
      // the user learns what to install.
      const std::string named = model.empty() ? readiness.value("recommended", "") : model;
      return {std::nullopt, err(skills::_local_unavailable_message(named),
                                Json{{"gate", "local_model_unavailable"}, {"readiness", readiness}})};
    }
    out.provider = "ollama";
  }
  // The prompt has to be rendered before the next line moves the skill away; in the other order it
  // would be rendered from a moved-from object.
  out.prompt = skills::render_prompt(*skill, inputs);
  out.skill = std::move(*skill);
  return {std::move(out), Json()};
}

Json skills_list(KestraVaneAPI& api, const Args& args) {
  Json out = Json::array();
  // The profile may be empty, as the parameter's default is "". The country filter is applied
  // here, after the registry's own selection.
  for (const auto& s : skills::list_skills(args.text("profile")))
    if (!skill_hidden(api, s)) out.push_back(skills::to_dict(s));
  return ok(out);
}

Json skills_get(KestraVaneAPI& api, const Args& args) {
  const std::string skill_id = args.text("skill_id");
  const auto skill = skills::get_skill(skill_id);
  // A skill hidden for the country is answered exactly like an unknown id.
  if (!skill || skill_hidden(api, *skill)) return err(not_found(skill_id));
  return ok(skills::to_dict(*skill));
}

// The turn a skill's preview and run take on the main road: the skill's
// prompt and provider with the caller's case, client and options.
turn::TurnRequest main_road_request(const PreparedSkill& prepared, const Args& args) {
  // Preview and run both build their request here, which keeps text, case, mode and the other
  // options alike on the two sides. An option set in one of them alone could make the run differ
  // from what was previewed. The remaining fields, such as the history and the guide, keep their
  // defaults.
  turn::TurnRequest r;
  r.text = prepared.prompt;
  r.profile = args.text("profile");
  r.provider = prepared.provider;
  r.case_id = args.text("case_id");
  r.mode = args.text("mode");
  r.client_id = args.text("client_id");
  r.use_company_brain = args.flag("use_company_brain");
  r.lang = args.text("lang");
  r.use_letterhead = args.flag("use_letterhead");
  return r;
}

// Preparation happens outside answer_as, so a fault thrown there is not answered under the name
// anonymize_preview; a fault in the turn itself is.
Json skills_preview(KestraVaneAPI& api, const Args& args) {
  auto [prepared, refusal] = skill_prepare(api, args);
  if (!prepared) return refusal;
  const PreparedSkill& skill = *prepared;
  Json r = answer_as("anonymize_preview",
                     [&] { return preview_answer(turn::preview(api, main_road_request(skill, args))); });
  // A refusal or fault is passed on unchanged. The skill's keys are added to a success whose data
  // is an object, since indexing another kind of value by key would throw.
  if (r.value("ok", false) && r.contains("data") && r["data"].is_object()) {
    r["data"]["original_prompt"] = skill.prompt;
    r["data"]["skill_id"] = skill.skill.id;
    r["data"]["skill_label"] = skill.skill.label;
  }
  return r;
}

Json skills_run(KestraVaneAPI& api, const Args& args) {
  auto [prepared, refusal] = skill_prepare(api, args);
  if (!prepared) return refusal;
  const PreparedSkill& skill = *prepared;
  Json r = answer_as("send_to_ai", [&] {
    turn::TurnRequest request = main_road_request(skill, args);
    // These three fields belong to the run alone. The hash is the one the caller got from
    // skills_preview, and the agent comes from the skill, not from the caller.
    request.expected_hash = args.text("expected_hash");
    request.thinking = args.flag("thinking");
    request.agent = intent_for_agent(skill.skill.agent);
    return send_answer(turn::send(api, request));
  });
  // The prompt before pseudonymisation goes back beside the answer, under the same key as in the
  // preview.
  if (r.value("ok", false) && r.contains("data") && r["data"].is_object()) r["data"]["original_prompt"] = skill.prompt;
  return r;
}

// ---- the user's own skills -----------------------------------------------------------------

Json skills_user_list(KestraVaneAPI&, const Args&) {
  // Collected once before the loop, so each user skill is a set lookup instead of another pass
  // over the registry.
  const std::set<std::string> shipped = builtin_ids();
  const skills::UserSkills user = skills::load_user();
  Json list = Json::array();
  for (const auto& s : user.skills) {
    Json d = skills::to_dict(s);
    // True when a built-in skill has the same id. Installing refuses such an id, but a file placed
    // in the directory by other means can still carry one.
    d["shadowed"] = shipped.count(s.id) > 0;
    list.push_back(std::move(d));
  }
  Json data = Json::object();
  data["skills"] = std::move(list);
  // Load errors are returned next to the skills that did load, so one bad file does not turn the
  // list into a failure.
  data["errors"] = user.errors;
  data["dir"] = skills::USER_SKILLS_DIR().string();
  return ok(data);
}

// The detection rules of the settings' profile for the active country,
// its custom abbreviations and its learned rules (no case entries).
api::AnonymizeOptions scan_options(KestraVaneAPI& api) {
  const std::string profile = api.settings()->profile;
  api::AnonymizeOptions o;
  o.pattern_groups = turn::pattern_groups_for(profile);
  o.custom_patterns = turn::custom_patterns_for(profile);
  // The pointer is kept in a local so that the raw pointer handed to learned_for_profile stays
  // valid during the call.
  const auto vault = api.vault();
  // The empty last argument stands for no case: a skill file belongs to none.
  turn::LearnedRules learned = turn::learned_for_profile(vault.get(), profile, "");
  o.learned_patterns = std::move(learned.learned);
  o.dynamic_categories = std::move(learned.user_categories);
  return o;
}

Json findings_json(const std::vector<skills::Finding>& findings) {
  Json out = Json::array();
  for (const auto& f : findings) out.push_back(f.to_dict());
  return out;
}

// Given content wins over the path; the file is read when the content is empty. If both are given,
// the path still supplies the default id. Nothing is written here, and problems in the skill's
// text come back as findings inside a success.
Json skills_user_scan(KestraVaneAPI& api, const Args& args) {
  const std::string path = args.text("path");
  std::string content = args.text("content");
  if (content.empty()) {
    if (core::strip(path).empty()) return err("Keine Datei angegeben.");
    const fs::path file = core::expand_home(path, config::home_dir().string());
    std::error_code ec;
    // With the error_code overload a path that cannot be examined gives false and ends in the
    // refusal instead of an exception.
    if (!fs::is_regular_file(file, ec)) return err("Datei nicht gefunden: " + path);
    // The extension is compared in lower case, so "BRIEF.MD" is accepted.
    if (core::lower(file.extension().string()) != ".md") return err("Ein Skill ist eine .md-Datei mit +++ Frontmatter.");
    content = core::read_file(file);
  }
  try {
    // The decoded text is dropped; the call is made for the exception it throws on malformed
    // bytes. It comes before the content is put into the answer, because JSON text has to be valid
    // UTF-8 to be serialised.
    core::to_u32(content);
  } catch (const core::EncodingError&) {
    return err("Die Skill-Datei ist kein UTF-8-Text.");
  }
  // The id handed to the parser as default: "~/skills/brief.md" gives "brief", and text pasted
  // without a path gives "neu".
  const std::string default_id =
      core::strip(path).empty() ? "neu" : fs::path(core::expand_home(path, config::home_dir().string())).stem().string();

  Json data = Json::object();
  data["content"] = content;
  std::optional<skills::Skill> skill;
  try {
    skill = skills::parse(content, default_id, true);
  } catch (const core::UserError& e) {
    // Unreadable front matter becomes a blocking finding in a successful answer, with the same
    // keys as a full scan, so the caller can show it like other findings. The skill is null, which
    // skills_user_install checks as well.
    skills::Finding f{"frontmatter", "manipulation", e.what(), 0, "", true};
    data["skill"] = nullptr;
    data["findings"] = Json::array({f.to_dict()});
    data["blocked"] = true;
    data["suggested_content"] = "";
    return ok(data);
  }
  const api::AnonymizeOptions options = scan_options(api);
  // The same options serve this scan and the pseudonymised version below, so both work with the
  // same detection rules.
  std::vector<skills::Finding> findings = skills::scan_text(content, options);
  const bool has_data = std::any_of(findings.begin(), findings.end(), [](const auto& f) { return f.kind == "daten"; });
  // The collision is added before has_blocking reads the list, so it counts towards the verdict.
  if (builtin_ids().count(skill->id))
    findings.push_back({"id_kollision", "manipulation",
                        "Es gibt bereits einen eingebauten Skill mit der Kennung '" + skill->id +
                            "'. Ein eigener Skill darf keinen eingebauten ersetzen — bitte eine andere 'id' im "
                            "Frontmatter wählen.",
                        0, skill->id, true});
  data["skill"] = skills::to_dict(*skill);
  data["findings"] = findings_json(findings);
  data["blocked"] = skills::has_blocking(findings);
  // Empty when the scan reported no personal data. The suggestion is an offer; the content in the
  // answer stays as it was read.
  data["suggested_content"] = has_data ? skills::anonymized_version(content, options) : "";
  return ok(data);
}

Json skills_user_install(KestraVaneAPI& api, const Args& args) {
  // Installing runs the scan itself instead of relying on an earlier call to skills_user_scan.
  // What is written later is the content from this result, so the text checked and the text stored
  // are the same even if the source file changes in between.
  Json scanned = skills_user_scan(api, args);
  if (!scanned.value("ok", false)) return scanned;
  const Json& data = scanned["data"];
  // The findings travel with the refusal, so the user sees which points to mend.
  if (data["blocked"] == true || data["skill"].is_null())
    return err(NOT_TAKEN_OVER, Json{{"findings", data["findings"]}});
  const std::string skill_id = data["skill"].value("id", "");
  // The id names the file: it is checked again before anything is written.
  if (!skills::valid_identifier(skill_id) || fs::path(skill_id).filename().string() != skill_id)
    return err("Ungültige Skill-Kennung '" + skill_id + "'.");
  const fs::path dir = skills::USER_SKILLS_DIR();
  core::ensure_dir(dir, core::MODE_PRIVATE_DIR);
  // The id from the skill names the file, not the source file's name: "brief.md" with the id
  // "mahnung" is stored as "mahnung.md".
  const fs::path file = dir / (skill_id + ".md");
  core::atomic_write(file, data["content"].get<std::string>(), core::MODE_SECRET);
  // The result is dropped; the call is made for its effect on the registry, and it follows the
  // write so that the new file is already there.
  skills::all_skills(true);
  Json out = Json::object();
  out["skill"] = data["skill"];
  out["path"] = file.string();
  out["findings"] = data["findings"];
  return ok(out);
}

Json skills_user_remove(KestraVaneAPI&, const Args& args) {
  const std::string skill_id = args.text("skill_id");
  // Just the last path component is used, so "a/b" looks for "b.md" directly in the user's skill
  // directory. Built-in skills are not reached from here.
  const std::string name = fs::path(skill_id).filename().string();
  const fs::path file = skills::USER_SKILLS_DIR() / (name + ".md");
  std::error_code ec;
  if (!skills::valid_identifier(name) || !fs::is_regular_file(file, ec))
    return err("Eigener Skill '" + skill_id + "' nicht gefunden.");
  core::remove_file(file);
  // Comes after the removal for the same reason as after the write in skills_user_install.
  skills::all_skills(true);
  Json data = Json::object();
  data["removed"] = skill_id;
  return ok(data);
}

}  // namespace

void register_skill_methods(MethodRegistry& registry) {
  registry.add({"skills_list", {{"profile", ""}}, &skills_list});
  registry.add({"skills_get", {"skill_id"}, &skills_get});
  // An omitted provider is null here, and skill_prepare then falls back to the settings. The
  // preview has no expected_hash or thinking, which belong to the run.
  registry.add({"skills_preview",
                {"skill_id",
                 "profile",
                 {"inputs", ParamType::Obj, nullptr},
                 {"case_id", ""},
                 Param("provider", ParamType::Str, nullptr).provider(),
                 Param("mode", "fake").one_of(SESSION_MODES),
                 {"client_id", ""},
                 {"use_company_brain", false},
                 {"lang", "de"},
                 {"use_letterhead", true}},
                &skills_preview});
  registry.add({"skills_run",
                {"skill_id",
                 "profile",
                 {"inputs", ParamType::Obj, nullptr},
                 {"case_id", ""},
                 Param("provider", ParamType::Str, nullptr).provider(),
                 {"lang", "de"},
                 {"client_id", ""},
                 Param("mode", "fake").one_of(SESSION_MODES),
                 {"use_company_brain", false},
                 {"expected_hash", ""},
                 {"thinking", false},
                 {"use_letterhead", true}},
                &skills_run});
  registry.add({"skills_user_list", {}, &skills_user_list});
  registry.add({"skills_user_scan", {{"path", ""}, {"content", ""}}, &skills_user_scan});
  // Takes the same parameters as skills_user_scan because it hands its arguments straight on to
  // it.
  registry.add({"skills_user_install", {{"path", ""}, {"content", ""}}, &skills_user_install});
  registry.add({"skills_user_remove", {"skill_id"}, &skills_user_remove});
}

}  // namespace kestravane::app
