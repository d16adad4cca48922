#include "gui/keyboard_state.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace gui {

namespace {

bool insertMode = false;

// Sees every key press of the application; lets all of them through.
class InsertKeyWatcher : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key press reaches the filter once per widget it propagates to; the
    // spontaneous one from the window system is counted alone.
    if (event->type() == QEvent::KeyPress && event->spontaneous() && watched->isWidgetType()) {
      auto* key = static_cast<QKeyEvent*>(event);
      auto* widget = static_cast<QWidget*>(watched);
      QWidget* first = widget->window()->focusWidget() ? widget->window()->focusWidget() : widget->window();
      if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat() && widget == first)
        insertMode = !insertMode;
    }
    return false;
  }
};

}  // namespace

bool lockKeyOn(LockKey key) { return key == LockKey::Insert ? insertMode : x11LockOn(key); }

void watchInsertKey() {
  static InsertKeyWatcher* watcher = nullptr;
  if (!watcher && qGuiApp) {
    watcher = new InsertKeyWatcher;
    qGuiApp->installEventFilter(watcher);
  }
}

void toggleLockKey(LockKey key) {
  if (key == LockKey::Insert) insertMode = !insertMode;
  else x11ToggleLock(key);
}

}  // namespace gui
