// How the engine's layers report a failure: an rt::Error thrown as an
// exception, which the public operations hand to the run time's error
// handler (see tables.h). The description says what failed and the error
// names the file.
#pragma once

#include <string>

#include "runtime/error.h"

namespace tables {

rt::Error tableError(rt::GenCode code, const std::string& description, const std::string& fileName = {});

// Throws the error for a failed system call on file `fileName`: `what`
// failed, with the system's words for `err`, which also becomes the
// error's operating-system code.
[[noreturn]] void ioError(rt::GenCode code, const std::string& what, const std::string& fileName, int err);

}  // namespace tables
