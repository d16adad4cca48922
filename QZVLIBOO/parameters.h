// The parameters table: a host's named settings, one row per parameter in
// "param.dbf" in the current folder, with the fields ITEM (name), TIPO (type
// letter "N", "C" or "D", taken from the field's first character in
// capitals), VALOR (the value written as text), PUBLICO ("S..." marks the
// row for loading into a public variable) and DESCRIP (a description).
// The host creates the table and its index file "param.cdx", whose tag
// "item" is keyed on UPPER(ITEM); the library never creates either.
//
// Every call opens the table (through NUSE, shared, or ABREBASE for the
// editor) and closes it again before it returns: nothing is held open or
// cached between calls, so other workstations may use the table meanwhile.
// Warnings are exclamation boxes with an empty title.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// CARGAPARAM() -> logical.
// Opens "param" under the alias "par" through NUSE (shared, with its index
// file when present, whose first order then sets the order of the rows) and
// visits every row. For each row whose PUBLICO begins with "S", the memory
// variable named by ALLTRIM(ITEM) is declared public (a visible variable of
// that name, a caller's private included, receives the value instead and no
// public is made) and given the value converted by its type: "N" the VAL of
// the trimmed VALOR, "C" the field as it lies (full width, case kept), "D"
// the CTOD of the trimmed VALOR (empty date when invalid), any other type
// NIL, without a message. When two rows share a name the later one in that
// order wins. A flagged row whose trimmed name is no valid variable name
// (empty included) is skipped.
// Returns false when NUSE gave false (after its own box for a missing file
// or the No to its retry question); otherwise true, with the table closed
// and its free work area current: the caller's work area is not selected
// again.
// Run-time errors: a table without the five fields.
rt::Value CARGAPARAM(const rt::Args& args);

// TRAEPARAM(cName, [xDefault], [lIndexed]) -> the converted value or xDefault.
// Looks up the first row of the parameter cName, taken as it would be
// stored: UPPER(cName) cut to the width of ITEM, its trailing blanks not
// counting. With lIndexed true (the
// default) by a seek of that name, leading blanks kept, on the tag "item" without
// soft seek, the row counting only when its trimmed ITEM in capitals equals
// the trimmed UPPER(cName); with lIndexed false by a scan from the first row
// comparing trimmed names in capitals. Conversion: "N" the VAL of the
// trimmed VALOR, "C" the trimmed VALOR in capitals, "D" its CTOD.
// Returns xDefault (NIL when not passed), unchanged, when:
// - cName is empty (NIL, "" or blanks): warning "FALTA ESPECIFICAR
//   PARAMETRO...", nothing opened;
// - "param.dbf" does not exist: no message;
// - the open failed (the user declined NUSE's retry): warning "ERROR AL
//   ABRIR TABLA DE PARAMETROS...";
// - no row matches: no message;
// - the row's type is invalid: warning "TIPO DE PARAMETRO INCORRECTO..."
//   followed directly by the field TIPO in capitals.
// Notes the caller's alias in the private AREA ("" when the caller's work
// area held no table); before returning closes the table it opened and
// selects that alias again when it is not empty and still open (a caller
// that held "par" itself loses it to the open, and then a free work area is
// current).
// Run-time errors: cName not text (or NIL), lIndexed not logical; the
// indexed lookup on a table with no index file or no tag "item" (the seek
// has no controlling order).
rt::Value TRAEPARAM(const rt::Args& args);

// GRABAPARAM(cName, [cType], cValue, [cPublic], [cDescrip], [lIndexed]) ->
// "M" when the VALOR of an existing parameter was rewritten, "A" when a new
// row was added, "E" when nothing was written.
// cType defaults to "C", cPublic to "N", cDescrip to "", lIndexed to true.
// Checks in this order, each failure giving "E":
// - cName empty: warning "FALTA ESPECIFICAR PARAMETRO...", nothing opened;
// - "param.dbf" missing: no message;
// - open failed: warning "ERROR AL ABRIR TABLA DE PARAMETROS...";
// - cType, as passed, not beginning with "N", "C" or "D" (a lower-case
//   letter included): warning "TIPO DE PARAMETRO INCORRECTO..." followed
//   directly by cType.
// Then looks the name up as TRAEPARAM does. Found: NRLOCK (three tries,
// each refusal asking the user) and, when granted, only VALOR receives
// cValue ("M"); type, flag and description stay. Not found: the table is
// locked through NFLOCK (three tries, each refusal asking the user) and the
// name looked up again under that lock, so that two programs never both
// add it; found now, the road above; still missing, NAPPEND (its default
// tries and question) and, when it succeeds, ITEM receives
// UPPER(cName) untrimmed, TIPO cType, VALOR cValue, PUBLICO cPublic and
// DESCRIP cDescrip ("A"). A refused lock or append writes nothing ("E").
// Reading takes no lock.
// Texts longer than their field are cut to its width. A written row is
// committed before the return; closing the table releases the lock. The
// caller's alias is noted and selected again as in TRAEPARAM.
// Run-time errors, raised before anything is opened: cName, cType, cValue,
// cPublic or cDescrip not text (cValue has no default: numbers and dates
// come written as text), lIndexed not logical; and the errors of the
// indexed lookup as in TRAEPARAM.
rt::Value GRABAPARAM(const rt::Args& args);

// MANE_PARAM() -> NIL.
// Opens "param" under the alias "param" through ABREBASE, shared, without
// its index file (rows in record order), runs the toolkit's table editor on
// it titled "Parametros del Sistema" and returns when the user closes it.
// When the open fails (ABREBASE's box for a missing file, or the No to its
// retry question) no editor is shown. Either way it ends with CIERRA: every
// lock released and every table of the program committed and closed, the
// host's own included. Requires an initialized application.
rt::Value MANE_PARAM(const rt::Args& args);

// Enters the procedures above in the run time's table by name.
void registerParameterProcedures();

}  // namespace qzv
