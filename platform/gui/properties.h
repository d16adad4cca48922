// Reading and setting the properties of defined windows and controls by
// name (GETPROPERTY / SETPROPERTY): the one place that knows which names a
// window and each kind of control answer to and what each does to the
// widget.
//
// Property names (without regard to case):
//   window:  "title" (or "caption"), "visible", "enabled", "backcolor",
//            "col", "row" (outer top-left), "width", "height" (outer size,
//            read only), "notifytooltip" (its notification icon's tooltip
//            as the host gave it; an error where it has no such icon)
//   control: "value" (a text box's text, a numeric box's whole number, a
//            label's/button's/hyperlink's caption, a timer's interval),
//            "caption", "enabled", "visible", "fontcolor", "backcolor",
//            "tooltip", "col", "row", "width", "height";
//            a status bar's "item" with the item's number (1-based).
// Colours are arrays {red, green, blue}; texts are Windows-1252. Window and
// control names are compared without regard to case; an unknown one is a
// run-time error of subsystem "GUI" ("... not defined").
#pragma once

#include <string>

#include "runtime/value.h"

namespace gui {

// GETPROPERTY / SETPROPERTY. An empty control name addresses the window.
// An unknown property or a value of the wrong type is a run-time error.
rt::Value getProperty(const std::string& window, const std::string& control,
                      const std::string& property);
void setProperty(const std::string& window, const std::string& control,
                 const std::string& property, const rt::Value& value);
// Indexed properties: a status bar's "item" number `index` (1-based).
rt::Value getProperty(const std::string& window, const std::string& control,
                      const std::string& property, int index);
void setProperty(const std::string& window, const std::string& control,
                 const std::string& property, int index, const rt::Value& value);

}  // namespace gui
