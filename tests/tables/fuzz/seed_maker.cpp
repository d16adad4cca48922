// Writes seed inputs of the files kind (see files_input.h) into the folder
// given as the only argument: a sound table with a memo field and its index,
// made by the engine as it is now, with scripts that use every operation.
// The fuzzer starts from them, so that its inputs follow the engine's
// current file formats. The index is stored with SQLite's smallest pages and
// without its write-ahead log, to keep the inputs a few kilobytes long.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files_input.h"
#include "runtime/dates.h"
#include "tables/tables.h"

namespace {

std::string readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

rt::Value field(const char* name, const char* type, int length, int decimals) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(decimals)});
}

void makeTable() {
  tables::DBCREATE("fuzz", rt::Value::array({field("NAME", "C", 10, 0), field("AMOUNT", "N", 8, 2),
                                             field("DAY", "D", 8, 0), field("OK", "L", 1, 0), field("NOTE", "M", 10, 0)}));
  tables::DBUSEAREA(true, "fuzz", "", false);
  const char* names[] = {"Pe\xF1" "a", "Abel", "zoe", "Ana", "Bruno"};
  for (int i = 0; i < 5; ++i) {
    tables::DBAPPEND();
    tables::fieldPut("NAME", rt::Value(names[i]));
    tables::fieldPut("AMOUNT", rt::Value(i * 12.5 - 20));
    tables::fieldPut("DAY", rt::Value(rt::makeDate(2020 + i, 2, 29 - i)));
    tables::fieldPut("OK", rt::Value(i % 2 == 0));
    if (i % 2 == 1) tables::fieldPut("NOTE", rt::Value(std::string("memo of ") + names[i]));
  }
  tables::DBDELETE();
  tables::ORDCREATE("fuzz", "NAME", "UPPER(NAME)");
  tables::ORDCREATE("fuzz", "AMOUNT", "AMOUNT");
  tables::ORDCREATE("fuzz", "DAY", "DAY");
  tables::DBCLOSEALL();
}

bool compactIndex() {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open("fuzz.cdx", &db) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_maker FOLDER\n");
    return 2;
  }
  std::filesystem::path out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(out);
  std::filesystem::path work = out / "work";
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  makeTable();  // a failure ends the process through the run time's handler
  if (!compactIndex()) return 1;
  std::string dbf = readAll("fuzz.dbf"), dbt = readAll("fuzz.dbt"), cdx = readAll("fuzz.cdx");
  // Scripts, as operation bytes and their arguments (see files_input.cpp):
  // every operation once; seeks and edits in index order; appends, memos
  // and a new tag; and the close and open again after changes.
  const std::string scripts[] = {
      std::string("\x00\x04\x01\x04\x02\x02\x04\x03\x03\x04\x05\x02" "AN\x01\x04\x06\x05\x00\x07\x01\x04\x14\x10\x01", 25),
      std::string("\x07\x01\x00\x04\x02\x01\x04\x05\x01" "B\x00\x04\x07\x03\x01\x04\x02\xFF\x04\x0A\x0B\x0F", 22),
      std::string("\x08\x09\x00\x05" "Carla\x09\x04\x06" "a memo\x09\x01\x07\x04\x0F\x12\x00\x01\x01\x04\x13\x04\x00\x04", 29),
      std::string("\x0C\x09\x01\x40\x0E\x0D\x0A\x0F\x11\x01\x00\x04\x02\x03\x10\x02\x04\x15\x01\x00\x15\x00\x00\x04", 24),
  };
  const uint8_t flags[] = {0, fuzz::kCurrentIndex, fuzz::kShared | fuzz::kCurrentIndex, fuzz::kShared | fuzz::kDeleted | fuzz::kExact};
  int n = 0;
  for (uint8_t flag : flags)
    for (const std::string& script : scripts) {
      std::string input = "\x02" + fuzz::packFilesInput(flag, dbf, dbt, cdx, script);
      char name[32];
      std::snprintf(name, sizeof name, "files-%02d", n++);
      std::ofstream(out / name, std::ios::binary) << input;
    }
  std::filesystem::current_path(out);
  std::filesystem::remove_all(work);
  std::printf("%d seeds of %zu bytes and more\n", n, dbf.size() + dbt.size() + cdx.size());
  return 0;
}
