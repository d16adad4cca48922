// Document counters kept for host programs in the table "tab_comp" of the
// working folder: one number per document type and branch, shared between
// workstations. The host creates the table with the fields COD_COMP (text),
// COD_SUCUR (text or number), NRO_COMP (numeric, at least eight digits) and
// DESCRIP (text); the library adds rows to it but never creates it. Every
// call opens the table shared under the alias "co", without an index, finds
// its row by a scan in record order and closes the table again before it
// returns, so nothing is held between calls.
//
// Invoice, debit and credit note types of one letter share one counter
// (FA, DA and CA count on "UA"; FB, DB and CB on "UB"; FC, DC and CC on
// "UC") unless the host's logical memory variable DP13 is true. The special
// type "@@" starts at 98765432.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// TRATO_FORMUL(cCode, xBranch) -> number (read mode: exactly two arguments)
// TRATO_FORMUL(cCode, xBranch, nNumber, [cDescription]) -> nNumber (write)
//
// Rows: a row matches when its COD_COMP begins with the counter's code and
// its COD_SUCUR matches xBranch (a text branch: the stored text begins with
// it; an empty text branch matches only a blank stored branch; a numeric
// branch: an equal number). The first matching row counts.
// Counter: "U" plus the code's last character when the code occurs inside
// "FA|FB|FC|DA|DB|DC|CA|CB|CC" and DP13 (read only then, and required then)
// is false; otherwise the code's own row.
// Read mode: the stored number when it is not 0; for a code beginning with
// "@@" without a row (or with a row holding 0), 98765432, a missing row
// being appended with COD_COMP the code, COD_SUCUR the branch and NRO_COMP
// 98765432; otherwise 1, writing nothing.
// A missing row is appended only under a table lock (NFLOCK: three tries
// with the table-lock question) and after looking it up again under that
// lock, then through NAPPEND (default tries and question), so that two
// programs never both add it; the lock is held until the table is closed.
// Reads take no lock, so two programs reading one counter at the same moment
// get the same number.
// Write mode: a missing row is appended (as above) with COD_COMP and
// COD_SUCUR, and DESCRIP (cDescription, "SIN DESCRIPCION" when NIL) for an
// own counter. The row is then locked (NRLOCK: three tries with the
// record-lock question) and nNumber stored and committed; a shared counter
// only ever goes up, compared again with the number read under the lock.
// A refused table lock, append or record lock stores nothing. The result is nNumber whether it
// was stored or not.
// Table missing (ABREBASE's information box) or held by another user and
// the retry declined: 1 in both modes, nothing written.
// Work area: the caller's alias (private AREA while it runs) is current
// again afterwards; when the caller's work area held no table, a free work
// area is current.
// Run-time errors, raised before the table is opened: fewer than two
// arguments, cCode not a non-empty text, xBranch neither text nor number,
// nNumber not a number, cDescription neither NIL nor text. DP13 missing or
// not a logical when a sharing code needs it, a branch of another type than
// COD_SUCUR, or a number too wide for NRO_COMP are run-time errors too.
rt::Value TRATO_FORMUL(const rt::Args& args);

// Enters the procedure above in the run time's table by name.
void registerCounterProcedures();

}  // namespace qzv
