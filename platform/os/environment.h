// The process environment as the library reads it. Windows compares the
// names of environment variables without regard to case, and hosts ask for
// them that way ("temp" for TEMP); on Linux the names are case-sensitive, so
// the lookup here gives Windows' answer on top of the Linux environment.
#pragma once

#include <string>

namespace os {

// The value of the environment variable `name` as a Windows-1252 text
// (decoded from the environment's UTF-8). A variable of exactly that name
// wins; otherwise the first one whose name equals `name` without regard to
// the case of A-Z. "" when there is none (also for an empty name). Holds
// no state and raises no error.
std::string environmentVariable(const std::string& name);

}  // namespace os
