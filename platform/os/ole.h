// OLE automation on Linux: the classes that a program can create by their
// program identifier ("Excel.Application", "Scripting.FileSystemObject")
// live inside the program itself. Whatever part of the program serves such a
// class registers a factory under its identifier; hosts then create objects
// by identifier as they did through the Windows class registry, and an
// identifier that nobody registered fails the way Windows fails it.
//
// Identifiers are compared without regard to case, as Windows compares
// them. Everything runs on the caller's thread; the registry is guarded so
// that registering from another thread is safe as well.
#pragma once

#include <functional>
#include <string>

#include "runtime/value.h"

namespace os {

// Makes one new object of the class; returns nullptr when the object cannot
// be made (the Windows "server failed to start" case).
using OleFactory = std::function<rt::ObjectRef()>;

// The Windows error codes that the failures carry in rt::Error::osCode.
constexpr int kOleInvalidClassString = static_cast<int>(0x800401F3u);  // CO_E_CLASSSTRING
constexpr int kOleServerExecFailure = static_cast<int>(0x80080005u);   // CO_E_SERVER_EXEC_FAILURE

// Registers `factory` under `programId`, replacing any factory of that
// identifier; an empty factory removes the identifier.
void registerOleClass(const std::string& programId, OleFactory factory);

// True when a factory is registered under `programId`.
bool isOleClassRegistered(const std::string& programId);

// TOLEAUTO():New(programId): a new object of the class.
// Failure: an identifier without a factory raises a run-time error
// (genCode Ole, subsystem "TOLEAUTO", operation "TOLEAUTO:NEW", the
// identifier as its argument) described as Windows describes it, "Invalid
// class string" (osCode kOleInvalidClassString); a factory that gives no
// object raises the same error described as "Server execution failed"
// (osCode kOleServerExecFailure). Both allow a default: when the error
// handler settles the error, the result is nullptr. A run-time error of the
// factory itself goes to the handler as the factory made it.
rt::ObjectRef createOleObject(const std::string& programId);

}  // namespace os
