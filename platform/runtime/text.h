// The run time's text and number functions. Texts are Windows-1252 bytes;
// lengths and positions count bytes, positions are 1-based as the hosts
// write them.
#pragma once

#include <limits>
#include <string>

#include "runtime/value.h"

namespace rt {

// Case by the Windows-1252 pairs: A-Z/a-z, C0-DE/E0-FE but D7 and F7,
// 8A/9A, 8C/9C, 8E/9E, 9F/FF. Every other byte keeps its case.
unsigned char upperByte(unsigned char c);
unsigned char lowerByte(unsigned char c);
std::string UPPER(const std::string& text);
std::string LOWER(const std::string& text);

// Trimming: ALLTRIM removes blanks at the end and, at the start, blanks,
// tabs, carriage returns and line feeds; LTRIM the start only; RTRIM the
// blanks at the end only.
std::string ALLTRIM(const std::string& text);
std::string LTRIM(const std::string& text);
std::string RTRIM(const std::string& text);

// Blanks only (after the start characters that trimming removes), or nothing.
bool isEmptyText(const std::string& text);

// Reads a number: leading blanks, tabs, CR and LF skipped, an optional sign,
// digits, at most one "." and further digits; stops at the first other
// character; no digit gives 0. The width and decimals follow the text read.
Value VAL(const std::string& text);

// Fixed-width writing: right-aligned, a minus directly before the first
// digit, halves rounded away from zero (a value that falls short of a half
// only in its last significant digits counts as a half), asterisks filling
// the width when it does not fit.
std::string STR(double number, int width = 10, int decimals = 0);
// STR with the number's own width and decimals.
std::string STR(const Value& number);
// As STR, with leading zeros; a negative number keeps its minus first.
std::string STRZERO(double number, int width = 10, int decimals = 0);

// Rounding with halves away from zero and the same last-digits rule as STR.
double ROUND(double number, int decimals);

// "=" with exact comparison off: compares only as far as the right-hand
// text reaches; every text equals the empty text. With exact on, the whole
// texts without their trailing blanks.
bool textEquals(const std::string& left, const std::string& right);

// A count or position given as a number, as the text functions take it: the
// fraction dropped, and a number beyond what a long holds taken as the
// nearest one it holds (LEFT(text, 1e30) is the whole text). Not a number
// counts as 0.
long wholeCount(double number);
// The same within what an int holds, for the positions, sizes and modes
// that take an int.
int wholeInt(double number);

// Position of `needle` in `haystack`, 1-based, 0 when absent or empty.
size_t AT(const std::string& needle, const std::string& haystack);
// SUBSTR from 1-based `start` (0 counts as 1, a negative start counts from
// the end), `count` bytes (the rest when not given; none when negative).
constexpr long kRest = std::numeric_limits<long>::max();
std::string SUBSTR(const std::string& text, long start, long count = kRest);
std::string LEFT(const std::string& text, long count);
std::string RIGHT(const std::string& text, long count);
std::string PADR(const std::string& text, long width, char fill = ' ');
std::string PADL(const std::string& text, long width, char fill = ' ');
std::string SPACE(long count);
std::string REPLICATE(const std::string& text, long count);
size_t LEN(const std::string& text);

// TRANSFORM with the pictures the system uses: "" and "@X". A number is
// written in its own width and decimals as STR does (with "@X", a negative
// one as its absolute value followed by " DB"); a date by the date format;
// a logical as "T" or "F"; a text unchanged.
std::string TRANSFORM(const Value& value, const std::string& picture);

}  // namespace rt
