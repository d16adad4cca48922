#include "gui/centring.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gui {

QRect screenHolding(const QList<QRect>& screens, QPoint point) {
  for (const QRect& screen : screens)
    if (screen.contains(point)) return screen;
  return screens.front();
}

QPoint centredCorner(QSize frame, const QRect& screen) {
  return {screen.left() + (screen.width() - frame.width() - 1) / 2,
          screen.top() + (screen.height() - frame.height() - 1) / 2};
}

QRect screenToCentreOn(const QWidget& window) {
  const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  const QWidget* placed = window.isVisible() ? &window : owner;
  // Separate X screens are desktops of their own: the choice is among the
  // screens of the desktop the window (or its owner) lives on.
  const QScreen* desktop = placed ? placed->screen() : QGuiApplication::primaryScreen();
  QList<QRect> screens{desktop->geometry()};
  for (const QScreen* sibling : desktop->virtualSiblings()) screens.push_back(sibling->geometry());
  return screenHolding(screens, placed ? placed->frameGeometry().center() : QCursor::pos(desktop));
}

}  // namespace gui
