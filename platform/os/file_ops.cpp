/*
 * The default FileOps methods forward to the POSIX calls. fileOps() gives the set installed
 * through setFileOps, or a function-local static system instance when none is installed.
 */
#include "os/file_ops.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace os {

namespace {

FileOps& systemOps() {
  static FileOps ops;
  return ops;
}

// Null means the system's operations are in force; setFileOps swaps this pointer and returns the
// previous one.
FileOps* inForce = nullptr;

}  // namespace

ssize_t FileOps::write(int fd, const void* data, size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}

int FileOps::sync(int fd) { return ::fsync(fd); }

int FileOps::rename(const char* from, const char* to) { return std::rename(from, to); }

int FileOps::unlink(const char* path) { return ::unlink(path); }

int FileOps::link(const char* from, const char* to) { return ::link(from, to); }

FileOps& fileOps() { return inForce ? *inForce : systemOps(); }

FileOps* setFileOps(FileOps* ops) { return std::exchange(inForce, ops); }

}  // namespace os
