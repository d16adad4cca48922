// A window's title as the window manager receives it. Internal to the
// toolkit.
#pragma once

class QWidget;

namespace gui {

// For a window whose title is empty, the window manager gets an empty
// title when the window is first shown: Qt would otherwise hand over the
// program's name in its place. A window with a title, or no window system
// to tell (offscreen), is left as it is. Call before the window is first
// shown.
void keepEmptyTitle(QWidget* window);

}  // namespace gui
