// The operations that change files on disk, gathered in one place so that a
// test can stand between a program and its files: count them, or end the
// process at the Nth one to prove that what a crash at that moment leaves
// behind can be recovered. Writes of table and memo files, their flushes to
// disk, renames, deletions and links all go through fileOps().
//
// Paths here are disk paths (UTF-8, "/" between folders), as os::diskPath
// gives them. Each operation has the contract of the POSIX call it stands
// for: the same result, errno set on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace os {

class FileOps {
 public:
  virtual ~FileOps() = default;

  // pwrite: writes up to `size` bytes at `offset`; the count written or -1.
  virtual ssize_t write(int fd, const void* data, size_t size, off_t offset);
  // fsync: 0 when the file's data reached the disk, -1 otherwise.
  virtual int sync(int fd);
  // rename: replaces `to` when it exists; 0 or -1.
  virtual int rename(const char* from, const char* to);
  // unlink: 0 or -1.
  virtual int unlink(const char* path);
  // link: a second name for the file; fails when `to` exists. 0 or -1.
  virtual int link(const char* from, const char* to);
};

// The operations in force: the system's own unless others were set.
FileOps& fileOps();

// Puts `ops` in force (null: the system's own again); returns the ones it
// replaced (null when the system's were in force). `ops` must stay alive
// while in force. The host unit is the way in (host/host.h): tests stand
// between the engine and the disk with host::Override.
FileOps* setFileOps(FileOps* ops);

}  // namespace os
