// The operating-system services as the run time calls them by name:
// WAITRUN, FILE, FERASE, FRENAME, MEMOWRIT, _SETINI, _ENDINI,
// GETCURRENTFOLDER, GETTEMPFOLDER. (BEGININI, whose failure is a message
// box, is the window toolkit's.)
#pragma once

namespace os {

// Registers every procedure of this unit; idempotent.
void registerProcedures();

}  // namespace os
