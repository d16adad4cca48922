/*
 * Turns an expression text into a tree of ExpressionNode objects once, then evaluates that tree
 * against any number of records. Parser descends through the precedence levels: .OR., .AND., .NOT.
 * or !, at most one comparison, + and -, * and /, unary sign, and finally constants, fields,
 * variables, calls and parentheses. A level with no operator of its own hands back its lower
 * level's node unchanged. Field names become positions in the RecordView and function names are
 * bound when the text is parsed; variables are looked up at each evaluation. Errors are rt::Error
 * with GenCode Argument, except a missing variable, which is NoVar.
 */
#include "tables/expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/procedures.h"
#include "runtime/text.h"
#include "tables/collation.h"

namespace tables {

// Nodes are shared as pointers to const and keep no state between calls, so one tree can evaluate
// any number of records.
struct ExpressionNode {
  virtual ~ExpressionNode() = default;
  virtual rt::Value eval(const RecordView& record) const = 0;
};

namespace {

using NodePtr = std::shared_ptr<const ExpressionNode>;

// The operands travel in the error's arguments, so a handler sees the values that failed.
[[noreturn]] void evalError(const std::string& what, std::vector<rt::Value> args = {}) {
  rt::Error error("Argument error, " + what, "expression", std::move(args));
  error.genCode = rt::GenCode::Argument;
  throw error;
}

struct Constant : ExpressionNode {
  rt::Value value;
  explicit Constant(rt::Value v) : value(std::move(v)) {}
  rt::Value eval(const RecordView&) const override { return value; }
};

// The index comes from the RecordView given to the parser; eval reads that position of whatever
// record it is handed.
struct FieldRef : ExpressionNode {
  int index;
  explicit FieldRef(int i) : index(i) {}
  rt::Value eval(const RecordView& record) const override { return record.fieldValue(index); }
};

// The name is looked up at each evaluation, so a variable may change between records, or
// disappear, which raises NoVar.
struct VariableRef : ExpressionNode {
  std::string name;
  explicit VariableRef(std::string n) : name(std::move(n)) {}
  rt::Value eval(const RecordView&) const override {
    if (auto value = rt::findVar(name)) return *value;
    rt::Error error("Variable does not exist", name);
    error.genCode = rt::GenCode::NoVar;
    throw error;
  }
};

// Both sides must have one type. Texts compare in collation order, dates by Julian day number, and
// logicals with false before true. Any other type is refused.
int compareValues(const rt::Value& a, const rt::Value& b, const char* op) {
  if (a.type() != b.type()) evalError(std::string("mismatched types for ") + op, {a, b});
  switch (a.type()) {
    case rt::Type::Text: return collationCompare(a.text(), b.text());
    case rt::Type::Number: return a.num() < b.num() ? -1 : a.num() > b.num() ? 1 : 0;
    case rt::Type::Date: return a.date().julian < b.date().julian ? -1 : a.date().julian > b.date().julian ? 1 : 0;
    case rt::Type::Logical: return int(a.logical()) - int(b.logical());
    default: evalError(std::string("values that cannot be compared with ") + op, {a, b});
  }
}

// rt::addDays gives no value when the result is out of range; that becomes an Argument error
// naming the operator.
rt::Date shiftedDate(rt::Date date, double days, const char* op, const rt::Value& l, const rt::Value& r) {
  std::optional<rt::Date> shifted = rt::addDays(date, days);
  if (!shifted) evalError(std::string("date out of range for ") + op, {l, r});
  return *shifted;
}

// `exact` (==) compares text bytes; otherwise rt::textEquals decides. Values that are not both
// text go to compareValues, so for example a number = a date raises a type error under "=".
bool equalValues(const rt::Value& a, const rt::Value& b, bool exact) {
  if (a.isText() && b.isText()) return exact ? a.text() == b.text() : rt::textEquals(a.text(), b.text());
  return compareValues(a, b, "=") == 0;
}

// The operators that combine two values; .AND. and .OR. are Junctions.
enum class Op { Add, Subtract, Multiply, Divide, Contains, Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// Each case either returns or reaches evalError, which does not return, so no case falls into the
// next.
rt::Value apply(Op op, const rt::Value& l, const rt::Value& r) {
  switch (op) {
    case Op::Add:
      if (l.isText() && r.isText()) return l.text() + r.text();
      // The wider width and the larger decimals win: N(5,2) + N(8,0) gives a number of width 8
      // with 2 decimals.
      if (l.isNumber() && r.isNumber()) return rt::Value::number(l.num() + r.num(), std::max(l.width(), r.width()), std::max(l.decimals(), r.decimals()));
      if (l.isDate() && r.isNumber()) return shiftedDate(l.date(), r.num(), "+", l, r);
      evalError("mismatched types for +", {l, r});
    case Op::Subtract:
      if (l.isNumber() && r.isNumber()) return rt::Value::number(l.num() - r.num(), std::max(l.width(), r.width()), std::max(l.decimals(), r.decimals()));
      if (l.isDate() && r.isNumber()) return shiftedDate(l.date(), -r.num(), "-", l, r);
      if (l.isDate() && r.isDate()) return rt::Value(double(l.date().julian - r.date().julian));
      // Moves the left text's trailing blanks to the end: "AB  " - "CD" gives "ABCD  ", which
      // keeps the total length.
      if (l.isText() && r.isText()) return rt::RTRIM(l.text()) + r.text() + std::string(l.text().size() - rt::RTRIM(l.text()).size(), ' ');
      evalError("mismatched types for -", {l, r});
    case Op::Multiply:
    case Op::Divide:
      if (!l.isNumber() || !r.isNumber()) evalError(op == Op::Multiply ? "numbers expected for *" : "numbers expected for /", {l, r});
      // Products and quotients are built from the double alone, without the width and decimals
      // that + and - carry on.
      if (op == Op::Multiply) return rt::Value(l.num() * r.num());
      if (r.num() == 0) evalError("division by zero", {l, r});
      return rt::Value(l.num() / r.num());
    case Op::Contains:
      if (!l.isText() || !r.isText()) evalError("texts expected for $", {l, r});
      // True when the left text occurs in the right. An empty left text is found at position 0, so
      // it is always true.
      return r.text().find(l.text()) != std::string::npos;
    case Op::Equal: return equalValues(l, r, false);
    case Op::ExactEqual: return equalValues(l, r, true);
    case Op::NotEqual: return !equalValues(l, r, false);
    case Op::Less: return compareValues(l, r, "<") < 0;
    case Op::LessEqual: return compareValues(l, r, "<=") <= 0;
    case Op::Greater: return compareValues(l, r, ">") > 0;
    // The only operator left here is GreaterEqual.
    default: return compareValues(l, r, ">=") >= 0;
  }
}

// Terms joined by operators of one precedence (a + b - c, a * b / c, or
// one comparison), applied from left to right. The terms stand side by side
// rather than nested, so that evaluating and freeing a chain of any length
// recurse no deeper than its most nested term.
struct Chain : ExpressionNode {
  NodePtr first;
  std::vector<std::pair<Op, NodePtr>> rest;

  // Folds the terms into `result` from the left: a - b + c is (a - b) + c.
  rt::Value eval(const RecordView& record) const override {
    rt::Value result = first->eval(record);
    // Texts that a run of + joins grow one buffer, rather than each term
    // copying all those before it.
    std::string joined;
    bool joining = false;
    for (const auto& [op, term] : rest) {
      rt::Value right = term->eval(record);
      // A run starts when the value so far is text and a + brings another text: "A" + "B" + "C"
      // builds "AB", then "ABC", in one buffer.
      if (op == Op::Add && right.isText() && (joining || result.isText())) {
        if (!joining) joined = result.text();
        joining = true;
        joined += right.text();
        continue;
      }
      // A different operator, or a + of a non-text, first turns the buffer back into a value, then
      // applies the operator as usual.
      if (joining) result = rt::Value(std::move(joined));
      joining = false;
      result = apply(op, result, right);
    }
    if (joining) result = rt::Value(std::move(joined));
    return result;
  }
};

// .AND. (every term true) or .OR. (any term true) of logical terms,
// evaluated from the left until the result is known.
struct Junction : ExpressionNode {
  bool all;
  std::vector<NodePtr> terms;
  explicit Junction(bool every) : all(every) {}

  // For .AND. the first false term gives false; for .OR. the first true term gives true. Terms
  // after that are not evaluated, so their errors never show.
  rt::Value eval(const RecordView& record) const override {
    for (const NodePtr& term : terms) {
      rt::Value v = term->eval(record);
      if (!v.isLogical()) evalError(all ? "logical expected for .AND." : "logical expected for .OR.", {v});
      if (v.logical() != all) return !all;
    }
    return all;
  }
};

struct Not : ExpressionNode {
  NodePtr operand;
  explicit Not(NodePtr o) : operand(std::move(o)) {}
  rt::Value eval(const RecordView& record) const override {
    rt::Value v = operand->eval(record);
    if (!v.isLogical()) evalError("logical expected for .NOT.", {v});
    return !v.logical();
  }
};

struct Negate : ExpressionNode {
  NodePtr operand;
  explicit Negate(NodePtr o) : operand(std::move(o)) {}
  rt::Value eval(const RecordView& record) const override {
    rt::Value v = operand->eval(record);
    if (!v.isNumber()) evalError("number expected for -", {v});
    // Keeps the operand's width and decimals.
    return rt::Value::number(-v.num(), v.width(), v.decimals());
  }
};

using Builtin = std::function<rt::Value(const RecordView&, const std::vector<rt::Value>&)>;

struct Call : ExpressionNode {
  std::string name;
  Builtin fn;
  std::vector<NodePtr> args;
  // Evaluates every argument from left to right before calling. The argument count was checked
  // during parsing, and only for builtins.
  rt::Value eval(const RecordView& record) const override {
    std::vector<rt::Value> values;
    values.reserve(args.size());
    for (const NodePtr& a : args) values.push_back(a->eval(record));
    return fn(record, values);
  }
};

// The error carries every argument, not only the bad one.
const std::string& textArg(const std::vector<rt::Value>& v, size_t i, const char* fn) {
  if (!v[i].isText()) evalError(std::string("text expected by ") + fn, v);
  return v[i].text();
}

// The number is passed through rt::wholeCount before it is used as a count.
long numberArg(const std::vector<rt::Value>& v, size_t i, const char* fn) {
  if (!v[i].isNumber()) evalError(std::string("number expected by ") + fn, v);
  return rt::wholeCount(v[i].num());
}

// The argument count is checked against this range in parseCall.
struct BuiltinSpec {
  size_t minArgs, maxArgs;
  Builtin fn;
};

// Built once, on the first call. The names are in capitals because the parser upper-cases a
// function name before looking it up.
const std::vector<std::pair<std::string, BuiltinSpec>>& builtins() {
  static const std::vector<std::pair<std::string, BuiltinSpec>> table = {
      {"UPPER", {1, 1, [](const RecordView&, const auto& v) { return rt::Value(rt::UPPER(textArg(v, 0, "UPPER"))); }}},
      {"LOWER", {1, 1, [](const RecordView&, const auto& v) { return rt::Value(rt::LOWER(textArg(v, 0, "LOWER"))); }}},
      {"ALLTRIM", {1, 1, [](const RecordView&, const auto& v) { return rt::Value(rt::ALLTRIM(textArg(v, 0, "ALLTRIM"))); }}},
      {"TRIM", {1, 1, [](const RecordView&, const auto& v) { return rt::Value(rt::RTRIM(textArg(v, 0, "TRIM"))); }}},
      {"RTRIM", {1, 1, [](const RecordView&, const auto& v) { return rt::Value(rt::RTRIM(textArg(v, 0, "RTRIM"))); }}},
      {"LTRIM", {1, 1, [](const RecordView&, const auto& v) { return rt::Value(rt::LTRIM(textArg(v, 0, "LTRIM"))); }}},
      {"LEFT", {2, 2, [](const RecordView&, const auto& v) { return rt::Value(rt::LEFT(textArg(v, 0, "LEFT"), numberArg(v, 1, "LEFT"))); }}},
      {"RIGHT", {2, 2, [](const RecordView&, const auto& v) { return rt::Value(rt::RIGHT(textArg(v, 0, "RIGHT"), numberArg(v, 1, "RIGHT"))); }}},
      {"SUBSTR", {2, 3, [](const RecordView&, const auto& v) {
         // Without a third argument, -1 is passed to rt::SUBSTR as the count.
         long count = v.size() > 2 ? numberArg(v, 2, "SUBSTR") : -1;
         return rt::Value(rt::SUBSTR(textArg(v, 0, "SUBSTR"), numberArg(v, 1, "SUBSTR"), count));
       }}},
      {"STR", {1, 3, [](const RecordView&, const auto& v) {
         if (!v[0].isNumber()) evalError("number expected by STR", v);
         // With a single argument, the value itself goes to rt::STR, with its own width and
         // decimals.
         if (v.size() == 1) return rt::Value(rt::STR(v[0]));
         long width = numberArg(v, 1, "STR");
         long decimals = v.size() > 2 ? numberArg(v, 2, "STR") : 0;
         // Widths beyond any field are refused rather than allocated.
         if (width < 1 || width > 255 || decimals < 0 || decimals >= width) evalError("width out of range for STR", v);
         return rt::Value(rt::STR(v[0].num(), int(width), int(decimals)));
       }}},
      {"DTOS", {1, 1, [](const RecordView&, const auto& v) {
         if (!v[0].isDate()) evalError("date expected by DTOS", v);
         return rt::Value(rt::DTOS(v[0].date()));
       }}},
      {"DELETED", {0, 0, [](const RecordView& r, const auto&) { return rt::Value(r.deleted()); }}},
      {"RECNO", {0, 0, [](const RecordView& r, const auto&) { return rt::Value(r.recordNumber()); }}},
  };
  return table;
}

// Keeps references to the source text and the layout. Both must outlive parse(); the nodes it
// builds keep neither.
class Parser {
 public:
  Parser(const std::string& source, const RecordView& layout, Expression::Reach reach) : s_(source), layout_(layout), reach_(reach) {}

  // Any text left after the top level is an error: "A B" parses A, then reports "B" as unexpected.
  NodePtr parse() {
    NodePtr root = parseOr();
    skipBlanks();
    if (pos_ < s_.size()) fail("unexpected \"" + s_.substr(pos_, 10) + "\"");
    return root;
  }

 private:
  // The message quotes the whole text, cut to its first 200 bytes.
  [[noreturn]] void fail(const std::string& what) {
    // A message quotes no more of the text than a reader takes in.
    const std::string quoted = s_.size() > 200 ? s_.substr(0, 200) + "..." : s_;
    rt::Error error("Syntax error in expression \"" + quoted + "\": " + what, "expression");
    error.genCode = rt::GenCode::Argument;
    throw error;
  }

  // Only spaces and tabs count as blanks.
  void skipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  // Matches a dotted word (".AND.") or a symbol, without regard to case.
  bool accept(const std::string& token) {
    skipBlanks();
    if (s_.size() - pos_ < token.size()) return false;
    for (size_t i = 0; i < token.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(s_[pos_ + i])) != token[i]) return false;
    pos_ += token.size();
    return true;
  }

  // Every level of nesting passes here, so deep input fails cleanly instead
  // of exhausting the stack.
  struct Depth {
    Parser& p;
    explicit Depth(Parser& parser) : p(parser) {
      if (++p.depth_ > 200) p.fail("nested too deeply");
    }
    ~Depth() { --p.depth_; }
  };

  using Term = NodePtr (Parser::*)();

  // `term`, or terms joined by `word` (.AND. or .OR.).
  NodePtr junction(bool all, const char* word, Term term) {
    NodePtr first = (this->*term)();
    if (!accept(word)) return first;
    auto node = std::make_shared<Junction>(all);
    node->terms.push_back(std::move(first));
    do node->terms.push_back((this->*term)());
    while (accept(word));
    return node;
  }

  // `term`, or terms joined by the operators of `ops` (tried in their
  // order); one operator at most when `once`.
  NodePtr chain(std::initializer_list<std::pair<const char*, Op>> ops, Term term, bool once) {
    NodePtr first = (this->*term)();
    std::shared_ptr<Chain> node;
    for (;;) {
      // accept consumes input only when it matches, and find_if stops at the first match, so at
      // most one operator is consumed here.
      const auto found = std::find_if(ops.begin(), ops.end(), [&](const auto& op) { return accept(op.first); });
      if (found == ops.end()) break;
      if (!node) {
        node = std::make_shared<Chain>();
        node->first = std::move(first);
      }
      node->rest.emplace_back(found->second, (this->*term)());
      if (once) break;
    }
    if (!node) return first;
    return node;
  }

  NodePtr parseOr() {
    Depth depth(*this);
    return junction(false, ".OR.", &Parser::parseAnd);
  }

  NodePtr parseAnd() { return junction(true, ".AND.", &Parser::parseNot); }

  // .NOT. binds looser than a comparison: ".NOT. a = b" is .NOT. (a = b).
  NodePtr parseNot() {
    Depth depth(*this);
    if (accept(".NOT.")) return std::make_shared<Not>(parseNot());
    skipBlanks();
    // A "!" followed by "=" is left for parseComparison, which reads it as !=.
    if (pos_ < s_.size() && s_[pos_] == '!' && (pos_ + 1 >= s_.size() || s_[pos_ + 1] != '=')) {
      ++pos_;
      return std::make_shared<Not>(parseNot());
    }
    return parseComparison();
  }

  NodePtr parseComparison() {
    // The two-character operators are listed first, so "<=" is not read as "<" followed by a stray
    // "=".
    return chain({{"==", Op::ExactEqual}, {"!=", Op::NotEqual}, {"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                  {"=", Op::Equal}, {"<", Op::Less}, {">", Op::Greater}, {"#", Op::NotEqual}, {"$", Op::Contains}},
                 &Parser::parseSum, true);
  }

  NodePtr parseSum() { return chain({{"+", Op::Add}, {"-", Op::Subtract}}, &Parser::parseProduct, false); }

  NodePtr parseProduct() { return chain({{"*", Op::Multiply}, {"/", Op::Divide}}, &Parser::parseUnary, false); }

  // The sign binds tighter than * and /: -2 * 3 is (-2) * 3. A unary + adds no node.
  NodePtr parseUnary() {
    Depth depth(*this);
    if (accept("-")) return std::make_shared<Negate>(parseUnary());
    if (accept("+")) return parseUnary();
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    skipBlanks();
    if (pos_ >= s_.size()) fail("expression ends too soon");
    // The character is taken before any accept, because the branches for quotes, numbers and names
    // test it without consuming it.
    char c = s_[pos_];
    if (accept("(")) {
      NodePtr inner = parseOr();
      if (!accept(")")) fail("\")\" expected");
      return inner;
    }
    // Tried before numbers. A number that starts with a point needs a digit next, so ".T." is
    // never read as one.
    if (accept(".T.") || accept(".Y.")) return std::make_shared<Constant>(rt::Value(true));
    if (accept(".F.") || accept(".N.")) return std::make_shared<Constant>(rt::Value(false));
    // Either quote opens a text, which runs to the next quote of the same kind; there is no
    // escape, so "it's" is a valid text.
    if (c == '"' || c == '\'') {
      size_t end = s_.find(c, pos_ + 1);
      if (end == std::string::npos) fail("text constant not closed");
      std::string text = s_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return std::make_shared<Constant>(rt::Value(text));
    }
    // There is no exponent. "5." stops before the point, which is then left over as unexpected
    // text.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      size_t start = pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      int decimals = 0;
      if (pos_ < s_.size() && s_[pos_] == '.' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
        ++pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_, ++decimals;
      }
      std::string digits = s_.substr(start, pos_ - start);
      double n = std::strtod(digits.c_str(), nullptr);
      // At least 10 wide, and wider for longer literals: "3.25" gives width 10 with 2 decimals,
      // and "12345678901" gives width 11.
      int width = std::max(10, int(digits.size()));
      return std::make_shared<Constant>(rt::Value::number(n, width, decimals));
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      std::string name = rt::UPPER(s_.substr(start, pos_ - start));
      // The word before -> is not checked. Only the name after it is looked up, and it must be a
      // field.
      if (accept("->")) {  // FIELD->NAME and the table's own alias name a field
        skipBlanks();
        size_t fieldStart = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
        name = rt::UPPER(s_.substr(fieldStart, pos_ - fieldStart));
        int index = layout_.fieldIndex(name);
        if (index < 0) fail("no field " + name);
        return std::make_shared<FieldRef>(index);
      }
      if (accept("(")) return parseCall(name);
      // A field wins over a variable or a name of the same spelling.
      int index = layout_.fieldIndex(name);
      if (index >= 0) return std::make_shared<FieldRef>(index);
      // With Reach::Record, a name that is not a field is an error instead of a variable.
      if (reach_ == Expression::Reach::Record) fail("no field " + name);
      return std::make_shared<VariableRef>(name);
    }
    fail("unexpected \"" + s_.substr(pos_, 10) + "\"");
  }

  NodePtr parseCall(const std::string& name) {
    auto call = std::make_shared<Call>();
    call->name = name;
    // Empty parentheses give a call with no arguments. Each argument is a full expression, down
    // from parseOr.
    if (!accept(")")) {
      do call->args.push_back(parseOr());
      while (accept(","));
      if (!accept(")")) fail("\")\" expected after the arguments of " + name);
    }
    // A builtin takes precedence over a runtime procedure with the same name.
    for (const auto& [builtinName, signature] : builtins()) {
      if (builtinName != name) continue;
      if (call->args.size() < signature.minArgs || call->args.size() > signature.maxArgs) fail("wrong number of arguments for " + name);
      call->fn = signature.fn;
      return call;
    }
    if (reach_ == Expression::Reach::Record) fail("unknown function " + name + " (only the expression language's own functions are allowed here)");
    rt::Procedure procedure = rt::findProcedure(name);
    if (!procedure) fail("unknown function " + name);
    // The procedure is captured in the closure, and the record is not passed to it.
    call->fn = [procedure](const RecordView&, const std::vector<rt::Value>& v) { return procedure(rt::Args(v.begin(), v.end())); };
    return call;
  }

  const std::string& s_;
  const RecordView& layout_;
  Expression::Reach reach_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

Expression::Expression(const std::string& source, const RecordView& layout, Reach reach) : source_(source) {
  // Parses the copy held in source_, so the text the Parser refers to outlives the parse. A syntax
  // error is thrown from this constructor.
  root_ = Parser(source_, layout, reach).parse();
}

rt::Value Expression::eval(const RecordView& record) const { return root_->eval(record); }

// A result that is not logical is an Argument error that quotes the whole source.
bool Expression::holds(const RecordView& record) const {
  rt::Value v = eval(record);
  if (!v.isLogical()) evalError("condition \"" + source_ + "\" is not logical", {v});
  return v.logical();
}

}  // namespace tables
