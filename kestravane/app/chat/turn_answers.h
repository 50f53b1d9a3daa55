// The JSON side of a turn: the request read from a method's arguments and
// the outcome in the envelope the bridge answers.
//
// A refusal is a failure envelope with its gate (and the local model's
// readiness record) as extra keys; a result is a success envelope whose
// data keys keep the order the user interface has always received.
//
// Thread-safety: pure functions.
#pragma once

#include <functional>
#include <string_view>

#include "kestravane/app/method_registry.h"
#include "kestravane/turn/turn.h"

namespace kestravane::app {

turn::TurnRequest preview_request(const Args& args);
turn::TurnRequest send_request(const Args& args);

Json refusal_answer(const turn::Refusal& refusal);
Json preview_answer(const turn::Outcome<turn::PreviewResult>& outcome);
Json send_answer(const turn::Outcome<turn::SendResult>& outcome);

// Runs one turn as the method `method` would: a fault is answered as that
// method's failure (its incident names that method).
Json answer_as(std::string_view method, const std::function<Json()>& turn);

}  // namespace kestravane::app
