// The one retry of a chat turn whose answer came back in the wrong
// language: the model is asked, with the conversation so far, to rewrite
// its own draft in the expected language (names, numbers and placeholder
// tokens kept as they stand). The retry's answer is used only when it is
// verifiably in the right language; otherwise the first answer stays.
//
// Thread-safety: runs on the request's thread under the case's lock; the
// session in the options belongs to the request.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/core/json.h"
#include "kestravane/lexicon/lang.h"

namespace kestravane::turn {

struct ReplyLanguageOutcome {
  api::ChatResult result;  // the result to use
  core::Json record;       // {kind, expected, first_verdict, retried, retry_verdict, used_retry, final_ok}
};

// `options` carries the session, rules, connector servers, case id and
// allow set of the turn; the retry adds the rewrite system prompt to the
// allow set and never asks for extended reasoning. The retry's answers lose
// their self-report lines.
ReplyLanguageOutcome retry_reply_language(api::ChatClient& client, api::ChatResult first,
                                          const lexicon::ReplyExpectation& expectation,
                                          const std::vector<api::Message>& history, api::ChatOptions options,
                                          const std::vector<std::u32string>& protected_values, bool retry_enabled,
                                          bool turkish_setting);

// The two token counts of both results added.
api::Usage add_usage(const api::Usage& a, const api::Usage& b);

}  // namespace kestravane::turn
