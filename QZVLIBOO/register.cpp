/*
 * Enters each group's procedures in the run time's table by calling that group's register function
 * in turn, so that host programs can then call every procedure of the library by name.
 */
#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
  registerMessageBoxProcedures();
  registerValueHelperProcedures();
  registerTextHelperProcedures();
  registerTemporaryNameProcedures();
  registerShellHelperProcedures();
  registerTableProcedures();
  registerCodeTableProcedures();
  registerStructureProcedures();
  registerCounterProcedures();
  registerCuitProcedures();
  registerParameterProcedures();
  registerRegistryProcedures();
  registerReportProcedures();
  registerNoticeProcedures();
  registerFrameProcedures();
  registerStandardVariableProcedures();
}

}  // namespace qzv
