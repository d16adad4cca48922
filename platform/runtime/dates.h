// The run time's dates and clock. DTOC and CTOD follow the date format,
// century flag and epoch of the settings.
#pragma once

#include <string>

#include "runtime/value.h"

namespace rt {

Date makeDate(int year, int month, int day);  // the empty date when invalid
void splitDate(Date date, int& year, int& month, int& day);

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
