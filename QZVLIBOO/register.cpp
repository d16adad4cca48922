#include "QZVLIBOO/QZVLIBOO.h"

namespace qzv {

void registerProcedures() {
}

}  // namespace qzv
