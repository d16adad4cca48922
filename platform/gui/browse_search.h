// What typing in a table browse looks for: the first row, in the browsed
// work area's controlling order, whose field begins with the typed text,
// without regard to case. Internal to the toolkit.
//
// Where the order's key holds the field as a term of its own, after terms of
// text fields only (as "TABLA+DESCRIP" holds DESCRIP), the row is sought
// through the index: the earlier terms are taken from the highlighted row,
// so typing stays within its group, and the field's case variants are tried
// in the order's own order (capitals sort first), each only as far as some
// key begins with it. A search costs a few seeks whatever the table's size.
// Any other key, or no order, leaves a walk over the rows from the top as
// the only way.
#pragma once

#include <functional>
#include <string>

namespace gui {

struct TypedSearch {
  std::string workArea{};           // the browsed table's alias
  std::string field{};              // the field the typed text is compared with
  std::string typed{};              // Windows-1252, not empty
  long highlighted = 0;             // the highlighted row's record, 0 for none
  std::function<bool()> rowFilter{};  // the browse's own row condition
};

// The record of the first row, in order, that `search` looks for; 0 when no
// row does. The current work area and the browsed table's record pointer
// are left as they were; the exact setting does not bear on the comparison.
long firstRowBeginning(const TypedSearch& search);

}  // namespace gui
