// Starting another program and waiting for it (WAITRUN).
//
// The program is started directly with an argument vector: no shell reads
// it, so blanks, quotes, backslashes, "$(...)" and leading dashes reach the
// program exactly as given, byte for byte. It inherits the working folder
// and the environment, its standard input is empty (/dev/null) and it has
// no terminal window of its own. The caller's thread waits without a time
// limit and processes no window messages meanwhile.
#pragma once

#include <string>
#include <vector>

namespace os {

// The result when the program could not be started.
constexpr int kNotStarted = -1;

// Starts `program` (a Windows-1252 name; a name without a folder is a
// program of the working folder, found as files.h finds names) with
// `arguments` (raw bytes, passed unchanged) and waits for it to end.
// Returns its exit code, 128 + the signal number when a signal ended it, or
// kNotStarted at once when it could not be started.
int waitRun(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace os
