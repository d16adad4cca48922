/*
 * Sets and releases byte-range open-file-description locks through fcntl, for one try or a wait. A
 * granted lock on a network file first catches up this computer's cache, and HeaderLock holds the
 * header byte for the span of its scope.
 */
#include "tables/locks.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "tables/network_folder.h"
#include "tables/table_error.h"

namespace tables {

namespace {

int setLock(int fd, int command, off_t start, off_t length, short type) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);  // OFD locks require l_pid 0
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  int rc;
  do {
    rc = ::fcntl(fd, command, &lock);
  } while (rc != 0 && errno == EINTR && command == F_OFD_SETLKW);
  if (rc != 0) return errno;
  // What another computer wrote before the lock was granted is read after
  // it, as a network client's cache promises only at a lock.
  if (type != F_UNLCK && isNetworkFile(fd)) catchUpWithServer(fd);
  return 0;
}

}  // namespace

bool tryLock(int fd, off_t start, off_t length, LockMode mode, const std::string& fileName) {
  int err = setLock(fd, F_OFD_SETLK, start, length, mode == LockMode::Shared ? F_RDLCK : F_WRLCK);
  if (err == 0) return true;
  // The system reports a conflicting lock as either EAGAIN or EACCES.
  if (err == EAGAIN || err == EACCES) return false;
  throw tableError(rt::GenCode::Lock, std::string("Lock failed: ") + std::strerror(err), fileName);
}

void waitLock(int fd, off_t start, off_t length, LockMode mode, const std::string& fileName) {
  int err = setLock(fd, F_OFD_SETLKW, start, length, mode == LockMode::Shared ? F_RDLCK : F_WRLCK);
  if (err != 0) throw tableError(rt::GenCode::Lock, std::string("Lock failed: ") + std::strerror(err), fileName);
}

// A failed unlock is ignored, so destructors never throw.
void unlock(int fd, off_t start, off_t length) { setLock(fd, F_OFD_SETLK, start, length, F_UNLCK); }

HeaderLock::HeaderLock(int fd, const std::string& fileName) : fd_(fd) {
  // The header byte is waited for, not tried, because it is held only for the span of one append
  // or catch-up.
  waitLock(fd, kHeaderByte, 1, LockMode::Exclusive, fileName);
}

HeaderLock::~HeaderLock() { unlock(fd_, kHeaderByte, 1); }

}  // namespace tables
