#include "runtime/settings.h"

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

Settings& settings() {
  static Settings live;
  return live;
}

namespace {

bool logicalSetting(const Value& v, const char* operation) {
  if (v.isLogical()) return v.logical();
  if (v.isText()) {
    std::string word = UPPER(ALLTRIM(v.text()));
    if (word == "ON") return true;
    if (word == "OFF") return false;
  }
  argumentError(operation, "ON, OFF or a logical expected", {v});
}

// Applies `next` to a logical setting and returns the old state.
Value swapLogical(bool& setting, const Value& next) {
  Value old(setting);
  if (!next.isNil()) setting = logicalSetting(next, "SET");
  return old;
}

// Text settings keep the text as given: the language is compared exactly
// with "ES", so "es" is another language.
Value swapText(std::string& setting, const Value& next) {
  Value old(setting);
  if (!next.isNil()) setting = next.text("SET");
  return old;
}

}  // namespace

Value SET(int id, const Value& next) {
  Settings& s = settings();
  switch (id) {
    case kSetExact: return swapLogical(s.exact, next);
    case kSetSoftSeek: return swapLogical(s.softSeek, next);
    case kSetDeleted: return swapLogical(s.deleted, next);
    case kSetAutoOpen: return swapLogical(s.autoOpen, next);
    case kSetDateFormat: return swapText(s.dateFormat, next);
    case kSetLanguage: return swapText(s.language, next);
    case kSetEpoch: {
      Value old(s.epoch);
      if (!next.isNil()) {
        double year = next.num("SET");
        if (!(year >= 0 && year <= 9999)) argumentError("SET", "epoch out of range", {Value(id), next});
        s.epoch = int(year);
      }
      return old;
    }
  }
  argumentError("SET", "unknown setting " + std::to_string(id), {Value(id), next});
}

void setCentury(bool on) {
  Settings& s = settings();
  s.century = on;
  // The date format carries the year's width, as the run time keeps it.
  std::string& format = s.dateFormat;
  size_t y = format.find_first_of("yY");
  if (y == std::string::npos) return;
  size_t end = format.find_first_not_of("yY", y);
  if (end == std::string::npos) end = format.size();
  format.replace(y, end - y, on ? "yyyy" : "yy");
}

void resetSettings() { settings() = Settings{}; }

}  // namespace rt
