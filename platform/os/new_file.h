// Making a new file that nobody else has: the file is created, or given its
// name, only when no file of that name exists, in one step of the operating
// system, so that neither a name chosen for a temporary file nor a file
// another process made meanwhile can be taken over or replaced between
// looking at the name and using it.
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

// Creates a new empty file as createNewFile does, named `stem` followed by
// "." and the first number from 1 on whose name is free, then ".tmp"; sets
// `name` to the name made. Failed (with its cause) when a file cannot be
// created there at all; `name` is then empty.
NewFile createNumberedFile(const std::string& stem, std::string& name);

// Gives the file `from` the name `to` only when nothing of that name (found
// as os::diskPath finds it, so also a name that differs only in case)
// exists at that moment, in one step: an existing file, folder or link is
// never replaced or changed. Created: `from` is gone and `to` names that
// file. Exists or Failed: both names are as they were.
NewFile placeNewFile(const std::string& from, const std::string& to);

}  // namespace os
