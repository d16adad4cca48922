// File names as the system's texts write them, found on a Linux disk.
//
// Names may use "\" or "/" between folders and are Windows-1252 texts; on
// disk they are UTF-8. An existing file is found without regard to case (as
// on the Windows file system) when no file has exactly the name given; a new
// file takes the name as given.
#pragma once

#include <string>

#include "os/files.h"

namespace tables {

// The path on disk for `name`, found as the operating-system layer finds
// every name of the system.
using os::diskPath;
using os::exactDiskPath;

// True when a regular file of that name exists (case-insensitive match).
bool fileExists(const std::string& name);

// The name with `extension` (".dbf") added when its last part has no dot.
std::string withDefaultExtension(const std::string& name, const std::string& extension);

// The name with its extension (from the last dot of its last part) replaced
// by `extension`, or added when it has none.
std::string withExtension(const std::string& name, const std::string& extension);

// The last part of a name without folder and extension ("C:\D\cuit.dbf" gives
// "cuit").
std::string baseName(const std::string& name);

}  // namespace tables
