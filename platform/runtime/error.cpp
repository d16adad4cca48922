/*
 * Implements the run time's error path. An Error records its description, its operation and the
 * call chain live when it is made. settleCaught hands it once to the handler held in a
 * function-local slot, and fatalError logs it, runs the registered cleanups, shows it and throws
 * ProcessEnded. runProgram catches that at the top and turns it into the exit code. The handler,
 * presenter, cleanup list and network-error flag are process-wide state shared by these functions.
 */
#include "runtime/error.h"

#include <cstdio>
#include <new>
#include <utility>

#include "runtime/memvars.h"

namespace rt {

// The std::runtime_error text adds ": operation" only when an operation is named, so it reads just
// "No exported method" when none is.
Error::Error(std::string description_, std::string operation_, Args args_)
    : std::runtime_error(description_ + (operation_.empty() ? "" : ": " + operation_)),
      description(std::move(description_)),
      operation(std::move(operation_)),
      args(std::move(args_)),
      callChain(rt::callChain()) {}

std::string Error::message() const {
  // With genCode NoVar, description "Variable does not exist" and operation "X", this gives "Error
  // BASE/14  Variable does not exist: X".
  std::string text = "Error " + subsystem + "/" + std::to_string(int(genCode)) + "  " + description;
  if (!operation.empty()) text += ": " + operation;
  if (!fileName.empty()) text += " (" + fileName + ")";
  if (osCode != 0) text += " (DOS Error " + std::to_string(osCode) + ")";
  return text;
}

namespace {

// Function-local statics are built on first use, so the standard handler is in place whenever any
// code first raises an error.
ErrorHandler& handlerSlot() {
  static ErrorHandler handler = standardErrorHandler;
  return handler;
}

FatalPresenter& presenterSlot() {
  static FatalPresenter presenter;
  return presenter;
}

std::vector<std::function<void()>>& cleanups() {
  static std::vector<std::function<void()>> list;
  return list;
}

// Only setNetErr changes it; here the standard handler sets it to true when it settles a sharing
// or append-lock refusal.
bool netErrFlag = false;

}  // namespace

void argumentError(const std::string& operation, const std::string& what, Args args) {
  Error error("Argument error, " + what, operation, std::move(args));
  error.genCode = GenCode::Argument;
  throw error;
}

ErrorHandler setErrorHandler(ErrorHandler handler) {
  ErrorHandler previous = std::move(handlerSlot());
  // An empty argument puts the standard handler back, so the slot never holds an empty function.
  handlerSlot() = handler ? std::move(handler) : ErrorHandler(standardErrorHandler);
  return previous;
}

const ErrorHandler& errorHandler() { return handlerSlot(); }

void standardErrorHandler(const Error& error) {
  // Settling returns without fatalError, and the boundary then gives its refusal result; the
  // caller learns of the refusal only through the flag.
  if (error.genCode == GenCode::Open && error.osCode == kSharingViolation && error.canDefault) {
    setNetErr(true);
    return;
  }
  if (error.genCode == GenCode::AppendLock && error.canDefault) {
    setNetErr(true);
    return;
  }
  fatalError(error);
}

void settleCaught(Error& error, const std::string& operation) {
  // A bare throw rethrows the exception being handled, which is why this must run inside the
  // error's catch block.
  if (error.raised) throw;
  if (error.operation.empty()) error.operation = operation;
  error.raised = true;
  // raised is set before the call, so an error the handler throws back is passed on untouched by
  // every boundary above.
  handlerSlot()(error);
  // A handler that lets an error pass which allows no default must not let
  // the caller go on with a result it never made.
  if (!error.canDefault) fatalError(error);
}

void settleUnexpected(const std::exception& failure, const std::string& operation) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
  try {
    // It is thrown and caught at once only so that settleCaught runs inside the error's catch
    // block, as it requires.
    throw Error(memory ? "Out of memory" : std::string("Unexpected failure, ") + failure.what(), operation);
  } catch (Error& error) {
    settleCaught(error, operation);
    // Allowing no default, it never comes back settled.
    fatalError(error);
  }
}

FatalPresenter setFatalPresenter(FatalPresenter presenter) {
  return std::exchange(presenterSlot(), std::move(presenter));
}

const FatalPresenter& fatalPresenter() { return presenterSlot(); }

void addFatalCleanup(std::function<void()> cleanup) { cleanups().push_back(std::move(cleanup)); }

void fatalError(const Error& error) {
  try {
    writeErrorLog(error);
  } catch (...) {
    // The log is a courtesy; the user must still see the error and the
    // process must still end with 1.
  }
  // Cleanups run in the order they were added, and a failing one is skipped so the rest and the
  // exit still happen.
  for (auto& cleanup : cleanups()) {
    try {
      cleanup();
    } catch (...) {
    }
  }
  if (presenterSlot()) {
    presenterSlot()(error);
  } else {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    // The call chain is printed innermost first, one "Called from" line per named frame.
    for (const std::string& procedure : error.callChain)
      std::fprintf(stderr, "Called from %s\n", procedure.c_str());
  }
  throw ProcessEnded{1};
}

bool netErr() { return netErrFlag; }
void setNetErr(bool value) { netErrFlag = value; }

void endProcess(int exitCode) { throw ProcessEnded{exitCode}; }

int runProgram(const std::function<void()>& program) {
  int exitCode = 0;
  try {
    try {
      program();
    } catch (Error& error) {
      // It met no boundary on its way up, or a handler threw it back.
      if (error.raised) fatalError(error);
      // An empty operation keeps whatever operation the error names; if the handler settles it,
      // the program ends with 0.
      settleCaught(error, "");
    } catch (const std::exception& failure) {
      settleUnexpected(failure, "");
    }
  } catch (const ProcessEnded& ended) {
    exitCode = ended.exitCode;
  }
  // A null stream flushes every output stream, on the normal end and after a fatal one alike.
  std::fflush(nullptr);
  return exitCode;
}

}  // namespace rt
