#include "QZVLIBOO/structure.h"

#include <optional>

#include "QZVLIBOO/tables.h"
#include "gui/message_box.h"
#include "os/files.h"
#include "tables/tables.h"

namespace qzv {

namespace {

const char* const kProcedure = "ACTUESTRUC";
const char* const kOriginalNotRenamed = "NO SE PUEDE RENOMBRAR EL ARCHIVO ORIGINAL.  RESTAURE EL BACKUP!!!";
const char* const kNewNotRenamed = "NO SE PUEDE RENOMBRAR EL NUEVO ARCHIVO.  RESTAURE EL BACKUP!!!";

// A table file and the memo file that goes with it wherever it moves.
struct TableOnDisk {
  std::string dbf;
  std::string memo;
};

struct RebuildFiles {
  std::string created;  // the work file as it is created
  TableOnDisk table;
  TableOnDisk work;
  TableOnDisk backup;
};

struct FieldSpec {
  std::string name;
  std::string type;
  double length = 0;
  double decimals = 0;

  bool operator==(const FieldSpec&) const = default;
};

FieldSpec fieldSpec(const rt::Value& row) {
  const rt::Array& cells = row.arr(kProcedure);
  if (cells.size() < 4) rt::argumentError(kProcedure, "a structure row has name, type, length and decimals", {row});
  return {rt::UPPER(rt::ALLTRIM(cells[0].text(kProcedure))), rt::UPPER(rt::ALLTRIM(cells[1].text(kProcedure))),
          cells[2].num(kProcedure), cells[3].num(kProcedure)};
}

bool hasMemoField(const rt::Value& structure) {
  for (const rt::Value& row : structure.arr(kProcedure))
    if (fieldSpec(row).type == "M") return true;
  return false;
}

// True when every wanted field is in the table; J and LIGUAL follow the
// search as the host's trace expects them.
bool everyFieldMatches(const rt::Value& wanted, const rt::Value& current) {
  const rt::Array& fields = current.arr(kProcedure);
  for (const rt::Value& row : wanted.arr(kProcedure)) {
    const FieldSpec field = fieldSpec(row);
    bool equal = false;
    for (size_t j = 0; j < fields.size() && !equal; ++j) {
      rt::assign("J", rt::Value(static_cast<int>(j + 1)));
      equal = fieldSpec(fields[j]) == field;
    }
    rt::assign("LIGUAL", equal);
    if (!equal) return false;
  }
  return true;
}

// The rebuild opens tables without their index files: the engine would
// otherwise open the table's own index file for the work file too, since
// both share a base name, and the copy would write the work file's keys
// into it.
class IndexAutoOpenOff {
 public:
  IndexAutoOpenOff() : previous_(rt::settings().autoOpen) { rt::settings().autoOpen = false; }
  ~IndexAutoOpenOff() { rt::settings().autoOpen = previous_; }
  IndexAutoOpenOff(const IndexAutoOpenOff&) = delete;
  IndexAutoOpenOff& operator=(const IndexAutoOpenOff&) = delete;

 private:
  bool previous_;
};

void warnOpenFailed(const std::string& file) { gui::msgExclamation("ERROR APERTURA " + file); }

// The table's structure, read in a free work area that stays current; none
// when another user holds the table exclusive.
std::optional<rt::Value> currentStructure(const std::string& base) {
  if (!tables::DBUSEAREA(true, base, "act1", true)) {
    warnOpenFailed(base + ".DBF");
    return std::nullopt;
  }
  rt::Value structure = tables::DBSTRUCT();
  tables::DBCLOSEAREA();
  return structure;
}

// Whether anyone has the table open: a file in use cannot be renamed on the
// system the hosts' data lives on, and on this one another user would go on
// writing to the renamed file.
bool inUse(const std::string& dbf) {
  if (!tables::DBUSEAREA(true, dbf, "act1", false)) return true;
  tables::DBCLOSEAREA();
  return false;
}

int renameFile(const std::string& from, const std::string& to) {
  const int result = os::fileRename(from, to);
  rt::assign("NHANDLE1", rt::Value(result));
  return result;
}

// Renames a table file together with its memo file; a name already taken
// refuses the move rather than replace that file. A memo moved for a table
// file that then cannot follow is moved back.
bool moveTable(const TableOnDisk& from, const TableOnDisk& to) {
  const bool withMemo = os::fileExists(from.memo);
  if (os::fileExists(to.dbf) || (withMemo && os::fileExists(to.memo)) || inUse(from.dbf)) {
    rt::assign("NHANDLE1", rt::Value(-1));
    return false;
  }
  if (withMemo && renameFile(from.memo, to.memo) != 0) return false;
  if (renameFile(from.dbf, to.dbf) == 0) return true;
  if (withMemo) os::fileRename(to.memo, from.memo);
  return false;
}

RebuildFiles rebuildFiles(const std::string& base, bool workHasMemo) {
  const std::string workBase = workHasMemo ? base + "_NUE" : base;
  return {workBase + ".nue",
          {base + ".DBF", base + ".DBT"},
          {workBase + ".NUE", workBase + ".DBT"},
          {base + ".BAK", base + ".TBK"}};
}

void closeAllIntoAreaOne() {
  tables::DBCLOSEALL();
  tables::DBSELECTAREA(1);
}

void rebuild(const std::string& base, const rt::Value& wanted) {
  const RebuildFiles files = rebuildFiles(base, hasMemoField(wanted));
  rt::assign("CARCHNUE", files.work.dbf);
  IndexAutoOpenOff noIndexes;

  tables::DBCREATE(files.created, wanted);
  rt::assign("NACTUAL", rt::Value(0));
  closeAllIntoAreaOne();
  const rt::Value shared(0), noIndex(false), notFatal(false);
  if (!ABREBASE({rt::Value(files.table.dbf), rt::Value("act1"), shared, noIndex, notFatal}).logical()) {
    warnOpenFailed(files.table.dbf);
    return;
  }
  if (!ABREBASE({rt::Value(files.work.dbf), rt::Value("nue"), shared, noIndex, notFatal}).logical()) {
    warnOpenFailed(files.work.dbf);
    return;
  }
  // Called by name, as the hosts' copy conditions are, so that a host may
  // put its own VEREGIS in the run time's table.
  tables::DBAPP(base + ".dbf", rt::Value::block([](const rt::Args&) { return rt::call("VEREGIS"); }));
  closeAllIntoAreaOne();

  os::fileErase(files.backup.dbf);
  os::fileErase(files.backup.memo);
  if (!moveTable(files.table, files.backup)) {
    gui::msgExclamation(kOriginalNotRenamed);
    return;
  }
  if (!moveTable(files.work, files.table)) gui::msgExclamation(kNewNotRenamed);
}

}  // namespace

rt::Value ACTUESTRUC(const rt::Args& args) {
  rt::Frame frame(kProcedure);
  const std::string name = rt::ALLTRIM(rt::arg(args, 0).text(kProcedure));
  const std::string base = rt::read("DE88").text(kProcedure) + name;
  const rt::Value wanted = rt::read("ADBF");
  if (!wanted.isArray()) rt::argumentError(kProcedure, "ADBF is not a structure array", {wanted});
  rt::assign("CBASEACT", base + ".dbf");
  rt::assign("CARCHACT", base + ".DBF");

  if (!os::fileExists(base + ".dbf")) {
    tables::DBCREATE(base + ".dbf", wanted);
    return {};
  }
  const std::optional<rt::Value> current = currentStructure(base);
  if (current && !everyFieldMatches(wanted, *current)) rebuild(base, wanted);
  return {};
}

rt::Value VEREGIS(const rt::Args&) {
  rt::Frame frame("VEREGIS");
  const double counted = rt::findVar("NACTUAL").value_or(rt::Value()).num("VEREGIS");
  rt::assign("NACTUAL", rt::Value(counted + 1));
  return true;
}

void registerStructureProcedures() {
  rt::registerProcedure("ACTUESTRUC", ACTUESTRUC);
  rt::registerProcedure("VEREGIS", VEREGIS);
}

}  // namespace qzv
