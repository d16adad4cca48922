// The operating-system services as the run time calls them by name:
// WAITRUN(program, array of argument texts) giving the exit code (-1 when
// it could not start), FILE, FERASE, FRENAME, MEMOWRIT, _SETINI, _ENDINI,
// GETCURRENTFOLDER, GETTEMPFOLDER. (BEGININI, whose failure is a message
// box, is the window toolkit's.) A wrong argument type is a run-time error.
#pragma once

namespace os {

// Registers every procedure of this unit; idempotent.
void registerProcedures();

}  // namespace os
