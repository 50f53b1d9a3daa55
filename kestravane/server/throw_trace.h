// Where an exception was thrown: the call chain captured at the throw.
//
// C++ exceptions carry no trace of their own. This component hooks the
// runtime's throw entry point (__cxa_throw) and records the return
// addresses of the throwing thread's stack for each of the last few thrown
// objects. frames_of() finds the record of a caught exception and turns it
// into frame labels "file:line in function", outermost first, with files
// inside the source tree written relative to its root and other files by
// their name alone. Symbolising runs the system's addr2line once per call
// and is meant for debug mode only; the incident records of the request
// path keep raw addresses (raw_frames_of).
//
// Thread-safety: the records are thread-local; frames_of() must run on the
// thread that caught the exception. All functions are thread-safe.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace kestravane::server {

// Frame labels of the exception's throw site, outermost first; empty when
// no record is found (for example after the exception crossed threads).
// Symbolises with addr2line: for debug mode and developer tools only.
std::vector<std::string> frames_of(std::exception_ptr error);

// The same frames unsymbolised, as "module+0xoffset" (the module's file
// name and the offset into it), outermost first. Starts no program, so it
// serves the request path; `addr2line -f -C -i -e <module> <offset>`
// resolves a label later against the same build.
std::vector<std::string> raw_frames_of(std::exception_ptr error);

}  // namespace kestravane::server
