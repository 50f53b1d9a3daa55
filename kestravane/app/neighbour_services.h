// The services of other areas that the protection preview and the send
// call: drafting guides, company knowledge, the client card, case
// documents and invoices, connectors, review hints, answer checks and the
// self-report, custom abbreviations, the corpus collector and the template
// similarity.
//
// Each is one replaceable function. standin_services() fills every slot
// with a stand-in that does nothing (no guides, no knowledge, no hints, no
// findings, self-report off, ...); an area that builds a real service
// installs it over the stand-in when the facade is built (for example
// install_case_services). The stand-ins never weaken a safety check:
// they only leave out material a turn could add.
//
// Thread-safety: the record is built before the server starts and only
// read afterwards; every function must be callable from any request thread
// (the session passed in belongs to the calling request, which holds its
// case's lock).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/app/rule_options.h"
#include "kestravane/config/settings.h"
#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"
#include "kestravane/templates/template_candidates.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::app {

// One shipped drafting guide, as far as the send needs it.
struct DraftingGuide {
  std::string id;
  std::vector<std::string> profiles;
  std::function<bool(std::string_view country)> country_allowed;
  std::function<bool(std::string_view lang)> lang_usable;
  std::function<std::string(std::string_view lang, std::string_view country)> text;
  std::function<std::string(std::string_view lang)> label;
};

// The model's self-report lines, split off an answer.
struct SelfReport {
  std::vector<std::string> missing;
  std::vector<std::string> added;
  std::string raw;
};

// What the answer checks found in a finished answer.
struct AnswerFindings {
  core::Json invented = core::Json::array();   // {value, category, start, end, self_confirmed}
  core::Json citations = core::Json::array();  // {value, start, end, self_confirmed}
  core::Json self_report = nullptr;            // null or {missing, confirmed, unconfirmed, in_sources}
};

// A user decision offered to the opt-in corpus (a learned word, an accepted
// correction, a resolved review flag).
struct CorpusSignal {
  std::string source;  // "names_learn", "learning_accept", "dpo_flag"
  std::string event;   // e.g. "confirmed_pii", "false_positive", "learned"
  std::string value;
  std::string case_id;
  std::string scope;
  core::Json flag = nullptr;  // the flag record, or null
  bool is_pii = false;        // the value counts as personal data
};

// What a chat turn offers to the opt-in corpus.
struct CorpusTurn {
  const api::ChatResult* result = nullptr;
  std::string case_id, profile, provider, mode, lang, intent;
  bool with_history = false;
};

struct NeighbourServices {
  // ---- drafting guides -------------------------------------------------
  // The shipped guides; throws when they cannot be loaded.
  std::function<std::vector<DraftingGuide>()> load_guides;
  // The id of a guide whose triggers the typed text meets, or none.
  std::function<std::optional<std::string>(std::u32string_view text, std::string_view profile,
                                            std::string_view country, std::string_view lang)>
      suggest_guide;

  // ---- case context for the system prompt ------------------------------
  // Company knowledge for the query, projected into the case session
  // (one "- {snippet}" line per hit); "" when there is none.
  std::function<std::u32string(vault::Vault& vault, const std::u32string& query, session::Session& session,
                               const RuleOptions& rules)>
      project_company_knowledge;
  // The client card of a client of the register, seeded into the session;
  // "" when the client is unknown or yields no data.
  std::function<std::u32string(vault::Vault& vault, const std::string& client_id, session::Session& session,
                               std::string_view lang)>
      client_card;

  // ---- case documents, invoices, connectors ----------------------------
  // Refuses (throws a user error) when the case's type needs pattern groups
  // the profile lacks.
  std::function<void(vault::Vault& vault, const std::string& case_id, const std::vector<std::string>& groups,
                     const std::string& profile)>
      assert_pattern_groups_for_case;
  // Connector server parameters for a send, or none.
  std::function<std::vector<core::Json>(vault::Vault& vault, const std::string& case_id,
                                        const std::string& provider, const config::Settings& settings)>
      active_mcp_servers;
  // The answer over the case's documents ({answer, sources, refs,
  // chunks_used, mode}); stores the session itself.
  std::function<core::Json(vault::Vault& vault, const std::string& case_id, const std::u32string& question,
                           session::Session& session, api::ChatClient& client, const RuleOptions& rules,
                           const std::u32string& system_prompt)>
      answer_over_case_docs;
  // {invoice, validation} for the text.
  std::function<core::Json(const std::u32string& text, session::Session& session, api::ChatClient& client,
                           const std::u32string& system_prompt, const RuleOptions& rules)>
      extract_invoice;

  // The case's documents not yet confirmed as reviewed: [{source, file_name}].
  std::function<core::Json(vault::Vault& vault, const std::string& case_id)> unreviewed_documents;

  // ---- review ------------------------------------------------------------
  // Open flags whose value stands in the text unreplaced: [{id, value, category_guess}].
  std::function<core::Json(const session::Session& session, std::u32string_view text,
                           const std::vector<std::u32string>& replaced)>
      unresolved_candidates;
  // Passages that may identify a person by context: [{kind, start, end}].
  std::function<core::Json(std::u32string_view text, const std::vector<session::ChangeRecord>& changes,
                           const std::vector<std::u32string>& replaced)>
      context_hints;
  // Retires the mappings the session's released values cover; the number.
  std::function<int(session::Session& session)> retire_released_pairs;
  // Retires the mappings of flags resolved as false positives (on load).
  std::function<void(session::Session& session)> drop_false_positive_mappings;

  // ---- self-report and answer checks ----------------------------------
  std::function<bool(const std::string& provider, const std::string& model, const config::Settings& settings)>
      self_report_active;
  std::string self_report_instruction_de;
  std::string self_report_instruction_en;
  // (remainder, report) of an answer.
  std::function<std::pair<std::u32string, std::optional<SelfReport>>(std::u32string_view answer)>
      split_self_report;
  // Invented values and unsourced citations of the finished answer against
  // the typed text, the session's values and the letterhead values, with
  // the self-report reconciled.
  std::function<AnswerFindings(std::u32string_view answer, std::u32string_view typed_text,
                               const session::Session& session, const std::vector<std::string>& letterhead_values,
                               const std::optional<SelfReport>& report)>
      check_answer;

  // ---- learning and corpus --------------------------------------------
  std::function<std::vector<engine::CustomPatternRule>(std::string_view profile)> custom_patterns;
  // Merges the case's learned entries (first) with the global ones.
  std::function<std::vector<core::Json>(const core::Json& case_entries, const std::vector<core::Json>& global)>
      merge_learned;
  std::function<void(vault::Vault& vault, const CorpusTurn& turn)> collect_corpus_turn;
  // Records a user decision in the opt-in corpus; swallows its own errors.
  std::function<void(vault::Vault& vault, const CorpusSignal& signal)> collect_corpus_signal;
  // Learns a word as a name in the learned-name store; whether it was stored.
  std::function<bool(std::u32string_view word)> learn_name;
  // Removes one learning entry by id (a global learned pattern, a user
  // category, case entries "case:{case}:{ids}", ...), without clean-up of
  // the cases; whether anything was removed.
  std::function<bool(vault::Vault& vault, const std::string& entry_id)> remove_learning_entry;

  // ---- local runtime ----------------------------------------------------
  // The readiness record of a local model ({state, model, recommended,
  // alternatives, pullable, download_gb, recommended_download_gb, host}).
  std::function<core::Json(const std::string& model)> local_model_readiness;

  // ---- templates and detection -----------------------------------------
  // The text embedder for the template similarity; empty: none (drafts are
  // still kept as candidates, but never reported as similar).
  templates::Embedder embedder;
  // Whether a local name detector or classifier runs in this process.
  std::function<bool()> detection_active_in_app;
};

// Every slot filled with its stand-in.
NeighbourServices standin_services();

}  // namespace kestravane::app
