#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
  registerMessageBoxProcedures();
  registerTableProcedures();
  registerCuitProcedures();
  registerNoticeProcedures();
  registerFrameProcedures();
  registerStandardVariableProcedures();
}

}  // namespace qzv
