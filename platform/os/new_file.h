// Making a new file that nobody else has: the file is created only when no
// file of that name exists, in one step of the operating system, so that a
// name chosen for a temporary file cannot be taken over by another process
// (or a planted link) between choosing it and using it.
#pragma once

#include <string>

namespace os {

enum class NewFileResult {
  Created,  // the file did not exist and is now an empty file of ours
  Exists,   // a file, folder or link of that name is there already; untouched
  Failed,   // anything else (no such folder, no permission, a full disk)
};

struct NewFile {
  NewFileResult result = NewFileResult::Failed;
  int osCode = 0;  // the operating system's error number: EEXIST when Exists, the cause when Failed
};

// Creates the empty file `name` (a system name: Windows-1252, "\" or "/"
// between folders, found as os::diskPath finds it) exclusively, readable and
// writable by its owner only. Never opens, follows or changes anything that
// exists. Leaves no descriptor open.
NewFile createNewFile(const std::string& name);

}  // namespace os
