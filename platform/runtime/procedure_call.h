// One call of a procedure, as every procedure of the platform, the library
// and the tool begins: the procedure's frame (its privates and its link of
// the chain of calls), its boundary (rt::guarded: an error from below
// reaches the handler exactly once, under the procedure's name), and a
// reader of its arguments that names the procedure in every error it makes.
//
//   rt::Value WAITRUN(const rt::Args& args) {
//     return rt::procedure("WAITRUN", args, [](const rt::Arguments& in) {
//       return waitRun(in.text(0), in.texts(1));
//     });
//   }
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "runtime/error.h"
#include "runtime/memvars.h"
#include "runtime/value.h"

namespace rt {

// The arguments of one call, read by position (0-based). A reader that asks
// for a type throws the argument error of a wrong type ("... expected, ...
// given", operation the procedure's name); a position past the last
// argument reads as NIL.
class Arguments {
 public:
  Arguments(std::string procedure, const Args& args) : procedure_(std::move(procedure)), args_(args) {}

  const std::string& procedure() const { return procedure_; }
  const Args& all() const { return args_; }
  size_t count() const { return args_.size(); }

  // The argument itself, NIL when not passed.
  const Value& operator[](size_t index) const { return arg(args_, index); }
  // True when not passed or NIL.
  bool missing(size_t index) const { return rt::missing(args_, index); }

  const std::string& text(size_t index) const { return (*this)[index].text(procedure_.c_str()); }
  double num(size_t index) const { return (*this)[index].num(procedure_.c_str()); }
  bool logical(size_t index) const { return (*this)[index].logical(procedure_.c_str()); }
  Date date(size_t index) const { return (*this)[index].date(procedure_.c_str()); }
  Array& arr(size_t index) const { return (*this)[index].arr(procedure_.c_str()); }
  const ObjectRef& object(size_t index) const { return (*this)[index].object(procedure_.c_str()); }

  // The same, giving `fallback` when the argument is missing or NIL.
  std::string text(size_t index, const std::string& fallback) const {
    return missing(index) ? fallback : text(index);
  }
  double num(size_t index, double fallback) const { return missing(index) ? fallback : num(index); }
  bool logical(size_t index, bool fallback) const { return missing(index) ? fallback : logical(index); }

  // An array of texts; missing or NIL gives none.
  std::vector<std::string> texts(size_t index) const;

  // Throws the argument error `what` of this procedure, with its arguments.
  [[noreturn]] void error(const std::string& what) const { argumentError(procedure_, what, args_); }

 private:
  std::string procedure_;
  const Args& args_;
};

// Runs `body` as procedure `name` called with `args`: inside its frame and
// its boundary, given the reader of its arguments. Gives what `body` gives
// (NIL for a body that gives nothing); NIL when the handler settles an
// error of the body.
template <class Body>
Value procedure(const std::string& name, const Args& args, Body&& body) {
  return guarded(name, [&]() -> Value {
    Frame frame(name);
    const Arguments in(name, args);
    if constexpr (std::is_void_v<std::invoke_result_t<Body&, const Arguments&>>) {
      body(in);
      return Value();
    } else {
      return Value(body(in));
    }
  });
}

}  // namespace rt
