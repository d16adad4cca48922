// The run time's dates and clock. DTOC and CTOD follow the date format,
// century flag and epoch of the settings.
#pragma once

#include <optional>
#include <string>

#include "runtime/value.h"

namespace rt {

Date makeDate(int year, int month, int day);  // the empty date when invalid
void splitDate(Date date, int& year, int& month, int& day);

// The date `days` days after `date` (before it when negative), the days
// rounded to a whole number, halves away from zero. Nothing when the result
// would lie before the first day of the year 1 or after the last day of the
// year 9999: no date text shows such a day (and day 0 is the empty date),
// and a count that large (1e30, or one that is not a number) holds no day
// count at all.
std::optional<Date> addDays(Date date, double days);

Date DATE();                          // today
std::string DTOC(Date date);          // by the date format; blanks when empty
Date CTOD(const std::string& text);   // by the date format; empty when invalid
std::string DTOS(Date date);          // "YYYYMMDD"; eight blanks when empty
Date STOD(const std::string& text);   // "YYYYMMDD"; empty when invalid

double SECONDS();                     // seconds since midnight
std::string TIME();                   // "hh:mm:ss"

// INKEY(seconds) as the library uses it: a pause of the full time that
// handles no window messages.
void pause(double seconds);

}  // namespace rt
