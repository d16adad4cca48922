// Bringing a host's table file up to the layout its program now expects.
// The host puts the wanted structure in its memory variable ADBF (rows of
// {name, type letter, length, decimals}, as DBCREATE takes them) and its
// data folder prefix in DE88 (ending in "\", or empty for the working
// folder), then calls ACTUESTRUC with the table's name.
//
// A rebuild never loses data, also when another program works on the table
// or the process dies halfway: it holds the table for itself from the copy
// until the new table is in place, copies into a work file that reaches the
// disk before anything of the table changes, keeps the old table's files
// as the backup, and the new table takes the table's name in one step, so
// the table is never missing. A rebuild stopped halfway is finished or
// undone by the next open of the table through ABREBASE (tables.h), before
// anything reads or writes it. The files and the order in which they move
// are rebuild_files.h's; the README says how to restore the backup.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// ACTUESTRUC(cName) -> NIL. cName is trimmed.
// First, when work files of a stopped rebuild are there, the table is
// opened exclusive through ABREBASE, which finishes the rebuild (the backup
// is the table file itself: the copy was complete) or undoes it (the work
// files go); another user holding it gets ABREBASE's retry question, and
// declining gives "ERROR APERTURA " + DE88 + cName + ".DBF" and ends the
// call. A table file that an older rebuild left missing is brought back
// from the work file (when there is one) or from the backup, never created
// empty.
// Roads:
// - DE88 + cName + ".dbf" missing: created empty with ADBF and closed; the
//   caller's tables and current work area stay as they were.
// - every ADBF field, as table creation makes it (tables::createdStructure:
//   a date of width 10 is a date of width 8), has a table field with the
//   same name and type letter, length and decimals, in any order: nothing
//   changes; the caller's tables stay open and the free work area used to
//   read the structure (alias "act1", opened without its index) is current.
//   When another user holds the table exclusive, the warning "ERROR
//   APERTURA " + DE88 + cName + ".DBF" and nothing changes.
// - otherwise a rebuild: every table of the process is closed, the old
//   table opened exclusive with ABREBASE under "act1" (no index files while
//   the rebuild runs), the work file created with ADBF and opened exclusive
//   under "nue", and the old table's records appended fields matched by
//   name, each offered one counted by VEREGIS (called by name through the
//   run time's table) in NACTUAL (deleted records are left out while the
//   deleted setting hides them). The work file gets the old index's tags
//   whose keys still hold for its fields (a tag naming a dropped field is
//   left out) and reaches the disk; then the old table's files get their
//   backup names (an earlier backup is deleted first), the work files the
//   table's names, every table is closed and work area 1 is current.
// Rebuild failures, each a warning box (exclamation, empty title) after
// which ACTUESTRUC ends:
// - "ERROR APERTURA " + the old table's or the work file's name when
//   ABREBASE could not open it exclusive (another user has it open and the
//   user declined to retry); the table is unchanged;
// - "NO SE PUEDE RENOMBRAR EL ARCHIVO ORIGINAL.  RESTAURE EL BACKUP!!!"
//   when the backup names cannot be given (the table unchanged; the next
//   open removes the work files);
// - "NO SE PUEDE RENOMBRAR EL NUEVO ARCHIVO.  RESTAURE EL BACKUP!!!" when
//   the work files cannot take the table's names (the next open finishes
//   the rebuild).
// Memory variables (assigned: a visible variable of the name receives the
// value, otherwise a private of this call): NACTUAL, LIGUAL, J, CBASEACT,
// CARCHACT, CARCHNUE, NHANDLE1 (0 or -1, the last rename).
// Run-time errors: cName not text; DE88 not text; ADBF not an array of
// rows, or a structure table creation refuses (before anything changes); a
// table or work file that cannot be created; a value that its new field
// cannot hold during the copy (the table and the earlier backup as they
// were; the next open removes the work file).
rt::Value ACTUESTRUC(const rt::Args& args);

// VEREGIS() -> true, after adding 1 to the visible memory variable NACTUAL,
// which must hold a number (otherwise a run-time error).
rt::Value VEREGIS(const rt::Args& args);

// Enters the procedures above in the run time's table by name.
void registerStructureProcedures();

}  // namespace qzv
