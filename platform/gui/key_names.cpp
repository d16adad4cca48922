/*
 * Turns a key name into a Qt key press. Modifier prefixes are peeled off the trimmed, upper-cased
 * name, and what is left is looked up in the name table, then among the function keys, then as a
 * single letter or digit.
 */
#include "gui/key_names.h"

#include <cctype>
#include <utility>

#include "runtime/text.h"

namespace gui {

namespace {

struct NamedKey {
  const char* name;
  Qt::Key key;
};

// ENTER and RETURN both give Qt::Key_Return, so binding either binds the same key.
constexpr NamedKey kNamedKeys[] = {
    {"ESCAPE", Qt::Key_Escape}, {"RETURN", Qt::Key_Return}, {"ENTER", Qt::Key_Return},
    {"TAB", Qt::Key_Tab},       {"BACK", Qt::Key_Backspace}, {"INSERT", Qt::Key_Insert},
    {"DELETE", Qt::Key_Delete}, {"HOME", Qt::Key_Home},      {"END", Qt::Key_End},
    {"PRIOR", Qt::Key_PageUp},  {"NEXT", Qt::Key_PageDown},  {"UP", Qt::Key_Up},
    {"DOWN", Qt::Key_Down},     {"LEFT", Qt::Key_Left},      {"RIGHT", Qt::Key_Right},
    {"SPACE", Qt::Key_Space}};

struct NamedModifier {
  const char* prefix;
  Qt::KeyboardModifier modifier;
};

constexpr NamedModifier kModifiers[] = {
    {"ALT+", Qt::AltModifier}, {"CONTROL+", Qt::ControlModifier}, {"SHIFT+", Qt::ShiftModifier}};

// "F1" to "F12"; the number is read only as far as it can still name one.
std::optional<Qt::Key> functionKey(const std::string& name) {
  if (name.size() < 2 || name[0] != 'F') return std::nullopt;
  int number = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    number = number * 10 + (name[i] - '0');
    // Stopping once the number passes 12 means long digit runs cannot overflow. Leading zeros are
    // accepted, so "F01" is F1 and "F012" is F12, while "F0" fails below.
    if (number > 12) return std::nullopt;
  }
  if (number < 1) return std::nullopt;
  return Qt::Key(Qt::Key_F1 + number - 1);
}

std::optional<Qt::Key> key(const std::string& name) {
  for (const NamedKey& named : kNamedKeys)
    if (name == named.name) return named.key;
  // "F" alone fails here because functionKey needs two characters, so it falls to the
  // single-character case as the letter F.
  if (auto function = functionKey(name)) return function;
  // Qt's codes for letters and digits are their upper-case ASCII codes.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return Qt::Key(name[0]);
  return std::nullopt;
}

}  // namespace

std::optional<QKeyCombination> keyCombination(const std::string& name) {
  std::string rest = rt::UPPER(rt::ALLTRIM(name));
  Qt::KeyboardModifiers modifiers;
  // Passes repeat until one strips nothing, so any order works. "SHIFT+ALT+X" loses SHIFT+ in the
  // first pass and ALT+ in the second, leaving "X".
  for (bool again = true; again;) {
    again = false;
    for (const NamedModifier& named : kModifiers) {
      const std::string prefix = named.prefix;
      if (rest.starts_with(prefix)) {
        modifiers |= named.modifier;
        rest.erase(0, prefix.size());
        again = true;
      }
    }
  }
  const std::optional<Qt::Key> pressed = key(rest);
  // A name made only of prefixes, such as "ALT+", leaves "" here and gives no value.
  if (!pressed) return std::nullopt;
  return QKeyCombination(modifiers, *pressed);
}

}  // namespace gui
