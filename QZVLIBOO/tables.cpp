#include "QZVLIBOO/tables.h"

#include <optional>

#include "QZVLIBOO/rebuild_files.h"
#include "gui/message_box.h"
#include "gui/windows.h"
#include "tables/file_names.h"
#include "tables/tables.h"

namespace qzv {

namespace {

constexpr int kExclusiveMode = 1;

// Closes the work area open under `alias`, if any, leaving the current work
// area's number as it was (it may now hold no table).
void closeAlias(const std::string& alias) {
  // SELECT("") would name the current work area, which is not open under
  // an empty alias.
  if (alias.empty()) return;
  const int area = tables::SELECT(alias);
  if (area == 0) return;
  const int current = tables::SELECT();
  tables::DBSELECTAREA(area);
  tables::DBCLOSEAREA();
  tables::DBSELECTAREA(current);
}

// One try of the open. A table whose rebuild stopped halfway is mixed on
// the disk (rebuild_files.h): it is first finished or undone while held
// exclusive, and looked at once more when open, in case such a rebuild
// stopped in between; so the table's files are handed out as one
// generation or not at all. False when another user holds the table, or
// its rebuild cannot be settled.
bool openWhole(const std::string& dbf, const std::string& alias, bool shared) {
  for (;;) {
    if (const std::optional<RebuildFiles> unfinished = unfinishedRebuild(dbf)) {
      IndexAutoOpenOff mixedIndex;
      // Whoever held it may have settled it meanwhile.
      if (!tables::DBUSEAREA(true, dbf, alias, false)) {
        if (unfinishedRebuild(dbf)) return false;
        continue;
      }
      const std::optional<RebuildFiles> held = unfinishedRebuild(dbf);
      const bool settled = !held || settleHeld(*held);
      tables::DBCLOSEAREA();
      // Files that cannot be moved keep the table from being handed out.
      if (!settled) return false;
    }
    if (!tables::DBUSEAREA(true, dbf, alias, shared)) return false;
    if (!unfinishedRebuild(dbf)) return true;
    tables::DBCLOSEAREA();
  }
}

bool askRetry(const std::string& dbf) {
  return gui::msgYesNo("Archivo " + dbf + " Bloqueado por otro usuario, Reintenta (S/N)?", "Pregunta");
}

}  // namespace

TableFiles tableFiles(const std::string& name) {
  const std::string cleaned = rt::UPPER(rt::ALLTRIM(name));
  const std::string base = cleaned.substr(0, cleaned.find('.'));
  const bool hasDot = base.size() < cleaned.size();
  return {hasDot ? cleaned : cleaned + ".dbf", base + ".cdx", base};
}

rt::Value ABREBASE(const rt::Args& args) {
  return rt::procedure("ABREBASE", args, [&](const rt::Arguments& in) -> rt::Value {
    const std::string& name = in.text(0);
    const bool aliasGiven = !in.missing(1);
    std::string alias = aliasGiven ? in.text(1) : std::string();
    const double mode = in.missing(2) ? 0 : in.num(2);
    const bool withIndex = in.missing(3) ? true : in.logical(3);
    const bool fatal = in.missing(4) ? false : in.logical(4);

    const TableFiles files = tableFiles(name);
    rt::assign("CDBF", files.dbf);
    rt::assign("CCDX", files.cdx);

    if (!tables::fileExists(files.dbf)) {
      gui::msgInfo("Archivo " + files.dbf + " no encontrado... no puede seguir el programa.", "Error");
      if (fatal) gui::releaseAllWindows();
      return false;
    }
    if (!aliasGiven) alias = files.defaultAlias;

    for (;;) {
      closeAlias(alias);
      if (openWhole(files.dbf, alias, mode != kExclusiveMode)) break;
      if (!askRetry(files.dbf)) return false;
    }
    if (withIndex && tables::fileExists(files.cdx)) {
      tables::DBSETINDEX(files.cdx);
      tables::ORDSETFOCUS(rt::Value(1));
    }
    return true;
  });
}

rt::Value NUSE(const rt::Args& args) {
  return rt::procedure("NUSE", args, [&](const rt::Arguments& in) -> rt::Value {
    const bool exclusive = in.missing(2) ? false : in.logical(2);
    return ABREBASE({in[0], in[1], rt::Value(exclusive ? kExclusiveMode : 0)});
  });
}

rt::Value CIERRA(const rt::Args& args) {
  return rt::procedure("CIERRA", args, [&](const rt::Arguments&) -> rt::Value {
    ALVOLVER({});
    tables::DBCOMMITALL();
    tables::DBCLOSEALL();
    return {};
  });
}

rt::Value ALVOLVER(const rt::Args& args) {
  return rt::procedure("ALVOLVER", args, [&](const rt::Arguments&) -> rt::Value {
    tables::DBUNLOCKALL();
    rt::SET(rt::kSetAutoOpen, "ON");
    return {};
  });
}

rt::Value ALSALIR(const rt::Args& args) {
  return rt::procedure("ALSALIR", args, [&](const rt::Arguments&) -> rt::Value {
    rt::SET(rt::kSetDeleted, "ON");
    rt::SET(rt::kSetSoftSeek, "OFF");
    rt::SET(rt::kSetAutoOpen, "ON");
    return {};
  });
}

rt::Value MYUNLOCK(const rt::Args& args) {
  return rt::procedure("MYUNLOCK", args, [&](const rt::Arguments& in) -> rt::Value {
    if (in.missing(0))
      tables::DBUNLOCK();
    else
      tables::DBUNLOCKALL();
    tables::DBCOMMITALL();
    return {};
  });
}

rt::Value SAVESETDB(const rt::Args& args) {
  return rt::procedure("SAVESETDB", args, [&](const rt::Arguments&) -> rt::Value {
    return rt::Value::array(
        {rt::Value(tables::ALIAS()), rt::Value(tables::INDEXORD()), rt::Value(tables::RECNO())});
  });
}

rt::Value RESTSETDB(const rt::Args& args) {
  return rt::procedure("RESTSETDB", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Array& state = in.arr(0);
    if (state.size() < 3) in.error("a work-area state has three elements");
    const std::string& alias = state[0].text("RESTSETDB");
    const double order = state[1].num("RESTSETDB");
    const double recno = state[2].num("RESTSETDB");
    tables::DBSELECTAREA(alias);
    tables::DBSETORDER(rt::wholeInt(order));
    tables::DBGOTO(rt::wholeCount(recno));
    return {};
  });
}

void registerTableProcedures() {
  rt::registerProcedures({
      {"ABREBASE", ABREBASE},
      {"NUSE", NUSE},
      {"CIERRA", CIERRA},
      {"ALVOLVER", ALVOLVER},
      {"ALSALIR", ALSALIR},
      {"MYUNLOCK", MYUNLOCK},
      {"SAVESETDB", SAVESETDB},
      {"RESTSETDB", RESTSETDB},
  });
}

}  // namespace qzv
