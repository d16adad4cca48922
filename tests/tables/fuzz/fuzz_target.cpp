// Fuzz target of the table engine's readers of untrusted bytes: the DBF
// header and record reader, and the expression compiler and evaluator. The
// first byte of an input chooses which; the rest is the table file or the
// expression text. Every failure must be an rt::Error, never a crash, a hang
// or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/dates.h"
#include "runtime/error.h"
#include "tables/dbf_layout.h"
#include "tables/expression.h"
#include "tables/field_codec.h"
#include "tables/record_image.h"

namespace {

void readTable(const std::string& bytes) {
  tables::DbfLayout layout = tables::parseDbfHeader(bytes, bytes.size(), "fuzz.dbf");
  uint32_t records = std::min<uint32_t>(layout.recordCount, 1000);
  for (uint32_t r = 1; r <= records; ++r) {
    std::string record = bytes.substr(size_t(layout.recordOffset(r)), layout.recordLength);
    for (const tables::FieldDesc& field : layout.fields) {
      try {
        tables::decodeField(field, record, nullptr, "fuzz.dbf");
      } catch (const rt::Error&) {
        // A memo field without its memo file: reported, and the next field
        // is read all the same.
      }
    }
  }
}

const tables::DbfLayout& sampleLayout() {
  static const tables::DbfLayout layout = tables::makeLayout(
      {{"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 8, 2, 0}, {"DAY", 'D', 8, 0, 0}, {"OK", 'L', 1, 0, 0}}, "fuzz.dbf");
  return layout;
}

void compileExpression(const std::string& text) {
  tables::RecordImage record(sampleLayout(), nullptr, "fuzz.dbf");
  tables::Expression expression(text, record);
  try {
    expression.eval(record);
  } catch (const rt::Error&) {
  }
  tables::FieldDesc amount = sampleLayout().fields[1];
  tables::encodeField(sampleLayout().fields[0], rt::Value("Pe\xF1" "a"), record.bytes(), nullptr, "fuzz.dbf");
  tables::encodeField(amount, rt::Value(-12.5), record.bytes(), nullptr, "fuzz.dbf");
  tables::encodeField(sampleLayout().fields[2], rt::Value(rt::makeDate(2024, 2, 29)), record.bytes(), nullptr, "fuzz.dbf");
  record.bytes()[0] = '*';
  expression.eval(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (data[0] % 2 == 0) readTable(input);
    else compileExpression(input);
  } catch (const rt::Error&) {
  }
  return 0;
}
