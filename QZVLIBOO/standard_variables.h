// The standard public memory variables that a host program starts with:
// help context, user level and name, operating system, the temporary
// folder, the screen size, the working folder, the status bar text, the
// company, the product banner and the name of the main window.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// DEFPUBLIC() -> NIL.
// Declares public, in this order, and assigns to the visible variable of
// each name: CHLP "", CNIVELU "0", CUSERNAME (declared only: a new one
// holds false, a visible one keeps its value), COS "", CFILTEMP (the
// environment variable TEMP, its name in any case, in capitals followed by
// "\"; a lone "\" when it is unset or empty), NWIDTHX and NHEIGHTY (the
// screen's width and height in pixels), CFOLDER (the working folder, no
// trailing separator except at the root), CSTATUSBAR "", CEMPRE_SEL
// "NOMBRE EMPRESA", CTBASE (the accounting product's banner), CPANTAMAIN
// "main". A caller's visible private of one of these names receives the
// value and no public of that name is made. Every call assigns again.
// Requires the window toolkit initialised (for the screen size). Raises no
// error.
rt::Value DEFPUBLIC(const rt::Args& args);

// Registers DEFPUBLIC by name.
void registerStandardVariableProcedures();

}  // namespace qzv
