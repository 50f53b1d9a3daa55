#include "kestravane/server/error_envelope.h"

#include "kestravane/core/env.h"
#include "kestravane/server/envelope.h"
#include "kestravane/server/error_classification.h"
#include "kestravane/server/error_info.h"
#include "kestravane/server/incident.h"
#include "kestravane/server/throw_trace.h"

namespace kestravane::server {
namespace {

bool debug_mode() { return core::getenv("KESTRAVANE_DEBUG").value_or("") == "1"; }

std::string trace_text(const ErrorInfo& error) {
  std::string out = "Traceback (most recent call last):\n";
  for (const std::string& frame : error.frames) out += "  " + frame + "\n";
  std::string qualified = error.type_module.empty() ? error.type_name : error.type_module + "::" + error.type_name;
  return out + qualified + ": " + error.message;
}

}  // namespace

core::Json err_from_exception(std::exception_ptr error, std::string_view method) {
  // The stack is symbolised only where it is shown or recorded: a user's
  // refusal answers at once.
  const bool debug = debug_mode();
  ErrorInfo info = describe_error(error, debug);
  core::Json extra = core::Json::object();
  if (debug) extra["trace"] = trace_text(info);

  if (info.disk_full) {
    extra["code"] = CODE_DISK_FULL;
    return err(disk_full_message(), extra);
  }
  std::string_view kind = classify(info);
  if (kind == USER) return err(info.message, extra);
  if (kind == EXTERNAL) {
    extra["code"] = CODE_SERVICE_ERROR;
    return err(external_message(info), extra);
  }

  // The throw site is recorded as raw addresses (module and offset); no
  // program is started on the request path to symbolise them.
  if (!debug) info.frames = raw_frames_of(error);
  core::Json record = build_incident(info, method);
  try {
    store_incident(record);
  } catch (...) {
    // The user still gets the message and the id.
  }
  const std::string id = record["id"].get<std::string>();
  extra["incident_id"] = id;
  extra["code"] = CODE_INTERNAL_FAULT;
  if (debug) extra["detail"] = info.type_name + ": " + info.message;
  return err(fault_message(record["context"].get<std::string>(), id), extra);
}

}  // namespace kestravane::server
