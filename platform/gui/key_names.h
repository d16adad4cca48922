// The names by which a program binds keys of a window (_DEFINEANYKEY), read
// into the key presses Qt reports. Reading a name needs no window and no
// application; the same name always gives the same key press.
#pragma once

#include <QKeyCombination>
#include <optional>
#include <string>

namespace gui {

// The key press a key name stands for: "ESCAPE", "RETURN" or "ENTER",
// "TAB", "BACK", "INSERT", "DELETE", "HOME", "END", "PRIOR", "NEXT", "UP",
// "DOWN", "LEFT", "RIGHT", "SPACE", "F1" to "F12", or one letter or digit,
// after any of the prefixes "ALT+", "CONTROL+", "SHIFT+" in any order.
// Case and surrounding blanks do not matter. Any other name gives no value.
std::optional<QKeyCombination> keyCombination(const std::string& name);

}  // namespace gui
