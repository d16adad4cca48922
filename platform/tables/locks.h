// Locks between processes and between work areas of one process on one
// table file: open-file-description locks (F_OFD_SETLK), which belong to one
// open() of the file, so two work areas on one table conflict as two users
// would, and which the system drops when the process dies. On a folder that
// other computers share the locks are the file server's, and a lock granted
// on a file there first brings this computer's cache of it up to date
// (network_folder.h).
//
// The locked bytes lie far beyond any data, in a reserved range:
//   kOpenByte      shared by a shared open, exclusive by an exclusive open;
//                  held while the table is open.
//   kHeaderByte    exclusive during one append (or index catch-up); held
//                  only for that span, so a wait for it is short.
//   record n       kRecordBase + n, exclusive while RLOCK holds it.
//   table          [kRecordBase, kRecordBase + kMaxRecords), exclusive while
//                  FLOCK holds it; it covers every record byte, so FLOCK and
//                  RLOCK of different users refuse each other.
//   additions      kAdditionByte, just past the table range, exclusive
//                  while a program looks for a row once more and adds it
//                  when it is still missing; it serialises those additions
//                  only, and no record or table lock stands in its way.
//   kIndexByte     exclusive over one write of a shared table's indexes;
//                  waited for, so that the writers of every computer take
//                  their turns in the order they came (the index's own
//                  locks are only tried and polled).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tables {

constexpr off_t kLockBase = 1000000000;
constexpr off_t kOpenByte = kLockBase;
constexpr off_t kHeaderByte = kLockBase + 1;
constexpr off_t kRecordBase = kLockBase + 2;
constexpr off_t kMaxRecords = 1000000000;
constexpr off_t kAdditionByte = kRecordBase + kMaxRecords;
constexpr off_t kIndexByte = kAdditionByte + 1;

enum class LockMode { Shared, Exclusive };

// One try that never waits: true when granted, false when another open file
// description holds a conflicting lock. Any other failure is a run-time
// error naming `fileName`.
bool tryLock(int fd, off_t start, off_t length, LockMode mode, const std::string& fileName);

// Waits until granted; only for locks that others hold for a short span.
void waitLock(int fd, off_t start, off_t length, LockMode mode, const std::string& fileName);

void unlock(int fd, off_t start, off_t length);

// Holds the header byte for the span of a scope.
class HeaderLock {
 public:
  HeaderLock(int fd, const std::string& fileName);
  ~HeaderLock();
  HeaderLock(const HeaderLock&) = delete;
  HeaderLock& operator=(const HeaderLock&) = delete;

 private:
  int fd_;
};

}  // namespace tables
