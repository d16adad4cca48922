#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
  registerMessageBoxProcedures();
  registerTableProcedures();
  registerCuitProcedures();
}

}  // namespace qzv
