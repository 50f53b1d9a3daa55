// The learning and corpus services of the preview, the send and the flag
// methods: the profile's custom abbreviations, the merge of a case's
// learned entries over the global ones, the collection of a chat turn and
// of a user decision into the opt-in corpus, learning a word as a name, and
// the removal of a learning entry by id (installed over the vault-only
// removal of the review services, so it runs after them). Installing them
// also installs the learned-word providers of the lexicon, so every name
// test reads the user's learned words.
//
// Thread-safety: installed while the facade is built; the functions may be
// called from any request thread.
#pragma once

#include "kestravane/app/neighbour_services.h"

namespace kestravane::app {

class KestraVaneAPI;

// The corpus collection reads the facade's settings when it runs (the
// setting `anon_corpus_enabled` may change while the backend runs).
void install_learning_services(NeighbourServices& services, const KestraVaneAPI& api);

}  // namespace kestravane::app
