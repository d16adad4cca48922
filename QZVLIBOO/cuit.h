// The CUIT check: whether an Argentine tax identification number is well
// formed by its check digit and, when a host keeps a CUIT register, whether
// the register lists it. The request generator passes the CUIT as a number
// without the lookup; other hosts pass it as typed ("20-12345678-6") and ask
// for the lookup.
//
// The check digit rule is the one the hosts' data was validated with for
// years, and it must not change: weights 17, 18, 19, 20, 15, 16, 17, 18, 19,
// 20 on the first ten digits, the remainder of the sum by 11 is the digit,
// and a remainder of 10 stands for 1. It agrees with the published rule
// wherever that rule gives a digit from 0 to 9.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// The CUIT check results.
enum CuitResult : int {
  kCuitValid = 0,
  kCuitWrongDigit = 1,     // wins over the two below
  kCuitNoRegister = 2,     // the register table is missing or cannot be used
  kCuitNotRegistered = 3,  // the register does not list the CUIT
};

// VALICUIT(xCuit, [lLookup], [cForm]) -> number (a CuitResult).
// cForm (NIL or not passed: "C") selects the text form when it begins with
// a capital "C", and the number form otherwise ("", "c" and "N" included).
// - Text form: xCuit is a text laid out as 20-12345678-6; the digits are its
//   characters 1, 2, 4 to 11 and 13 (3 and 12 are not looked at, the rest
//   ignored); a character that is no digit, or missing, counts as 0.
// - Number form: xCuit is a number; one above 99999999999 is 0 at once,
//   without lookup or digit test. Otherwise its digits are those of
//   STR(xCuit, 11, 0) (blanks, a sign and asterisks count as 0).
// lLookup (NIL or not passed: false) asks for the register lookup, which
// runs only when the host's memory variable (or field) ANOMPARAM is an
// array holding, before any non-text element, an element whose capitals
// equal "FILECUIT". Then FILECUIT names the register's folder:
// - no file FILECUIT + "\cuit.dbf": result 2;
// - no file FILECUIT + "\cuit.cdx", no tag "cuit" in it, or the register not
//   opened (the user declined the retry question of NUSE, or the file went
//   away meanwhile): result 2, and the register is not left open;
// - otherwise the register is opened through NUSE under the alias "cuit"
//   (closing a work area open under that alias), the key (the CUIT as a
//   number) is sought in tag "cuit" without soft seek, and the register's
//   work area is closed: result 0 when found, 3 when not. The work area that
//   held it stays current, free; the caller's is not selected again.
// The lookup runs before the digit test, and a wrong check digit gives 1
// whatever the lookup found. Without the lookup nothing changes.
// Run-time errors: xCuit of the wrong type for its form; lLookup not
// logical or cForm not text; ANOMPARAM missing, or a non-text element before
// the match; FILECUIT missing or not text; a damaged register.
rt::Value VALICUIT(const rt::Args& args);

// Enters VALICUIT in the run time's table by name.
void registerCuitProcedures();

}  // namespace qzv
