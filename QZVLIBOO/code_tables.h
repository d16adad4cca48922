// The hosts' general code tables: many small lists of codes, each code with
// a description, kept as rows of one table that the host opens under the
// alias "tabg" with the orders "tabg_coa" (TABLA followed by CODIGOA),
// "tabg_con" (TABLA followed by STR(CODIGON, 5)) and "tabg_alf" (the pick
// list's order). A row: TABLA (the code table), CODIGOA (a text code of five
// characters), CODIGON (a numeric code), DESCRIP (the description). The
// procedures here only read "tabg" and move its record pointer, order and
// filter; none of them opens it.
//
// Besides, EDITARBASES lets the user pick any table file and edit it in the
// toolkit's generic table editor.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// VALTABGXXX(cTable, xCode) -> logical.
// cTable: the code table at the full width of TABLA; xCode: a text code
// (text, or not passed: "") or a numeric code (a number).
// - cTable empty or blank (or not passed): an exclamation box with an empty
//   title reads "FALTA CODIGO DE TABLA..."; returns false; nothing else
//   changes.
// - otherwise "tabg" gets the order "tabg_coa" (text code) or "tabg_con"
//   (numeric code), loses any filter, and cTable followed by the code (a
//   text padded with blanks to five characters, a number as STR(n, 5)) is
//   sought. A code found is accepted unless it is a text beginning with a
//   blank or the number 0 (an empty text is sought as five blanks and may
//   be accepted): "tabg" stays on its row.
// - a code not accepted shows the modal pick window "tabgen" ("Tablas
//   Generales"): the rows whose TABLA begins with cTable, in order
//   "tabg_alf" (the filter stays on "tabg" after the call); a double click,
//   Enter or "&Salir" closes it. With the toolkit's browse synchronisation
//   on, "tabg" then stands on the row last highlighted (end of file for an
//   empty list).
// Returns true on both roads. Private variables AREA (the caller's alias)
// and BAN (the result) live while it runs. The caller's work area is
// selected again when it held a table; otherwise "tabg" stays current.
// Run-time errors: "tabg" not open; cTable not text; a code that is
// neither text nor a number.
rt::Value VALTABGXXX(const rt::Args& args);

// DES_TABG(cTable, xCode, [nLength]) -> text.
// Seeks cTable followed by the code (a text as passed, so that a shorter
// code finds the first code beginning with it; a number as STR(n, 5)) in
// "tabg_coa" or "tabg_con", from the top and under any filter in force,
// then gives "tabg" its order of entry back. Found: DESCRIP trimmed,
// followed by 100 blanks, cut to nLength (NIL or not passed: 100). Not
// found: the code as text followed by " INEXISTENTE", cut to nLength, and
// "tabg" at end of file. nLength of 0 or less gives "" (one that is not a
// number counts as 0, one beyond a long as the nearest long). Private variables
// AREA, NORDEN, LRESBUSQ and CCOD live while it runs. The caller's work
// area is selected again when it held a table; otherwise "tabg" stays
// current. Run-time errors: "tabg" not open; arguments of other types.
rt::Value DES_TABG(const rt::Args& args);

// EDITARBASES() -> NIL.
// Asks for a table file in the file-open dialog "EDICION BASES DE DATOS"
// (type "BASES DE DATOS", "*.DBF"), opening in the folder of the host's
// memory variable DE88. Cancelled: nothing changes. Otherwise the path up
// to its first "." (a "." in a folder counts) is opened with ABREBASE under
// the alias "transit", shared, with its index file when present, a missing
// file not fatal; refused or missing (after ABREBASE's own message):
// nothing more happens. Opened: the generic table editor runs on "transit"
// until its window is released, then "transit" is closed and its free work
// area stays current. Run-time errors: DE88 not visible or not text.
rt::Value EDITARBASES(const rt::Args& args);

// Enters the procedures above in the run time's table by name.
void registerCodeTableProcedures();

}  // namespace qzv
