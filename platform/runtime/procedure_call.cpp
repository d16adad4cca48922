/*
 * Reads an array argument as texts, each element's type error naming the procedure.
 */
#include "runtime/procedure_call.h"

namespace rt {

std::vector<std::string> Arguments::texts(size_t index) const {
  std::vector<std::string> result;
  if (missing(index)) return result;
  for (const Value& element : arr(index)) result.push_back(element.text(procedure_.c_str()));
  return result;
}

}  // namespace rt
