/*
 * Converts between Windows-1252 bytes and UTF-8: bytes below 80 and from A0 up are the code point
 * of the same number, and the 32 bytes between go through kHigh, looked up by index one way and
 * searched the other.
 */
#include "runtime/codepage.h"

#include <cstdint>

namespace rt {

namespace {

// Code points of the bytes 80 to 9F; the rest of the code page is Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

char fromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return char(0x80 + i);
  // Code points above FFFF, from four-byte forms, match no entry and become "?" here.
  return '?';
}

}  // namespace

std::string cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    appendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char32_t(c));
  }
  return out;
}

std::string utf8ToCp1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many continuation bytes follow: 0 for ASCII, 1 to 3 for the longer
    // forms, -1 for a stray continuation byte or an invalid lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A sequence cut short by the end of the text gives one "?" and moves on by one byte.
    if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
      out += '?';
      ++i;
      continue;
    }
    const auto following = static_cast<size_t>(extra);
    // The lead byte's payload: never negative, as `c` is an unsigned byte.
    char32_t cp = extra == 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
    bool ok = true;
    for (size_t k = 1; k <= following; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) { ok = false; break; }
      // For "é", C3 A9, the lead keeps C3 & 1F = 3, then (3 << 6) | 0x29 makes E9, which
      // fromCodePoint returns as the byte E9.
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Only the lead is dropped; the next byte is read again as a lead.
      ++i;
      continue;
    }
    out += fromCodePoint(cp);
    i += following + 1;
  }
  return out;
}

}  // namespace rt
