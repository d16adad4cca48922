// Field values in the bytes of a record: texts at their width, numbers (N
// and F alike) as right-aligned decimal text, read also with an exponent,
// dates as YYYYMMDD, logicals as T/F (Y/N and ? read too), memos as the
// number of their first block in the memo file.
#pragma once

#include <string>

#include "runtime/value.h"
#include "tables/dbf_layout.h"

namespace tables {

class MemoFile;

// The value of field `field` in `record`. A memo field needs `memo`; a memo
// block number that is not a number is a run-time error naming `fileName`.
rt::Value decodeField(const FieldDesc& field, const std::string& record, MemoFile* memo,
                      const std::string& fileName);

// Writes `value` into `record` for `field`. A value of another type, or a
// number that does not fit the field, is a run-time error naming the field
// and `fileName`; a memo text goes to `memo` (empty text: no memo).
void encodeField(const FieldDesc& field, const rt::Value& value, std::string& record, MemoFile* memo,
                 const std::string& fileName);

// The bytes of a blank record: the deletion flag clear and every field blank.
std::string blankRecord(const DbfLayout& layout);

}  // namespace tables
