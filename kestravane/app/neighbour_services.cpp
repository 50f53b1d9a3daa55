/*
 * Builds the default service table by putting a lambda into every std::function slot, so a caller
 * can invoke any of them without testing for an empty one, which would throw
 * std::bad_function_call. Most answer with an empty or negative result that lets a turn go on. The
 * two whose result is the answer itself throw a user error instead, and merging learned entries
 * does its real work. The self-report instructions and the embedder keep their default values.
 */
#include "kestravane/app/neighbour_services.h"

#include "kestravane/config/local_runtime.h"
#include "kestravane/core/errors.h"

namespace kestravane::app {

NeighbourServices standin_services() {
  NeighbourServices s;
  s.load_guides = [] { return std::vector<DraftingGuide>{}; };
  s.suggest_guide = [](std::u32string_view, std::string_view, std::string_view, std::string_view) {
    return std::optional<std::string>{};
  };
  s.project_company_knowledge = [](vault::Vault&, const std::u32string&, session::Session&, const RuleOptions&) {
    return std::u32string();
  };
  s.client_card = [](vault::Vault&, const std::string&, session::Session&, std::string_view) {
    return std::u32string();
  };
  s.assert_pattern_groups_for_case = [](vault::Vault&, const std::string&, const std::vector<std::string>&,
                                        const std::string&) {};
  s.active_mcp_servers = [](vault::Vault&, const std::string&, const std::string&, const config::Settings&) {
    return std::vector<core::Json>{};
  };
  // The return type is spelled out because the body only throws: it would otherwise be deduced as
  // void, and the lambda would not fit a slot that returns Json.
  s.answer_over_case_docs = [](vault::Vault&, const std::string&, const std::u32string&, session::Session&,
                               api::ChatClient&, const RuleOptions&, const std::u32string&) -> core::Json {
    // An empty record could pass for a real answer, so the call ends in an error that the user can
    // read.
    throw core::UserError(
        "Fragen zu den Dokumenten eines Falls sind in dieser Version noch nicht verfügbar. Es wurde nichts gesendet.");
  };
  s.extract_invoice = [](const std::u32string&, session::Session&, api::ChatClient&, const std::u32string&,
                         const RuleOptions&) -> core::Json {
    throw core::UserError("Die Rechnungserfassung ist in dieser Version noch nicht verfügbar. Es wurde nichts gesendet.");
  };
  // An empty array rather than null, so the result has the list shape that the slot promises.
  s.unreviewed_documents = [](vault::Vault&, const std::string&) { return core::Json::array(); };
  s.unresolved_candidates = [](const session::Session&, std::u32string_view, const std::vector<std::u32string>&) {
    return core::Json::array();
  };
  s.context_hints = [](std::u32string_view, const std::vector<session::ChangeRecord>&,
                       const std::vector<std::u32string>&) { return core::Json::array(); };
  s.retire_released_pairs = [](session::Session&) { return 0; };
  s.drop_false_positive_mappings = [](session::Session&) {};
  s.self_report_active = [](const std::string&, const std::string&, const config::Settings&) { return false; };
  // Hands back the whole answer as the remainder with no report, so no text is lost when nothing
  // is split off.
  s.split_self_report = [](std::u32string_view answer) {
    return std::make_pair(std::u32string(answer), std::optional<SelfReport>{});
  };
  s.check_answer = [](std::u32string_view, std::u32string_view, const session::Session&,
                      const std::vector<std::string>&, const std::optional<SelfReport>&) { return AnswerFindings{}; };
  s.custom_patterns = [](std::string_view) { return std::vector<engine::CustomPatternRule>{}; };
  // Case entries come first, then the global ones, each in their own order and with duplicates
  // kept: [a, b] and [b, c] give [a, b, b, c]. Case entries that are not an array, such as null,
  // count as none.
  s.merge_learned = [](const core::Json& case_entries, const std::vector<core::Json>& global) {
    std::vector<core::Json> out;
    if (case_entries.is_array())
      for (const auto& e : case_entries) out.push_back(e);
    out.insert(out.end(), global.begin(), global.end());
    return out;
  };
  s.collect_corpus_turn = [](vault::Vault&, const CorpusTurn&) {};
  s.collect_corpus_signal = [](vault::Vault&, const CorpusSignal&) {};
  s.learn_name = [](std::u32string_view) { return false; };
  s.remove_learning_entry = [](vault::Vault&, const std::string&) { return false; };
  // Until the local runtime client exists, the runtime counts as not running.
  s.local_model_readiness = [](const std::string& model) {
    core::Json r = core::Json::object();
    r["state"] = "service_down";
    r["model"] = model;
    r["recommended"] = "";
    r["alternatives"] = core::Json::array();
    r["pullable"] = false;
    r["download_gb"] = 0.0;
    r["recommended_download_gb"] = 0.0;
    // Filled from the configuration even though the state is down, so the record still names the
    // address where the runtime is expected.
    r["host"] = config::default_base_url();
    return r;
  };
  s.detection_active_in_app = [] { return false; };
  return s;
}

}  // namespace kestravane::app
