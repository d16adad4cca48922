// Messages to objects: how the run time calls a method of an object that a
// memory variable or an argument holds (a host's print object, say).
//
// An object that answers messages derives from MethodObject; the run time
// sends it a method name in capitals with the arguments by position, as a
// procedure call passes them. Objects that only travel through the run time
// (rt::Object) answer no message.
#pragma once

#include <optional>
#include <string>

#include "runtime/value.h"

namespace rt {

class MethodObject : public Object {
 public:
  // Runs the method `method` (in capitals) and gives its result; nothing
  // when the object has no such method. A method may raise run-time errors
  // of its own.
  virtual std::optional<Value> answer(const std::string& method, const Args& args) = 0;
};

// receiver:METHOD(args...). Gives the method's result. A receiver that is
// not an object, or an object without that method, is a run-time error
// ("No exported method", operation the method name), thrown to the caller's
// boundary; it allows no default, so it is fatal there.
Value send(const Value& receiver, const std::string& method, const Args& args = {});

}  // namespace rt
