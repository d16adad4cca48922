// Text helpers of the library: where the n-th occurrence of a text begins,
// the n-th field of a text cut by a separator, and a folder path with its
// trailing backslash, as host programs use them to pick apart import lines
// and to build file names.
//
// Upper and lower case follow the Windows-1252 pairs of the system's texts.
// None of these procedures keeps state, opens a table or changes the
// current work area; only TOMAMEDIO shows boxes, and only when the host asks
// for them through LDEBUG.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// FT_AT3(cSearch, cTarget, nOccurrence, lCaseSensitive) -> number: where the
// nOccurrence-th (NIL: 1) occurrence of cSearch begins in cTarget, counted
// from 1. Each search starts one character after the start of the previous
// occurrence, so overlapping occurrences count ("aa" in "aaa": 1, then 2).
// With fewer occurrences than asked, the position of the last one found; 0
// when there is none, when cSearch is "" and when nOccurrence is below 1.
// lCaseSensitive (NIL: true) false compares both texts in capitals.
// Raises a run-time argument error when cSearch or cTarget is not a text,
// nOccurrence neither NIL nor a number, lCaseSensitive neither NIL nor a
// logical.
rt::Value FT_AT3(const rt::Args& args);

// TOMAMEDIO(cText, cSeparator, nIndex) -> text: field nIndex (counted from
// 0) of cText, the fields being the pieces between separators: field 0 what
// stands before the first separator, the last field what follows the last
// one. An empty piece, an index below 0 and an index beyond the last field
// give "". The separator matches without regard to case (a letter splits at
// its capital and its small form). A separator of more than one character is
// found the same way, but the field's length is counted as for one
// character, so each field but the last keeps the separator's characters
// after its first ("a||b" by "||" gives "a|" and "b"); "" gives "".
// Trace: when the memory variable (or field) LDEBUG is true, shows WALERT
// with the lines "ENTRADA", cText, cSeparator and STRZERO(nIndex, 2) before
// the search, and with "SALIDA" and the field after it; each returns when
// the user closes the box, and leaves the interactive close mode at 0.
// Raises a run-time argument error when an argument has the wrong type or
// LDEBUG is not a logical, and a NoVar error when LDEBUG does not exist.
rt::Value TOMAMEDIO(const rt::Args& args);

// AGREGASEP(cPath) -> text: "" when cPath is NIL, "" or holds only blanks,
// tabs, carriage returns and line feeds; cPath unchanged when it ends with
// "\"; else cPath followed by "\".
// Raises a run-time argument error when cPath is neither NIL nor a text.
rt::Value AGREGASEP(const rt::Args& args);

// Registers FT_AT3, TOMAMEDIO and AGREGASEP by name.
void registerTextHelperProcedures();

}  // namespace qzv
