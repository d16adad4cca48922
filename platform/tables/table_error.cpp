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

}  // namespace tables
