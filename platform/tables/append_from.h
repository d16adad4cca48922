// Appending the records of one table to another (__DBAPP): the one table
// operation that works over two work areas at once. The table appended from
// is opened shared in a work area of its own for the span of the operation,
// so that a condition block reads its fields as those of the current table.
#pragma once

#include <string>

#include "tables/condition.h"
#include "tables/workspace.h"

namespace tables {

// DBAPP's work (see tables.h) on the workspace's current table. Afterwards
// the current work area is the one it was and the source's work area is
// free again, also when it fails. Every failure is thrown as an rt::Error:
// a refused table lock, a source in use exclusive by another user, a
// missing or damaged source, a value that does not fit its new field.
void appendFrom(Workspace& ws, const std::string& file, const Condition& condition);

}  // namespace tables
