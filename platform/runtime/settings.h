// The run time's settings (SET), process-wide. Numbers are the run time's
// own, as host programs pass them to SET.
#pragma once

#include <string>

#include "runtime/value.h"

namespace rt {

enum SetId : int {
  kSetExact = 1,
  kSetDateFormat = 4,
  kSetEpoch = 5,
  kSetSoftSeek = 9,
  kSetDeleted = 11,
  kSetAutoOpen = 45,
  kSetLanguage = 100,
};

struct Settings {
  bool exact = false;
  std::string dateFormat = "mm/dd/yy";
  bool century = false;
  int epoch = 1900;
  bool softSeek = false;
  bool deleted = false;      // hide deleted records
  bool autoOpen = true;      // open a table's own index file with it
  std::string language = "EN";
  std::string codePage = "EN";
};

// The live settings; the table engine and the text functions read them.
Settings& settings();

// SET(id [, new]): returns the setting's value before the call; a logical
// setting takes true/false or "ON"/"OFF"; the epoch a year from 0 to 9999.
// An unknown number, a value of the wrong type or an epoch out of range is a
// run-time error.
Value SET(int id, const Value& newValue = Value());

// SET CENTURY ON/OFF: four- or two-digit years in DTOC and the date format.
void setCentury(bool on);

// Back to the defaults above; for tests.
void resetSettings();

}  // namespace rt
