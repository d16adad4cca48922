// The layout of a dBase III+ table file: the 32-byte header, the 32-byte
// field descriptors ended by 0Dh, then fixed-length records, each a deletion
// flag (blank or "*") followed by the fields, and a 1Ah end-of-file byte.
// Version byte 03h, 83h when a memo file goes with the table; code page
// Windows-1252 (language driver 03h).
//
// Parsing trusts nothing in the bytes: a header or descriptor that does not
// describe a sound table is a run-time error naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tables {

struct FieldDesc {
  // Capitals when it is a valid field name (see isFieldName); otherwise the
  // bytes of the file, reachable by position only.
  std::string name;
  char type = 'C';  // C, N, F (read and written as N), D, L or M
  int length = 0;
  int decimals = 0;
  int offset = 0;    // within the record, after the deletion flag
};

struct DbfLayout {
  uint8_t version = 0x03;
  uint32_t recordCount = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  std::vector<FieldDesc> fields;

  bool hasMemo() const;
  // Offset of record `recno` (1-based) in the file.
  uint64_t recordOffset(uint32_t recno) const { return headerLength + uint64_t(recno - 1) * recordLength; }
  // A descriptor of the fields for telling whether an index still belongs
  // to this table.
  std::string signature() const;
};

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr int kMaxFields = 1023;

// Parses the header and descriptors in `bytes` (at least the first
// kHeaderSize bytes of the file, up to the whole header) of a file of
// `fileSize` bytes. Throws a run-time error naming `fileName` when the
// version is unknown, the header is truncated, a descriptor has no name, an
// unknown type or an impossible length, the lengths disagree, the file is
// shorter than its record count says, or (in a whole file) the count
// reaches the engine's limit (kMaxRecords of locks.h). A table may have no
// fields.
DbfLayout parseDbfHeader(const std::string& bytes, uint64_t fileSize, const std::string& fileName);

// Checks a new table's fields (names, types, lengths) and lays them out;
// throws a run-time error (Argument) describing the first bad one.
DbfLayout makeLayout(std::vector<FieldDesc> fields, const std::string& fileName);

// The header and descriptors for `layout`, dated today.
std::string encodeDbfHeader(const DbfLayout& layout);

// A valid field name: letters, digits and underscores, not beginning with a
// digit, 1 to 10 characters.
bool isFieldName(const std::string& name);

}  // namespace tables
