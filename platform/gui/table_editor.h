// The toolkit's generic table editor: a modal window over one work area with
// a browse of its rows and commands to add, edit, delete, search, filter and
// print rows. Every field is shown and editable, labelled with a caption
// formed from its name. Changes are written under the table engine's locks:
// a record lock for an edit or a delete, an append for a new row; a lock
// another user holds is reported and the change is not made. Its texts
// follow the run time's language setting ("ES" Spanish, else English).
#pragma once

#include <string>

namespace gui {

// Runs the editor on the work area open under `alias` and returns when its
// window is released, with that work area current again and its record
// locks released. An empty `title` shows the alias as the window's title.
// Requires an initialized application; an alias that names no open work
// area is a run-time error raised before any window is shown.
void tableEditor(const std::string& alias, const std::string& title = "");

}  // namespace gui
