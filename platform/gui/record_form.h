// The table editor's record form: a modal window "ABM2_RECORD" that shows
// one record's fields as texts, one labelled box per field, and hands back
// what the user accepted. Internal to the toolkit.
//
// The field boxes are Qt widgets named after their fields (a one-line box,
// a multi-line box for a memo) and live outside the toolkit's names, so
// that no field name can collide with the form's own toolkit controls, the
// buttons "OK" and "Cancel". The form is at least as wide as its
// title and never grows beyond the screen it is shown on: the boxes scroll
// where they don't fit. Enter moves to the next
// field and accepts on the last; in a memo's box Enter breaks the line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace gui {

// A field of the edited table, as DBSTRUCT describes it.
struct FormField {
  std::string name;
  char type;
  int length;
  int decimals;
};

// The fields of the current work area's table.
std::vector<FormField> tableFields();

// How a field's value reads in its box: a text without its trailing
// blanks, a number (numeric or floating field) without blanks, an empty
// date as nothing, a logical as the browse shows it (logicalWord), a memo
// whole.
std::string formText(const FormField& field, const rt::Value& value);

// Names of the form's parts.
inline constexpr const char* kRecordForm = "ABM2_RECORD";

// Shows the form titled `title` with `shown` (one text per field) in its
// boxes, with `okCaption` and `cancelCaption` on its buttons, and waits
// until it is released. Returns one entry per field: a value for each field
// whose text the user changed, nothing for the others (so that a memo or a
// field the form cannot show exactly is never rewritten by looking at it);
// nothing at all when the user cancelled (Cancel, Escape, the close box).
// A text that does not fit its field's type and size is refused with an
// exclamation box naming the field (`badValue` + caption) and the form
// stays, with the focus on that field.
std::optional<std::vector<std::optional<rt::Value>>> recordForm(const std::string& title,
                                                                const std::vector<FormField>& fields,
                                                                const std::vector<std::string>& shown,
                                                                const std::string& okCaption,
                                                                const std::string& cancelCaption,
                                                                const std::string& badValue);

}  // namespace gui
