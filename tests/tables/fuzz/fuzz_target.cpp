// Fuzz target of the table engine's readers of untrusted bytes. The first
// byte of an input chooses what the rest is (its value modulo 3):
//   0: a DBF file, read by the header and record reader alone;
//   1: an expression, compiled and evaluated against a sample record;
//   2: files of one table (see files_input.h) and a script of the public
//      operations run on them: open with the index, navigate, seek, read,
//      append, replace, delete, lock, close and open again.
// Every failure must be an rt::Error, never a crash, a hang or a runaway
// allocation or write.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files_input.h"
#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "tables/dbf_layout.h"
#include "tables/expression.h"
#include "tables/field_codec.h"
#include "tables/record_image.h"
#include "tables/tables.h"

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
  tables::Expression expression(text, record, tables::Expression::Reach::Record);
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

// Once per process: a folder of its own to work in, errors thrown as the
// tests' handler throws them, and a cap on the size of any file written, so
// that a damaged header cannot make the engine write far beyond its files.
std::string& workFolder() {
  static std::string folder;
  return folder;
}

void prepareProcess() {
  std::string& folder = workFolder();
  if (!folder.empty()) return;
  folder = (std::filesystem::temp_directory_path() / "tables-fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
  });
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{64 << 20, 64 << 20};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  rt::setErrorHandler([](const rt::Error& error) {
    if (!error.canDefault) throw error;
    rt::standardErrorHandler(error);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  prepareProcess();
  rt::resetSettings();
  try {
    switch (data[0] % 3) {
      case 0: readTable(input); break;
      case 1: compileExpression(input); break;
      default: fuzz::runFilesInput(input); break;
    }
  } catch (const rt::Error&) {
  }
  return 0;
}
