// The public operations of tables.h over the workspace's work areas, each a
// boundary (rt::guarded) that hands the failures of the layers below to the
// run time's error handler once.
#include "tables/tables.h"

#include <memory>
#include <vector>

#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "tables/append_from.h"
#include "tables/dbf_file.h"
#include "tables/file_names.h"
#include "tables/memo_file.h"
#include "tables/table_error.h"
#include "tables/work_area.h"
#include "tables/workspace.h"

namespace tables {

namespace {

using rt::guarded;

// Turns a 1-based field number into the layout's 0-based index: with 5 fields, 1 gives 0 and 5
// gives 4, while 0 or 6 is an Argument error tagged with the calling operation.
int fieldNumber(WorkArea& area, int pos, const char* operation) {
  if (pos < 1 || pos > int(area.layout().fields.size())) {
    rt::Error error = tableError(rt::GenCode::Argument, "No field number " + std::to_string(pos), area.fileName());
    error.operation = operation;
    throw error;
  }
  return pos - 1;
}

// The name is trimmed and put in capitals before the lookup, so " cust " finds CUST. The record
// image maps only valid field names, so a field whose name in the file is not valid is reported as
// missing here.
int fieldNumber(WorkArea& area, const std::string& name, const char* operation) {
  int index = area.record().fieldIndex(rt::UPPER(rt::ALLTRIM(name)));
  if (index < 0) {
    rt::Error error = tableError(rt::GenCode::Argument, "No field " + rt::UPPER(name), area.fileName());
    error.operation = operation;
    throw error;
  }
  return index;
}

}  // namespace

// ---- Work areas ---------------------------------------------------------------

int SELECT(const std::string& alias) {
  // With an empty alias this gives the current area's number; otherwise find gives 0 when the
  // alias is not open.
  return guarded("SELECT", [&] { return alias.empty() ? workspace().current : workspace().find(alias); });
}

void DBSELECTAREA(int area) {
  guarded("DBSELECTAREA", [&] {
    // 0 is allowed because it means "lowest free"; kMaxAreas itself is a valid area number.
    if (area < 0 || area > kMaxAreas)
      throw tableError(rt::GenCode::Argument, "Work area number out of range " + std::to_string(area));
    workspace().current = area == 0 ? workspace().lowestFree() : area;
  });
}

void DBSELECTAREA(const std::string& alias) {
  guarded("DBSELECTAREA", [&] {
    int number = workspace().find(alias);
    // The error is thrown before `current` is assigned, so a missing alias leaves the selection
    // unchanged.
    if (number == 0) {
      rt::Error error = tableError(rt::GenCode::NoAlias, "Alias does not exist: " + rt::UPPER(alias));
      error.args = {rt::Value(alias)};
      throw error;
    }
    workspace().current = number;
  });
}

std::string ALIAS(int area) {
  // Unguarded: it never raises, and a free or out-of-use area gives "".
  WorkArea* open = workspace().at(area == 0 ? workspace().current : area);
  return open ? open->alias() : "";
}

bool USED() { return workspace().at(workspace().current) != nullptr; }

// ---- Opening and closing --------------------------------------------------------

bool DBUSEAREA(bool newArea, const std::string& file, const std::string& alias, bool shared) {
  return guarded("DBUSEAREA", [&] {
    Workspace& ws = workspace();
    // The extension is added before the alias is derived, so the default alias comes from the full
    // file name.
    std::string name = withDefaultExtension(rt::ALLTRIM(file), ".dbf");
    std::string wanted = rt::UPPER(rt::ALLTRIM(alias.empty() ? baseName(name) : alias));
    if (!rt::isValidName(wanted)) {
      rt::Error error = tableError(rt::GenCode::Argument, "Invalid alias \"" + wanted + "\"", name);
      error.args = {rt::Value(alias)};
      throw error;
    }
    // The current table is closed before the alias check, so reopening a table under the alias it
    // already has in this area does not collide with itself.
    if (!newArea) ws.close(ws.current);
    if (ws.find(wanted) != 0) throw tableError(rt::GenCode::Argument, "Alias already in use: " + wanted, name);
    // The lowest free area can lie past the last allowed number when every area is taken; that
    // case is the Open error on the next line.
    int target = newArea ? ws.lowestFree() : ws.current;
    if (target > kMaxAreas) throw tableError(rt::GenCode::Open, "No free work area", name);
    // `current` moves before the table is opened, so if the open is refused the target area stays
    // current and free.
    ws.current = target;
    auto area = std::make_unique<WorkArea>(name, wanted, shared);
    // The flag is cleared only after the constructor succeeded; a refusal thrown from the
    // constructor leaves the flag as the handler set it.
    rt::setNetErr(false);
    // A damaged index fails the open: the table is not left open without it.
    std::string cdx = withExtension(name, ".cdx");
    // setOrder(0) keeps natural order controlling after the automatic index open.
    if (rt::settings().autoOpen && area->openIndexIfPresent(cdx)) area->setOrder(rt::Value(0));
    area->goTop();
    // The area joins the workspace only after every step succeeded; a throw before this point
    // leaves the slot empty.
    ws.put(target, std::move(area));
    return true;
  }, false);
}

void DBSETINDEX(const std::string& cdxFile) {
  guarded("DBSETINDEX", [&] { current().openIndex(withDefaultExtension(rt::ALLTRIM(cdxFile), ".cdx")); });
}

void DBCLEARINDEX() {
  guarded("DBCLEARINDEX", [&] { current().clearIndexes(); });
}

void ORDCREATE(const std::string& cdxFile, const std::string& tag, const std::string& keyExpr) {
  guarded("ORDCREATE", [&] {
    current().createOrder(withDefaultExtension(rt::ALLTRIM(cdxFile), ".cdx"), tag, keyExpr);
  });
}

bool ORDSETFOCUS(const rt::Value& nameOrNumber) {
  return guarded("ORDSETFOCUS", [&] { return current().setOrder(nameOrNumber); });
}

// Unguarded: without a table this gives 0 rather than an error.
int INDEXORD() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->order() : 0;
}

void DBSETORDER(int order) {
  guarded("DBSETORDER", [&] { current().setOrder(rt::Value(order)); });
}

std::string ORDNAME(int order) {
  return guarded("ORDNAME", [&] {
    WorkArea& area = current();
    // 0 stands for the controlling order, which is itself 0 under natural order.
    return area.orderName(order == 0 ? area.order() : order);
  });
}

int ORDCOUNT() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->orderCount() : 0;
}

std::string ORDKEY(int order) {
  return guarded("ORDKEY", [&] {
    WorkArea& area = current();
    return area.orderKey(order == 0 ? area.order() : order);
  });
}

void DBCLOSEAREA() {
  guarded("DBCLOSEAREA", [&] { workspace().close(workspace().current); });
}

void DBCLOSEALL() {
  guarded("DBCLOSEALL", [&] { workspace().closeAll(); });
}

void DBCOMMIT() {
  guarded("DBCOMMIT", [&] { current().commit(); });
}

void DBCOMMITALL() {
  guarded("DBCOMMITALL", [&] {
    Workspace& ws = workspace();
    // Work areas are numbered from 1, so slot 0 is skipped; free slots give null and are passed
    // over.
    for (int n = 1; n < int(ws.areas.size()); ++n)
      if (WorkArea* area = ws.at(n)) area->commit();
  });
}

// ---- Navigation and search ---------------------------------------------------------

void DBGOTOP() {
  guarded("DBGOTOP", [&] { current().goTop(); });
}

void DBGOBOTTOM() {
  guarded("DBGOBOTTOM", [&] { current().goBottom(); });
}

void DBSKIP(long n) {
  guarded("DBSKIP", [&] { current().skip(n); });
}

void DBGOTO(long recno) {
  guarded("DBGOTO", [&] { current().goTo(recno); });
}

long RECNO() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->recno() : 0;
}

long LASTREC() {
  return guarded("LASTREC", [&] {
    WorkArea* area = workspace().at(workspace().current);
    // Guarded because lastRec may re-read the file; without a table the count is 0.
    return area ? area->lastRec() : 0L;
  });
}

bool EOF_() {
  WorkArea* area = workspace().at(workspace().current);
  // With no table, EOF_ and BOF_ both report true.
  return area ? area->eof() : true;
}

bool BOF_() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->bof() : true;
}

bool FOUND() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->found() : false;
}

bool DBSEEK(const rt::Value& key, std::optional<bool> softSeek) {
  return guarded("DBSEEK", [&] {
    // An absent softSeek falls back to the soft-seek setting in force at the time of the call.
    return current().seek(key, softSeek.value_or(rt::settings().softSeek));
  });
}

rt::Value ORDSCOPE(ScopeLimit limit) {
  return guarded("ORDSCOPE", [&] { return current().scope(limit); });
}

void ORDSCOPE(ScopeLimit limit, const rt::Value& value) {
  guarded("ORDSCOPE", [&] { current().setScope(limit, value); });
}

void DBSETFILTER(const Condition& condition) {
  guarded("DBSETFILTER", [&] { current().setFilter(condition); });
}

void DBCLEARFILTER() {
  guarded("DBCLEARFILTER", [&] { current().clearFilter(); });
}

std::string DBFILTER() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->filterText() : "";
}

bool hasFilter() {
  WorkArea* area = workspace().at(workspace().current);
  return area && area->filtered();
}

bool LOCATE(const Condition& condition) {
  // The operation name reported in errors is the run time's __DBLOCATE, not LOCATE.
  return guarded("__DBLOCATE", [&] { return current().locate(condition); });
}

bool CONTINUE() {
  return guarded("__DBCONTINUE", [&] { return current().continueLocate(); });
}

// ---- Records ---------------------------------------------------------------------

rt::Value FIELDGET(int pos) {
  return guarded("FIELDGET", [&] {
    WorkArea& area = current();
    return area.get(fieldNumber(area, pos, "FIELDGET"));
  });
}

rt::Value fieldGet(const std::string& name) {
  return guarded("FIELDGET", [&] {
    WorkArea& area = current();
    return area.get(fieldNumber(area, name, "FIELDGET"));
  });
}

void FIELDPUT(int pos, const rt::Value& value) {
  guarded("FIELDPUT", [&] {
    WorkArea& area = current();
    area.put(fieldNumber(area, pos, "FIELDPUT"), value);
  });
}

void fieldPut(const std::string& name, const rt::Value& value) {
  guarded("FIELDPUT", [&] {
    WorkArea& area = current();
    area.put(fieldNumber(area, name, "FIELDPUT"), value);
  });
}

int FCOUNT() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? int(area->layout().fields.size()) : 0;
}

std::string FIELDNAME(int pos) {
  WorkArea* area = workspace().at(workspace().current);
  // Never raises: no table or an out-of-range number gives "".
  if (!area || pos < 1 || pos > int(area->layout().fields.size())) return "";
  return area->layout().fields[size_t(pos - 1)].name;
}

int FIELDPOS(const std::string& name) {
  WorkArea* area = workspace().at(workspace().current);
  // fieldIndex gives -1 for an unknown name, so adding 1 gives 0, which is the same result as
  // having no table.
  return area ? area->record().fieldIndex(rt::UPPER(rt::ALLTRIM(name))) + 1 : 0;
}

void DBDELETE() {
  guarded("DBDELETE", [&] { current().setDeleted(true); });
}

void DBRECALL() {
  guarded("DBRECALL", [&] { current().setDeleted(false); });
}

bool DELETED() {
  WorkArea* area = workspace().at(workspace().current);
  return area ? area->deleted() : false;
}

// ---- Structure ---------------------------------------------------------------------

namespace {

// The layout DBCREATE makes of `structure` for table file `name`.
DbfLayout layoutFor(const std::string& name, const rt::Value& structure) {
  std::vector<FieldDesc> fields;
  // Each row must be an array of at least four cells: name, type, length and decimals. The calls
  // pass "DBCREATE" so that a wrong type in a cell is reported under that operation.
  for (const rt::Value& row : structure.arr("DBCREATE")) {
    const rt::Array& cells = row.arr("DBCREATE");
    if (cells.size() < 4) throw tableError(rt::GenCode::Argument, "A structure row needs name, type, length and decimals", name);
    FieldDesc field;
    field.name = rt::ALLTRIM(cells[0].text("DBCREATE"));
    std::string type = rt::UPPER(rt::ALLTRIM(cells[1].text("DBCREATE")));
    // Only the first letter of the type counts, so "Character" becomes 'C'; an empty type becomes
    // '?' and is left to makeLayout.
    field.type = type.empty() ? '?' : type[0];
    double length = cells[2].num("DBCREATE");
    double decimals = cells[3].num("DBCREATE");
    // The test is written as a negation so that NaN, which fails every comparison, is refused as
    // well. Fractions are truncated: a length of 10.7 becomes 10.
    if (!(length >= 0 && length <= 255 && decimals >= 0 && decimals <= 255))
      throw tableError(rt::GenCode::Argument, "Field " + field.name + ": length out of range", name);
    field.length = int(length);
    field.decimals = int(decimals);
    fields.push_back(field);
  }
  return makeLayout(std::move(fields), name);
}

rt::Value structureOf(const DbfLayout& layout) {
  rt::Value rows = rt::Value::array();
  for (const FieldDesc& f : layout.fields)
    rows.arr().push_back(rt::Value::array({rt::Value(f.name), rt::Value(std::string(1, f.type)),
                                           rt::Value::number(f.length, 3, 0), rt::Value::number(f.decimals, 3, 0)}));
  return rows;
}

}  // namespace

void DBCREATE(const std::string& file, const rt::Value& structure) {
  guarded("DBCREATE", [&] {
    std::string name = withDefaultExtension(rt::ALLTRIM(file), ".dbf");
    DbfLayout layout = layoutFor(name, structure);
    std::string memo = withExtension(name, ".dbt");
    // The check runs before anything is written, so this case creates neither file.
    if (layout.hasMemo() && !fileExists(name) && fileExists(memo))
      throw tableError(rt::GenCode::Create, "Cannot create table file: its memo file holds another table's memos", name);
    // The table file is written before its memo file.
    DbfFile::create(name, layout);
    if (layout.hasMemo()) MemoFile::create(memo);
  });
}

rt::Value createdStructure(const rt::Value& structure) {
  // The empty file name makes tableError leave the file out of the message, since nothing is being
  // created.
  return guarded("DBCREATE", [&] { return structureOf(layoutFor("", structure)); });
}

rt::Value DBSTRUCT() {
  return guarded("DBSTRUCT", [&] { return structureOf(current().layout()); });
}

std::optional<std::vector<TagDefinition>> indexTags(const std::string& cdxFile) {
  std::string name = withDefaultExtension(rt::ALLTRIM(cdxFile), ".cdx");
  if (!fileExists(name)) return std::nullopt;
  // Any rt::Error raised while reading the index, including damage, gives nullopt, so this
  // function never raises.
  try {
    IndexFile file(name, false);
    std::vector<TagDefinition> tags;
    for (const IndexFile::Tag& tag : file.tags()) tags.push_back({tag.name, tag.expression});
    return tags;
  } catch (const rt::Error&) {
    return std::nullopt;
  }
}

bool keyFitsTable(const std::string& keyExpr) {
  // Only obtaining the current area is guarded, so a work area without a table is still a run-time
  // error. Compile and evaluation failures after that are caught and turned into false.
  WorkArea& area = *guarded("keyFitsTable", [&] { return &current(); });
  try {
    // Reach::Record compiles the key as ORDCREATE does, against the record's fields only.
    Expression key(keyExpr, area.record(), Expression::Reach::Record);
    key.eval(area.record());
    // The key must also evaluate on the current record; at end of file that record reads as blank
    // fields.
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

void commitToDisk() {
  guarded("DBCOMMIT", [&] { current().commitToDisk(); });
}

void DBAPP(const std::string& file, const Condition& condition) {
  guarded("__DBAPP", [&] { appendFrom(workspace(), file, condition); });
}

// ---- Locks and appends ----------------------------------------------------------------

bool FLOCK() {
  return guarded("FLOCK", [&] { return current().lockFile(); });
}

bool RLOCK() {
  return guarded("RLOCK", [&] { return current().lockRecord(); });
}

bool lockAdditions() {
  return guarded("lockAdditions", [&] { return current().lockAdditions(); });
}

void unlockAdditions() {
  guarded("unlockAdditions", [&] { current().unlockAdditions(); });
}

void DBUNLOCK() {
  guarded("DBUNLOCK", [&] { current().unlockAll(); });
}

void DBUNLOCKALL() {
  guarded("DBUNLOCKALL", [&] {
    Workspace& ws = workspace();
    for (int n = 1; n < int(ws.areas.size()); ++n)
      if (WorkArea* area = ws.at(n)) area->unlockAll();
  });
}

bool DBAPPEND() {
  return guarded("DBAPPEND", [&] {
    // The flag is cleared before the try, so after a refusal it holds only what the handler set.
    rt::setNetErr(false);
    current().append();
    return true;
  }, false);
}

}  // namespace tables
