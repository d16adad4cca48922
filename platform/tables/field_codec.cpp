/*
 * Converts a field between the record's raw bytes and a run-time value: decodeField cuts the bytes
 * at the field's offset and length and reads them by type letter, and encodeField checks the
 * value's type, formats it to the field's width and splices it back in place. Memo fields hold
 * only a block number, so text goes through the MemoFile.
 */
#include "tables/field_codec.h"

#include <charconv>
#include <cmath>

#include "runtime/dates.h"
#include "runtime/text.h"
#include "tables/memo_file.h"
#include "tables/table_error.h"

namespace tables {

namespace {

// Any type letter other than C, N, F, D or L is reported as memo.
std::string typeName(char type) {
  switch (type) {
    case 'C': return "text";
    case 'N':
    case 'F': return "number";
    case 'D': return "date";
    case 'L': return "logical";
    default: return "memo";
  }
}

// Never returns: the error carries the offending value in args, so a handler can show it.
[[noreturn]] void wrongType(const FieldDesc& field, const rt::Value& value, const std::string& fileName) {
  rt::Error error = tableError(rt::GenCode::Argument,
                               "Data type error: field " + field.name + " takes a " + typeName(field.type) + ", not " +
                                   value.typeLetter(),
                               fileName);
  error.args = {value};
  throw error;
}

// The number a field's text holds. Statistics and mapping tools write some
// numbers with an exponent ("1.111049E-01"), which the run time's VAL stops
// at; text that is no number reads as VAL reads it (blanks as zero).
double fieldNumber(const std::string& raw) {
  // Example: "  +1.5E2 " trims to "+1.5E2", drops the plus that from_chars rejects, and parses
  // fully to 150; "12abc" or "inf" fails the full-parse or finite check and goes to VAL.
  size_t first = raw.find_first_not_of(' ');
  size_t last = raw.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  if (raw[first] == '+') ++first;
  double number = 0;
  const char* end = raw.data() + last + 1;
  auto [stop, problem] = std::from_chars(raw.data() + first, end, number);
  if (problem == std::errc() && stop == end && std::isfinite(number)) return number;
  return rt::VAL(raw).num();
}

}  // namespace

rt::Value decodeField(const FieldDesc& field, const std::string& record, MemoFile* memo,
                      const std::string& fileName) {
  std::string raw = record.substr(size_t(field.offset), size_t(field.length));
  switch (field.type) {
    case 'C': return rt::Value(raw);
    case 'N':
    case 'F': return rt::Value::number(fieldNumber(raw), field.length, field.decimals);
    case 'D': return rt::Value(rt::STOD(raw));
    case 'L': {
      // Anything but T, t, Y or y reads as false, including blanks and '?'.
      char c = raw[0];
      return rt::Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default: {
      std::string digits = rt::ALLTRIM(raw);
      if (digits.empty()) return rt::Value(std::string());
      // A non-digit, or a digit string whose value already passes a tenth of the 32-bit maximum,
      // is reported as damage. Example: "   42" trims to "42" and reads block 42.
      uint64_t block = 0;
      for (char c : digits) {
        if (c < '0' || c > '9' || block > 0xFFFFFFFFull / 10)
          throw tableError(rt::GenCode::Corruption, "Damaged table file (memo field " + field.name + ")", fileName);
        block = block * 10 + uint64_t(c - '0');
      }
      // Block 0, like an all-blank field, means the field holds no memo.
      if (block == 0) return rt::Value(std::string());
      if (!memo) throw tableError(rt::GenCode::Corruption, "Memo file missing", fileName);
      return rt::Value(memo->read(uint32_t(block)));
    }
  }
}

void encodeField(const FieldDesc& field, const rt::Value& value, std::string& record, MemoFile* memo,
                 const std::string& fileName) {
  std::string bytes;
  switch (field.type) {
    case 'C':
      if (!value.isText()) wrongType(field, value, fileName);
      bytes = rt::PADR(value.text(), field.length);
      break;
    case 'N':
    case 'F': {
      if (!value.isNumber()) wrongType(field, value, fileName);
      bytes = rt::STR(value.num(), field.length, field.decimals);
      // STR fills its result with asterisks when the number does not fit the width, so an asterisk
      // here means overflow.
      if (bytes.find('*') != std::string::npos) {
        rt::Error error = tableError(rt::GenCode::Argument,
                                     "Data width error: " + rt::STR(value) + " does not fit field " + field.name, fileName);
        error.args = {value};
        throw error;
      }
      break;
    }
    case 'D':
      if (!value.isDate()) wrongType(field, value, fileName);
      bytes = rt::DTOS(value.date());
      break;
    case 'L':
      if (!value.isLogical()) wrongType(field, value, fileName);
      bytes.assign(1, value.logical() ? 'T' : 'F');
      break;
    default: {
      if (!value.isText()) wrongType(field, value, fileName);
      // Empty text stores ten blanks and never touches the memo file, and decodeField reads that
      // back as empty text.
      if (value.text().empty()) {
        bytes = std::string(10, ' ');
      } else {
        if (!memo) throw tableError(rt::GenCode::Corruption, "Memo file missing", fileName);
        bytes = rt::STR(double(memo->append(value.text())), 10, 0);
      }
    }
  }
  record.replace(size_t(field.offset), size_t(field.length), bytes);
}

std::string blankRecord(const DbfLayout& layout) { return std::string(layout.recordLength, ' '); }

}  // namespace tables
