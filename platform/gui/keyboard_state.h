// The lock keys that the status bar's indicators show and toggle. Num Lock
// and Caps Lock are read and set through X11's keyboard extension on Qt's
// own display connection; without an X11 display (offscreen) they read off
// and cannot be toggled. Insert is the toolkit's own insert mode, toggled
// by the Insert key and by a click on its indicator. Internal to the
// toolkit.
#pragma once

namespace gui {

enum class LockKey { Num, Caps, Insert };

bool lockKeyOn(LockKey key);
void toggleLockKey(LockKey key);

// Num Lock and Caps Lock on the X11 display (off, unchanged without one).
bool x11LockOn(LockKey key);
void x11ToggleLock(LockKey key);

// Makes the Insert key toggle the insert mode in every window; called once
// by initialize().
void watchInsertKey();

}  // namespace gui
