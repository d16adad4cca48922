// The library's own message box: a small modal window with lines of text and
// one to five push buttons, for host programs that need more answers than
// the toolkit's Yes/No box offers, and the array measure it is sized with.
//
// The box is sized from its text and captions alone, with pixel factors for
// the monospaced "Lucida Console" (8.1 pixels per character of text, 8 per
// character of a caption), so the same call gives the same window on every
// machine. Its default title and the tooltip of a lone button speak Spanish
// when the language setting (SET 100) is exactly "ES" and English otherwise.
//
// Icon: the box shows the host's icon resource "MAIN", which a host supplies
// as the Qt resource ":/MAIN" (a .qrc entry with alias "MAIN", any image
// format Qt reads). A host without that resource gets the program's own icon,
// the one the application shows on every window that names none.
#pragma once

#include "runtime/runtime.h"

namespace qzv {

// WALERT(cText, aCaptions, cTitle) -> number.
// Shows the modal window "walert" and waits, running the toolkit's message
// loop (the host's timers keep firing), until the user presses a button,
// Escape or the close box; returns the button's number (1 to 5), or 0 for
// Escape and the close box. The window is released before the call returns.
// cText: lines separated by ";", each trimmed, an empty or blank inner line
// shown as one blank; NIL gives one empty line. Lines after the tenth are
// shown too, below it, in labels "text11", "text12", ... (the first ten are
// "text1" to "text9" and "text*"). The box is never wider than the
// screen's width that windows may take: a line too long for it is shown in
// rows below one another, cut at blanks (or, for a longer word, at the
// row's width), its label's text holding the rows separated by line feeds,
// and the lines after it move down by as many rows.
// aCaptions: the button captions, each a text whose first character becomes
// the access key; NIL or an empty array gives the one button "OK". Captions
// after the fifth get no button but still widen the window.
// cTitle: the caption bar; NIL gives "Please select..."/"Seleccione..." when
// captions were given, "Information..."/"Información..." otherwise; an empty
// text gives an empty caption bar.
// Leaves behind: the interactive close mode set to 0 (whatever it was). While
// the box is open the private variable OWALERT holds its window object; it is
// gone after the call.
// Requires: the window toolkit initialised, no other window named "walert".
// Raises a run-time argument error when cText or cTitle is neither NIL nor a
// text, aCaptions neither NIL nor an array, or a caption is not a text.
rt::Value WALERT(const rt::Args& args);

// FT_AEMAXLEN(aArray, nColumn, nStart, nCount) -> number.
// The largest length among the elements at positions nStart (NIL: 1) to
// nStart + nCount - 1 (NIL: to the end; never past the end): a text counts
// all its bytes, blanks included; an element that is an array is measured by
// its element at nColumn (NIL: 1); anything else by its TRANSFORM "@X" text
// form without leading blanks (so -5 measures 4: "5 DB"). 0 when no
// position is looked at. A number no long holds counts as the nearest one
// it holds, one that is not a number as 0. Holds no state.
// Raises a run-time argument error when aArray is not an array, a number
// argument is neither NIL nor a number, nStart is below 1, nColumn lies
// outside an element that is an array, or a measured element has no text
// form (NIL, a code block, an object, an array at the column).
rt::Value FT_AEMAXLEN(const rt::Args& args);

// Registers WALERT and FT_AEMAXLEN by name.
void registerMessageBoxProcedures();

}  // namespace qzv
