// The registry's files: the tree of keys and values under one root key,
// read from and written to one file of the store's folder.
//
// The file is text, one line per key ("K", its depth, its name) followed by
// one line per value of that key ("V", name, type, data). Names and data
// are Windows-1252 bytes, with blanks, control bytes, "%" and byte 127
// written as "%" and two hexadecimal digits so that every field is one word.
// Saving writes a temporary file beside the old one, flushes it to the disk
// and renames it over the old one: a reader or a crash sees the old file or
// the new one, never a mix.
#pragma once

#include <string>
#include <vector>

#include "os/registry.h"

namespace os::registry_store {

struct NamedValue {
  std::string name;
  RegistryValue value;
};

struct KeyNode {
  std::string name;
  std::vector<NamedValue> values;
  std::vector<KeyNode> subkeys;
};

// The tree in `file` into `root` (whose name is left as it is). A missing
// file is an empty tree. ERROR_CANTREAD when the file cannot be read,
// ERROR_BADDB when its content is not a tree written by save().
long load(const std::string& file, KeyNode& root);

// Replaces `file` by the tree, atomically; the folder is made when missing.
// ERROR_CANTWRITE when any step fails, the old file then left as it was.
long save(const std::string& file, const KeyNode& root);

// An exclusive lock on the companion lock file of `file`, held by the
// object's life, so that one change of the tree (load, change, save) never
// overlaps another program's. A lock that cannot be taken leaves ok() false.
class ChangeLock {
 public:
  explicit ChangeLock(const std::string& file);
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace os::registry_store
