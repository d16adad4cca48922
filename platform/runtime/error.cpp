#include "runtime/error.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/dates.h"
#include "runtime/memvars.h"

namespace rt {

Error::Error(std::string description_, std::string operation_, Args args_)
    : std::runtime_error(description_ + (operation_.empty() ? "" : ": " + operation_)),
      description(std::move(description_)),
      operation(std::move(operation_)),
      args(std::move(args_)),
      callChain(rt::callChain()) {}

std::string Error::message() const {
  std::string text = "Error " + subsystem + "/" + std::to_string(int(genCode)) + "  " + description;
  if (!operation.empty()) text += ": " + operation;
  if (!fileName.empty()) text += " (" + fileName + ")";
  if (osCode != 0) text += " (DOS Error " + std::to_string(osCode) + ")";
  return text;
}

namespace {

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

ExitHook& exitHookSlot() {
  static ExitHook hook;
  return hook;
}

bool netErrFlag = false;

std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

Settlement raise(Error error) { return handlerSlot()(error); }

void argumentError(const std::string& operation, const std::string& what, Args args) {
  Error error("Argument error, " + what, operation, std::move(args));
  error.genCode = GenCode::Argument;
  raise(std::move(error));
  // An argument error has no settled road; a handler that returns anyway
  // must not let the caller go on with a wrong value.
  fatalError(Error("Argument error not settled", operation));
}

ErrorHandler setErrorHandler(ErrorHandler handler) {
  ErrorHandler previous = std::move(handlerSlot());
  handlerSlot() = handler ? std::move(handler) : ErrorHandler(standardErrorHandler);
  return previous;
}

Settlement standardErrorHandler(const Error& error) {
  if (error.genCode == GenCode::Open && error.osCode == kSharingViolation && error.canDefault) {
    setNetErr(true);
    return {Resolution::Default, {}};
  }
  if (error.genCode == GenCode::AppendLock && error.canDefault) {
    setNetErr(true);
    return {Resolution::Default, {}};
  }
  if (error.genCode == GenCode::Lock && error.canRetry) return {Resolution::Retry, {}};
  if (error.genCode == GenCode::ZeroDiv && error.canSubstitute) return {Resolution::Substitute, Value(0)};
  fatalError(error);
}

void setFatalPresenter(FatalPresenter presenter) { presenterSlot() = std::move(presenter); }

void addFatalCleanup(std::function<void()> cleanup) { cleanups().push_back(std::move(cleanup)); }

void writeErrorLog(const Error& error) {
  std::string old;
  {
    std::ifstream in("ErrorLog.htm", std::ios::binary);
    if (in) {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      old = buffer.str();
    }
  }
  std::ostringstream entry;
  entry << "<p><b>" << htmlEscape(DTOC(DATE())) << " " << htmlEscape(TIME()) << "</b><br>\n"
        << htmlEscape(error.message()) << "<br>\n";
  for (const std::string& procedure : error.callChain)
    entry << "Called from " << htmlEscape(procedure) << "<br>\n";
  entry << "</p><hr>\n";
  std::ofstream out("ErrorLog.htm", std::ios::binary | std::ios::trunc);
  out << entry.str() << old;
}

void fatalError(const Error& error) {
  try {
    writeErrorLog(error);
  } catch (...) {
    // The log is a courtesy; the user must still see the error and the
    // process must still end with 1.
  }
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
    for (const std::string& procedure : error.callChain)
      std::fprintf(stderr, "Called from %s\n", procedure.c_str());
  }
  endProcess(1);
}

bool netErr() { return netErrFlag; }
void setNetErr(bool value) { netErrFlag = value; }

ExitHook setExitHook(ExitHook hook) {
  ExitHook previous = std::move(exitHookSlot());
  exitHookSlot() = std::move(hook);
  return previous;
}

void endProcess(int exitCode) {
  if (exitHookSlot()) exitHookSlot()(exitCode);
  std::fflush(nullptr);
  std::exit(exitCode);
}

}  // namespace rt
