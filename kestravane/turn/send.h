// The send: one chat turn of the user with an AI provider.
//
// Before the case's lock, the checks that the send may happen at all, each
// a refusal of its own: the open vault, a text, a guide only with automatic
// routing or drafting, the provider's key, support for extended reasoning,
// the case type's pattern groups, a ready local model; then the client is
// built. Under the case's lock (the empty case id for turns without a case):
// the case's session is loaded and checked, the system prompt assembled,
// the send gate passed (the confirmed preview), and the turn routed by its
// intent: questions over the case's documents and invoices have answers of
// their own; a chat or drafting turn scans every prompt part for real
// values, sends the pseudonymised message with the windowed history, splits
// the self-report off the answer (once more without its instruction when
// the answer came back blank), retries a wrong reply language once, stores
// the session, the history and the opt-in corpus entry, finishes the letter
// and records the case's summary line and template candidate. The answer
// checks run after the lock.
//
// Thread-safety: runs on the request's thread; see TurnHost.
#pragma once

#include "kestravane/turn/case/turn_host.h"
#include "kestravane/turn/turn.h"

namespace kestravane::turn {

// Throws the user error "Vault ist gesperrt. Bitte entsperren." without an
// open vault, and whatever a provider or a document answer throws.
Outcome<SendResult> send(TurnHost& host, const TurnRequest& request);

}  // namespace kestravane::turn
