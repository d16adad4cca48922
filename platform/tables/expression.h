// The small expression language of keys, filters and conditions: compiled
// once against a table's fields, evaluated for each record.
//
// The language: field names (any case), memory variables (a name that is no
// field of the table, read at evaluation), text constants in "..." or '...',
// number constants, .T. and .F., parentheses, + and - (texts are joined,
// numbers added, a date plus days), the comparisons = == != <> # < <= > >=
// (= and != follow the exact setting, texts order by the index collation),
// .AND. .OR. .NOT. (and !), and the functions UPPER, LOWER, STR, DTOS, LEFT,
// RIGHT, SUBSTR, ALLTRIM, TRIM, RTRIM, LTRIM, DELETED, RECNO. Any other
// function name is a procedure of the run time's table of procedures, where
// the expression may reach them (see Expression::Reach).
//
// Compiling, evaluating and freeing an expression take a stack bounded by
// its nesting (parentheses, .NOT., signs and calls, at most 200 levels
// deep), never by its length: operators of one precedence in a row stand
// side by side.
#pragma once

#include <memory>
#include <string>

#include "runtime/value.h"

namespace tables {

// What an expression reads: the fields of one record.
class RecordView {
 public:
  virtual ~RecordView() = default;
  // 0-based position of the field named `name` (capitals given), -1 when the
  // table has no such field.
  virtual int fieldIndex(const std::string& upperName) const = 0;
  virtual rt::Value fieldValue(int index) const = 0;
  virtual bool deleted() const = 0;
  virtual long recordNumber() const = 0;
};

struct ExpressionNode;

class Expression {
 public:
  // What an expression may read and call beside the record, which depends
  // on who wrote it.
  enum class Reach {
    // The program's own code (filters, LOCATE, DBAPP conditions): memory
    // variables and every procedure of the run time's table.
    Program,
    // A file, written by whoever sent it (the keys of an index): the
    // record's fields, constants, operators and the language's own
    // functions, nothing else; a name that is no field is an error. What
    // such an expression gives depends on the record alone, and it can
    // neither run a procedure nor read the program's variables.
    Record,
  };

  // Compiles `source`, resolving field names against `layout` (which need
  // not stand on a record). A syntax error, an unknown function (for
  // Reach::Record any function not the language's own, or any name that
  // is no field) or a wrong count of arguments is a run-time error
  // (rt::Error, GenCode::Argument) thrown as an exception, naming the
  // expression.
  Expression(const std::string& source, const RecordView& layout, Reach reach);

  // The value for the record that `record` shows. A wrong type for an
  // operator or a function, or a memory variable that does not exist, is a
  // run-time error thrown as an rt::Error exception.
  rt::Value eval(const RecordView& record) const;

  // eval() as a condition: a logical result; any other type is a run-time
  // error.
  bool holds(const RecordView& record) const;

  const std::string& source() const { return source_; }

 private:
  std::string source_;
  std::shared_ptr<const ExpressionNode> root_;
};

}  // namespace tables
