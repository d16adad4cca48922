#include "gui/keyboard_state.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace gui {

namespace {

bool insertMode = false;

Display* display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

unsigned modifierMask(Display* dpy, LockKey key) {
  return key == LockKey::Caps ? LockMask : XkbKeysymToModifiers(dpy, XK_Num_Lock);
}

}  // namespace

bool lockKeyOn(LockKey key) {
  if (key == LockKey::Insert) return insertMode;
  Display* dpy = display();
  if (!dpy) return false;
  XkbStateRec state;
  if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success) return false;
  return (state.locked_mods & modifierMask(dpy, key)) != 0;
}

void toggleLockKey(LockKey key) {
  if (key == LockKey::Insert) {
    insertMode = !insertMode;
    return;
  }
  Display* dpy = display();
  if (!dpy) return;
  const unsigned mask = modifierMask(dpy, key);
  XkbLockModifiers(dpy, XkbUseCoreKbd, mask, lockKeyOn(key) ? 0 : mask);
  XFlush(dpy);
}

}  // namespace gui
