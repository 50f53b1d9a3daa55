// The services of the skills and memory areas that the preview and the send
// call (see neighbour_services.h): the shipped drafting guides and the
// guide suggestion, the company knowledge projected into a case, and the
// text embedder of the template similarity; and the local runtime's probe
// of the skill registry.
//
// Thread-safety: the installed functions are callable from any request
// thread; the session passed in belongs to the calling request.
#pragma once

#include "kestravane/app/neighbour_services.h"

namespace kestravane::app {

// Replaces the stand-ins of load_guides, suggest_guide,
// project_company_knowledge and embedder, and installs the local runtime's
// readiness as the skill registry's probe for local-only skills.
void install_skill_services(NeighbourServices& services);

}  // namespace kestravane::app
