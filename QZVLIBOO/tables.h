// Opening and closing the hosts' DBF tables, and the current work area's
// state. Every table the library touches is opened through ABREBASE or its
// short form NUSE, which settle the two things that go wrong on a network
// share: a table file that is not there (an information box, then false or
// the end of the program) and a table that another user holds (a question
// that retries at once for as long as the user answers Yes). CIERRA ends a
// host's run with everything committed and closed; SAVESETDB and RESTSETDB
// let a caller put its work area back after calling something that moves
// it.
//
// Names of tables may carry a folder ("\" or "/") and an extension; files
// are found without regard to case. Aliases are reported in capitals.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace qzv {

// The files and alias that ABREBASE derives from the name a caller gives.
struct TableFiles {
  std::string dbf;           // CDBF: the table file
  std::string cdx;           // CCDX: the compound index file
  std::string defaultAlias;  // what the alias is when the caller gives none
};

// Derives the files from `name`, cleaned first: trimmed (rt::ALLTRIM) and
// turned to capitals (rt::UPPER). With no "." anywhere in it, the table file
// is the cleaned name plus ".dbf", the index file the cleaned name plus
// ".cdx" and the default alias the cleaned name. Otherwise the table file is
// the cleaned name as it stands, and the default alias is what comes before
// its first "." (a dot in a folder counts), the index file that plus ".cdx":
// "C:\DATOS.2019\cuit.dbf" gives the index file "C:\DATOS.cdx". A default
// alias that holds a folder is no valid alias.
TableFiles tableFiles(const std::string& name);

// ABREBASE(cName, [cAlias], [nMode], [lIndex], [lFatal]) -> logical.
// Opens the table file of cName (see tableFiles) in the lowest free work
// area under cAlias (NIL or not passed: the default alias; an empty text is
// passed on to the table engine, which then takes the file's base name),
// exclusive when nMode is 1 and shared for any other number or NIL. A work
// area already open under cAlias is closed first.
// While it runs, CDBF and CCDX hold the two file names: a memory variable
// of that name that the caller can see receives them (and keeps them);
// otherwise they are privates of this call and gone when it returns.
// Roads:
// - table file missing: an information box titled "Error" reads "Archivo
//   <CDBF> no encontrado... no puede seguir el programa."; with lFatal true
//   every window is released, every table closed and the process ends with
//   exit code 0; otherwise returns false with nothing changed (the caller's
//   work area current, an open alias of that name still open).
// - a table file ending in ".DBF" (in any case) whose rebuild stopped
//   halfway (rebuild_files.h: its work files are there) is first opened
//   exclusive, without index files, and the rebuild finished or undone,
//   and the table is looked at once more when open, so that its files are
//   handed out as one generation; another user holding it, or files that
//   cannot be moved, count as a refused open.
// - open refused because another user holds the table: a Yes/No box titled
//   "Pregunta" asks "Archivo <CDBF> Bloqueado por otro usuario, Reintenta
//   (S/N)?"; Yes tries again at once, without limit; No returns false with
//   the free work area of the last try current and rt::netErr() true.
// - opened: returns true with the new work area current. When lIndex is
//   true (or NIL) and the file CCDX exists, it is opened as the table's
//   index and order 1 controls; otherwise natural order.
// The caller's work area is never selected again.
// Run-time errors: cName not text; cAlias, nMode, lIndex or lFatal of the
// wrong type; and every failure of the table engine other than a refusal
// (a damaged file, access denied, an alias that is not a valid name).
rt::Value ABREBASE(const rt::Args& args);

// NUSE(cName, [cAlias], [lExclusive]) -> logical: ABREBASE with mode 1 when
// lExclusive is true and mode 0 otherwise (NIL or not passed: false), the
// index wanted and a missing table not fatal. Further arguments, up to the
// sixth that hosts pass, are ignored. Same roads, result and errors as
// ABREBASE; lExclusive of another type than logical is a run-time error.
rt::Value NUSE(const rt::Args& args);

// CIERRA() -> NIL: ALVOLVER, then commits and closes every work area. The
// current work area's number stays, now free.
rt::Value CIERRA(const rt::Args& args);

// ALVOLVER() -> NIL: releases the locks of every work area and switches the
// automatic opening of a table's own index file on.
rt::Value ALVOLVER(const rt::Args& args);

// ALSALIR() -> NIL: switches hiding of deleted records on, soft seek off and
// automatic index opening on, for the rest of the run.
rt::Value ALSALIR(const rt::Args& args);

// MYUNLOCK([xAll]) -> NIL: with no argument (or NIL) releases the locks of
// the current work area, with any other value (false included) those of
// every work area; then commits every work area. Without an argument the
// current work area must hold a table: otherwise the table engine's
// run-time error for a work area without a table.
rt::Value MYUNLOCK(const rt::Args& args);

// SAVESETDB() -> {cAlias, nOrder, nRecno}: the current work area's alias
// (capitals), controlling order number (0: natural order) and record
// number; {"", 0, 0} when it holds no table. Changes nothing.
rt::Value SAVESETDB(const rt::Args& args);

// RESTSETDB(aState) -> NIL: makes the work area of the saved alias current,
// sets the saved order as the controlling one and goes to the saved record,
// whether hidden by the deleted setting or not (0 or a record past the last
// leaves the table at its end; an order that does not exist leaves the
// natural order; a number that is not a number counts as 0, one beyond any
// order or record as the nearest that the engine takes). The restored work
// area stays current.
// Run-time errors: aState not an array of a text and two numbers; a saved
// alias that is not open (the empty alias of a free work area included).
rt::Value RESTSETDB(const rt::Args& args);

// Enters the procedures above in the run time's table by name.
void registerTableProcedures();

}  // namespace qzv
