// A firm's sending mailbox that takes no answers: the sender of a booking
// confirmation, a newsletter or a notice ("noreply@<firm>.com",
// "<brand>@news.<firm>.com").
//
// Thread-safety: pure over its argument and the read-only word lists.
#pragma once

#include <string_view>

namespace kestravane::engine::addresses {

// Whether `addr` is a mailbox only machines send from: its local part is a
// no-reply, newsletter or notification word ("noreply", "do-not-reply",
// "newsletter", "notifications"), or its domain holds a sending subdomain
// before the firm's own name ("news.", "newsletter.", "notifications.",
// "mailer."); and no word of it (local part or domain) is a given name or a
// common surname, since a firm named after its owner ("kundenservice-
// <surname>.de") names a person there.
bool sender_only_mailbox(std::u32string_view addr);

}  // namespace kestravane::engine::addresses
