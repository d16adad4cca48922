#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
  registerAmountProcedures();
}

}  // namespace qzv
