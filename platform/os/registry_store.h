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
//
// No tree deeper than the registry's limit of levels, and no name longer
// than its limits, is read or written, so no file, however made, takes the
// reading or the writing beyond a bounded depth.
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

// Who may read a store's files and folders: the user alone (the per-user
// store), or every user of the machine (the machine-wide store).
enum class Readers { Owner, Everyone };

// The tree in `file` into `root` (whose name is left as it is). A missing
// file is an empty tree. ERROR_CANTREAD when the file cannot be read,
// ERROR_BADDB when its content is not a tree written by save() or breaks
// the registry's limits (too many levels, a name too long).
long load(const std::string& file, KeyNode& root);

// Replaces `file` by the tree, atomically, readable by `readers`; missing
// folders are made, readable by `readers` too. Call it holding the
// ChangeLock of `file`: it first removes the temporary files that a save
// killed before its rename left beside `file`. ERROR_CANTWRITE when any
// step fails, the old file then left as it was.
long save(const std::string& file, const KeyNode& root, Readers readers);

// How long a change waits for another program's change to end.
constexpr int kChangeLockWaitMilliseconds = 3000;

// An exclusive lock on the companion lock file of `file`, held by the
// object's life, so that one change of the tree (load, change, save) never
// overlaps another program's. One waiter at a time holds the place in a
// queue (a second companion file) and is next; a program that has just let
// the lock go queues behind it, so one that changes the tree again and
// again never keeps another out. status() is
// ERROR_SUCCESS when the lock is held, ERROR_TIMEOUT when another program
// held it for all of kChangeLockWaitMilliseconds, ERROR_CANTWRITE when the
// lock files cannot be made or opened.
class ChangeLock {
 public:
  ChangeLock(const std::string& file, Readers readers);
  ~ChangeLock();
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

  long status() const { return status_; }

 private:
  int fd_ = -1;
  long status_ = ERROR_CANTWRITE;
};

}  // namespace os::registry_store
