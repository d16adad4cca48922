/*
 * Keeps a block as given; any other non-NIL value must be text.
 */
#include "tables/condition.h"

namespace tables {

Condition::Condition(const rt::Value& blockOrText) {
  if (blockOrText.isBlock()) block_ = blockOrText;
  else if (!blockOrText.isNil()) text_ = blockOrText.text("condition");
}

}  // namespace tables
