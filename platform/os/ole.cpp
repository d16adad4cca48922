/*
 * Keeps one process-wide map from each program identifier, upper-cased, to its factory, guarded by
 * a single mutex. Registering stores or erases an entry under the lock; lookup copies the factory
 * out under the lock; creation calls that copy after the lock is released. A missing factory or an
 * empty result becomes a run-time error that allows a default.
 */
#include "os/ole.h"

#include <map>
#include <mutex>

#include "runtime/error.h"
#include "runtime/text.h"

namespace os {

namespace {

// A function-local static is built on first call, so registering from another file's static
// initializer still finds a constructed mutex.
std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Keyed by the identifier in capitals.
std::map<std::string, OleFactory>& registry() {
  static std::map<std::string, OleFactory> factories;
  return factories;
}

// Returns a copy, or an empty factory when absent, so the caller can run it without holding the
// lock.
OleFactory factoryOf(const std::string& programId) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto found = registry().find(rt::UPPER(programId));
  return found == registry().end() ? OleFactory{} : found->second;
}

[[noreturn]] void oleFailure(const std::string& programId, const char* description, int osCode) {
  rt::Error error(description, "TOLEAUTO:NEW", {rt::Value(programId)});
  error.genCode = rt::GenCode::Ole;
  error.subsystem = "TOLEAUTO";
  error.osCode = osCode;
  // A host's handler may go on without the object.
  error.canDefault = true;
  throw error;
}

}  // namespace

void registerOleClass(const std::string& programId, OleFactory factory) {
  std::lock_guard<std::mutex> lock(registryMutex());
  // An empty std::function tests false, so registerOleClass("excel.application", {}) erases
  // "EXCEL.APPLICATION".
  if (factory)
    registry()[rt::UPPER(programId)] = std::move(factory);
  else
    registry().erase(rt::UPPER(programId));
}

bool isOleClassRegistered(const std::string& programId) { return bool(factoryOf(programId)); }

rt::ObjectRef createOleObject(const std::string& programId) {
  return rt::guarded("TOLEAUTO:NEW", [&] {
    // Called outside the lock: a factory may register further classes.
    const OleFactory factory = factoryOf(programId);
    if (!factory) oleFailure(programId, "Invalid class string", kOleInvalidClassString);
    rt::ObjectRef object = factory();
    if (!object) oleFailure(programId, "Server execution failed", kOleServerExecFailure);
    return object;
  });
}

}  // namespace os
