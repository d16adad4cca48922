#include "files_input.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "tables/tables.h"

namespace fuzz {

namespace {

// The input read front to back; past its end every byte reads 0.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool done() const { return pos_ >= bytes_.size(); }
  uint8_t byte() { return done() ? 0 : uint8_t(bytes_[pos_++]); }
  std::string chunk(size_t length) {
    std::string out = pos_ < bytes_.size() ? bytes_.substr(pos_, length) : std::string();
    pos_ += out.size();
    return out;
  }
  std::string file() {
    size_t length = byte();
    length |= size_t(byte()) << 8;
    return chunk(length);
  }
  std::string text() { return chunk(byte() % 24); }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

const char* const kFiles[] = {"fuzz.dbf", "fuzz.dbt", "fuzz.cdx", "fuzz.cdx-wal", "fuzz.cdx-shm", "fuzz.cdx-journal"};

void writeFile(const char* name, const std::string& bytes) {
  if (!bytes.empty()) std::ofstream(name, std::ios::binary) << bytes;
}

// Makes the index's state row name the table file as the engine names it
// (device and inode), so that the engine trusts the index's keys. Damage
// that SQLite refuses leaves the file as it was.
void markIndexCurrent() {
  struct stat st;
  if (::stat("fuzz.dbf", &st) != 0) return;
  std::string identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2("fuzz.cdx", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    std::string sql = "UPDATE state SET identity = '" + identity + "'";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// A value for field `pos` of the current table, of the field's type.
rt::Value valueFor(int pos, Reader& script) {
  rt::Value structure = tables::DBSTRUCT();
  const rt::Value& row = structure.arr()[size_t(pos - 1)];
  switch (row.arr()[1].text()[0]) {
    case 'N': case 'F': return rt::Value(double(int8_t(script.byte())) * 1.25);
    case 'D': return rt::Value(rt::makeDate(1990 + script.byte() % 50, 1 + script.byte() % 12, 1 + script.byte() % 28));
    case 'L': return rt::Value(script.byte() % 2 == 1);
    default: return rt::Value(script.text());
  }
}

// A key expression over field `pos`: the field itself, or a text of it.
std::string keyFor(int pos, uint8_t choice) {
  std::string name = tables::FIELDNAME(pos);
  switch (choice % 3) {
    case 0: return name;
    case 1: return "UPPER(" + name + ")";
    default: return "STR(RECNO(), 6) + '" + name + "'";
  }
}

void readRecord() {
  for (int pos = 1; pos <= tables::FCOUNT(); ++pos) tables::FIELDGET(pos);
  tables::DELETED();
  tables::RECNO();
  tables::LASTREC();
  tables::EOF_();
  tables::BOF_();
}

// Operations that read or rebuild a whole index; a few of them per input
// reach every path, and more would only make the input slow.
constexpr int kHeavyOperations = 3;

void runOperation(uint8_t op, Reader& script, bool shared, int& heavyLeft) {
  int fields = tables::FCOUNT();
  op %= 22;
  if (op >= 18 && op != 20 && heavyLeft-- <= 0) return;
  switch (op) {
    case 0: tables::DBGOTOP(); break;
    case 1: tables::DBGOBOTTOM(); break;
    case 2: tables::DBSKIP(int8_t(script.byte())); break;
    case 3: tables::DBGOTO(script.byte()); break;
    case 4: readRecord(); break;
    case 5: tables::DBSEEK(rt::Value(script.text()), script.byte() % 2 == 1); break;
    case 6: tables::DBSEEK(rt::Value(int8_t(script.byte())), script.byte() % 2 == 1); break;
    case 7: tables::ORDSETFOCUS(rt::Value(script.byte() % (tables::ORDCOUNT() + 2))); break;
    case 8: tables::DBAPPEND(); break;
    case 9:
      if (fields > 0) {
        int pos = 1 + script.byte() % fields;
        tables::FIELDPUT(pos, valueFor(pos, script));
      }
      break;
    case 10: tables::DBDELETE(); break;
    case 11: tables::DBRECALL(); break;
    case 12: tables::RLOCK(); break;
    case 13: tables::FLOCK(); break;
    case 14: tables::DBUNLOCK(); break;
    case 15: tables::DBCOMMIT(); break;
    case 16:
      if (tables::LOCATE(tables::Condition("RECNO() > " + std::to_string(script.byte() % 16)))) tables::CONTINUE();
      break;
    case 17:
      if (script.byte() % 2 == 1) tables::DBSETFILTER(tables::Condition("!DELETED()"));
      else tables::DBCLEARFILTER();
      break;
    case 18:
      if (fields > 0) {
        int pos = 1 + script.byte() % fields;
        tables::ORDCREATE("fuzz", "TAG" + std::to_string(script.byte() % 4), keyFor(pos, script.byte()));
      }
      break;
    case 19:
      tables::DBCLOSEAREA();
      tables::DBUSEAREA(false, "fuzz", "", shared);
      break;
    case 20:
      tables::DBSTRUCT();
      for (int order = 0; order <= tables::ORDCOUNT(); ++order) {
        tables::ORDKEY(order);
        tables::ORDNAME(order);
      }
      break;
    default:
      if (script.byte() % 2 == 1) tables::DBCLEARINDEX();
      else tables::DBSETINDEX("fuzz");
      break;
  }
}

}  // namespace

std::string packFilesInput(uint8_t flags, const std::string& dbf, const std::string& dbt, const std::string& cdx,
                           const std::string& script) {
  std::string out(1, char(flags));
  for (const std::string* file : {&dbf, &dbt, &cdx}) {
    out += char(file->size() & 0xFF);
    out += char(file->size() >> 8 & 0xFF);
    out += *file;
  }
  return out + script;
}

void runFilesInput(const std::string& input) {
  for (const char* name : kFiles) std::remove(name);
  Reader reader(input);
  uint8_t flags = reader.byte();
  writeFile("fuzz.dbf", reader.file());
  writeFile("fuzz.dbt", reader.file());
  writeFile("fuzz.cdx", reader.file());
  if (flags & kCurrentIndex) markIndexCurrent();
  bool shared = flags & kShared;
  rt::settings().exact = flags & kExact;
  rt::settings().deleted = flags & kDeleted;
  try {
    tables::DBSELECTAREA(1);
    int heavyLeft = kHeavyOperations;
    if (tables::DBUSEAREA(false, "fuzz", "", shared))
      for (int ops = 0; ops < 100 && !reader.done(); ++ops) runOperation(reader.byte(), reader, shared, heavyLeft);
  } catch (const rt::Error&) {
    // The process would end here; its tables are closed on the way out.
  } catch (const rt::ProcessEnded&) {
  }
  try {
    tables::DBCLOSEALL();
  } catch (const rt::Error&) {
  } catch (const rt::ProcessEnded&) {
  }
}

}  // namespace fuzz
