// Export methods: export_precheck, export_pdf, export_docx,
// export_markdown, export_text, print_document, clipboard_payload,
// email_draft.
//
// Writing a file with real data takes two calls: export_precheck checks
// the target and its file name, shows the plaintext warning once per case
// and hands out a one-shot token; the export method then spends that token
// for exactly this resolved target before anything is rendered. A chat
// container's id is replaced by the empty id (its documents carry no case
// reference). None of these methods takes a case lock.
#include <filesystem>

#include "kestravane/app/export_state.h"
#include "kestravane/app/export_targets.h"
#include "kestravane/app/facade.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/export/desktop_opener.h"
#include "kestravane/export/render/docx_renderer.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/export/filename_check.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/export/render/pdf_renderer.h"
#include "kestravane/export/plain_output.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;
using namespace kestravane::exports;

// Only the id that goes into a document's options passes through here. The gate's acknowledgement,
// the search for leftover fakes and the print staging get the caller's id unchanged.
std::string document_case_id(const std::string& case_id) {
  return KestraVaneAPI::is_chat_case(case_id) ? std::string() : case_id;
}

Json residual_fakes(KestraVaneAPI& api, const std::string& case_id, const std::string& content) {
  Json list = Json::array();
  const auto vault = api.vault();
  if (content.empty() || case_id.empty() || !vault) return list;
  std::optional<session::Session> session;
  // The load may throw, and a failure here must not stop the precheck, so it ends in the same
  // empty list as a missing session.
  try {
    session = vault->load_session(case_id);
  } catch (...) {
    session.reset();  // an unreadable session counts as none
  }
  if (!session) return list;
  // The search runs on UTF-32 text, so value and context are converted back to UTF-8, while start
  // is handed on as the finder counted it. It must not be taken for a byte offset into content.
  for (const auto& hit : engine::find_residual_fakes(core::to_u32_lenient(content), &*session))
    list.push_back({{"value", core::to_utf8(hit.value)},
                    {"kind", hit.kind},
                    {"start", hit.start},
                    {"context", core::to_utf8(hit.context)}});
  return list;
}

// The file-name check runs with the pattern groups of the settings' profile
// for the active country, that profile's custom abbreviations and the
// learned rules.
engine::AnonymizeOptions filename_options(KestraVaneAPI& api) {
  engine::AnonymizeOptions options;
  // The name is copied out, because the three lookups below must all use the same profile even if
  // new settings are published in between.
  const std::string profile_name = api.settings()->profile;
  options.custom_patterns = turn::custom_patterns_for(profile_name);
  options.learned_patterns = turn::learned_for_profile(api.vault().get(), profile_name, "").learned;
  std::optional<std::vector<std::string>> groups;
  // groups stays unset when the profile is unknown or lists no groups. Unset and an empty list are
  // different values here, so an empty list is not passed on as if it were a choice.
  if (auto profile = profiles::get(profile_name); profile && !profile->pattern_groups.empty())
    groups = profile->pattern_groups;
  try {
    // The country can change the profile's groups. If that calculation raises a core::Error, the
    // profile's own groups are used unchanged, so the name is still checked.
    options.pattern_groups = countries::effective_groups(groups, countries::active());
  } catch (const core::Error&) {
    options.pattern_groups = groups;
  }
  return options;
}

// The usual sequence for a case: the first call has acknowledged false and gets the warning with a
// null token; the second repeats the arguments with acknowledged true and gets a token; later
// exports of that case get one on their first call. File-name findings and residual fakes are
// reported in both answers and do not hold back the token.
Json export_precheck(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string kind = args.text("kind");
  const bool print = kind == "print";
  const std::string_view family = print ? FAMILY_PRINT : FAMILY_DOCUMENT;
  std::string resolved;
  // This default is what a print answer carries, since printing has neither a target path nor a
  // file name to check.
  Json filename = {{"clean", true}, {"stem", ""}, {"findings", Json::array()}, {"suggestion", ""}};
  if (!print) {
    if (core::strip(args.text("path")).empty()) return err("Kein Zielpfad angegeben.");
    // Runs before the path is resolved and the name checked, because the name check builds its
    // rules from this same pairing of country and profile.
    countries::assert_profile_available(countries::active(), api.settings()->profile);
    resolved = safe_out_path(api, args.text("path"), family).string();
    // The name is taken from the resolved path and not from the typed one, so the check covers the
    // name that the export will use.
    filename = to_json(check_filename(fs::path(resolved).filename().string(), filename_options(api)));
  }
  const Json residual = residual_fakes(api, case_id, args.text("content"));
  auto& gate = api.export_state().gate;
  const bool acknowledged = args.flag("acknowledged");
  if (!gate.acknowledged(case_id) && !acknowledged) {
    return ok(Json{{"warn_plaintext", true},
                   {"warning", warning_text(args.text("lang"))},
                   {"filename", filename},
                   {"path", resolved},
                   {"token", nullptr},
                   {"residual_fakes", residual}});
  }
  // Recorded only after the warning branch has been passed, and only on the caller's explicit
  // flag. A call that merely displays the warning leaves the case unacknowledged.
  if (acknowledged) gate.acknowledge(case_id);
  // A document token is bound to the resolved path string, a print token to an empty target.
  // print_document accordingly spends its token without naming one.
  const std::string token = gate.issue(family, print ? std::string_view() : std::string_view(resolved));
  return ok(Json{{"warn_plaintext", false},
                 {"warning", ""},
                 {"filename", filename},
                 {"path", resolved},
                 {"token", token},
                 {"residual_fakes", residual}});
}

enum class Format { pdf, docx, markdown, text };

// The common road of the four document exports.
Json export_document(KestraVaneAPI& api, const Args& args, Format format) {
  const std::string case_id = document_case_id(args.text("case_id"));
  // The path is resolved again from the caller's argument, with the same family as in
  // export_precheck. Both calls must arrive at the same string, or the token does not fit the
  // target.
  const fs::path target = safe_out_path(api, args.text("path"), FAMILY_DOCUMENT);
  // Has to stay ahead of the switch: a refused token must end the call before a renderer touches
  // the target. An export that fails after this point needs a new precheck.
  api.export_state().gate.consume(args.text("token"), FAMILY_DOCUMENT, target.string());
  const auto settings = api.settings();
  // A local copy, because the options carry only a pointer to it. It must live until the renderer
  // has returned.
  const config::CompanyProfile profile = settings->company_profile();
  const std::string content = args.text("content"), title = args.text("title"), lang = args.text("lang");
  fs::path written;
  switch (format) {
    case Format::pdf:
      written = export_pdf(content, target, PdfOptions{title, case_id, &profile, lang});
      break;
    case Format::docx:
      written = export_docx(content, target, DocxOptions{title, case_id, &profile, lang});
      break;
    case Format::markdown:
      written = export_markdown(content, target, DocOptions{title, case_id, &profile, lang});
      break;
    case Format::text:
      written = export_text(content, target, DocOptions{title, case_id, &profile, lang});
      break;
  }
  // Answers with the path the renderer returned, not with the requested target.
  return ok(Json{{"path", written.string()}});
}

// These four adapters fix the format, so that all exports share the plain signature the
// registration loop needs.
Json export_pdf_method(KestraVaneAPI& api, const Args& args) { return export_document(api, args, Format::pdf); }
Json export_docx_method(KestraVaneAPI& api, const Args& args) { return export_document(api, args, Format::docx); }
Json export_markdown_method(KestraVaneAPI& api, const Args& args) { return export_document(api, args, Format::markdown); }
Json export_text_method(KestraVaneAPI& api, const Args& args) { return export_document(api, args, Format::text); }

Json print_document(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = document_case_id(args.text("case_id"));
  api.export_state().gate.consume(args.text("token"), FAMILY_PRINT);
  const auto settings = api.settings();
  const config::CompanyProfile profile = settings->company_profile();
  // The staging takes the caller's own case id as a separate argument, next to the options, whose
  // id is blank for a chat. The id inside the document and the id used for staging are therefore
  // not interchangeable.
  const fs::path pdf = api.export_state().print_staging.print_document(
      args.text("content"), PdfOptions{args.text("title"), case_id, &profile, args.text("lang")}, args.text("case_id"));
  return ok(Json{{"path", pdf.string()}});
}

// Returns both forms of the same content in one answer, so the caller can offer plain text and
// Markdown together. No token is spent here.
Json clipboard_payload_method(KestraVaneAPI& api, const Args& args) {
  const auto settings = api.settings();
  const config::CompanyProfile profile = settings->company_profile();
  const auto payload = clipboard_payload(
      args.text("content"), DocOptions{args.text("title"), document_case_id(args.text("case_id")), &profile, args.text("lang")});
  return ok(Json{{"text", payload.text}, {"markdown", payload.markdown}});
}

Json email_draft(KestraVaneAPI& api, const Args& args) {
  const auto settings = api.settings();
  const config::CompanyProfile profile = settings->company_profile();
  const std::string lang = args.text("lang");
  const std::string text = to_plain_text(
      args.text("content"), DocOptions{args.text("title"), document_case_id(args.text("case_id")), &profile, lang});
  // The subject falls back in steps: the given subject, then the title, then a fixed word. With
  // both empty, "en" gives "Document" and every other language value gives "Dokument".
  std::string subject = args.text("subject");
  if (subject.empty()) subject = args.text("title");
  if (subject.empty()) subject = lang == "en" ? "Document" : "Dokument";
  const std::string url = open_mail_draft(subject, text, args.text("to"), lang);
  // The length is counted in code points, not bytes, so an "ä" counts once although it takes two
  // bytes in UTF-8. A text of exactly the limit is not reported as truncated.
  return ok(Json{{"url", url}, {"truncated", core::to_u32_lenient(text).size() > MAILTO_BODY_LIMIT}});
}

}  // namespace

void register_export_methods(MethodRegistry& registry) {
  const Json doc_params_default_lang = "de";
  // Only "print" changes the path taken in export_precheck; the other kinds are treated alike,
  // since the format follows from the export method called afterwards.
  registry.add({"export_precheck",
                {{"case_id", ""}, {"path", ""}, Param("kind", "pdf").one_of({"pdf", "docx", "md", "markdown", "txt", "text", "print"}), {"acknowledged", false}, {"lang", "de"}, {"content", ""}},
                answer_refusals(&export_precheck)});
  // The list deduces one pair type for all its elements, so a method added here must have exactly
  // the same signature as the others.
  for (auto [name, fn] : {std::pair{"export_pdf", &export_pdf_method}, std::pair{"export_docx", &export_docx_method},
                          std::pair{"export_markdown", &export_markdown_method},
                          std::pair{"export_text", &export_text_method}})
    registry.add({name,
                  {{"content"}, {"path"}, {"title", ""}, {"case_id", ""}, {"lang", doc_params_default_lang}, {"token", ""}},
                  answer_refusals(fn)});
  registry.add({"print_document", {{"content"}, {"title", ""}, {"case_id", ""}, {"lang", "de"}, {"token", ""}}, answer_refusals(&print_document)});
  registry.add({"clipboard_payload", {{"content"}, {"title", ""}, {"case_id", ""}, {"lang", "de"}}, answer_refusals(&clipboard_payload_method)});
  registry.add({"email_draft",
                {{"content"}, {"subject", ""}, {"to", ""}, {"title", ""}, {"case_id", ""}, {"lang", "de"}},
                answer_refusals(&email_draft)});
}

}  // namespace kestravane::app
