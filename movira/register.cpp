/*
 * Registers only MAIN, so the entry's call by name finds it.
 */
#include "movira/movira.h"
#include "runtime/procedures.h"

namespace movira {

void registerProcedures() {
  rt::registerProcedures({
      {"MAIN", MAIN},
  });
}

}  // namespace movira
