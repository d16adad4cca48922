#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
  registerMessageBoxProcedures();
  registerTableProcedures();
  registerCuitProcedures();
  registerRegistryProcedures();
  registerReportProcedures();
  registerNoticeProcedures();
  registerFrameProcedures();
  registerStandardVariableProcedures();
}

}  // namespace qzv
