/*
 * Upper-cases the method name and asks the receiver to answer it when it is a MethodObject;
 * anything else, or no answer, throws NoFunc.
 */
#include "runtime/messages.h"

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

Value send(const Value& receiver, const std::string& method, const Args& args) {
  const std::string name = UPPER(method);
  if (receiver.isObject()) {
    if (auto* object = dynamic_cast<MethodObject*>(receiver.object().get())) {
      if (std::optional<Value> result = object->answer(name, args)) return *result;
    }
  }
  Error error("No exported method", name, args);
  error.genCode = GenCode::NoFunc;
  throw error;
}

}  // namespace rt
