// The export guard state the facade owns for the life of the backend
// process: the export gate (acknowledgements and one-shot tokens), the
// folders confirmed in native save dialogs, the factory reset's pending
// confirmation, and the print staging folders.
//
// Thread-safety: each member guards itself.
#pragma once

#include "kestravane/export/export_gate.h"
#include "kestravane/export/print_staging.h"

namespace kestravane::app {

struct ExportState {
  exports::ExportGate gate;
  exports::DialogRoots dialog_roots;
  exports::ResetNonce reset_nonce;
  exports::PrintStaging print_staging;
};

}  // namespace kestravane::app
