/*
 * Finds an environment variable by exact name first, then by scanning environ for a name equal
 * without regard to case. The value is converted from UTF-8 to Windows-1252.
 */
#include "os/environment.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/codepage.h"

namespace os {

std::string environmentVariable(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return {};
  if (const char* exact = std::getenv(name.c_str())) return rt::utf8ToCp1252(exact);
  for (char** entry = environ; *entry; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    // Skips entries whose name length differs, so "temp" matches "TEMP=..." but not "TEMPDIR=...".
    if (!equals || size_t(equals - *entry) != name.size()) continue;
    if (::strncasecmp(*entry, name.c_str(), name.size()) == 0) return rt::utf8ToCp1252(equals + 1);
  }
  return {};
}

}  // namespace os
