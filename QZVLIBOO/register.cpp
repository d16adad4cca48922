#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
  registerTableProcedures();
  registerCuitProcedures();
}

}  // namespace qzv
