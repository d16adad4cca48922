// How the engine's layers report a failure: an rt::Error thrown as an
// exception, which the public operations hand to the run time's error
// handler (see tables.h). The description says what failed and the error
// names the file. A refusal by another user's use or lock is one of them,
// of a type of its own (Refusal), thrown from where the refusal is met.
#pragma once

#include <string>

#include "runtime/error.h"

namespace tables {

rt::Error tableError(rt::GenCode code, const std::string& description, const std::string& fileName = {});

// Throws the error for a failed system call on file `fileName`: `what`
// failed, with the system's words for `err`, which also becomes the
// error's operating-system code.
[[noreturn]] void ioError(rt::GenCode code, const std::string& what, const std::string& fileName, int err);

// Another user's use or lock refused an open or an append try. It is the
// engine's only run-time error that allows a default: the standard handler
// settles it by setting the network-error flag, and the refused operation
// then gives its result for a refusal (false) with nothing changed. An
// operation that must not be settled so catches it and throws its own error.
struct Refusal : rt::Error {
  Refusal(rt::GenCode code, const std::string& what, const std::string& file);
};

// The refusal of an open of table `fileName`, with the operating system's
// code of a sharing violation, as the hosts' handlers know it.
Refusal openRefused(const std::string& fileName);

// The refusal of an append try to table `fileName` (the append lock).
Refusal appendRefused(const std::string& fileName);

}  // namespace tables
