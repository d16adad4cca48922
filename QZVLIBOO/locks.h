// Locks and appends that retry while another user is in the way, for the
// library's own writers (parameters, document counters) and for host
// programs that share their tables with other workstations.
//
// The table engine gives one try that never waits: it succeeds or is
// refused. These procedures add the number of tries, the questions to the
// user, the pauses and the result. All of them act on the current work area
// and leave the same work area current; none of them ever releases a lock
// (the caller does, with the engine's unlock operations or by closing the
// table). On a table opened exclusive every try succeeds at once.
//
// Box texts name the current alias in capitals. With no table in the current
// work area the engine's first try raises its run-time error, which ends the
// process through the error handler; so does an argument of the wrong type.
#pragma once

#include <functional>

#include "runtime/runtime.h"

namespace qzv {

// LOCKFILE([nTries]) -> logical: true when the current table is locked.
// With a count N: up to N tries; after every refused try, the last one
// included, asks "Archivo ALIAS bloqueado por otro usuario, Reintenta (S/N)?"
// (Yes/No box titled "Pregunta"). No returns false at once; Yes handles the
// waiting window messages and goes on to the next try, and after the N-th
// try returns false. A count of 0 or less returns false with no try and no
// box. Without a count (not passed or NIL) it tries until the lock is
// obtained, showing "Archivo ALIAS bloqueado por otro usuario, [ENTER]
// reintenta" (OK box titled "Informacion") after each refused try and
// handling the waiting window messages after its OK.
// A count that is not a number is a run-time error (argument).
rt::Value LOCKFILE(const rt::Args& args);

// GETRLOCK([nTries]) -> logical: true when the current record is locked.
// The same as LOCKFILE with the record lock and the texts
// "Registro en ALIAS bloqueado por otro usuario, Reintenta (S/N)?" and
// "Registro en ALIAS bloqueado por otro usuario, [ENTER] reintenta". The
// work area's other record locks are kept.
rt::Value GETRLOCK(const rt::Args& args);

// NFLOCK([nTries]) -> LOCKFILE(nTries), with 3 tries when nTries is not
// passed or NIL; any number given (0 and negatives included) is used as it
// comes.
rt::Value NFLOCK(const rt::Args& args);

// NRLOCK([nTries]) -> GETRLOCK(nTries), with 3 tries by default as NFLOCK.
rt::Value NRLOCK(const rt::Args& args);

// NAPPEND([nTries], [lAskMore], [cQuestion]) -> logical: true when a blank
// record was appended.
// Works in series of nTries append tries (3 when nTries is empty: not
// passed, NIL or 0) with a half-second pause after each refused try that
// does not end a series with a question; the pauses handle no window
// messages. When a series fails and lAskMore is true (the default when not
// passed or NIL) it asks cQuestion (Yes/No box titled "Pregunta"; when
// cQuestion is empty, "ARCHIVO ALIAS OCUPADO EN APPEND;REINTENTA ?" with the
// alias current at the call, the ";" shown as it stands): Yes starts a new
// series at once, No gives up. With lAskMore false one series is all, its
// last try followed by a pause as well. A negative nTries returns false at
// once with no try.
// Keeps its arguments in the private memory variables INTENTOS, LASKMORE and
// NMENSAJE and its working values in NORIGTRIES and LRETURN, visible to what
// it calls (the question box) and gone when it returns.
// Success leaves the new blank record current and, in a shared table,
// locked, the work area's other record locks released. Failure adds nothing,
// leaves the record where it was and the network-error flag true.
// nTries not a number, lAskMore not a logical, or cQuestion neither NIL nor
// a text is a run-time error (argument), raised before any try.
rt::Value NAPPEND(const rt::Args& args);

// What findOrAppend did.
enum class RowSearch {
  Found,     // the row is there and current
  Appended,  // the row was missing: a new one is current, filled, committed
             // and locked for this process
  Refused,   // the row was missing and the user gave up the append; nothing
             // changed and the network-error flag is true
};

// The road to a row that two users must never both add. `find` moves to the
// row and tells whether it is there; it runs first without any lock. When
// the row is missing, NAPPEND adds it with its tries, pauses and question,
// each try taking the table's addition lock (tables::lockAdditions), running
// `find` once more and appending only when the row is still missing. So two
// users adding the same row at once get one row between them, while another
// user's record locks are no obstacle; the only ones are another user's
// table lock and another addition in progress. `fill` writes the new row's
// fields; the row is committed before the addition lock is released, so
// that the next user's look finds it. An error in `fill` leaves the lock to
// the closing of the table.
RowSearch findOrAppend(const std::function<bool()>& find, const std::function<void()>& fill);

// Enters the procedures above in the run time's table of procedures.
void registerLockProcedures();

}  // namespace qzv
