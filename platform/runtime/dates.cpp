/*
 * Keeps dates as day numbers counted like the Julian day number, for years 1 to 9999, and converts
 * them to and from the text forms that the settings' date format and epoch choose; today's date,
 * the time and pauses go through clock().
 */
#include "runtime/dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/clock.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace rt {

namespace {

// Day numbers of the proleptic Gregorian calendar, counted as the Julian day
// number so that dates compare and subtract as plain integers.
constexpr int64_t toJulian(int year, int month, int day) {
  // Months are counted from March, so January and February belong to the year before and the leap
  // day falls last; for 1 January 2000, a=1, y=6799, m=10, giving 2451545.
  int a = (14 - month) / 12;
  int64_t y = int64_t(year) + 4800 - a;
  int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

constexpr int64_t kFirstDay = toJulian(1, 1, 1);
constexpr int64_t kLastDay = toJulian(9999, 12, 31);

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

// A year written with one or two digits falls in the hundred years that
// begin with the epoch.
int applyEpoch(int year) {
  // With epoch 1950, year 30 makes 1930, below the epoch, so 2030; year 75 stays 1975.
  int epoch = settings().epoch;
  int full = epoch / 100 * 100 + year;
  if (full < epoch) full += 100;
  return full;
}

}  // namespace

Date makeDate(int year, int month, int day) {
  // An impossible date such as 30 February, or a year outside 1 to 9999, gives Date{}.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
    return Date{};
  return Date{toJulian(year, month, day)};
}

void splitDate(Date date, int& year, int& month, int& day) {
  if (date.empty()) {
    year = month = day = 0;
    return;
  }
  // The inverse of toJulian: 2451545 gives a=2483589, b=67, c=36465, d=99, e=306, m=10, so day 1,
  // month 1, year 2000.
  int64_t a = date.julian + 32044;
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t d = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * d / 4;
  int64_t m = (5 * e + 2) / 153;
  day = int(e - (153 * m + 2) / 5 + 1);
  month = int(m + 3 - 12 * (m / 10));
  year = int(100 * b + d - 4800 + m / 10);
}

std::optional<Date> addDays(Date date, double days) {
  double whole = std::round(days);
  // Compared as doubles, so that no count is converted before it is known
  // to fit.
  if (!(std::fabs(whole) <= 2.0 * double(kLastDay))) return std::nullopt;
  double result = double(date.julian) + whole;
  // A NaN fails both tests, since every comparison with it is false, so it gives nullopt too.
  if (!(result >= double(kFirstDay) && result <= double(kLastDay))) return std::nullopt;
  return Date{int64_t(result)};
}

Date DATE() {
  const std::tm local = localNow();
  return makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string DTOC(Date date) {
  const std::string& format = settings().dateFormat;
  // An empty date keeps the format's separators and blanks its letters, so "dd/mm/yyyy" gives "  /
  // /    ".
  if (date.empty()) {
    std::string blank(format);
    for (char& c : blank)
      if (std::string("dDmMyY").find(c) != std::string::npos) c = ' ';
    return blank;
  }
  int year, month, day;
  splitDate(date, year, month, day);
  std::string out;
  for (size_t i = 0; i < format.size();) {
    char c = char(upperByte(static_cast<unsigned char>(format[i])));
    size_t run = 1;
    while (i + run < format.size() && upperByte(static_cast<unsigned char>(format[i + run])) == c) ++run;
    char buffer[16];
    if (c == 'D') std::snprintf(buffer, sizeof buffer, "%0*d", int(run), day);
    else if (c == 'M') std::snprintf(buffer, sizeof buffer, "%0*d", int(run), month);
    else if (c == 'Y') std::snprintf(buffer, sizeof buffer, "%0*d", int(run), run >= 4 ? year : year % 100);
    else {
      out.append(run, format[i]);
      i += run;
      continue;
    }
    out += buffer;
    i += run;
  }
  return out;
}

Date CTOD(const std::string& text) {
  if (isEmptyText(text)) return Date{};
  // The order of day, month and year comes from the date format; the text's
  // numbers are read in that order, whatever separates them.
  std::string order;
  for (char f : settings().dateFormat) {
    char c = char(upperByte(static_cast<unsigned char>(f)));
    if ((c == 'D' || c == 'M' || c == 'Y') && order.find(c) == std::string::npos) order += c;
  }
  // A format lacking one of the three letters cannot be read, so every text gives Date{}.
  if (order.size() != 3) return Date{};
  int values[3] = {0, 0, 0};
  int digitsOfYear = 0;
  size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
    int digits = 0, number = 0;
    // A number ends at four digits, so a fifth begins the next; with "DD/MM/YY", "5-3-24" gives
    // day 5, month 3 and year 24.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      number = number * 10 + (text[i++] - '0');
      ++digits;
    }
    if (digits == 0) return Date{};
    values[part] = number;
    if (order[size_t(part)] == 'Y') digitsOfYear = digits;
  }
  int year = 0, month = 0, day = 0;
  for (int part = 0; part < 3; ++part) {
    if (order[size_t(part)] == 'D') day = values[part];
    else if (order[size_t(part)] == 'M') month = values[part];
    else year = values[part];
  }
  // Three- or four-digit years are kept as written; shorter ones go through the epoch.
  if (digitsOfYear <= 2) year = applyEpoch(year);
  return makeDate(year, month, day);
}

std::string DTOS(Date date) {
  if (date.empty()) return std::string(8, ' ');
  int year, month, day;
  splitDate(date, year, month, day);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
  return buffer;
}

Date STOD(const std::string& text) {
  // Only the first eight characters are read; what follows is ignored, and a non-digit among them
  // gives Date{}.
  if (text.size() < 8) return Date{};
  for (int i = 0; i < 8; ++i)
    if (text[size_t(i)] < '0' || text[size_t(i)] > '9') return Date{};
  int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(4, 2)), day = std::stoi(text.substr(6, 2));
  return makeDate(year, month, day);
}

double SECONDS() {
  const auto now = clock().wallNow();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The fraction of a second comes from the same reading as the broken-down time, so the two
  // agree.
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + static_cast<double>(micros) / 1e6;
}

std::string TIME() {
  const std::tm local = localNow();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

void pause(double seconds) {
  // Zero, negative and NaN counts do nothing; others are handed over as nanoseconds.
  if (seconds > 0) clock().sleep(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
}

}  // namespace rt
