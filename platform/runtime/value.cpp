/*
 * Holds the Value members that need more than an inline body: the number constructors, the typed
 * accessors, block evaluation, the type letter and emptiness. Every accessor checks the tag first
 * and, when it is wrong, goes through wrongType, which raises a run-time argument error built from
 * typeName and the operation's name. On the right type, the accessor returns the member that
 * matches the tag.
 */
#include "runtime/value.h"

#include <cmath>

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

Value::Value(double number) : type_(Type::Number), number_(number) {
  // Infinities, NaN and whole numbers keep 0 decimals: 2.5 gets 2 decimals and 3.0 none, with the
  // width staying 10 in every case.
  if (std::isfinite(number) && number != std::floor(number)) decimals_ = 2;
}

Value Value::number(double n, int width, int decimals) {
  Value v(n);
  v.width_ = width;
  // These are set after the constructor has run, so they replace its defaults: number(1.5, 6, 1)
  // keeps 1 decimal, not 2.
  v.decimals_ = decimals;
  return v;
}

Value Value::array(Array elements) { return Value(std::make_shared<Array>(std::move(elements))); }

Value Value::block(Block fn) { return Value(std::make_shared<Block>(std::move(fn))); }

namespace {

const char* typeName(Type t) {
  switch (t) {
    case Type::Nil: return "NIL";
    case Type::Text: return "character";
    case Type::Number: return "numeric";
    case Type::Date: return "date";
    case Type::Logical: return "logical";
    case Type::Array: return "array";
    case Type::Block: return "block";
    case Type::Object: return "object";
  }
  return "unknown";
}

// Marked [[noreturn]] so that each accessor reaches its return only on the right type. The message
// reads, for example, "numeric expected, character given", with the value attached.
[[noreturn]] void wrongType(const Value& v, Type wanted, const char* operation) {
  argumentError(operation, std::string(typeName(wanted)) + " expected, " + typeName(v.type()) + " given",
                {v});
}

}  // namespace

const std::string& Value::text(const char* operation) const {
  if (type_ != Type::Text) wrongType(*this, Type::Text, operation);
  return text_;
}

double Value::num(const char* operation) const {
  if (type_ != Type::Number) wrongType(*this, Type::Number, operation);
  return number_;
}

Date Value::date(const char* operation) const {
  if (type_ != Type::Date) wrongType(*this, Type::Date, operation);
  return date_;
}

bool Value::logical(const char* operation) const {
  if (type_ != Type::Logical) wrongType(*this, Type::Logical, operation);
  return logical_;
}

const ArrayRef& Value::arrayRef(const char* operation) const {
  if (type_ != Type::Array) wrongType(*this, Type::Array, operation);
  return array_;
}

const BlockRef& Value::blockRef(const char* operation) const {
  if (type_ != Type::Block) wrongType(*this, Type::Block, operation);
  return block_;
}

const ObjectRef& Value::object(const char* operation) const {
  if (type_ != Type::Object) wrongType(*this, Type::Object, operation);
  return object_;
}

// A value that is not a block fails as an EVAL error before any call is made.
Value Value::eval(const Args& args) const { return (*blockRef("EVAL"))(args); }

char Value::typeLetter() const {
  switch (type_) {
    case Type::Nil: return 'U';
    case Type::Text: return 'C';
    case Type::Number: return 'N';
    case Type::Date: return 'D';
    case Type::Logical: return 'L';
    case Type::Array: return 'A';
    case Type::Block: return 'B';
    case Type::Object: return 'O';
  }
  return 'U';
}

bool Value::empty() const {
  switch (type_) {
    case Type::Nil: return true;
    case Type::Text: return isEmptyText(text_);
    case Type::Number: return number_ == 0;
    case Type::Date: return date_.empty();
    case Type::Logical: return !logical_;
    // The check looks at the shared vector, so elements added through another reference make this
    // value non-empty.
    case Type::Array: return array_->empty();
    case Type::Block:
    case Type::Object: return false;
  }
  return true;
}

}  // namespace rt
