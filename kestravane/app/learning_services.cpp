/*
 * Fills the slots of NeighbourServices with lambdas that adapt the app's types to the learning
 * engine and the corpus collector. The learning lambdas convert arguments and results and keep no
 * state of their own. The two corpus lambdas copy a turn or a signal into a record and pass it on
 * with the collection setting, which they read through a shared pointer to the facade.
 */
#include "kestravane/app/learning_services.h"

#include "kestravane/app/facade.h"
#include "kestravane/app/learning_entries.h"
#include "kestravane/core/utf.h"
#include "kestravane/corpus/corpus_collector.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/learn/custom_abbreviations.h"
#include "kestravane/engine/learn/learned_names.h"

namespace kestravane::app {

void install_learning_services(NeighbourServices& services, const KestraVaneAPI& api) {
  engine::learn::install_learned_word_providers();
  services.custom_patterns = [](std::string_view profile) {
    std::vector<engine::CustomPatternRule> rules;
    for (const auto& p : engine::learn::load_custom(profile)) rules.push_back({engine::learn::regex_source(p)});
    return rules;
  };
  services.merge_learned = [](const core::Json& case_entries, const std::vector<core::Json>& global) {
    std::vector<core::Json> cases;
    // Anything but an array, null included, counts as a case without entries, so the global ones
    // are merged with an empty list.
    if (case_entries.is_array())
      for (const auto& e : case_entries) cases.push_back(e);
    return engine::learn::merge_learned(cases, global);
  };
  // The lambdas keep this address, not a copy, so the facade must outlive the services.
  const KestraVaneAPI* facade = &api;
  services.collect_corpus_turn = [facade](vault::Vault& vault, const CorpusTurn& turn) {
    if (!turn.result) return;
    corpus::TurnRecord r;
    r.anonymized_prompt = turn.result->anonymized_prompt;
    r.anonymized_response = turn.result->anonymized_response;
    // The changes and the session are borrowed from the turn's result, so the record must not
    // outlive it.
    r.changes = &turn.result->changes;
    r.regurgitation_count = turn.result->regurgitation_hits.size();
    r.session = turn.result->session.get();
    r.case_id = turn.case_id;
    r.profile = turn.profile;
    r.provider = turn.provider;
    r.mode = turn.mode;
    r.lang = turn.lang;
    r.intent = turn.intent;
    r.with_history = turn.with_history;
    corpus::collect_turn(vault, facade->settings()->anon_corpus_enabled, r);
  };
  services.collect_corpus_signal = [facade](vault::Vault& vault, const CorpusSignal& signal) {
    corpus::SignalRecord r;
    r.source = signal.source;
    r.event = signal.event;
    r.value = core::to_u32_lenient(signal.value);
    r.case_id = signal.case_id;
    r.scope = signal.scope;
    // A null flag leaves the record's own default in place.
    if (!signal.flag.is_null()) r.flag = signal.flag;
    r.is_pii = signal.is_pii;
    corpus::collect_signal(&vault, facade->settings()->anon_corpus_enabled, r);
  };
  services.learn_name = [](std::u32string_view word) { return engine::learn::learn_name(word); };
  services.remove_learning_entry = [](vault::Vault& vault, const std::string& entry_id) {
    return remove_learning_entry(vault, entry_id);
  };
}

}  // namespace kestravane::app
