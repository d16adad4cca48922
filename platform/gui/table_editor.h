// The toolkit's generic table editor: a modal window over one work area with
// a browse of its rows and commands to add, edit, delete, search, filter and
// print rows. Every field is shown and editable, labelled with a caption
// formed from its name. Changes are written under the table engine's locks:
// a record lock for an edit or a delete, an append for a new row; a lock
// another user holds is reported and the change is not made. Its texts
// follow the run time's language setting ("ES" Spanish, else English).
//
// The editor's windows are toolkit windows: "ABM2" (the browse "Browse" and
// the buttons "New", "Edit", "Delete", "Find", "Filter", "Print", "Exit"),
// "ABM2_RECORD" (the buttons "OK", "Cancel"; each field's box is a Qt
// widget named after the field, outside the toolkit's names, so that no
// field can collide with them) and "ABM2_ASK" (the text box "Text", "OK",
// "Cancel"), so that hosts' tests can drive them by name.
#pragma once

#include <functional>
#include <string>

namespace gui {

// Runs the editor on the work area open under `alias` and returns when its
// window is released, with that work area current again and its record
// locks released. An empty `title` shows the alias as the window's title.
// Requires an initialized application; an alias that names no open work
// area is a run-time error raised before any window is shown.
void tableEditor(const std::string& alias, const std::string& title = "");

// A caption formed from a field name: blanks for underscores, the first
// letter a capital and the others small ("FEC_ALTA" gives "Fec alta").
std::string fieldCaption(const std::string& fieldName);

// What the editor's Print command hands over: the window's title and the
// rows shown, as a listing of fixed-width columns under a line of
// captions, lines ended by "\n" (Windows-1252).
using ListingPrinter = std::function<void(const std::string& title, const std::string& listing)>;

// Installs the printer of listings (empty: the print dialog of the system
// and its printer); returns the previous one. The host unit is the way in
// (host/host.h): tests put theirs in with host::Override.
ListingPrinter setListingPrinter(ListingPrinter printer);

// The printer in force; empty when the system's is used.
const ListingPrinter& listingPrinter();

}  // namespace gui
