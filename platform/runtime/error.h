// Run-time errors and the error handler.
//
// Below the procedures' boundary every failure that a procedure does not
// report through its result is an rt::Error thrown as an exception. A
// procedure's boundary (rt::guarded) hands it to the installed handler
// exactly once: the handler either settles it, when the error allows a
// default (canDefault), and the procedure then gives its documented result
// for a refusal; or the error is fatal: an entry at the top of ErrorLog.htm,
// the window toolkit's stop box, and rt::ProcessEnded thrown up to the
// program's entry (rt::runProgram), which ends with exit code 1. A fatal
// error never ends with 0.
//
// The process ends only through rt::ProcessEnded reaching the program's
// entry, so that every owned resource is given back by its destructor on
// the way out, and a test sees the same road as the program.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/value.h"

namespace rt {

// Generic codes, as the hosts' error handlers know them.
enum class GenCode {
  None = 0,
  Argument = 1,   // wrong argument type or value
  ZeroDiv = 5,    // division by zero
  Open = 21,      // a file could not be opened
  Create = 20,
  Read = 23,
  Write = 24,
  Corruption = 32,
  AppendLock = 40,
  Lock = 41,
  NoTable = 35,   // work area without a table
  NoAlias = 15,   // alias not open
  NoVar = 14,     // undeclared memory variable
  NoFunc = 12,    // unknown procedure
  Ole = 80,
};

// The operating system's code of a sharing violation, as the Windows hosts
// know it; an open refused by another user carries it.
constexpr int kSharingViolation = 32;

struct Error : std::runtime_error {
  explicit Error(std::string description, std::string operation = {}, Args args = {});

  GenCode genCode = GenCode::None;
  int osCode = 0;
  std::string subsystem = "BASE";
  std::string description;
  std::string operation;
  std::string fileName;
  Args args;
  // The handler may settle the error: the operation then gives its result
  // for a refusal (false, NIL) instead of ending the program.
  bool canDefault = false;
  // Set once a boundary has handed the error to the handler; a boundary
  // further up passes such an error on untouched.
  bool raised = false;
  // Procedure names, innermost first, captured when the error was made.
  std::vector<std::string> callChain;

  // "description: operation" plus the file, as the stop box and the log show it.
  std::string message() const;
};

// Throws an argument error (wrong type or value); it cannot be settled.
[[noreturn]] void argumentError(const std::string& operation, const std::string& what,
                                Args args = {});

// Decides a run-time error. Returns when it settles the error; otherwise
// throws (the standard handler ends the program through fatalError; a test's
// handler may throw the error itself back to the test).
using ErrorHandler = std::function<void(const Error&)>;

// Replaces the handler (empty: the standard one, see standardErrorHandler);
// returns the previous one. The host unit (host/host.h) is the way in:
// tests put their handler in with host::Override. Only a program built
// without the window toolkit, and so without the host unit (the table
// engine's fuzz harness), sets its own here, once, as it starts.
ErrorHandler setErrorHandler(ErrorHandler handler);

// The handler in force; never empty.
const ErrorHandler& errorHandler();

// The standard handler: settles an open refused by sharing (osCode 32 and
// canDefault) and a refused append lock by setting the network-error flag.
// Any other error goes to fatalError().
void standardErrorHandler(const Error& error);

// Hands `error`, caught at a boundary, to the handler exactly once: names
// `operation` when the error names none, and marks it raised. Returns when
// the handler settled an error that allows a default; rethrows an error
// that was raised already (or whatever the handler throws); an error the
// handler let pass without the right to a default is fatal. Must be called
// from inside the catch block of `error`.
void settleCaught(Error& error, const std::string& operation);

// Makes `failure`, a standard exception that is no run-time error (memory
// exhausted, a length beyond a container's), caught at the boundary of
// `operation`, a run-time error of that operation and hands it to the
// handler once; it allows no default, so it ends as any fatal error (or
// as the handler throws).
[[noreturn]] void settleUnexpected(const std::exception& failure, const std::string& operation);

// The boundary of a public operation or procedure: runs `fn`; a run-time
// error from below goes to the handler once (settleCaught), and so does a
// standard exception, made a run-time error (settleUnexpected). When the
// handler settles an error, the operation returns `settled`, its
// documented result for a refusal.
template <class Fn, class Result = std::invoke_result_t<Fn&>>
Result guarded(const std::string& operation, Fn&& fn, Result settled = Result()) {
  try {
    return fn();
  } catch (Error& error) {
    settleCaught(error, operation);
    return settled;
  } catch (const std::exception& failure) {
    settleUnexpected(failure, operation);
  }
}

template <class Fn>
  requires std::is_void_v<std::invoke_result_t<Fn&>>
void guarded(const std::string& operation, Fn&& fn) {
  try {
    fn();
  } catch (Error& error) {
    settleCaught(error, operation);
  } catch (const std::exception& failure) {
    settleUnexpected(failure, operation);
  }
}

// The user side of a fatal error (the window toolkit's stop box): called
// after the log entry is written and before the process ends. Replacing it
// returns the previous one (empty: none). The toolkit installs its own as
// it starts; anyone else goes through the host unit (host::Override).
using FatalPresenter = std::function<void(const Error&)>;
FatalPresenter setFatalPresenter(FatalPresenter presenter);

// The presenter in force; empty when none is.
const FatalPresenter& fatalPresenter();

// Things to do before a fatal end (stop timers, close all tables); the table
// engine and the window toolkit register theirs.
void addFatalCleanup(std::function<void()> cleanup);

// Writes the ErrorLog.htm entry, runs the cleanups, shows the presenter and
// throws rt::ProcessEnded with exit code 1.
[[noreturn]] void fatalError(const Error& error);

// Prepends an HTML-escaped entry for `error` to ErrorLog.htm in the working
// folder, keeping what the file held. Programs sharing the folder take
// turns (a lock on the folder, waited for), so every entry stays; the new
// log is written beside the old one (ErrorLog.htm.new) and takes its name
// in one step, so a full disk or a crash leaves the old log whole. Throws
// std::system_error, the old log untouched, when the log cannot be replaced.
void writeErrorLog(const Error& error);

// The network-error flag (NETERR).
bool netErr();
void setNetErr(bool value);

// The one way the process ends: thrown up to the program's entry.
struct ProcessEnded {
  int exitCode;
};

// Throws ProcessEnded with `exitCode`.
[[noreturn]] void endProcess(int exitCode);

// The program's entry: runs `program` and gives the exit code the process
// ends with: that of a ProcessEnded on its way up, 0 when `program`
// returns. A run-time error that met no boundary on its way up, or a
// standard exception, is settled here as at any boundary; one a handler
// threw back is fatal. Standard output is flushed.
int runProgram(const std::function<void()>& program);

}  // namespace rt
