// Registry helpers for host programs: test, create and delete keys and read,
// write and delete values, each call opening its key, doing one thing and
// closing the key again. Nothing is shown to the user and nothing lives on
// between calls: every failure shows only in the result, false or NIL, and
// the Windows error code is not passed on.
//
// Argument 1 of every procedure is the root key's handle value
// (HKEY_CURRENT_USER is 2147483649); anything that is not a number counts as
// 0, under which no key opens. Argument 2 is the key's path below it, levels
// separated by "\"; anything that is not a text counts as "", the root key
// itself. Keys are opened with full access, so a key the user may only read
// (one of the machine-wide root keys without administrator rights) counts
// as one that cannot be opened.
//
// Values are written as string values. A value name "" (or NIL, or not
// passed) is the key's default value. A value name, type letter or subkey
// name of another type than text is an argument error once the key is open
// and the operation needs it.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// ISREGISTRYKEY(nRoot, cPath) -> logical: true when the key opens with full
// access.
rt::Value ISREGISTRYKEY(const rt::Args& args);

// CREATEREGISTRYKEY(nRoot, cPath) -> logical: creates the key and every
// missing key above it (an existing key is left as it is); true when it then
// opens with full access. Creates nothing when full access is refused.
rt::Value CREATEREGISTRYKEY(const rt::Args& args);

// GETREGISTRYVALUE(nRoot, cPath, [cName], [cType]) -> the value's text (up
// to its first zero byte; a number value as its decimal digits) converted
// by the type letter, compared exactly: "N" VAL of the text, "D" CTOD of it
// (date format and epoch in force), "L" true exactly when the text in
// capitals is ".T.", anything else ("C" when NIL or not passed) the text.
// NIL when the key does not open or the value cannot be read.
rt::Value GETREGISTRYVALUE(const rt::Args& args);

// SETREGISTRYVALUE(nRoot, cPath, [cName], xValue) -> logical: writes xValue
// as a string value, replacing one of that name: a text unchanged, a number
// as its default text without leading blanks, a date by the date format, a
// logical as ".T." or ".F.". True when written; false when the key does not
// exist (it is never created) or the write failed. xValue missing or of
// another type is an argument error, raised before the key is opened.
rt::Value SETREGISTRYVALUE(const rt::Args& args);

// DELETEREGISTRYVAR(nRoot, cPath, [cName]) -> logical: true when the value
// was deleted; false when the key or the value does not exist.
rt::Value DELETEREGISTRYVAR(const rt::Args& args);

// DELETEREGISTRYKEY(nRoot, cParentPath, cSubkey) -> logical: deletes the
// subkey cSubkey (relative to the parent, required, a text) with its values;
// true when deleted. False when the parent or the subkey does not exist,
// when cSubkey is "", or when the subkey has subkeys of its own.
rt::Value DELETEREGISTRYKEY(const rt::Args& args);

// Enters the six procedures in the run time's table.
void registerRegistryProcedures();

}  // namespace qzv
