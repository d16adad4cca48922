/*
 * Builds the engine's rt::Error values. tableError sets the code, the "DBF" subsystem and the file
 * name, and adds ": file" to the description only when a name is given. ioError adds the system's
 * message for `err` to the description, stores `err` as the operating-system code and throws. The
 * refusal helpers start from tableError as well.
 */
#include "tables/table_error.h"

#include <cstring>

namespace tables {

rt::Error tableError(rt::GenCode code, const std::string& description, const std::string& fileName) {
  rt::Error error(fileName.empty() ? description : description + ": " + fileName);
  error.genCode = code;
  error.subsystem = "DBF";
  error.fileName = fileName;
  return error;
}

void ioError(rt::GenCode code, const std::string& what, const std::string& fileName, int err) {
  rt::Error error = tableError(code, what + " (" + std::strerror(err) + ")", fileName);
  error.osCode = err;
  throw error;
}

Refusal::Refusal(rt::GenCode code, const std::string& what, const std::string& file)
    : rt::Error(tableError(code, what, file)) {
  // This flag is what lets the standard handler settle a refusal by default instead of failing the
  // operation.
  canDefault = true;
}

Refusal openRefused(const std::string& fileName) {
  Refusal refusal(rt::GenCode::Open, "Open refused: table in use by another user", fileName);
  refusal.osCode = rt::kSharingViolation;
  return refusal;
}

Refusal appendRefused(const std::string& fileName) {
  return Refusal(rt::GenCode::AppendLock, "Append refused: table locked by another user", fileName);
}

}  // namespace tables
