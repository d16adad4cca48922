// Tooltips of the toolkit's controls as the host wrote them. Qt guesses
// whether a tooltip is markup and would show "<b>Total</b>" in bold or
// "5 &lt; 7" as "5 < 7"; the toolkit's tooltips are texts, never markup.
// The tooltip a control holds stays the host's own text; only what the
// user sees is made literal. Internal to the toolkit.
#pragma once

#include <QString>

namespace gui {

// The form of `text` that Qt shows as the text itself: the text unchanged
// where Qt would take it for plain text, else the text escaped as markup.
// For tooltips Qt renders from the held text, as a notification icon's.
QString literalToolTip(const QString& text);

// Makes every control of a defined window show its tooltip literally, from
// now on until the process ends. Requires the QApplication; a second call
// does nothing more.
void showToolTipsAsWritten();

}  // namespace gui
