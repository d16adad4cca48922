// Run-time errors and the error handler.
//
// Every failure that a procedure does not report through its result is an
// rt::Error raised through rt::raise(). The installed handler either settles
// it (the caller learns how through the returned Resolution) or ends the
// process: it writes an entry at the top of ErrorLog.htm, lets the window
// toolkit show its stop box, and ends with exit code 1. A fatal error never
// ends with 0.
//
// The process ends only through rt::endProcess(), a seam that in-process
// tests replace so that they never kill their own runner.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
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
  bool canDefault = false;
  bool canRetry = false;
  bool canSubstitute = false;
  // Procedure names, innermost first, captured when the error was made.
  std::vector<std::string> callChain;

  // "description: operation" plus the file, as the stop box and the log show it.
  std::string message() const;
};

// What the handler decided for a settled error.
enum class Resolution { Default, Retry, Substitute };

struct Settlement {
  Resolution resolution = Resolution::Default;
  Value substitute;  // for Resolution::Substitute
};

// Hands the error to the installed handler. Returns only when the handler
// settles it; otherwise the handler ends the process (or, in tests, the exit
// seam throws ProcessEnded).
Settlement raise(Error error);

// Shorthand for an unsettleable argument error (wrong type or value).
[[noreturn]] void argumentError(const std::string& operation, const std::string& what,
                                Args args = {});

using ErrorHandler = std::function<Settlement(const Error&)>;

// Replaces the handler; returns the previous one. The default handler is the
// standard one (see standardErrorHandler).
ErrorHandler setErrorHandler(ErrorHandler handler);

// The standard handler: settles an open refused by sharing (osCode 32 and
// canDefault) and a refused append lock by setting the network-error flag
// (Default); a retriable lock error by Retry; a division by zero that allows
// a substitute with 0. Any other error goes to fatalError().
Settlement standardErrorHandler(const Error& error);

// The user side of a fatal error (the window toolkit's stop box): called
// after the log entry is written and before the process ends.
using FatalPresenter = std::function<void(const Error&)>;
void setFatalPresenter(FatalPresenter presenter);

// Things to do before a fatal end (stop timers, close all tables); the table
// engine and the window toolkit register theirs.
void addFatalCleanup(std::function<void()> cleanup);

// Writes the ErrorLog.htm entry, runs the cleanups, shows the presenter and
// ends the process with exit code 1.
[[noreturn]] void fatalError(const Error& error);

// Prepends an HTML-escaped entry for `error` to ErrorLog.htm in the working
// folder, keeping what the file held.
void writeErrorLog(const Error& error);

// The network-error flag (NETERR).
bool netErr();
void setNetErr(bool value);

// The one way the process ends. Tests install a hook that throws
// ProcessEnded instead of exiting.
struct ProcessEnded {
  int exitCode;
};
using ExitHook = std::function<void(int exitCode)>;
ExitHook setExitHook(ExitHook hook);
[[noreturn]] void endProcess(int exitCode);

}  // namespace rt
