// What the text menu and the chat do: each menu entry and slash command is
// a short run of facade method calls whose arguments are asked on the
// console. The facade is reached through a call function (in the program:
// the in-process facade's guard), so every operation answers the same
// envelope the user interface gets.
//
// Thread-safety: one front end per console, used by one thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/console/console_io.h"
#include "kestravane/console/text_menu.h"
#include "kestravane/core/json.h"

namespace kestravane::console {

// Calls one facade method with its arguments and answers its envelope.
using FacadeCall = std::function<core::Json(std::string_view method, const core::Json& arguments)>;

struct Prompt {
  std::string_view label = {};     // shown on the console
  std::string_view argument = {};  // the method argument; "data.profile" nests
  bool optional = false;      // an empty answer skips the step (else it cancels the operation)
  bool secret = false;        // not echoed
  bool list = false;          // paths separated by ";", sent as a list
};

struct Step {
  std::string_view method = {};
  std::vector<Prompt> prompts = {};
  std::string_view done = {};   // printed on success; empty: the answer's data is printed
  std::string_view intro = {};  // printed before the answer
};

struct Operation {
  std::string_view name;
  std::vector<Step> steps;
};

// The menu's operations, by menu name ("start" is the chat, run_chat).
const std::vector<Operation>& menu_operations();

// Runs one operation's steps: asks their arguments, calls the methods in
// order and prints what they answer. A refusal of the facade is thrown as
// an error with the refusal's text; an aborted prompt as ConsoleAborted.
void run_operation(const Operation& operation, const FacadeCall& call, ConsoleIo& console);

// The chat: plain lines go to the AI through the protected send, slash
// commands act on the chat's case, profile and client. Ends with /exit, an
// aborted prompt or the end of input.
void run_chat(const FacadeCall& call, ConsoleIo& console);

// The menu's dispatch over the facade.
MenuDispatch facade_dispatch(const FacadeCall& call, ConsoleIo& console);

// "Profil: … · Provider: … · Ausgabe: …" from the facade's settings.
std::string facade_status_line(const FacadeCall& call);

}  // namespace kestravane::console
