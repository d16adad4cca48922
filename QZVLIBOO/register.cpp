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
  registerRegistryProcedures();
  registerReportProcedures();
  registerNoticeProcedures();
  registerFrameProcedures();
  registerStandardVariableProcedures();
}

}  // namespace qzv
