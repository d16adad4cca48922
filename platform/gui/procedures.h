// The toolkit's procedures as the run time calls them by name (MSGBOX,
// MSGYESNO, SETPROPERTY, DOMETHOD, _ACTIVATEWINDOW, BEGININI, SHELLEXECUTE,
// ...). Each takes its arguments as rt::Args, checks their types (a wrong
// type is a run-time error) and calls the C++ function of the same meaning.
#pragma once

namespace gui {

// Registers every procedure of the toolkit; idempotent.
void registerProcedures();

}  // namespace gui
