// The API's method table: the bridge-exposed methods, the methods served
// beyond it with the reason, and the facade's internal operations that must
// never be reachable. Shared by the completeness suite over HTTP and the
// unit test of the registry.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kestravane::testing {

// The 145 bridge-exposed methods, by area.
inline const std::vector<std::string> API_METHODS = {
    // settings and letterhead
    "settings_get", "settings_save", "preview_logo_data_uri",
    // profiles and categories
    "list_profiles", "list_categories", "profile_suggest", "profile_suggest_dismiss",
    // templates
    "list_templates_for", "get_template", "render_template", "render_template_for_client", "template_generator_create",
    // skills
    "skills_list", "skills_get", "skills_preview", "skills_run", "skills_user_list", "skills_user_scan",
    "skills_user_install", "skills_user_remove",
    // clients
    "clients_list", "clients_get", "clients_add", "clients_update", "clients_remove", "clients_import_csv",
    "bind_client",
    // connectors
    "mcp_connectors_list", "mcp_connectors_add", "mcp_connectors_remove", "mcp_connector_set_active",
    // knowledge base
    "brain_add", "brain_list", "brain_search", "brain_remove", "brain_export", "brain_import",
    // vault and files
    "vault_status", "unlock_vault", "lock_vault", "pick_paths", "path_kinds",
    // cases and chat containers
    "list_cases", "create_case", "delete_case", "case_state", "case_history", "case_summaries_list",
    "case_summary_refresh", "case_exports", "delete_case_exports", "chat_container_new", "chat_containers_list",
    // documents and search
    "ingest_ocr_status", "attachment_extract", "document_redact", "ingest_paths", "case_document_set_type",
    "list_documents", "delete_documents", "documents_review_status", "document_review_confirm", "document_reingest",
    "document_original", "search_case",
    // case analyses
    "blueprints_list", "case_blueprint_get", "case_blueprint_set", "case_documents", "case_parties",
    "case_party_set_role", "case_conflicts", "case_compare", "case_contradictions", "case_work_products",
    "case_work_product", "case_summary", "case_timeline", "case_extract", "case_deadlines", "case_deadlines_ics",
    "case_completeness",
    // providers, models, local AI, AI mode
    "providers_status", "models_list", "detection_status", "local_ai_readiness", "ollama_status", "hardware_info",
    "ollama_pull_start", "ollama_pull_progress", "provider_set_key", "provider_delete_key", "provider_use",
    "eu_key_guide", "eu_key_test", "get_ai_mode", "set_ai_mode", "generation_progress", "save_as",
    // custom abbreviations and tables
    "custom_list", "custom_add", "custom_remove", "table_profile", "table_anonymize",
    // protection preview and send
    "anonymize_preview", "send_to_ai",
    // learning and corpus
    "anon_corpus_status", "anon_corpus_list", "anon_corpus_get", "anon_corpus_remove", "anon_corpus_clear",
    "anon_corpus_preview_text", "names_list", "names_learn", "names_unlearn", "learning_suggest",
    "learning_fake_preview", "learning_accept", "learning_category_create", "learning_undo", "learning_remove",
    "learning_list", "learning_reset_all",
    // data-protection flags and leaks
    "resolve_dpo_flag", "leak_lookup", "leak_dismiss",
    // exports and reports
    "export_precheck", "export_pdf", "export_docx", "export_markdown", "export_text", "print_document",
    "clipboard_payload", "email_draft", "generate_privacy_report",
    // logs, evaluation, status
    "audit_log_get", "audit_log_export", "audit_log_clear", "incidents_get", "incidents_export", "incidents_clear",
    "run_eval", "ping", "check_updates",
    // reset
    "factory_reset",
};

// Methods served beyond the table, each with what it is for.
inline const std::map<std::string, std::string> API_ADDITIONS = {
    {"ingest_progress", "the progress of a running case ingest, polled by the documents dialog"},
    {"ollama_pull_cancel", "cancels the running local-model download"},
};

// Operations of the facade that are not bridge-exposed, and the reset's
// module functions behind factory_reset.
inline const std::vector<std::string> INTERNAL_NAMES = {
    "set_window", "_case_lock", "_load_or_new_session", "_case_country_conflict", "_pattern_groups_for",
    "_learned_for_profile", "_case_text_lang", "is_chat_case", "is_hidden_case", "_curated_for",
    "_local_model_readiness", "_local_model_block_message", "prompt_hash", "_dedup_refs", "_require_vault",
    "_safe_out_path", "_safe", "_err", "plan_reset", "preview_reset", "run_reset", "list_export_files",
    "deletion_log_target_error", "config_dir",
};

}  // namespace kestravane::testing
