// The run time's table of procedures.
//
// Every module registers its public procedures by name before the start
// procedure runs; expressions, code blocks and host programs then call them
// by name, without regard to case. C++ callers call the functions directly.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/value.h"

namespace rt {

using Procedure = Value (*)(const Args& args);

// Registers (or replaces) a procedure under its name, kept in capitals.
void registerProcedure(const std::string& name, Procedure procedure);

// Registers a module's table of procedures, each under its name.
void registerProcedures(std::initializer_list<std::pair<const char*, Procedure>> procedures);

// The procedure of that name, or nullptr.
Procedure findProcedure(const std::string& name);

// Calls a procedure by name; an unknown name is a run-time error (NoFunc).
// The call is a boundary (rt::guarded): an error the procedure throws goes
// to the error handler once; when the handler settles it the result is NIL.
Value call(const std::string& name, const Args& args = {});

}  // namespace rt
