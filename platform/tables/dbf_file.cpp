#include "tables/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "os/file_ops.h"
#include "runtime/clock.h"
#include "tables/file_names.h"
#include "tables/locks.h"
#include "tables/network_folder.h"
#include "tables/table_error.h"

namespace tables {

namespace {

constexpr size_t kReadAheadBytes = 64 * 1024;
constexpr size_t kFirstHeaderRead = 4096;

// The count of this process's writes to the file `identity`, shared by
// every DbfFile open on it.
std::shared_ptr<uint64_t> writeCounter(const std::string& identity) {
  static std::map<std::string, std::weak_ptr<uint64_t>> counters;
  std::erase_if(counters, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<uint64_t>& slot = counters[identity];
  std::shared_ptr<uint64_t> counter = slot.lock();
  if (!counter) slot = counter = std::make_shared<uint64_t>(0);
  return counter;
}

// Device and inode, in the form of os::fileIdentity.
std::string identityOf(const struct stat& st) { return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino); }

}  // namespace

DbfFile::DbfFile(const std::string& name) : name_(name), path_(exactDiskPath(name)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    path_ = diskPath(name);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd_ < 0) {
    int err = errno;
    ioError(rt::GenCode::Open, err == ENOENT ? "Table file not found" : "Cannot open table file", name, err);
  }
  try {
    // The header first, the size after: another user appends the record
    // before the count, so every record the count read here covers is
    // already in the file when its size is taken. One read holds the
    // header of a table of up to 126 fields; a longer one takes two. What
    // the file is comes with its size: a read error of a file that is no
    // table is reported as such.
    std::string head(kFirstHeaderRead, '\0');
    ssize_t got = ::pread(fd_, head.data(), head.size(), 0);
    int readError = got < 0 ? errno : 0;
    head.resize(got < 0 ? 0 : size_t(got));
    if (head.size() == kFirstHeaderRead) {
      size_t headerLength = uint8_t(head[8]) | size_t(uint8_t(head[9])) << 8;
      if (headerLength > kFirstHeaderRead) {
        head.resize(headerLength);
        got = ::pread(fd_, head.data() + kFirstHeaderRead, headerLength - kFirstHeaderRead, kFirstHeaderRead);
        readError = got < 0 ? errno : 0;
        head.resize(kFirstHeaderRead + (got < 0 ? 0 : size_t(got)));
      }
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) ioError(rt::GenCode::Open, "Cannot read table file", name, errno);
    if (!S_ISREG(st.st_mode)) throw tableError(rt::GenCode::Open, "Not a table file", name);
    if (readError != 0) ioError(rt::GenCode::Read, "Cannot read table file", name, readError);
    identity_ = identityOf(st);
    fileNumber_ = std::to_string(st.st_ino);
    writes_ = writeCounter(identity_);
    network_ = onNetworkFolder(fd_);
    noteNetworkFile(fd_, network_);
    // A client's cached size may lag behind another computer's appends.
    int64_t size = network_ ? std::max<int64_t>(serverFileSize(fd_), int64_t(st.st_size)) : int64_t(st.st_size);
    layout_ = parseDbfHeader(head, uint64_t(size), name);
  } catch (...) {
    noteNetworkFile(fd_, false);
    ::close(fd_);
    throw;
  }
}

DbfFile::~DbfFile() {
  if (fd_ < 0) return;
  noteNetworkFile(fd_, false);
  ::close(fd_);
}

bool DbfFile::stillNamed() const {
  struct stat st;
  return ::stat(path_.c_str(), &st) == 0 && identityOf(st) == identity_;
}

void DbfFile::create(const std::string& name, const DbfLayout& layout) {
  std::string path = diskPath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ioError(rt::GenCode::Create, "Cannot create table file", name, errno);
  // A table that someone has open is not replaced under them.
  bool free = false;
  try {
    free = tryLock(fd, kOpenByte, 1, LockMode::Exclusive, name);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (!free) {
    ::close(fd);
    throw tableError(rt::GenCode::Create, "Cannot create table file: in use by another user", name);
  }
  std::string bytes = encodeDbfHeader(layout) + '\x1A';
  bool written = ::ftruncate(fd, 0) == 0 && os::fileOps().write(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
  int err = errno;
  ::close(fd);
  if (!written) ioError(rt::GenCode::Write, "Cannot write table file", name, err ? err : ENOSPC);
}

void DbfFile::readExact(uint64_t offset, char* into, size_t size) {
  size_t done = 0;
  bool askedServer = !network_;
  while (done < size) {
    ssize_t got = ::pread(fd_, into + done, size - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ioError(rt::GenCode::Read, "Cannot read table file", name_, errno);
    if (got == 0 && !askedServer) {
      // The client's size may lag behind another computer's growth of the
      // file, and a page it cached at the old end holds what was there
      // then: the end counts only as the server's, and the read starts
      // again from the server's pages.
      askedServer = true;
      serverFileSize(fd_);
      forgetCachedPages(fd_, off_t(offset), 0);
      done = 0;
      continue;
    }
    if (got == 0) throw tableError(rt::GenCode::Corruption, "Damaged table file (record beyond the end of the file)", name_);
    done += size_t(got);
  }
}

void DbfFile::writeExact(uint64_t offset, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = os::fileOps().write(fd_, data + done, size - done, off_t(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) ioError(rt::GenCode::Write, "Cannot write table file", name_, put < 0 ? errno : ENOSPC);
    done += size_t(put);
  }
}

uint32_t DbfFile::refreshCount() {
  // Read without a lock, the count would come from this computer's cache.
  if (network_) forgetCachedPages(fd_, 4, 4);
  char bytes[4];
  readExact(4, bytes, 4);
  const uint32_t known = layout_.recordCount;
  layout_.recordCount = uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                        uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24;
  // Records another computer appended may lie in a page cached when it
  // held the old end of the file.
  if (network_ && layout_.recordCount > known) forgetCachedPages(fd_, off_t(layout_.recordOffset(known + 1)), 0);
  return layout_.recordCount;
}

void DbfFile::readRecord(uint32_t recno, std::string& into, Access access) {
  const uint32_t length = layout_.recordLength;
  into.resize(length);
  bool held = readAheadHolds(recno, access);
  // A scan shows itself by its second read: the first, a goto or the top,
  // reads one record.
  bool forward = lastRead_ != 0 && recno == lastRead_ + 1;
  if (!held && access == Access::Sequential && (forward || recno + 1 == lastRead_)) {
    fillReadAhead(recno, forward);
    held = true;
  }
  lastRead_ = recno;
  if (held) {
    std::memcpy(into.data(), cache_.data() + size_t(recno - cacheFirst_) * length, length);
    return;
  }
  readExact(layout_.recordOffset(recno), into.data(), length);
}

bool DbfFile::readAheadHolds(uint32_t recno, Access access) const {
  if (cacheFirst_ == 0 || recno < cacheFirst_ || recno >= cacheFirst_ + cacheCount_ || writesSeen_ != *writes_)
    return false;
  if (!othersMayWrite_) return true;
  // Measured on the system's clock, not the program's: other users write
  // in real time, whatever clock a test has put in.
  return access == Access::Sequential && std::chrono::steady_clock::now() - cacheFilled_ < kReadAheadFreshness;
}

void DbfFile::fillReadAhead(uint32_t recno, bool forward) {
  const uint32_t length = layout_.recordLength;
  uint32_t wanted = std::max<uint32_t>(1, uint32_t(kReadAheadBytes / length));
  uint32_t first = recno;
  uint32_t count = 1;
  if (!forward) {
    count = std::min(wanted, recno);
    first = recno - count + 1;
  } else if (layout_.recordCount >= recno) {
    count = std::min(wanted, layout_.recordCount - recno + 1);
  }
  cacheFirst_ = 0;
  cacheCount_ = count;
  cache_.resize(size_t(count) * length);
  readExact(layout_.recordOffset(first), cache_.data(), cache_.size());
  cacheFirst_ = first;
  cacheFilled_ = std::chrono::steady_clock::now();
  writesSeen_ = *writes_;
}

void DbfFile::countWrite() {
  if (writesSeen_ == (*writes_)++) ++writesSeen_;
}

void DbfFile::writeRecord(uint32_t recno, const std::string& data) {
  countWrite();
  // Should the write fail, the record on disk is unknown: the buffer holds
  // nothing until it is done.
  uint32_t first = std::exchange(cacheFirst_, 0);
  writeExact(layout_.recordOffset(recno), data.data(), layout_.recordLength);
  cacheFirst_ = first;
  if (cacheFirst_ != 0 && recno >= cacheFirst_ && recno < cacheFirst_ + cacheCount_)
    std::memcpy(cache_.data() + size_t(recno - cacheFirst_) * layout_.recordLength, data.data(), layout_.recordLength);
}

void DbfFile::appendRecord(const std::string& data) {
  countWrite();
  const uint32_t recno = layout_.recordCount + 1;
  const uint64_t at = layout_.recordOffset(recno);
  struct stat st;
  if (::fstat(fd_, &st) != 0) ioError(rt::GenCode::Write, "Cannot write table file", name_, errno);
  // All of the record but its first byte, and the new end mark, go beyond
  // the old end mark; only then does the deletion flag replace that mark,
  // a write in place that needs no room.
  std::string tail = data.substr(1) + '\x1A';
  try {
    writeExact(at + 1, tail.data(), tail.size());
  } catch (...) {
    (void)!::ftruncate(fd_, st.st_size);  // gives back what the failed write added
    throw;
  }
  writeExact(at, data.data(), 1);
  layout_.recordCount = recno;
  const std::tm local = rt::localNow();
  char header[7] = {char(local.tm_year % 256), char(local.tm_mon + 1), char(local.tm_mday),
                    char(recno & 0xFF), char(recno >> 8 & 0xFF), char(recno >> 16 & 0xFF), char(recno >> 24 & 0xFF)};
  writeExact(1, header, sizeof header);
}

void DbfFile::sync() {
  if (os::fileOps().sync(fd_) != 0) ioError(rt::GenCode::Write, "Cannot write table file", name_, errno);
}

void DbfFile::setOthersMayWrite(bool may) {
  othersMayWrite_ = may;
  dropReadAhead();
}

void DbfFile::dropReadAhead() {
  cacheFirst_ = 0;
  cacheCount_ = 0;
}

}  // namespace tables
