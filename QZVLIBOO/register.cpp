#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
  registerLockProcedures();
}

}  // namespace qzv
