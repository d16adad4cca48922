// Bringing a host's table file up to the layout its program now expects.
// The host puts the wanted structure in its memory variable ADBF (rows of
// {name, type letter, length, decimals}, as DBCREATE takes them) and its
// data folder prefix in DE88 (ending in "\", or empty for the working
// folder), then calls ACTUESTRUC with the table's name.
//
// A rebuild never loses the old data: the records are copied into a work
// file first, the old table is kept as the backup, and every step that
// can fail before the new table takes the name leaves either the table as
// it was or the backup with a warning that says so.
//
// Files, all DE88 + name + extension: the table ".DBF" (memo ".DBT"); the
// work file ".nue" (".NUE"); the backup ".BAK", whose memo file is kept as
// ".TBK" (restore both names together). When the wanted structure has memo
// fields the work file is DE88 + name + "_NUE.nue" instead: the engine names
// a memo file after the table's base name, so a work file of the table's
// own base name would replace the table's memo file before the copy. The
// table's index file keeps its name and is not touched.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// ACTUESTRUC(cName) -> NIL. cName is trimmed.
// Roads:
// - DE88 + cName + ".dbf" missing: created empty with ADBF and closed; the
//   caller's tables and current work area stay as they were.
// - every ADBF field has a table field with the same name and type letter
//   (trimmed, capitals), length and decimals, in any order: nothing changes;
//   the caller's tables stay open and the free work area used to read the
//   structure (alias "act1") is current. When another user holds the table
//   exclusive, the warning "ERROR APERTURA " + DE88 + cName + ".DBF" and
//   nothing changes.
// - otherwise a rebuild: the work file is created with ADBF (replacing an
//   earlier one), every table of the process is closed, the old table and
//   the work file are opened with ABREBASE under "act1" and "nue" (shared,
//   no index: the automatic opening of index files is off while the rebuild
//   runs, so the table's index file never receives the work file's keys),
//   and the old table's records are appended (DBAPP) fields matched by
//   name, each offered one counted by VEREGIS (called by name
//   through the run time's table) in NACTUAL (deleted records
//   are left out while the deleted setting hides them). Every table is
//   closed, work area 1 is current, an earlier backup is deleted and the
//   old table becomes the backup and the work file the table.
// Rebuild failures, each a warning box (exclamation, empty title) after
// which ACTUESTRUC ends:
// - "ERROR APERTURA " + the old table's or the work file's name when
//   ABREBASE could not open it (table unchanged);
// - "NO SE PUEDE RENOMBRAR EL ARCHIVO ORIGINAL.  RESTAURE EL BACKUP!!!"
//   when the old table cannot take the backup's name: another user has it
//   open (a rename would leave that user writing to the backup) or the name
//   is taken; the table is unchanged and the filled work file stays;
// - "NO SE PUEDE RENOMBRAR EL NUEVO ARCHIVO.  RESTAURE EL BACKUP!!!" when
//   the work file cannot take the table's name: the old table is the backup
//   and the new one stays the work file.
// Memory variables (assigned: a visible variable of the name receives the
// value, otherwise a private of this call): NACTUAL, LIGUAL, J, CBASEACT,
// CARCHACT, CARCHNUE, NHANDLE1 (0 or -1, the last rename).
// Run-time errors: cName not text; DE88 not text; ADBF not an array of
// rows; a table or work file that cannot be created (nothing deleted or
// renamed then); a value that its new field cannot hold during the copy
// (the table, the backup and the earlier backup as they were).
rt::Value ACTUESTRUC(const rt::Args& args);

// VEREGIS() -> true, after adding 1 to the visible memory variable NACTUAL,
// which must hold a number (otherwise a run-time error).
rt::Value VEREGIS(const rt::Args& args);

// Enters the procedures above in the run time's table by name.
void registerStructureProcedures();

}  // namespace qzv
