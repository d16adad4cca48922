// Report page helpers: the title line and the foot of a report page, printed
// through the host's print object on whatever page the host has begun.
//
// The host provides, as memory variables read when they are needed (a field
// of the current work area of that name comes first, as for every name read
// without declaration): OPRINT, its print object, which answers PRINTDATA
// (rt::MethodObject); HOJAI, the current page number; DE1, the report's
// header text. Each line goes out as OPRINT:PRINTDATA(row, column, value,
// font name, font size) with NIL for the font name and, but for the rule,
// for the size, so that the print object's current font and settings apply.
// Neither procedure begins or ends a page or a document or changes the
// print object's settings, and neither checks its inputs first: a missing
// variable (NoVar), an OPRINT that answers no PRINTDATA, a page number that
// is not a number and a paper that is not a text are run-time errors, raised
// when the value is first used.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// PIEPAG([nPage], [cPaper], [lNumber]) -> NIL.
// Prints the rule, 132 bytes 0xAF in size 7, at column 0, and when lNumber
// (true when NIL or not passed) the page text "P\xE1gina " + STR(nPage, 4)
// at column 65 ("****" from 10000 on). The rows are 85 and 86 for a paper
// that begins with "LEGAL" in capitals, else 65 and 66; cPaper NIL or not
// passed is "A4". nPage NIL or not passed is read from HOJAI, even when
// lNumber is false.
rt::Value PIEPAG(const rt::Args& args);

// TIT_LIS([dDate], [lDate]) -> NIL.
// Prints DE1 at row 0, column 0, and when lDate (true when NIL or not
// passed) dDate at row 0, column 66: a date as the print object writes
// dates, a text unchanged; NIL or not passed is today's date.
rt::Value TIT_LIS(const rt::Args& args);

// Enters the two procedures in the run time's table.
void registerReportProcedures();

}  // namespace qzv
