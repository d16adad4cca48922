#include "gui/window_title.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

// Included after Qt: X11 defines macros (KeyPress, ...) that clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace gui {

namespace {

Display* display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// Empties the title of the window's native window as soon as it exists,
// before it is mapped. Asking for the native window early (winId()) instead
// would mark the box native, and Qt would then make every control of the
// window that owns it a native window too.
class EmptyTitleKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WinIdChange) return false;
    const auto id = static_cast<Window>(static_cast<QWidget*>(watched)->internalWinId());
    Display* dpy = display();
    if (id == 0 || !dpy) return false;
    const unsigned char nothing[] = "";
    XChangeProperty(dpy, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nothing, 0);
    XChangeProperty(dpy, id, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False), 8,
                    PropModeReplace, nothing, 0);
    XFlush(dpy);
    return false;
  }
};

}  // namespace

void keepEmptyTitle(QWidget* window) {
  if (!window->windowTitle().isEmpty() || !display()) return;
  window->installEventFilter(new EmptyTitleKeeper(window));
}

}  // namespace gui
