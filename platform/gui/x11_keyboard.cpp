/*
 * Reads and flips Caps Lock and Num Lock on the core keyboard through the X Keyboard extension,
 * using the running Qt application's X11 display. With no Qt application or X11 display, reading
 * gives false and toggling does nothing.
 */
#include "gui/keyboard_state.h"

#include <QGuiApplication>

// Included after Qt: X11 defines macros (KeyPress, ...) that clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace gui {

namespace {

Display* display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// Caps Lock is always the core LockMask; Num Lock's bit depends on the keyboard map, so it is
// looked up from its keysym.
unsigned modifierMask(Display* dpy, LockKey key) {
  return key == LockKey::Caps ? LockMask : XkbKeysymToModifiers(dpy, XK_Num_Lock);
}

}  // namespace

bool x11LockOn(LockKey key) {
  Display* dpy = display();
  if (!dpy) return false;
  XkbStateRec state;
  if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success) return false;
  return (state.locked_mods & modifierMask(dpy, key)) != 0;
}

void x11ToggleLock(LockKey key) {
  Display* dpy = display();
  if (!dpy) return;
  const unsigned mask = modifierMask(dpy, key);
  // Locks the bits to 0 when on and to the mask when off; XFlush sends the request at once.
  XkbLockModifiers(dpy, XkbUseCoreKbd, mask, x11LockOn(key) ? 0 : mask);
  XFlush(dpy);
}

}  // namespace gui
