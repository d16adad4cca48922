// The condition of a filter, a LOCATE or a DBAPP, as the engine's callers
// give it. It is part of the public operations (tables.h) and is taken by
// the work areas below them, which compile it (work_area.h), so it lives in
// a unit of its own that both include.
#pragma once

#include <string>

#include "runtime/value.h"

namespace tables {

// A condition for filters, LOCATE and DBAPP: either an expression text,
// compiled once against the table's fields (see expression.h), or a code
// block of the host (an rt::Value holding a block), called with no arguments
// while the record to test is current and true when its result is .T.. The
// empty condition holds for every record.
class Condition {
 public:
  Condition() = default;
  Condition(const char* expression) : text_(expression) {}
  Condition(std::string expression) : text_(std::move(expression)) {}
  // A block, or a text taken as an expression; NIL is the empty condition.
  Condition(const rt::Value& blockOrText);

  bool empty() const { return text_.empty() && !block_.isBlock(); }
  bool isBlock() const { return block_.isBlock(); }
  const std::string& text() const { return text_; }
  const rt::Value& block() const { return block_; }

 private:
  std::string text_;
  rt::Value block_;
};

}  // namespace tables
