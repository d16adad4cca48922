#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
  registerMessageBoxProcedures();
  registerTableProcedures();
  registerStructureProcedures();
  registerCounterProcedures();
  registerCuitProcedures();
  registerNoticeProcedures();
  registerFrameProcedures();
  registerStandardVariableProcedures();
}

}  // namespace qzv
