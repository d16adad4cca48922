// The run time's value: what procedures take, return and keep in memory
// variables. Texts are Windows-1252 bytes; numbers carry the width and
// decimals that their default text form needs; arrays, code blocks and
// objects are shared by reference, as the hosts expect when they pass an
// array to a procedure that fills it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Value;

// The kind of a value. Declared before the types that share its members'
// names: declared after them, GCC's -Wshadow takes the members for hiding
// those types.
enum class Type { Nil, Text, Number, Date, Logical, Array, Block, Object };

// A procedure's arguments: the length is the count passed (PCOUNT), so a
// missing argument and an explicit NIL can be told apart.
using Args = std::vector<Value>;

using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;

// A code block: a callable kept as a value (host conditions, actions).
using Block = std::function<Value(const Args&)>;
using BlockRef = std::shared_ptr<Block>;

// An object of the window toolkit or of OLE automation; the run time only
// carries it.
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string className() const = 0;
};
using ObjectRef = std::shared_ptr<Object>;

// A date as a day number (days since 4713-01-01 BC, Julian), 0 for the empty
// date.
struct Date {
  int64_t julian = 0;
  bool empty() const { return julian == 0; }
  friend bool operator==(Date a, Date b) { return a.julian == b.julian; }
};

class Value {
 public:
  Value() = default;  // NIL
  Value(const char* text) : type_(Type::Text), text_(text) {}
  Value(std::string text) : type_(Type::Text), text_(std::move(text)) {}
  Value(bool logical) : type_(Type::Logical), logical_(logical) {}
  // An integer takes the run time's default width of 10 and no decimals.
  Value(int number) : type_(Type::Number), number_(number) {}
  Value(long number) : type_(Type::Number), number_(double(number)) {}
  Value(long long number) : type_(Type::Number), number_(double(number)) {}
  // A number with a fraction defaults to width 10 and 2 decimals only when
  // it has a fraction; whole doubles behave as integers.
  Value(double number);
  Value(Date date) : type_(Type::Date), date_(date) {}
  Value(ArrayRef array) : type_(Type::Array), array_(std::move(array)) {}
  Value(BlockRef block) : type_(Type::Block), block_(std::move(block)) {}
  Value(ObjectRef object) : type_(Type::Object), object_(std::move(object)) {}

  // A number with an explicit width and decimals (fields, VAL, ROUND).
  static Value number(double n, int width, int decimals);
  static Value array(Array elements = {});
  static Value block(Block fn);

  Type type() const { return type_; }
  bool isNil() const { return type_ == Type::Nil; }
  bool isText() const { return type_ == Type::Text; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isDate() const { return type_ == Type::Date; }
  bool isLogical() const { return type_ == Type::Logical; }
  bool isArray() const { return type_ == Type::Array; }
  bool isBlock() const { return type_ == Type::Block; }
  bool isObject() const { return type_ == Type::Object; }

  // Typed access; the wrong type is a run-time error (rt::Error) that names
  // `operation`, never undefined behaviour.
  const std::string& text(const char* operation = "value") const;
  double num(const char* operation = "value") const;
  Date date(const char* operation = "value") const;
  bool logical(const char* operation = "value") const;
  const ArrayRef& arrayRef(const char* operation = "value") const;
  Array& arr(const char* operation = "value") const { return *arrayRef(operation); }
  const BlockRef& blockRef(const char* operation = "value") const;
  const ObjectRef& object(const char* operation = "value") const;

  // Width and decimals of a number, as STR writes it by default.
  int width() const { return width_; }
  int decimals() const { return decimals_; }

  // Calls a code block with the given arguments.
  Value eval(const Args& args = {}) const;

  // The run time's type letter: "U", "C", "N", "D", "L", "A", "B", "O".
  char typeLetter() const;

  // Emptiness as the run time's EMPTY: NIL, blanks-only text (tabs, CR and LF
  // count as blanks), 0, the empty date, false, an array of no elements.
  bool empty() const;

 private:
  Type type_ = Type::Nil;
  std::string text_;
  double number_ = 0;
  int width_ = 10;
  int decimals_ = 0;
  bool logical_ = false;
  Date date_;
  ArrayRef array_;
  BlockRef block_;
  ObjectRef object_;
};

// The argument at `index` (0-based), NIL when fewer were passed.
inline const Value& arg(const Args& args, size_t index) {
  static const Value nil;
  return index < args.size() ? args[index] : nil;
}

// True when the argument at `index` was not passed or is NIL.
inline bool missing(const Args& args, size_t index) { return arg(args, index).isNil(); }

}  // namespace rt
