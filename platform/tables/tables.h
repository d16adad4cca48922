// The table engine: DBF tables with DBT memo files and compound index files,
// opened in numbered work areas, shared between processes under locks.
//
// The functions carry the names of the run time's table operations, so that
// the library reads as its hosts wrote it. Every function acts on the
// current work area unless it says otherwise, and none of them changes which
// work area is current unless it says so.
//
// What the engine promises between processes (and between two work areas of
// one process, which conflict exactly as two users would): a lock or append
// try never waits for another user's lock; it succeeds or is refused. A
// refused open or append is a run-time error that allows a default: the
// standard handler settles it by setting the network-error flag
// (rt::netErr()), the operation then gives false and changes nothing. Every
// other failure (a damaged file, access denied, no table in the work area,
// an alias that is not open, a wrong argument) is a run-time error whose
// description names the operation and the file. Each operation is a
// boundary (rt::guarded): its error reaches the handler exactly once.
//
// What another user changed shows in a shared table as the area reaches the
// record: a scan in natural order reads records a moment (at most 20 ms)
// before it reaches them, every other move when it arrives, and DBSKIP(0)
// and a record lock read the current record afresh; a change made through
// another work area of this process shows at once. What others appended
// shows when a scan reaches the last record it knew of, a DBGOTO asks for a
// record past it, or LASTREC() is called.
//
// "Another user" may work on another computer, on the same files in a
// folder that a file server shares (NFS or SMB with byte-range locks): the
// promises above hold there too. The locks are the server's; this
// computer's cached pages and size of a file give way to the server's at
// every lock granted and wherever a count is re-read (network_folder.h);
// the index files keep a rollback journal, which needs no memory shared
// between the processes (index_file.h).
//
// At the end of file the record reads as blank fields and RECNO() is one
// more than the record count.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"
#include "tables/condition.h"
#include "tables/scope_limit.h"

namespace tables {

// ---- Work areas -----------------------------------------------------------

// The number of the work area open under `alias` (any case), 0 when none;
// without an alias, the number of the current work area.
int SELECT(const std::string& alias = "");

// Makes work area `area` current; 0 selects the lowest free one. A number
// below 0 or beyond the last possible work area is a run-time error.
void DBSELECTAREA(int area);
// Makes the work area open under `alias` current; an alias that is not open
// is a run-time error (NoAlias) and leaves the current work area as it was.
void DBSELECTAREA(const std::string& alias);

// The alias (capitals) of work area `area` (0: the current one), "" when it
// holds no table.
std::string ALIAS(int area = 0);

// True when the current work area holds a table.
bool USED();

// ---- Opening and closing --------------------------------------------------

// Opens `file` (".dbf" added when its name has no extension; "\" and "/"
// both separate folders; found without regard to case) under `alias` ("" for
// the file's base name), shared or exclusive, never read-only. With
// `newArea`, in the lowest free work area, which becomes current; otherwise
// in the current work area, whose table is closed first. When the automatic
// opening setting is on and the table's own index file (base name + ".cdx")
// exists, it is opened too, leaving the natural order controlling. The new
// table stands on its first record.
// Returns true when open. Returns false, with the network-error flag set and
// the work area left free, when another user's use refuses the open (an
// exclusive open while anyone has the table open, a shared open while anyone
// has it exclusive). A missing or damaged file, an alias that is not a valid
// name or one already in use is a run-time error.
bool DBUSEAREA(bool newArea, const std::string& file, const std::string& alias, bool shared);

// Opens an index file (".cdx" added when the name has no extension) for the
// current table; its orders follow those already open. When no order
// controls, its first order becomes the controlling one. Opening a file that
// is already open for this work area changes nothing else. An index whose
// tags no longer match the table is rebuilt from the table here. A missing
// or damaged index file is a run-time error.
void DBSETINDEX(const std::string& cdxFile);

// Closes every index file of the current work area; natural order follows.
void DBCLEARINDEX();

// Creates (or replaces) tag `tag` with key expression `keyExpr` in index file
// `cdxFile` (created when missing) for the current table, fills it from the
// table, opens the file for the work area when it was not open, and makes the
// new tag the controlling order. A key reads the record alone (see
// Expression::Reach::Record): a bad expression, or one that names a memory
// variable or a procedure of the run time, is a run-time error.
void ORDCREATE(const std::string& cdxFile, const std::string& tag, const std::string& keyExpr);

// Selects the controlling order by tag name (any case) or by number (1 for
// the first order of the first index file; 0 or NIL: natural order). Returns
// true when that order exists; otherwise natural order controls and the
// result is false. The record stays where it was.
bool ORDSETFOCUS(const rt::Value& nameOrNumber);

// The number of the controlling order, 0 for natural order or no table.
int INDEXORD();
// ORDSETFOCUS by number; a number that names no order leaves natural order.
void DBSETORDER(int order);
// Name (capitals) of order `order` (0: the controlling one), "" when none.
std::string ORDNAME(int order = 0);
// Number of orders open for the current table.
int ORDCOUNT();
// Key expression of order `order` (0: the controlling one), "" when none.
std::string ORDKEY(int order = 0);

// Writes what the current work area changed and closes its table and index
// files, releasing its locks; the work area stays current and free. Does
// nothing on a free work area.
void DBCLOSEAREA();
// DBCLOSEAREA on every work area; the current work area number stays.
void DBCLOSEALL();
// Writes the current table's pending changes to its files: records, header
// count, memos and index keys.
void DBCOMMIT();
// DBCOMMIT on every work area.
void DBCOMMITALL();

// ---- Navigation and search ------------------------------------------------
// Navigation follows the controlling order and skips records that the filter
// rejects and, while the "deleted" setting is on, deleted records.

void DBGOTOP();
void DBGOBOTTOM();
// Moves `n` visible records (negative: backwards). Past the last record:
// end of file; before the first: BOF_() true on the first record.
void DBSKIP(long n = 1);
// Goes to record `recno` whatever the filter and the deleted setting; 0 or a
// number past the last record leaves the table at its end.
void DBGOTO(long recno);
// Current record number; one more than LASTREC() at the end of file; 0 with
// no table.
long RECNO();
// Number of records in the file (deleted ones included), re-read from the
// file in a shared table.
long LASTREC();
// EOF() and BOF(); named so because EOF is a C macro. True with no table.
bool EOF_();
bool BOF_();
// True when the last DBSEEK, LOCATE or CONTINUE found a record.
bool FOUND();

// Seeks `key` in the controlling order: found when a key begins with `key`
// (exact comparison off) or equals it padded with blanks (exact on). Not
// found: with soft seek (`softSeek`, else the setting) the next higher key's
// record, otherwise end of file. Returns FOUND(). Without a controlling
// order, or with a key of another type than the order's, a run-time error.
bool DBSEEK(const rt::Value& key, std::optional<bool> softSeek = {});

// A scope narrows one order of the current work area to a range of its
// keys: those not below its top limit and, compared over the length of its
// bottom limit, not above it (so a text limit "AB" at both ends keeps every
// key that begins with "AB"). Each order keeps its own scope, which lasts
// while its index file is open in this work area. Navigation under a scoped
// controlling order (DBGOTOP, DBGOBOTTOM, DBSKIP, DBSEEK, LOCATE) reaches
// the range through the index and never leaves it: past its last key is the
// end of file, before its first key BOF_() holds. The filter and the
// deleted setting still apply inside the range; DBGOTO reaches any record.
// Its two limits are named by ScopeLimit (scope_limit.h).
// The `limit` of the controlling order's scope; NIL when it has none or
// natural order controls.
rt::Value ORDSCOPE(ScopeLimit limit);
// Sets the `limit` of the controlling order's scope (NIL removes it); the
// record does not move. Without a controlling order, or with a value of
// another type than the order's keys, a run-time error that changes
// nothing.
void ORDSCOPE(ScopeLimit limit, const rt::Value& value);

// Sets the filter of the current work area; the record does not move.
void DBSETFILTER(const Condition& condition);
void DBCLEARFILTER();
// The filter's expression text ("" for none or a block).
std::string DBFILTER();
// True when a filter, an expression or a block, is set.
bool hasFilter();

// __DBLOCATE: from the first record, the first visible record for which
// `condition` holds; not found: end of file. Returns FOUND(). CONTINUE goes
// on from the record after the current one with the last LOCATE's condition.
bool LOCATE(const Condition& condition);
bool CONTINUE();

// ---- Records --------------------------------------------------------------

// Fields are numbered from 1. A number or name that is no field of the table
// is a run-time error. A field whose name in the file is not a valid name
// (other tools write "my field" or "1st") is reached by its number only. Texts read at their field's width; numbers with the
// field's width and decimals; dates (empty when blank); logicals; memos as
// their whole text.
rt::Value FIELDGET(int pos);
rt::Value fieldGet(const std::string& name);
// Writes a field of the current record: a text is cut to (or padded to) the
// field's width; a number is written as the field's STR and one that does not
// fit is a run-time error; a value of another type than the field's is a
// run-time error. In a shared table the record must be locked (RLOCK or
// FLOCK) or newly appended; otherwise a run-time error. At end of file,
// nothing is written.
void FIELDPUT(int pos, const rt::Value& value);
void fieldPut(const std::string& name, const rt::Value& value);
int FCOUNT();
// Capitals, or the file's bytes for a name that is not valid; "" when no
// such field.
std::string FIELDNAME(int pos);
int FIELDPOS(const std::string& name);  // 0 when no such field

// Marks or unmarks the current record deleted (the lock rule of FIELDPUT
// applies); index keys follow. DELETED() tells the mark.
void DBDELETE();
void DBRECALL();
bool DELETED();

// ---- Structure ------------------------------------------------------------

// Creates `file` (".dbf" added when its name has no extension; a memo file
// beside it when a field is of type M) from an array of rows {name, type
// letter, length, decimals}; the table is left closed. Replaces a file of
// that name unless someone has it open, which is a run-time error. A bad row
// (unknown type, invalid name, length out of range) is a run-time error and
// creates nothing.
// A table whose file is missing is never created over a memo file of its
// name: that memo file holds another table's memos (a table whose file was
// moved away), and creating would empty it. That case is a run-time error
// and creates nothing.
void DBCREATE(const std::string& file, const rt::Value& structure);

// The current table's structure in the form DBCREATE takes.
rt::Value DBSTRUCT();

// The structure, as DBSTRUCT would report it, of a table that DBCREATE makes
// from `structure`: names and type letters in capitals, the widths that
// creation fixes (D 8, L 1, M 10) and no decimals but for numbers. Creates
// nothing. A structure DBCREATE refuses is the same run-time error.
rt::Value createdStructure(const rt::Value& structure);

// __DBAPP: appends to the current table the records of table `file` for
// which `condition` holds, fields matched by name; texts are cut to a
// narrower field, memo contents carried. Deleted records are skipped while
// the deleted setting is on and otherwise copied still deleted. A value that
// does not fit its new field is a run-time error. A shared current table is
// locked whole (FLOCK) first and stays locked; a refused lock is a run-time
// error. The current table ends on its last record.
void DBAPP(const std::string& file, const Condition& condition = {});

// DBCOMMIT, then waits until the current table's file and memo file are on
// the disk, so that a crash afterwards cannot lose what was written.
void commitToDisk();

// ---- Index files ----------------------------------------------------------

struct TagDefinition {
  std::string name;  // capitals
  std::string key;   // key expression
};

// The tags of index file `cdxFile` (".cdx" added when the name has no
// extension), read without opening it for a table: none when the file is
// missing or is not a readable index file. Changes nothing; raises nothing.
std::optional<std::vector<TagDefinition>> indexTags(const std::string& cdxFile);

// True when key expression `keyExpr` compiles as ORDCREATE takes a key
// against the current table's fields and gives a value for its current
// record (a blank one at the end of file); false when it names a field the
// table lacks, a memory variable or a procedure, or is otherwise unusable.
// A work area without a table is a run-time error.
bool keyFitsTable(const std::string& keyExpr);

// ---- Locks and appends ----------------------------------------------------

// One try to lock the whole current table; never waits. True when locked (the
// work area's record locks are released first); always true on a table
// opened exclusive; false when another user holds a record or the table.
bool FLOCK();
// One try to lock the current record, keeping the work area's other record
// locks; never waits. Always true on a table opened exclusive or locked whole
// (FLOCK); otherwise false at end of file. A record locked anew is read again
// from the file, since another user may have changed it.
bool RLOCK();
// One try at the current table's addition lock; never waits. It keeps
// other users from adding a row while this one looks for it once more and
// appends it when it is still missing, and refuses only another user's
// addition lock: record and table locks neither refuse it nor are refused
// by it. True when held (always on a table opened exclusive).
bool lockAdditions();
// Releases the current table's addition lock when this work area holds it.
void unlockAdditions();
// Releases the locks of the current work area (the addition lock too),
// writing its changes first.
void DBUNLOCK();
// DBUNLOCK on every work area.
void DBUNLOCKALL();

// One try to append a blank record: clears the network-error flag, takes the
// table's header lock, re-reads the record count from the file and writes the
// blank record before the new count. The new record becomes current and, in
// a shared table, locked, the work area's other record locks released.
// Returns true when appended; false with the network-error flag set (nothing
// added, the record where it was) when another user's lock refused it. A
// failed write (a full disk, the file-size limit) is a run-time error that
// adds nothing to the table, or, when only the index's last write fails, a
// blank record whose keys the index's next open makes; either way the edit
// of the record being left is kept, to be written at close.
bool DBAPPEND();

}  // namespace tables
