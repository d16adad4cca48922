// The standard furniture of a host's windows: the frame (a group box that
// fills the window) and the status bar (the host's text item, keyboard
// indicators, today's date, a clock). Both go into the window under
// definition, between the start and the end of its definition; a host that
// wants the frame to leave room for the status bar defines the bar first.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// QZV_FRAME(cWindow) -> NIL.
// Defines the group box "frm1" (no caption, not transparent, the window's
// font) at row 10, column 10 of the window under definition, sized once
// from the outer rectangle of the window named cWindow (which may be the
// one under definition): its width less 28, its height less 55, or less 77
// when that window already has a status bar ("MESSAGEBAR"). Later changes
// of the window's size do not move the frame.
// Raises: a run-time argument error when cWindow is not a text; the
// toolkit's "not defined" error when no window has that name; the
// toolkit's definition errors when no window is under definition or it
// already has a control "frm1".
rt::Value QZV_FRAME(const rt::Args& args);

// QZV_STATUSBAR() -> NIL.
// Defines the status bar "StatusBar" (font "Arial" 9, plain) of the window
// under definition with the items, numbered from 1: the host's text item
// " " (80 pixels); the keyboard indicators "Num", "Caps" and "Ins"; today's
// date in the date format, written once (80 pixels); the clock "hh:mm:ss",
// refreshed every second, tooltip "Clock" (80 pixels).
// Raises the toolkit's definition errors when no window is under
// definition or it already has a control "StatusBar".
rt::Value QZV_STATUSBAR(const rt::Args& args);

// Registers QZV_FRAME and QZV_STATUSBAR by name.
void registerFrameProcedures();

}  // namespace qzv
