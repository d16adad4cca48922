// Windows-1252 at the edges: the system's texts are Windows-1252 bytes, Qt
// speaks Unicode and file names on disk are UTF-8. Conversion happens only
// where a text leaves or enters the system.
#pragma once

#include <string>

namespace rt {

// Every byte maps to a character; the five bytes that Windows-1252 leaves
// undefined (81, 8D, 8F, 90, 9D) map to the C1 controls of the same number.
std::string cp1252ToUtf8(const std::string& bytes);

// Characters outside Windows-1252 become "?"; malformed UTF-8 bytes too.
std::string utf8ToCp1252(const std::string& utf8);

}  // namespace rt
