/*
 * Turns a finished chat turn or a user decision into a corpus entry and appends it to the vault.
 * Both functions copy their record into an input struct, take a case reference from the vault in
 * place of the case id, and let the builders of corpus_entries shape the JSON. The append comes
 * last, so an exception in an earlier step means that no entry is stored.
 */
#include "kestravane/corpus/corpus_collector.h"

#include "kestravane/core/utf.h"
#include "kestravane/corpus/corpus_entries.h"
#include "kestravane/vault/vault.h"

namespace kestravane::corpus {

void collect_turn(vault::Vault& vault, bool enabled, const TurnRecord& turn) {
  if (!enabled) return;
  try {
    TextEntryInput in;
    in.anonymized_prompt = turn.anonymized_prompt;
    in.anonymized_response = turn.anonymized_response;
    if (turn.changes)
      for (const auto& c : *turn.changes) in.changes.push_back(session::to_json(c));
    in.regurgitation_count = turn.regurgitation_count;
    if (turn.session) {
      in.dpo_flags = turn.session->dpo_flags;
      in.text_lang = turn.session->text_lang;
      in.country = turn.session->country;
    }
    in.case_ref = vault.corpus_case_ref(turn.case_id);
    in.profile = turn.profile;
    in.provider = turn.provider;
    in.mode = turn.mode;
    in.lang = turn.lang;
    in.intent = turn.intent;
    in.with_history = turn.with_history;
    vault.append_anon_corpus_text(build_text_entry(in));
  } catch (...) {
    // Collecting never fails a send.
  }
}

void collect_signal(vault::Vault* vault, bool enabled, const SignalRecord& signal) {
  if (!enabled || !vault) return;
  try {
    SignalInput in;
    in.source = signal.source;
    in.event = signal.event;
    in.value = signal.value;
    in.case_ref = vault->corpus_case_ref(signal.case_id);
    in.value_ref = vault->corpus_value_ref(core::to_utf8(signal.value));
    in.scope = signal.scope;
    if (signal.flag) in.flag = signal_flag_of(*signal.flag);
    core::Json entry = build_signal_entry(in);
    if (signal.is_pii) {
      core::Json ids = core::Json::array();
      // The entry has to be built before this call, because the scrub is given its id. The
      // returned ids then replace the empty array that build_signal_entry put there.
      for (const auto& id : vault->scrub_anon_corpus_value(core::to_utf8(signal.value), entry["id"].get<std::string>()))
        ids.push_back(id);
      entry["scrubbed_text_ids"] = std::move(ids);
    }
    vault->append_anon_corpus_signal(entry);
  } catch (...) {
    // Collecting never fails the decision it follows.
  }
}

}  // namespace kestravane::corpus
