// Where a window goes when it is centred ("Center"): on the screen it is
// on, not always the primary one. The arithmetic needs no display; the
// choice of screen asks Qt where the window, its owner or the mouse is.
// Internal to the toolkit.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace gui {

// Of `screens` (the rectangles of one desktop, in its coordinates), the
// first that holds `point`; the first of all when none does. Requires at
// least one screen.
QRect screenHolding(const QList<QRect>& screens, QPoint point);

// The outer top-left corner that centres an outer frame of size `frame` on
// `screen`: (screen width - frame width - 1) / 2 from the screen's left
// edge and (screen height - frame height - 1) / 2 from its top, whole
// pixels with the remainder dropped.
QPoint centredCorner(QSize frame, const QRect& screen);

// The whole screen (task bar included) a window is centred on: for a shown
// window the one that holds its centre; for one not shown yet, the one that
// holds its owner's centre, else the mouse pointer, as Qt places a new
// window.
QRect screenToCentreOn(const QWidget& window);

}  // namespace gui
