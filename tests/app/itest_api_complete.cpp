// The API is complete: every method of the facade's method table answers a
// POST with the token over HTTP with status 200 and an envelope, and the
// facade's internal operations are not reachable (404).
//
// Methods whose area has not landed yet are listed in NOT_SERVED_YET with
// the reason. The test fails for a listed name that is served (take it off
// the list) and for any missing name that is not listed, so the list only
// shrinks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/app/api_method_table.h"
#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;


// Methods not served yet, each with the area that brings it. Take a name
// off this list when its area lands. Every method of the table is served.
const std::map<std::string, std::string> NOT_SERVED_YET = {};


// The required arguments of the served methods, each sent as an empty
// text, so that most calls reach their method and answer with the method's
// own refusal (a parameter of another type is answered by the argument
// check; itest_api_contract covers that check for every method). The evaluation asks for the classifier, which is refused at once,
// instead of running the harness.
const std::map<std::string, std::vector<std::string>> REQUIRED = {
    {"anon_corpus_get", {"entry_id"}},
    {"anon_corpus_remove", {"entry_id"}},
    {"anonymize_preview", {"text", "profile"}},
    {"attachment_extract", {"path"}},
    {"audit_log_export", {"path"}},
    {"bind_client", {"case_id", "client_id"}},
    {"brain_add", {"content"}},
    {"brain_export", {"path", "password"}},
    {"brain_import", {"path", "password"}},
    {"brain_remove", {"entry_id"}},
    {"brain_search", {"query"}},
    {"case_blueprint_get", {"case_id"}},
    {"case_blueprint_set", {"case_id", "name"}},
    {"case_compare", {"case_id"}},
    {"case_completeness", {"case_id"}},
    {"case_conflicts", {"case_id"}},
    {"case_contradictions", {"case_id"}},
    {"case_deadlines", {"case_id"}},
    {"case_deadlines_ics", {"case_id"}},
    {"case_document_set_type", {"case_id", "doc_sha", "doc_type"}},
    {"case_documents", {"case_id"}},
    {"case_exports", {"case_id"}},
    {"case_extract", {"case_id"}},
    {"case_history", {"case_id"}},
    {"case_parties", {"case_id"}},
    {"case_party_set_role", {"case_id", "party_id", "role"}},
    {"case_state", {"case_id"}},
    {"case_summary", {"case_id"}},
    {"case_summary_refresh", {"case_id"}},
    {"case_timeline", {"case_id"}},
    {"case_work_product", {"case_id", "product_id"}},
    {"case_work_products", {"case_id"}},
    {"clients_add", {"data"}},
    {"clients_get", {"client_id"}},
    {"clients_import_csv", {"path"}},
    {"clients_remove", {"client_id"}},
    {"clients_update", {"client_id", "data"}},
    {"clipboard_payload", {"content"}},
    {"create_case", {"case_id"}},
    {"custom_add", {"profile", "abbreviation"}},
    {"custom_list", {"profile"}},
    {"custom_remove", {"profile", "abbreviation"}},
    {"delete_case", {"case_id"}},
    {"delete_case_exports", {"case_id"}},
    {"delete_documents", {"case_id"}},
    {"document_original", {"case_id", "source"}},
    {"document_redact", {"path"}},
    {"document_reingest", {"case_id", "source"}},
    {"document_review_confirm", {"case_id", "source"}},
    {"documents_review_status", {"case_id"}},
    {"email_draft", {"content"}},
    {"export_docx", {"content", "path"}},
    {"export_markdown", {"content", "path"}},
    {"export_pdf", {"content", "path"}},
    {"export_text", {"content", "path"}},
    {"generate_privacy_report", {"case_id", "path"}},
    {"get_template", {"template_group", "template_id"}},
    {"incidents_export", {"path"}},
    {"ingest_progress", {"case_id"}},
    {"ingest_paths", {"paths", "case_id"}},
    {"leak_dismiss", {"case_id", "hash"}},
    {"leak_lookup", {"case_id", "hash"}},
    {"learning_accept", {"text", "category"}},
    {"learning_category_create", {"label", "strategy", "match"}},
    {"learning_fake_preview", {"text", "strategy"}},
    {"learning_remove", {"entry_id"}},
    {"learning_suggest", {"text"}},
    {"learning_undo", {"entry_id"}},
    {"list_documents", {"case_id"}},
    {"list_templates_for", {"profile"}},
    {"mcp_connector_set_active", {"case_id", "connector_id", "active"}},
    {"mcp_connectors_add", {"name", "url"}},
    {"mcp_connectors_remove", {"connector_id"}},
    {"names_learn", {"word", "kind"}},
    {"names_unlearn", {"word"}},
    {"ollama_pull_start", {"model"}},
    {"path_kinds", {"paths"}},
    {"preview_logo_data_uri", {"path"}},
    {"print_document", {"content"}},
    {"profile_suggest", {"text"}},
    {"provider_delete_key", {"provider"}},
    {"provider_set_key", {"provider", "api_key"}},
    {"provider_use", {"provider"}},
    {"render_template", {"template_group", "template_id", "values"}},
    {"render_template_for_client", {"template_group", "template_id"}},
    {"resolve_dpo_flag", {"case_id", "flag_id", "resolution"}},
    {"search_case", {"case_id", "question"}},
    {"send_to_ai", {"text", "profile"}},
    {"set_ai_mode", {"mode"}},
    {"settings_save", {"data"}},
    {"skills_get", {"skill_id"}},
    {"skills_preview", {"skill_id", "profile"}},
    {"skills_run", {"skill_id", "profile"}},
    {"skills_user_remove", {"skill_id"}},
    {"table_anonymize", {"path", "plan"}},
    {"table_profile", {"path"}},
    {"template_generator_create", {"profile", "label"}},
    {"unlock_vault", {"password"}},
};

std::string body_for(const std::string& name) {
  if (name == "run_eval") return R"({"with_classifier": true})";
  Json body = Json::object();
  if (auto it = REQUIRED.find(name); it != REQUIRED.end())
    for (const auto& arg : it->second) body[arg] = "";
  return body.dump();
}

class ApiComplete : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string tmpl = (fs::temp_directory_path() / "kv-itest-api-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = new fs::path(tmpl);
    fs::create_directories(*root_ / "home");
    fs::create_directories(*root_ / "tmp");
    backend_ = new BackendProcess();
    backend_->start(*root_ / "home" / ".kestravane", {},
                    {"HOME=" + (*root_ / "home").string(), "TMPDIR=" + (*root_ / "tmp").string(),
                     "OLLAMA_HOST=http://127.0.0.1:9", "LANG=de_DE.UTF-8", "LC_ALL="});
  }
  static void TearDownTestSuite() {
    delete backend_;
    std::error_code ec;
    fs::remove_all(*root_, ec);
    delete root_;
  }
  static HttpReply post(const std::string& name, const std::string& body = "{}") {
    return http_post(backend_->port(), "/api/" + name, backend_->token(), body);
  }

  static fs::path* root_;
  static BackendProcess* backend_;
};

fs::path* ApiComplete::root_ = nullptr;
BackendProcess* ApiComplete::backend_ = nullptr;

TEST(ApiTable, HasTheMethodsOnceAndTheListsFitIt) {
  const std::set<std::string> names(API_METHODS.begin(), API_METHODS.end());
  EXPECT_EQ(API_METHODS.size(), 145u);
  EXPECT_EQ(names.size(), API_METHODS.size()) << "a name is listed twice";
  for (const auto& [name, reason] : NOT_SERVED_YET) EXPECT_TRUE(names.count(name)) << name;
  for (const auto& name : INTERNAL_NAMES) EXPECT_FALSE(names.count(name)) << name;
}

TEST_F(ApiComplete, EveryMethodAnswersWithAnEnvelope) {
  std::vector<std::string> names = API_METHODS;
  for (const auto& [name, what] : API_ADDITIONS) names.push_back(name);
  for (const auto& name : names) {
    const HttpReply reply = post(name, body_for(name));
    const auto missing = NOT_SERVED_YET.find(name);
    if (missing != NOT_SERVED_YET.end()) {
      EXPECT_EQ(reply.status, 404) << name << " is served now: take it off NOT_SERVED_YET in " << __FILE__;
      continue;
    }
    ASSERT_EQ(reply.status, 200) << name << " is not served (" << reply.body << ")";
    const Json envelope = reply.json();
    ASSERT_TRUE(envelope.is_object()) << name;
    ASSERT_TRUE(envelope.contains("ok") && envelope["ok"].is_boolean()) << name << ": " << reply.body;
    if (envelope["ok"].get<bool>())
      EXPECT_FALSE(envelope.contains("error")) << name;
    else {
      EXPECT_TRUE(envelope["error"].is_string()) << name << ": " << reply.body;
      EXPECT_TRUE(envelope.contains("code") && envelope["code"].is_string()) << name << ": " << reply.body;
    }
  }
}

TEST_F(ApiComplete, InternalOperationsAreNotReachable) {
  for (const auto& name : INTERNAL_NAMES) {
    const HttpReply reply = post(name);
    EXPECT_EQ(reply.status, 404) << name;
    EXPECT_EQ(reply.json(), Json({{"ok", false}, {"error", "Unknown method '" + name + "'"}, {"code", "unknown_method"}}))
        << name;
  }
}

}  // namespace
}  // namespace kestravane::testing
