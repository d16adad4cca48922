// Amounts of money in Spanish words, for host programs that print cheques,
// receipts and invoices: capitals, no accents, cents written as a fraction
// of one hundred ("UN MILLON DOSCIENTOS ... CON 89/100"), and the text also
// cut into two print lines of at most 80 characters.
//
// The six procedures hand their values to each other through memory
// variables, never through arguments, because hosts rely on that: a host
// that declared CLINEATXT1 and CLINEATXT2 before calling MONTOESC finds the
// print lines in them afterwards. Only the word tables (VUNIDAD, VRAROS,
// VDECENAS, VCENTENA) are declared PRIVATE by MONTOESC; every other working
// variable (CLINEATXT1, CLINEATXT2, VCIFRABILLON, VCIFRAMILLON, VCIFRAMIL,
// VCIFRACIEN, VCIFRALF, VIMPORTE, VCENTS, VCIENTOS, VMILES, VMILLON,
// VBILLON, ENUM1-ENUM3, VBLANC, EPOS) is assigned without declaration. So a
// visible variable of the host with one of those names (private or public)
// is overwritten, and otherwise the variable is a private of the procedure
// that assigned it and dies when that procedure returns. Nothing is ever
// made PUBLIC. Those names are read as the run time reads undeclared names:
// a field of the current work area first.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// MONTOESC(nAmount, lWithoutCents) -> text.
// Writes nAmount in words. The digits come from STR(nAmount * 100, 14, 0):
// halves round away from zero, a negative amount is written as its absolute
// value (its minus sign shows only in the cents of -0.09 to -0.01, e.g.
// "CERO CON -5/100"), and an amount that does not fit in those 14
// characters (more than 12 integer digits, 11 when negative) reads as
// "CERO CON **/100" without an error. lWithoutCents true leaves out the
// " CON nn/100" part; NIL or missing means false. Doubled and trailing
// blanks where a group is empty are kept as hosts have always printed them
// ("UN MIL  CON 00/100").
// Print lines: a text of at most 80 characters goes whole into CLINEATXT1
// and CLINEATXT2 is 80 blanks; a longer one is cut at the last blank among
// its first 81 characters, CLINEATXT1 taking what comes before the blank and
// CLINEATXT2 what follows it, with leading blanks removed. VCIFRALF is left
// holding the whole text; VBLANC and EPOS (only for a long text) the blank
// and the position of the cut.
// Returns CLINEATXT1 + " " + CLINEATXT2.
// Raises a run-time argument error when nAmount is not a number (or is
// missing), or when lWithoutCents is neither NIL nor logical.
rt::Value MONTOESC(const rt::Args& args);

// CIENTOS(), MILES(), MILLON(), BILLON(): spell the units, thousands,
// millions and thousands-of-millions group (VCIENTOS, VMILES, VMILLON,
// VBILLON, three characters of digits, blanks or a minus sign) into
// VCIFRACIEN, VCIFRAMIL, VCIFRAMILLON, VCIFRABILLON, followed by the group
// word (" MIL ", " MILLONES ", " MIL "; a group of exactly one reads "UN MIL ",
// "UN MILLON ", "UN MIL "). Each sets ENUM1-ENUM3 and calls RUTI. They work
// only while MONTOESC runs (its word tables must be visible); a missing
// variable is a run-time error. Return NIL.
rt::Value CIENTOS(const rt::Args& args);
rt::Value MILES(const rt::Args& args);
rt::Value MILLON(const rt::Args& args);
rt::Value BILLON(const rt::Args& args);

// RUTI(): the words of one group of three digits, from ENUM1 (hundreds),
// ENUM2 (tens) and ENUM3 (units), left in VCIFRALF (80 blanks for 000).
// Needs MONTOESC's word tables; a digit outside 0-9 is a run-time argument
// error. Returns NIL.
rt::Value RUTI(const rt::Args& args);

// Registers the six procedures above by name.
void registerAmountProcedures();

}  // namespace qzv
