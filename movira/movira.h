// The certificate request tool as a module of the run time: its start
// procedure MAIN and the registration of its procedures. The program's
// entry (main.cpp) registers this module beside the library's and the
// platform's, initialises the window toolkit and calls MAIN by name.
#pragma once

#include "runtime/value.h"

namespace movira {

// Enters MAIN in the run time's table of procedures. GENERARCSR and SALIR
// stay private to the module: only the main window's buttons run them.
void registerProcedures();

// MAIN: no arguments (the command line is not read), result NIL. Makes the
// start-up settings, deletes a stale "fm.log", and stops when "openssl.exe"
// is missing from the working folder: a stop box, then the process ends
// with exit code 1 through rt::endProcess (no settings file, no window).
// Otherwise creates "movira.ini" when missing, defines and prepares the
// main window (OWIN, a private of MAIN, holds its object), shows it and runs
// the message loop. The loop ends only with the process (releasing the main
// window ends it with exit code 0); should it ever return, every table is
// closed (CIERRA) and MAIN returns NIL.
rt::Value MAIN(const rt::Args& args);

}  // namespace movira
