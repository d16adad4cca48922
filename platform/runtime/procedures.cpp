/*
 * Keeps procedures in a process-wide table keyed by the upper-cased name, so registering, finding
 * and calling all ignore case.
 */
#include "runtime/procedures.h"

#include <unordered_map>

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

namespace {

std::unordered_map<std::string, Procedure>& table() {
  static std::unordered_map<std::string, Procedure> procedures;
  return procedures;
}

}  // namespace

// Registering a name again replaces the earlier procedure.
void registerProcedure(const std::string& name, Procedure procedure) { table()[UPPER(name)] = procedure; }

void registerProcedures(std::initializer_list<std::pair<const char*, Procedure>> procedures) {
  for (const auto& [name, procedure] : procedures) registerProcedure(name, procedure);
}

Procedure findProcedure(const std::string& name) {
  auto found = table().find(UPPER(name));
  return found == table().end() ? nullptr : found->second;
}

Value call(const std::string& name, const Args& args) {
  // The lookup runs inside a boundary of its own, so an unknown name is handed to the handler
  // here, under the upper-cased name.
  return guarded(UPPER(name), [&] {
    Procedure procedure = findProcedure(name);
    if (!procedure) {
      Error error("Undefined function", name, args);
      error.genCode = GenCode::NoFunc;
      throw error;
    }
    // An error the procedure already handed over at its own boundary arrives raised and passes
    // this boundary untouched.
    return procedure(args);
  });
}

}  // namespace rt
