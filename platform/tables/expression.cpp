#include "tables/expression.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/procedures.h"
#include "runtime/text.h"
#include "tables/collation.h"

namespace tables {

struct ExpressionNode {
  virtual ~ExpressionNode() = default;
  virtual rt::Value eval(const RecordView& record) const = 0;
};

namespace {

using NodePtr = std::shared_ptr<const ExpressionNode>;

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

struct FieldRef : ExpressionNode {
  int index;
  explicit FieldRef(int i) : index(i) {}
  rt::Value eval(const RecordView& record) const override { return record.fieldValue(index); }
};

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

rt::Date shiftedDate(rt::Date date, double days, const char* op, const rt::Value& l, const rt::Value& r) {
  std::optional<rt::Date> shifted = rt::addDays(date, days);
  if (!shifted) evalError(std::string("date out of range for ") + op, {l, r});
  return *shifted;
}

bool equalValues(const rt::Value& a, const rt::Value& b, bool exact) {
  if (a.isText() && b.isText()) return exact ? a.text() == b.text() : rt::textEquals(a.text(), b.text());
  return compareValues(a, b, "=") == 0;
}

struct Binary : ExpressionNode {
  std::string op;
  NodePtr left, right;
  Binary(std::string o, NodePtr l, NodePtr r) : op(std::move(o)), left(std::move(l)), right(std::move(r)) {}

  rt::Value eval(const RecordView& record) const override {
    if (op == ".AND.") {
      rt::Value l = left->eval(record);
      if (!l.isLogical()) evalError("logical expected for .AND.", {l});
      if (!l.logical()) return false;
      rt::Value r = right->eval(record);
      if (!r.isLogical()) evalError("logical expected for .AND.", {r});
      return r.logical();
    }
    if (op == ".OR.") {
      rt::Value l = left->eval(record);
      if (!l.isLogical()) evalError("logical expected for .OR.", {l});
      if (l.logical()) return true;
      rt::Value r = right->eval(record);
      if (!r.isLogical()) evalError("logical expected for .OR.", {r});
      return r.logical();
    }
    rt::Value l = left->eval(record);
    rt::Value r = right->eval(record);
    if (op == "+") {
      if (l.isText() && r.isText()) return l.text() + r.text();
      if (l.isNumber() && r.isNumber()) return rt::Value::number(l.num() + r.num(), std::max(l.width(), r.width()), std::max(l.decimals(), r.decimals()));
      if (l.isDate() && r.isNumber()) return shiftedDate(l.date(), r.num(), "+", l, r);
      evalError("mismatched types for +", {l, r});
    }
    if (op == "-") {
      if (l.isNumber() && r.isNumber()) return rt::Value::number(l.num() - r.num(), std::max(l.width(), r.width()), std::max(l.decimals(), r.decimals()));
      if (l.isDate() && r.isNumber()) return shiftedDate(l.date(), -r.num(), "-", l, r);
      if (l.isDate() && r.isDate()) return rt::Value(double(l.date().julian - r.date().julian));
      if (l.isText() && r.isText()) return rt::RTRIM(l.text()) + r.text() + std::string(l.text().size() - rt::RTRIM(l.text()).size(), ' ');
      evalError("mismatched types for -", {l, r});
    }
    if (op == "*" || op == "/") {
      if (!l.isNumber() || !r.isNumber()) evalError("numbers expected for " + op, {l, r});
      if (op == "*") return rt::Value(l.num() * r.num());
      if (r.num() == 0) evalError("division by zero", {l, r});
      return rt::Value(l.num() / r.num());
    }
    if (op == "$") {
      if (!l.isText() || !r.isText()) evalError("texts expected for $", {l, r});
      return r.text().find(l.text()) != std::string::npos;
    }
    if (op == "=") return equalValues(l, r, false);
    if (op == "==") return equalValues(l, r, true);
    if (op == "!=" || op == "<>" || op == "#") return !equalValues(l, r, false);
    int c = compareValues(l, r, op.c_str());
    if (op == "<") return c < 0;
    if (op == "<=") return c <= 0;
    if (op == ">") return c > 0;
    return c >= 0;  // ">="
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
    return rt::Value::number(-v.num(), v.width(), v.decimals());
  }
};

using Builtin = std::function<rt::Value(const RecordView&, const std::vector<rt::Value>&)>;

struct Call : ExpressionNode {
  std::string name;
  Builtin fn;
  std::vector<NodePtr> args;
  rt::Value eval(const RecordView& record) const override {
    std::vector<rt::Value> values;
    values.reserve(args.size());
    for (const NodePtr& a : args) values.push_back(a->eval(record));
    return fn(record, values);
  }
};

const std::string& textArg(const std::vector<rt::Value>& v, size_t i, const char* fn) {
  if (!v[i].isText()) evalError(std::string("text expected by ") + fn, v);
  return v[i].text();
}

long numberArg(const std::vector<rt::Value>& v, size_t i, const char* fn) {
  if (!v[i].isNumber()) evalError(std::string("number expected by ") + fn, v);
  return rt::wholeCount(v[i].num());
}

struct BuiltinSpec {
  size_t minArgs, maxArgs;
  Builtin fn;
};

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
         long count = v.size() > 2 ? numberArg(v, 2, "SUBSTR") : -1;
         return rt::Value(rt::SUBSTR(textArg(v, 0, "SUBSTR"), numberArg(v, 1, "SUBSTR"), count));
       }}},
      {"STR", {1, 3, [](const RecordView&, const auto& v) {
         if (!v[0].isNumber()) evalError("number expected by STR", v);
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

class Parser {
 public:
  Parser(const std::string& source, const RecordView& layout) : s_(source), layout_(layout) {}

  NodePtr parse() {
    NodePtr root = parseOr();
    skipBlanks();
    if (pos_ < s_.size()) fail("unexpected \"" + s_.substr(pos_, 10) + "\"");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    rt::Error error("Syntax error in expression \"" + s_ + "\": " + what, "expression");
    error.genCode = rt::GenCode::Argument;
    throw error;
  }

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

  NodePtr parseOr() {
    Depth depth(*this);
    NodePtr left = parseAnd();
    while (accept(".OR.")) left = std::make_shared<Binary>(".OR.", left, parseAnd());
    return left;
  }

  NodePtr parseAnd() {
    NodePtr left = parseNot();
    while (accept(".AND.")) left = std::make_shared<Binary>(".AND.", left, parseNot());
    return left;
  }

  NodePtr parseNot() {
    Depth depth(*this);
    if (accept(".NOT.")) return std::make_shared<Not>(parseNot());
    skipBlanks();
    if (pos_ < s_.size() && s_[pos_] == '!' && (pos_ + 1 >= s_.size() || s_[pos_ + 1] != '=')) {
      ++pos_;
      return std::make_shared<Not>(parseNot());
    }
    return parseComparison();
  }

  NodePtr parseComparison() {
    NodePtr left = parseSum();
    for (const char* op : {"==", "!=", "<>", "<=", ">=", "=", "<", ">", "#", "$"})
      if (accept(op)) return std::make_shared<Binary>(op, left, parseSum());
    return left;
  }

  NodePtr parseSum() {
    NodePtr left = parseProduct();
    for (;;) {
      if (accept("+")) left = std::make_shared<Binary>("+", left, parseProduct());
      else if (accept("-")) left = std::make_shared<Binary>("-", left, parseProduct());
      else return left;
    }
  }

  NodePtr parseProduct() {
    NodePtr left = parseUnary();
    for (;;) {
      if (accept("*")) left = std::make_shared<Binary>("*", left, parseUnary());
      else if (accept("/")) left = std::make_shared<Binary>("/", left, parseUnary());
      else return left;
    }
  }

  NodePtr parseUnary() {
    Depth depth(*this);
    if (accept("-")) return std::make_shared<Negate>(parseUnary());
    if (accept("+")) return parseUnary();
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    skipBlanks();
    if (pos_ >= s_.size()) fail("expression ends too soon");
    char c = s_[pos_];
    if (accept("(")) {
      NodePtr inner = parseOr();
      if (!accept(")")) fail("\")\" expected");
      return inner;
    }
    if (accept(".T.") || accept(".Y.")) return std::make_shared<Constant>(rt::Value(true));
    if (accept(".F.") || accept(".N.")) return std::make_shared<Constant>(rt::Value(false));
    if (c == '"' || c == '\'') {
      size_t end = s_.find(c, pos_ + 1);
      if (end == std::string::npos) fail("text constant not closed");
      std::string text = s_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return std::make_shared<Constant>(rt::Value(text));
    }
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
      int width = std::max(10, int(digits.size()));
      return std::make_shared<Constant>(rt::Value::number(n, width, decimals));
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      std::string name = rt::UPPER(s_.substr(start, pos_ - start));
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
      int index = layout_.fieldIndex(name);
      if (index >= 0) return std::make_shared<FieldRef>(index);
      return std::make_shared<VariableRef>(name);
    }
    fail("unexpected \"" + s_.substr(pos_, 10) + "\"");
  }

  NodePtr parseCall(const std::string& name) {
    auto call = std::make_shared<Call>();
    call->name = name;
    if (!accept(")")) {
      do call->args.push_back(parseOr());
      while (accept(","));
      if (!accept(")")) fail("\")\" expected after the arguments of " + name);
    }
    for (const auto& [builtinName, signature] : builtins()) {
      if (builtinName != name) continue;
      if (call->args.size() < signature.minArgs || call->args.size() > signature.maxArgs) fail("wrong number of arguments for " + name);
      call->fn = signature.fn;
      return call;
    }
    rt::Procedure procedure = rt::findProcedure(name);
    if (!procedure) fail("unknown function " + name);
    call->fn = [procedure](const RecordView&, const std::vector<rt::Value>& v) { return procedure(rt::Args(v.begin(), v.end())); };
    return call;
  }

  const std::string& s_;
  const RecordView& layout_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

Expression::Expression(const std::string& source, const RecordView& layout) : source_(source) {
  root_ = Parser(source_, layout).parse();
}

rt::Value Expression::eval(const RecordView& record) const { return root_->eval(record); }

bool Expression::holds(const RecordView& record) const {
  rt::Value v = eval(record);
  if (!v.isLogical()) evalError("condition \"" + source_ + "\" is not logical", {v});
  return v.logical();
}

}  // namespace tables
