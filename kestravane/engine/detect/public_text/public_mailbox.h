#pragma once

#include <string_view>

namespace kestravane::engine {

// Whether a mail domain is a public body's own: a government's, a
// school's or a university's domain by its suffix ("gov.uk", "gouv.fr",
// "gob.es", "bel.tr", "edu"), or a domain whose first label names a
// municipal body or a public library ("stadtbibliothek.<town>.de",
// "mairie-<town>.fr", "<town>.bel.tr", "<town>council.gov.uk").
// A mailbox of such a body that is written like no person's ("ausleihe@",
// "licensing@") is the body's desk, no one's contact data.
bool public_body_domain(std::u32string_view domain);

}  // namespace kestravane::engine
