// Requests that host programs hand to the desktop: open a web address, open
// a new mail message to an address, and create an OLE automation object by
// its program identifier (to see whether a class is there and starts).
//
// The shell requests go through the window toolkit's SHELLEXECUTE as the URL
// handler "rundll32.exe url.dll,FileProtocolHandler"; the address reaches the
// desktop's handler as one argument, never through a command shell, and as
// a complete URL (gui::openAddress), never as something that could pass for
// an option of the handler or of a browser. They
// return as soon as the request is handed over; what the handler does with
// it is not reported. None of these procedures keeps state, opens a table or
// changes the current work area.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// ABRIRWEB(cAddress) -> NIL: opens cAddress with the desktop's handler; an
// address without a scheme is taken as a web address, and only http, https,
// ftp, mailto and file addresses open. A refused request is not reported.
// Raises a run-time argument error when cAddress is not a text.
rt::Value ABRIRWEB(const rt::Args& args);

// ENVIOEMAIL(cAddress) -> NIL: opens a new mail message to cAddress
// ("mailto:" followed by cAddress, unchanged) with the desktop's handler. A
// refused request is not reported.
// Raises a run-time argument error when cAddress is not a text.
rt::Value ENVIOEMAIL(const rt::Args& args);

// CREATEOBJECT(cProgramId) -> NIL: creates one object of the OLE
// automation class registered under cProgramId and releases it at once. A
// value that is not a text (NIL included) creates nothing.
// Raises the OLE run-time error of os::createOleObject ("Invalid class
// string", "Server execution failed") when no object can be made.
rt::Value CREATEOBJECT(const rt::Args& args);

// Registers ABRIRWEB, ENVIOEMAIL and CREATEOBJECT by name.
void registerShellHelperProcedures();

}  // namespace qzv
