/*
 * Reads, checks, builds and writes the header of a table file. parseDbfHeader reads the 32-byte
 * header, then one 32-byte descriptor per field up to the 0Dh byte, and checks each field with
 * lengthProblem and the totals against the file size. makeLayout normalises fields a caller
 * supplies, checks them with the same length rules, and works out the offsets and the header and
 * record lengths. encodeDbfHeader turns such a layout back into header bytes. Field offsets start
 * at 1 because byte 0 of each record is the deletion flag.
 */
#include "tables/dbf_layout.h"

#include <algorithm>

#include "runtime/clock.h"
#include "runtime/text.h"
#include "tables/locks.h"
#include "tables/table_error.h"

namespace tables {

namespace {

// Little-endian: the bytes 01 00 00 00 at `at` give 1. The caller makes sure four bytes exist
// there; parseDbfHeader checks kHeaderSize before any read.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

uint32_t le16(const std::string& b, size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }

// Keeps only the low 16 bits of `v`, low byte first. makeLayout keeps the record length at most
// 65535, and the header of 1023 fields, 32 + 32 * 1023 + 1 = 32769 bytes, fits as well.
void put16(std::string& b, size_t at, uint32_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8 & 0xFF);
}

void put32(std::string& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i) & 0xFF);
}

// Every parse failure is reported as Corruption, with `what` inside the message.
[[noreturn]] void damaged(const std::string& what, const std::string& fileName) {
  throw tableError(rt::GenCode::Corruption, "Damaged table file (" + what + ")", fileName);
}

// The length rule of each type; empty when the length is sound. Tables that
// other tools wrote may hold wider numbers (GDAL writes N(24,15)) than a
// dBase III table that we create.
std::string lengthProblem(const FieldDesc& f, int widestNumber) {
  // `widestNumber` is 32 for files being read and 20 for tables being created. A number needs two
  // places more than its decimals, for a digit and the point: N(5,3) passes and N(5,4) fails. Zero
  // decimals pass at any length.
  switch (f.type) {
    case 'C': return f.length >= 1 && f.length <= 254 ? "" : "text field length must be 1 to 254";
    case 'N':
    case 'F':
      if (f.length < 1 || f.length > widestNumber)
        return "number field length must be 1 to " + std::to_string(widestNumber);
      if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2)) return "number field decimals do not fit";
      return "";
    case 'D': return f.length == 8 ? "" : "date field length must be 8";
    case 'L': return f.length == 1 ? "" : "logical field length must be 1";
    case 'M': return f.length == 10 ? "" : "memo field length must be 10";
    default: return std::string("unknown field type ") + f.type;
  }
}

}  // namespace

// Decides the version byte in makeLayout: 83h when any field is a memo.
bool DbfLayout::hasMemo() const {
  for (const FieldDesc& f : fields)
    if (f.type == 'M') return true;
  return false;
}

// One field NAME C(10) gives "65/11;NAME:C10.0": 32 + 32 + 1 header bytes, and 1 + 10 record
// bytes.
std::string DbfLayout::signature() const {
  std::string s = std::to_string(headerLength) + "/" + std::to_string(recordLength);
  for (const FieldDesc& f : fields)
    s += ";" + f.name + ":" + f.type + std::to_string(f.length) + "." + std::to_string(f.decimals);
  return s;
}

// Only ASCII letters count, in either case, so a name with accented bytes is not a valid name.
bool isFieldName(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  if (name[0] >= '0' && name[0] <= '9') return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

DbfLayout parseDbfHeader(const std::string& bytes, uint64_t fileSize, const std::string& fileName) {
  // Checked before anything is read from `bytes`, so le32 and le16 below stay inside the string.
  if (bytes.size() < kHeaderSize || fileSize < kHeaderSize) damaged("header truncated", fileName);
  DbfLayout layout;
  layout.version = uint8_t(bytes[0]);
  if (layout.version != 0x03 && layout.version != 0x83) damaged("unknown version byte", fileName);
  layout.recordCount = le32(bytes, 4);
  layout.headerLength = le16(bytes, 8);
  layout.recordLength = le16(bytes, 10);
  // The smallest sound header, 33 bytes, holds no descriptor and only the 0Dh byte.
  if (layout.headerLength < kHeaderSize + 1) damaged("header length too small", fileName);
  if (layout.headerLength > fileSize) damaged("header longer than the file", fileName);
  // The caller may pass fewer bytes than the header claims. The descriptor loop below then stays
  // inside `bytes`.
  if (bytes.size() < layout.headerLength) damaged("header truncated", fileName);

  size_t at = kHeaderSize;
  int offset = 1;
  while (at < layout.headerLength && bytes[at] != '\x0D') {
    // A descriptor that starts inside the header but would end beyond it is refused, not read in
    // part.
    if (at + kDescriptorSize > layout.headerLength) damaged("field descriptors run past the header", fileName);
    if (layout.fields.size() >= size_t(kMaxFields)) damaged("too many fields", fileName);
    FieldDesc f;
    std::string rawName = bytes.substr(at, 11);
    // The name is at most 11 bytes and ends at the first NUL. With no NUL, find gives npos and min
    // keeps all 11 bytes.
    rawName.resize(std::min(rawName.size(), rawName.find('\0')));
    if (rawName.empty()) damaged("field without a name", fileName);
    // Other tools write names that are no identifiers ("my field", "1st",
    // accented letters): such a name keeps its bytes.
    f.name = isFieldName(rawName) ? rt::UPPER(rawName) : rawName;
    f.type = char(rt::upperByte(uint8_t(bytes[at + 11])));
    f.length = uint8_t(bytes[at + 16]);
    f.decimals = uint8_t(bytes[at + 17]);
    f.offset = offset;
    // The offset is an int. It cannot overflow, since 1023 fields of at most 255 bytes stay far
    // below its range.
    std::string problem = lengthProblem(f, 32);
    if (!problem.empty()) damaged("field " + f.name + ": " + problem, fileName);
    offset += f.length;
    layout.fields.push_back(f);
    at += kDescriptorSize;
  }
  // The loop also ends when it runs out of header. Here `at` past the last byte means no 0Dh byte
  // was found.
  if (at >= layout.headerLength) damaged("no end of the field descriptors", fileName);
  if (uint32_t(offset) != layout.recordLength) damaged("record length disagrees with the fields", fileName);
  // Worked in 64 bits: a count near 2^32 times a record length near 65535 does not fit in 32.
  uint64_t needed = uint64_t(layout.headerLength) + uint64_t(layout.recordCount) * layout.recordLength;
  if (needed > fileSize) damaged("record count exceeds the file size", fileName);
  // A whole table, but beyond the engine's limit: the table lock covers only
  // the records below it, so another user could lock and write a record
  // under our table lock.
  if (layout.recordCount >= uint64_t(kMaxRecords))
    throw tableError(rt::GenCode::Open,
                     "Too many records in table file (" + std::to_string(layout.recordCount) + "; at most " +
                         std::to_string(kMaxRecords - 1) + ")",
                     fileName);
  return layout;
}

// Takes the fields by value and returns them with their names in capitals, the fixed lengths set,
// and the offsets filled in.
DbfLayout makeLayout(std::vector<FieldDesc> fields, const std::string& fileName) {
  if (fields.empty()) throw tableError(rt::GenCode::Argument, "A table needs at least one field", fileName);
  if (fields.size() > size_t(kMaxFields)) throw tableError(rt::GenCode::Argument, "Too many fields", fileName);
  DbfLayout layout;
  int offset = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldDesc& f = fields[i];
    f.name = rt::UPPER(f.name);
    f.type = char(rt::upperByte(uint8_t(f.type)));
    if (!isFieldName(f.name)) throw tableError(rt::GenCode::Argument, "Invalid field name \"" + f.name + "\"", fileName);
    // Compares each name with those before it, so the first duplicate reported is its second
    // occurrence.
    for (size_t j = 0; j < i; ++j)
      if (fields[j].name == f.name) throw tableError(rt::GenCode::Argument, "Duplicate field name " + f.name, fileName);
    // The lengths of these types are set here and override what the caller passed.
    if (f.type == 'D') f.length = 8;
    if (f.type == 'L') f.length = 1;
    if (f.type == 'M') f.length = 10;
    if (f.type != 'N' && f.type != 'F') f.decimals = 0;
    std::string problem = lengthProblem(f, 20);
    if (!problem.empty()) throw tableError(rt::GenCode::Argument, "Field " + f.name + ": " + problem, fileName);
    f.offset = offset;
    offset += f.length;
  }
  // The record length is stored in 16 bits. With 254-byte text fields, 1023 of them would reach
  // 259843.
  if (offset > 65535) throw tableError(rt::GenCode::Argument, "Record too long", fileName);
  layout.fields = std::move(fields);
  layout.recordLength = uint32_t(offset);
  // Three fields give 32 + 3 * 32 + 1 = 129 header bytes.
  layout.headerLength = uint32_t(kHeaderSize + kDescriptorSize * layout.fields.size() + 1);
  layout.version = layout.hasMemo() ? 0x83 : 0x03;
  return layout;
}

std::string encodeDbfHeader(const DbfLayout& layout) {
  std::string b(layout.headerLength, '\0');
  b[0] = char(layout.version);
  const std::tm local = rt::localNow();
  // tm_year counts the years since 1900, so this byte holds that count modulo 256.
  b[1] = char(local.tm_year % 256);
  b[2] = char(local.tm_mon + 1);
  b[3] = char(local.tm_mday);
  put32(b, 4, layout.recordCount);
  put16(b, 8, layout.headerLength);
  put16(b, 10, layout.recordLength);
  b[29] = '\x03';  // language driver: Windows ANSI (code page 1252)
  size_t at = kHeaderSize;
  for (const FieldDesc& f : layout.fields) {
    // Names are written without a terminator. The zeros the string was filled with end any name of
    // up to 10 bytes inside its 11-byte slot.
    for (size_t i = 0; i < f.name.size(); ++i) b[at + i] = f.name[i];
    b[at + 11] = f.type;
    b[at + 16] = char(f.length);
    b[at + 17] = char(f.decimals);
    at += kDescriptorSize;
  }
  // The terminator lands on the last byte, since headerLength leaves exactly one byte after the
  // descriptors.
  b[at] = '\x0D';
  return b;
}

}  // namespace tables
