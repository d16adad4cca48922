/*
 * Implements the text and number functions over Windows-1252 bytes, reading the live settings for
 * exact comparison and passing dates to DTOC. Case mapping works one byte at a time, so UPPER and
 * LOWER keep the length. Trimming, VAL and isEmptyText share one test for leading blanks. STR,
 * STRZERO and ROUND share roundHalfAway, and STRZERO rewrites the padded text that STR returns.
 */
#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/dates.h"
#include "runtime/settings.h"

namespace rt {

// Each range maps by a fixed offset of 32, and the switch lists the remaining pairs one by one.
unsigned char upperByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
  }
  return c;
}

unsigned char lowerByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
  }
  return c;
}

std::string UPPER(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = char(upperByte(static_cast<unsigned char>(c)));
  return out;
}

std::string LOWER(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = char(lowerByte(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// Tabs, carriage returns and line feeds count as blanks only at the start; RTRIM strips trailing
// blanks alone.
bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string LTRIM(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && isLeadingSpace(text[start])) ++start;
  return text.substr(start);
}

std::string RTRIM(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string ALLTRIM(const std::string& text) { return RTRIM(LTRIM(text)); }

// An empty text holds no byte to fail the test, so it counts as empty.
bool isEmptyText(const std::string& text) { return std::all_of(text.begin(), text.end(), isLeadingSpace); }

Value VAL(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isLeadingSpace(text[i])) ++i;
  bool negative = false;
  // Only a single sign is read, so "--5" has no digit after its sign and gives 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double whole = 0;
  int intDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    whole = whole * 10 + (text[i++] - '0');
    ++intDigits;
  }
  int decimals = 0;
  double fraction = 0, scale = 1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      fraction = fraction * 10 + (text[i++] - '0');
      scale *= 10;
      ++decimals;
    }
  }
  double number = whole + fraction / scale;
  if (negative) number = -number;
  // The width counts the digits read: "12345678901.5" gives 11 + 2 = 13, while "-123.45" gives 7,
  // which is raised to the minimum of 10.
  int width = std::max(10, intDigits + (negative ? 1 : 0) + (decimals ? decimals + 1 : 0));
  return Value::number(number, width, decimals);
}

namespace {

// The digits beyond the fifteen significant ones that a double holds
// reliably are noise from binary fractions: 1.005 * 100 is stored as
// 100.49999999999999 and must round to 101, so the value is first taken to
// fifteen significant digits and only then rounded, halves away from zero.
double roundHalfAway(double x, int decimals) {
  // The scale puts the place to round at the units, so decimals 2 turns 1.005 into about 100.5.
  double scale = std::pow(10.0, decimals);
  double scaled = std::fabs(x) * scale;
  // Beyond the range of a double the number has no digits left to round
  // at that place; it stays as it is rather than turning infinite.
  if (!std::isfinite(scaled)) return x;
  // Far below a half at that place the number is 0, whatever its last
  // digits: taking a number that small to fifteen digits would need a power
  // of ten beyond a double, and infinity over infinity is no number.
  if (scaled < 0.1) return 0;
  // 1.005 * 100 is stored as 100.49999999999999; its log10 floors to 2, so digits is 10^12, and
  // rounding at that scale gives exactly 100.5.
  if (scaled < 1e15) {
    double digits = std::pow(10.0, 15 - (std::floor(std::log10(scaled)) + 1));
    scaled = std::round(scaled * digits) / digits;
  }
  double base = std::floor(scaled);
  // Works on the absolute value, so a half moves -2.5 to -3, away from zero, and the sign is
  // restored last.
  if (scaled - base >= 0.5) base += 1;
  double result = base / scale;
  return x < 0 ? -result : result;
}

}  // namespace

double ROUND(double number, int decimals) {
  // NaN and the infinities come back unchanged; roundHalfAway would also keep them, since their
  // scaled value is not finite.
  if (!std::isfinite(number)) return number;
  return roundHalfAway(number, decimals);
}

std::string STR(double number, int width, int decimals) {
  if (width <= 0) return "";
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(number)) return std::string(size_t(width), '*');
  double rounded = roundHalfAway(number, decimals);
  bool negative = rounded < 0;
  char digits[400];
  // Only the absolute value is formatted, so the minus can be placed directly before the first
  // digit. A result that would not fit the buffer becomes asterisks.
  int n = std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(rounded));
  if (n < 0 || n >= int(sizeof digits)) return std::string(size_t(width), '*');
  std::string body = negative ? "-" : "";
  body.append(digits, size_t(n));
  if (int(body.size()) > width) return std::string(size_t(width), '*');
  // STR(-3.456, 8, 2) rounds to -3.46, and the body "-3.46" takes three leading blanks: "
  // -3.46". STR(12345, 3) returns "***".
  return std::string(size_t(width) - body.size(), ' ') + body;
}

std::string STR(const Value& number) { return STR(number.num("STR"), number.width(), number.decimals()); }

std::string STRZERO(double number, int width, int decimals) {
  std::string text = STR(number, width, decimals);
  if (!text.empty() && text[0] == '*') return text;
  // "   -3.46" becomes "00003.46" and then "-0003.46": the minus is moved to the front. Asterisks
  // from an overflow are returned as they are.
  size_t minus = text.find('-');
  if (minus != std::string::npos) text[minus] = '0';
  for (char& c : text)
    if (c == ' ') c = '0';
  if (minus != std::string::npos) text[0] = '-';
  return text;
}

bool textEquals(const std::string& left, const std::string& right) {
  // With exact off, "ABC" = "AB" holds but "AB" = "ABC" does not. With exact on, "AB  " = "AB"
  // holds.
  if (settings().exact) return RTRIM(left) == RTRIM(right);
  if (right.empty()) return true;
  if (left.size() < right.size()) return false;
  return left.compare(0, right.size(), right) == 0;
}

size_t AT(const std::string& needle, const std::string& haystack) {
  if (needle.empty()) return 0;
  size_t found = haystack.find(needle);
  // The 0-based offset is shifted to the 1-based position, which leaves 0 free to mean not found.
  return found == std::string::npos ? 0 : found + 1;
}

long wholeCount(double number) {
  // Every double below 2^63 in size converts to a long; larger ones, and
  // NaN, do not convert at all.
  constexpr double kLimit = 9.2e18;
  if (std::isnan(number)) return 0;
  // Clamping first keeps the conversion defined for huge numbers and infinities. Because the
  // conversion truncates, 2.9 gives 2 and -2.9 gives -2.
  return long(std::clamp(number, -kLimit, kLimit));
}

int wholeInt(double number) {
  constexpr long kLimit = std::numeric_limits<int>::max();
  // The range is symmetric, so the lowest int is never returned.
  return int(std::clamp(wholeCount(number), -kLimit, kLimit));
}

std::string SUBSTR(const std::string& text, long start, long count) {
  long length = long(text.size());
  // With a length of 5, a start of -2 becomes 4 and takes the last two bytes. A start of -10
  // becomes 1.
  if (start < 0) start = std::max(0L, length + start) + 1;
  else if (start == 0) start = 1;
  if (start > length || count <= 0) return "";
  long available = length - (start - 1);
  return text.substr(size_t(start - 1), size_t(std::min(count, available)));
}

std::string LEFT(const std::string& text, long count) {
  if (count <= 0) return "";
  return text.substr(0, size_t(std::min<long>(count, long(text.size()))));
}

std::string RIGHT(const std::string& text, long count) {
  if (count <= 0) return "";
  size_t n = size_t(std::min<long>(count, long(text.size())));
  return text.substr(text.size() - n);
}

std::string PADR(const std::string& text, long width, char fill) {
  if (width <= 0) return "";
  // A longer text is cut to its first `width` bytes, for PADL as well as PADR.
  if (long(text.size()) >= width) return text.substr(0, size_t(width));
  return text + std::string(size_t(width) - text.size(), fill);
}

std::string PADL(const std::string& text, long width, char fill) {
  if (width <= 0) return "";
  if (long(text.size()) >= width) return text.substr(0, size_t(width));
  return std::string(size_t(width) - text.size(), fill) + text;
}

std::string SPACE(long count) { return count > 0 ? std::string(size_t(count), ' ') : std::string(); }

std::string REPLICATE(const std::string& text, long count) {
  std::string out;
  // A count of 0 or less leaves the result empty.
  for (long i = 0; i < count; ++i) out += text;
  return out;
}

size_t LEN(const std::string& text) { return text.size(); }

std::string TRANSFORM(const Value& value, const std::string& picture) {
  // The picture is trimmed and uppercased first, so " @x " counts as "@X".
  bool creditDebit = UPPER(ALLTRIM(picture)) == "@X";
  switch (value.type()) {
    case Type::Text: return value.text();
    case Type::Number:
      if (creditDebit && value.num() < 0)
        return STR(-value.num(), value.width(), value.decimals()) + " DB";
      return STR(value);
    case Type::Date: return DTOC(value.date());
    case Type::Logical: return value.logical() ? "T" : "F";
    default: return "";
  }
}

}  // namespace rt
