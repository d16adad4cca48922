#include "movira/movira.h"
#include "runtime/procedures.h"

namespace movira {

void registerProcedures() {
  rt::registerProcedure("MAIN", MAIN);
}

}  // namespace movira
