// The notice window: a small hidden child window "CARTEL" in which a host
// shows a short notice ("procesando...." until the first one), either until
// it hides it again or for a number of seconds, counted by the window's
// one-second timer while the toolkit's thread processes window messages.
//
// While a notice is in play two public memory variables hold its state:
// N_TIEMPO, the whole seconds counted since the last CARTEL call, and
// N_DURACION, that call's duration as passed (a number, or NIL). Every
// CARTEL call makes them; hiding the window releases them.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// INICCARTEL() -> NIL.
// Defines the window "CARTEL" (child of the host's main window, title
// "Aviso", 290 x 163 outer pixels, caption without system menu, sizable,
// background 87/147/139, font "Sans serif" 10, no icon), centred on the
// screen and hidden; in it the stopped timer "timer_1" (1000 ms, action
// SUMA1) and the label "text_1" (43,21, 210 x 27, centred black text
// wrapping at word boundaries, "procesando....").
// Requires: the toolkit initialised, no window under definition; the host
// calls it once, after its main window exists. A second call (window name
// in use) is the toolkit's run-time error.
rt::Value INICCARTEL(const rt::Args& args);

// CARTEL(cText, nSeconds) -> NIL.
// Always first makes N_TIEMPO public holding 0 and N_DURACION public holding
// nSeconds as passed (NIL when left out). Then:
// - cText NIL: nothing more; the window and its timer stay as they were.
// - cText whose first five bytes are "APAGA": empties the label, stops the
//   timer, hides the window and releases N_TIEMPO and N_DURACION.
// - any other text (also ""): the label shows it and the window is shown
//   and activated (pending messages, a pending tick too, run meanwhile);
//   when nSeconds is given and not 0 the timer is started, keeping its
//   rhythm when it already runs, unless a tick that ran during the show
//   has already hidden the notice. NIL or 0 leaves the timer as it is.
// Raises a run-time argument error when cText is neither NIL nor a text or
// nSeconds neither NIL nor a number (before any variable is made); a text
// before INICCARTEL has run is the toolkit's "not defined" error.
rt::Value CARTEL(const rt::Args& args);

// SUMA1() -> NIL: the timer's action, one call per tick.
// Adds 1 to N_TIEMPO; when it reaches N_DURACION hides the notice as
// CARTEL("APAGA") does (label emptied, timer stopped, window hidden, both
// variables released). A tick that finds N_DURACION NIL (a notice without
// limit shown over a counting one) stops the timer and leaves the notice
// on screen, as its caller asked. Reading N_TIEMPO or N_DURACION when they
// do not exist is the run time's error for an unknown variable.
rt::Value SUMA1(const rt::Args& args);

// Registers INICCARTEL, CARTEL and SUMA1 by name.
void registerNoticeProcedures();

}  // namespace qzv
