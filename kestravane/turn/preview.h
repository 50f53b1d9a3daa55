// The protection preview of a turn: exactly what a send of the same request
// would carry.
//
// In this order: the profile must exist; the detection rules are gathered;
// under the case's lock (none without a case) the case's session is loaded
// and checked against the request (country, mode); the system prompt's
// parts are assembled (a guide that does not fit refuses; company
// knowledge that still holds a real value becomes a leak finding); the
// text is pseudonymised with the session and the released values are
// retired; the input and every part are scanned for real values; the
// session is stored, so the surrogates shown are the ones that will be
// sent. Then the review hints, the documents awaiting review and a guide
// the text asks for are added. The preview never calls a provider and never
// refuses for a leak.
//
// Thread-safety: runs on the request's thread; see TurnHost.
#pragma once

#include "kestravane/turn/case/turn_host.h"
#include "kestravane/turn/turn.h"

namespace kestravane::turn {

Outcome<PreviewResult> preview(TurnHost& host, const TurnRequest& request);

}  // namespace kestravane::turn
