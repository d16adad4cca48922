#include "QZVLIBOO/structure.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QZVLIBOO/rebuild_files.h"
#include "QZVLIBOO/tables.h"
#include "gui/message_box.h"
#include "os/files.h"
#include "tables/tables.h"

namespace qzv {

namespace {

const char* const kProcedure = "ACTUESTRUC";
const char* const kOriginalNotRenamed = "NO SE PUEDE RENOMBRAR EL ARCHIVO ORIGINAL.  RESTAURE EL BACKUP!!!";
const char* const kNewNotRenamed = "NO SE PUEDE RENOMBRAR EL NUEVO ARCHIVO.  RESTAURE EL BACKUP!!!";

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

void warnOpenFailed(const std::string& file) { gui::msgExclamation("ERROR APERTURA " + file); }

// The table's structure, read in a free work area that stays current; none
// when another user holds the table exclusive. Read without index files: a
// tag that names a dropped field would stop the open.
std::optional<rt::Value> currentStructure(const std::string& base) {
  IndexAutoOpenOff noIndexes;
  if (!tables::DBUSEAREA(true, base, "act1", true)) {
    warnOpenFailed(base + ".DBF");
    return std::nullopt;
  }
  rt::Value structure = tables::DBSTRUCT();
  tables::DBCLOSEAREA();
  return structure;
}

int renameFile(const std::string& from, const std::string& to) {
  const int result = os::fileRename(from, to);
  rt::assign("NHANDLE1", rt::Value(result));
  return result;
}

void closeAllIntoAreaOne() {
  tables::DBCLOSEALL();
  tables::DBSELECTAREA(1);
}

// Opens `file` exclusive under `alias` through ABREBASE (its retry question
// when another user has it open), without its index; false after the
// warning "ERROR APERTURA" when it stays refused.
bool holdExclusive(const std::string& file, const char* alias) {
  const rt::Value exclusive(1), noIndex(false), notFatal(false);
  if (ABREBASE({rt::Value(file), rt::Value(alias), exclusive, noIndex, notFatal}).logical()) return true;
  warnOpenFailed(file);
  return false;
}

// Carries the records of "act1" into "nue", fields matched by name, each
// offered to VEREGIS (called by name, as the hosts' copy conditions are, so
// that a host may put its own in the run time's table). Deleted records are
// left out while the deleted setting hides them, and otherwise stay
// deleted. A value its new field cannot hold is a run-time error.
void copyRecords() {
  std::vector<std::pair<int, int>> matched;  // field in "nue", field in "act1"
  tables::DBSELECTAREA("nue");
  std::vector<std::string> names;
  for (int to = 1; to <= tables::FCOUNT(); ++to) names.push_back(tables::FIELDNAME(to));
  tables::DBSELECTAREA("act1");
  for (size_t to = 0; to < names.size(); ++to)
    if (const int from = tables::FIELDPOS(names[to])) matched.emplace_back(int(to) + 1, from);

  std::vector<rt::Value> values(matched.size());
  for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP()) {
    if (!rt::call("VEREGIS").logical(kProcedure)) continue;
    for (size_t i = 0; i < matched.size(); ++i) values[i] = tables::FIELDGET(matched[i].second);
    const bool deleted = tables::DELETED();
    tables::DBSELECTAREA("nue");
    tables::DBAPPEND();
    for (size_t i = 0; i < matched.size(); ++i) tables::FIELDPUT(matched[i].first, values[i]);
    if (deleted) tables::DBDELETE();
    tables::DBSELECTAREA("act1");
  }
}

// Gives the work file, current, the old index's tags that still hold for
// its fields, in an index file of its own; a tag that names a dropped field
// is left out. An old index that cannot be read gives none.
void rebuildIndex(const std::optional<std::vector<tables::TagDefinition>>& oldTags, const std::string& workIndex) {
  if (!oldTags) return;
  for (const tables::TagDefinition& tag : *oldTags)
    if (tables::keyFitsTable(tag.key)) tables::ORDCREATE(workIndex, tag.name, tag.key);
  // Closed, so that the index file is whole on the disk before it moves.
  tables::DBCLEARINDEX();
}

void rebuild(const std::string& base, const rt::Value& wanted) {
  const RebuildFiles files = rebuildFiles(base, hasMemoField(wanted));
  rt::assign("CARCHNUE", files.work.dbf);
  IndexAutoOpenOff noIndexes;

  rt::assign("NACTUAL", rt::Value(0));
  closeAllIntoAreaOne();
  // Held exclusive from the copy until the new table is in place, so that
  // no other user's change goes to the old file meanwhile.
  if (!holdExclusive(files.table.dbf, "act1")) return;
  // Read only now: until the table was held, another user could add a tag,
  // or hold the table and with it its index.
  const auto oldTags = tables::indexTags(files.table.index);
  tables::DBCREATE(files.created, wanted);
  if (!holdExclusive(files.work.dbf, "nue")) return;
  copyRecords();
  tables::DBSELECTAREA("nue");
  rebuildIndex(oldTags, files.work.index);
  tables::commitToDisk();

  if (!linkBackup(files)) {
    rt::assign("NHANDLE1", rt::Value(-1));
    closeAllIntoAreaOne();
    gui::msgExclamation(kOriginalNotRenamed);
    return;
  }
  int renamed = 0;
  const bool inPlace = putNewTableInPlace(files, renamed);
  rt::assign("NHANDLE1", rt::Value(renamed));
  closeAllIntoAreaOne();
  if (!inPlace) gui::msgExclamation(kNewNotRenamed);
}

// Settles a rebuild that a crash (or a failed rename) left behind, before
// anything else touches the table: ABREBASE finishes or undoes it as it
// opens the table exclusive (rebuild_files.h). A table file that a rebuild
// of an older kind left missing is brought back from its work file or its
// backup. False, after "ERROR APERTURA", when another user holds the table
// and the user declines to wait.
bool settleInterruptedRebuild(const std::string& base) {
  const RebuildFiles files = *leftRebuildFiles(base + ".DBF");
  if (!os::fileExists(files.table.dbf)) {
    if (!os::fileExists(files.backup.dbf)) {
      if (rebuildLeftBehind(files)) rollBack(files);
      return true;
    }
    if (!os::fileExists(files.work.dbf)) {
      if (os::fileExists(files.backup.memo) && !os::fileExists(files.table.memo))
        renameFile(files.backup.memo, files.table.memo);
      renameFile(files.backup.dbf, files.table.dbf);
      return true;
    }
    if (os::fileExists(files.work.memo)) renameFile(files.work.memo, files.table.memo);
    renameFile(files.work.dbf, files.table.dbf);
    return true;
  }
  if (!rebuildLeftBehind(files)) return true;
  IndexAutoOpenOff noIndexes;
  closeAllIntoAreaOne();
  if (!holdExclusive(files.table.dbf, "act1")) return false;
  closeAllIntoAreaOne();
  return true;
}

}  // namespace

rt::Value ACTUESTRUC(const rt::Args& args) {
  return rt::procedure(kProcedure, args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string name = rt::ALLTRIM(in.text(0));
    const std::string base = rt::read("DE88").text(kProcedure) + name;
    const rt::Value wanted = rt::read("ADBF");
    if (!wanted.isArray()) rt::argumentError(kProcedure, "ADBF is not a structure array", {wanted});
    rt::assign("CBASEACT", base + ".dbf");
    rt::assign("CARCHACT", base + ".DBF");

    if (!settleInterruptedRebuild(base)) return {};
    if (!os::fileExists(base + ".dbf")) {
      tables::DBCREATE(base + ".dbf", wanted);
      return {};
    }
    // Compared with what creation makes of it, so that a structure that
    // creation corrects (a date of width 10) matches the table it made. No
    // wanted field has nothing to compare (and creation would refuse it).
    const rt::Value created = wanted.arr(kProcedure).empty() ? wanted : tables::createdStructure(wanted);
    const std::optional<rt::Value> current = currentStructure(base);
    if (current && !everyFieldMatches(created, *current)) rebuild(base, wanted);
    return {};
  });
}

rt::Value VEREGIS(const rt::Args& args) {
  return rt::procedure("VEREGIS", args, [&](const rt::Arguments&) -> rt::Value {
    const double counted = rt::findVar("NACTUAL").value_or(rt::Value()).num("VEREGIS");
    rt::assign("NACTUAL", rt::Value(counted + 1));
    return true;
  });
}

void registerStructureProcedures() {
  rt::registerProcedures({
      {"ACTUESTRUC", ACTUESTRUC},
      {"VEREGIS", VEREGIS},
  });
}

}  // namespace qzv
