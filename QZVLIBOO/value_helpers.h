// Small checks and conversions of values that host programs use when they
// build texts for screens, reports and SQL statements: how many leading
// elements of an array hold a value, whether a number is a month, and a
// value written as text (or replaced by a default) by the rules the hosts
// have always relied on.
//
// None of these procedures keeps state, opens a table, changes the current
// work area or shows anything.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// ALENG(aArray) -> number: how many elements, from the first on, are not
// NIL; counting stops at the first NIL (empty texts, 0 and false count).
// Raises a run-time argument error when aArray is not an array.
rt::Value ALENG(const rt::Args& args);

// VALMES(nNumber) -> logical: true for 1 to 12 inclusive, fractions between
// them included; false below 1 or above 12.
// Raises a run-time argument error when nNumber is not a number.
rt::Value VALMES(const rt::Args& args);

// VALORADECUADO(nNumber, nDecimals) -> text: " " (one blank) for NIL;
// otherwise nNumber written by STR in a width of 50 with nDecimals (NIL: 0)
// decimals, halves rounded away from zero, blanks at both ends removed.
// Raises a run-time argument error when nNumber is neither NIL nor a number,
// or nDecimals neither NIL nor a number.
rt::Value VALORADECUADO(const rt::Args& args);

// VALORADECUADOSTR(xValue, nSwitch) -> text, by the type of xValue:
// number: nSwitch (NIL: 0) 0 gives the integer part (cut toward zero)
// without blanks, any other nSwitch the number's own STR text without
// leading blanks (nSwitch is a switch, never a count of decimals); text: in
// capitals (Windows-1252 pairs), blanks at both ends removed; date: DTOC;
// logical: "S" or "N"; NIL and every other type: "".
// Raises a run-time argument error when xValue is a number and nSwitch is
// neither NIL nor a number.
rt::Value VALORADECUADOSTR(const rt::Args& args);

// VALORADECUADONUM(xValue, xDefault) -> xValue unchanged unless it is NIL;
// then xDefault, and 0 when that is NIL too.
rt::Value VALORADECUADONUM(const rt::Args& args);

// FECHASQL(dDate) -> text "YYYY-MM-DD" of dDate (NIL: today's local date);
// the empty date gives "    -  -  ".
// Raises a run-time argument error when dDate is neither NIL nor a date.
rt::Value FECHASQL(const rt::Args& args);

// Registers ALENG, VALMES, VALORADECUADO, VALORADECUADOSTR, VALORADECUADONUM
// and FECHASQL by name.
void registerValueHelperProcedures();

}  // namespace qzv
