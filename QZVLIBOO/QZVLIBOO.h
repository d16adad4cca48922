// The shared utility library for business programs ("hosts"). A host
// includes this one header, calls qzv::registerProcedures() once at start,
// and then calls any procedure directly or through rt::call by name.
#pragma once

#include "QZVLIBOO/amounts.h"
#include "QZVLIBOO/locks.h"
#include "QZVLIBOO/message_box.h"
#include "QZVLIBOO/value_helpers.h"
#include "QZVLIBOO/text_helpers.h"
#include "QZVLIBOO/temporary_names.h"
#include "QZVLIBOO/shell_helpers.h"
#include "QZVLIBOO/cuit.h"
#include "QZVLIBOO/registry.h"
#include "QZVLIBOO/report.h"
#include "QZVLIBOO/tables.h"
#include "QZVLIBOO/parameters.h"
#include "QZVLIBOO/code_tables.h"
#include "QZVLIBOO/structure.h"
#include "QZVLIBOO/counter.h"
#include "QZVLIBOO/notice.h"
#include "QZVLIBOO/frame.h"
#include "QZVLIBOO/standard_variables.h"
#include "runtime/runtime.h"

namespace qzv {

// Enters every public procedure of the library in the run time's table.
void registerProcedures();

}  // namespace qzv
