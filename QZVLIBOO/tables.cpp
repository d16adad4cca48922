#include "QZVLIBOO/tables.h"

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
  rt::Frame frame("ABREBASE");
  const std::string& name = rt::arg(args, 0).text("ABREBASE");
  const bool aliasGiven = !rt::missing(args, 1);
  std::string alias = aliasGiven ? rt::arg(args, 1).text("ABREBASE") : std::string();
  const double mode = rt::missing(args, 2) ? 0 : rt::arg(args, 2).num("ABREBASE");
  const bool withIndex = rt::missing(args, 3) ? true : rt::arg(args, 3).logical("ABREBASE");
  const bool fatal = rt::missing(args, 4) ? false : rt::arg(args, 4).logical("ABREBASE");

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
    if (tables::DBUSEAREA(true, files.dbf, alias, mode != kExclusiveMode)) break;
    if (!askRetry(files.dbf)) return false;
  }
  if (withIndex && tables::fileExists(files.cdx)) {
    tables::DBSETINDEX(files.cdx);
    tables::ORDSETFOCUS(rt::Value(1));
  }
  return true;
}

rt::Value NUSE(const rt::Args& args) {
  rt::Frame frame("NUSE");
  const bool exclusive = rt::missing(args, 2) ? false : rt::arg(args, 2).logical("NUSE");
  return ABREBASE({rt::arg(args, 0), rt::arg(args, 1), rt::Value(exclusive ? kExclusiveMode : 0)});
}

rt::Value CIERRA(const rt::Args&) {
  rt::Frame frame("CIERRA");
  ALVOLVER({});
  tables::DBCOMMITALL();
  tables::DBCLOSEALL();
  return {};
}

rt::Value ALVOLVER(const rt::Args&) {
  rt::Frame frame("ALVOLVER");
  tables::DBUNLOCKALL();
  rt::SET(rt::kSetAutoOpen, "ON");
  return {};
}

rt::Value ALSALIR(const rt::Args&) {
  rt::Frame frame("ALSALIR");
  rt::SET(rt::kSetDeleted, "ON");
  rt::SET(rt::kSetSoftSeek, "OFF");
  rt::SET(rt::kSetAutoOpen, "ON");
  return {};
}

rt::Value MYUNLOCK(const rt::Args& args) {
  rt::Frame frame("MYUNLOCK");
  if (rt::missing(args, 0))
    tables::DBUNLOCK();
  else
    tables::DBUNLOCKALL();
  tables::DBCOMMITALL();
  return {};
}

rt::Value SAVESETDB(const rt::Args&) {
  rt::Frame frame("SAVESETDB");
  return rt::Value::array(
      {rt::Value(tables::ALIAS()), rt::Value(tables::INDEXORD()), rt::Value(tables::RECNO())});
}

rt::Value RESTSETDB(const rt::Args& args) {
  rt::Frame frame("RESTSETDB");
  const rt::Array& state = rt::arg(args, 0).arr("RESTSETDB");
  if (state.size() < 3) rt::argumentError("RESTSETDB", "a work-area state has three elements", args);
  const std::string& alias = state[0].text("RESTSETDB");
  const double order = state[1].num("RESTSETDB");
  const double recno = state[2].num("RESTSETDB");
  tables::DBSELECTAREA(alias);
  tables::DBSETORDER(static_cast<int>(order));
  tables::DBGOTO(static_cast<long>(recno));
  return {};
}

void registerTableProcedures() {
  rt::registerProcedure("ABREBASE", ABREBASE);
  rt::registerProcedure("NUSE", NUSE);
  rt::registerProcedure("CIERRA", CIERRA);
  rt::registerProcedure("ALVOLVER", ALVOLVER);
  rt::registerProcedure("ALSALIR", ALSALIR);
  rt::registerProcedure("MYUNLOCK", MYUNLOCK);
  rt::registerProcedure("SAVESETDB", SAVESETDB);
  rt::registerProcedure("RESTSETDB", RESTSETDB);
}

}  // namespace qzv
