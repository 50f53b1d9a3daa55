/*
 * Checks the language verdict of a finished answer and, on a mismatch, sends the model one more
 * conversation made of the windowed history, the prompt, the draft and a rewrite instruction. The
 * record is filled in step by step beside this, so its fields tell which of the exits was taken.
 * Both verdicts are made on the anonymized text.
 */
#include "kestravane/turn/answer/reply_language_retry.h"

#include "kestravane/api/history_window.h"
#include "kestravane/api/reply_language.h"
#include "kestravane/core/utf.h"
#include "kestravane/turn/answer/answer_checks.h"

namespace kestravane::turn {

// Counts under the same key add up, so 120 and 30 give 150; a key found in one input alone keeps
// its count.
api::Usage add_usage(const api::Usage& a, const api::Usage& b) {
  api::Usage sum = a;
  for (const auto& [key, n] : b) sum[key] += n;
  return sum;
}

ReplyLanguageOutcome retry_reply_language(api::ChatClient& client, api::ChatResult first,
                                          const lexicon::ReplyExpectation& expectation,
                                          const std::vector<api::Message>& history, api::ChatOptions options,
                                          const std::vector<std::u32string>& protected_values, bool retry_enabled,
                                          bool turkish_setting) {
  const std::string first_verdict = lexicon::reply_language_verdict(first.anonymized_response, expectation);
  core::Json record = core::Json::object();
  record["kind"] = expectation.kind;
  record["expected"] = expectation.key;
  record["first_verdict"] = first_verdict;
  record["retried"] = false;
  record["retry_verdict"] = nullptr;
  record["used_retry"] = false;
  // A verdict that is neither match nor mismatch passes here and causes no retry, while the
  // retry's own verdict below has to be "match".
  record["final_ok"] = first_verdict != "mismatch";
  if (first_verdict != "mismatch" || !retry_enabled) return {std::move(first), std::move(record)};

  record["retried"] = true;
  std::vector<api::Message> messages =
      api::window_history(history, api::DEFAULT_BUDGET_CHARS, protected_values).first;
  // Appended after the windowing, so the prompt, the draft and the instruction cannot be cut by
  // the history budget.
  messages.push_back({"user", first.anonymized_prompt, ""});
  messages.push_back({"assistant", first.anonymized_response, ""});
  messages.push_back({"user", core::to_u32(api::rewrite_instruction(expectation, turkish_setting)), ""});
  const std::u32string system = core::to_u32(api::rewrite_system(expectation));
  options.system_prompt = system;
  // Extends the turn's own entries instead of replacing them, so what was allowed for the first
  // request stays allowed for this one.
  api::AllowSet allow = options.allow.value_or(api::AllowSet{});
  allow.push_back(system);
  options.allow = std::move(allow);
  options.thinking = false;
  options.mode.reset();

  api::ChatResult retry;
  try {
    retry = client.chat_multi(messages, options);
  } catch (...) {
    // A failed retry does not fail the turn; final_ok is still false from the first mismatch.
    record["retry_verdict"] = "error";
    return {std::move(first), std::move(record)};
  }
  // Split off before the verdict, so the self-report does not count towards the language found.
  retry.anonymized_response = split_self_report(retry.anonymized_response).first;
  retry.deanonymized_response = split_self_report(retry.deanonymized_response).first;
  const std::string retry_verdict = lexicon::reply_language_verdict(retry.anonymized_response, expectation);
  record["retry_verdict"] = retry_verdict;
  if (retry_verdict != "match") {
    record["final_ok"] = false;
    return {std::move(first), std::move(record)};
  }
  record["used_retry"] = true;
  record["final_ok"] = true;
  // These fields of the retry would describe the rewrite request; the result has to describe the
  // user's turn. Usage is the exception and covers both calls.
  retry.anonymized_prompt = first.anonymized_prompt;
  retry.changes = first.changes;
  retry.combination_risks = first.combination_risks;
  retry.mcp_tool_calls = first.mcp_tool_calls;
  retry.usage = add_usage(first.usage, retry.usage);
  return {std::move(retry), std::move(record)};
}

}  // namespace kestravane::turn
