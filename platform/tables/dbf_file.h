// One open table file: its layout, its records and its header count, read
// and written with positioned reads and writes of the open file.
//
// The file layer promises: a record is written before the count that
// includes it, so a process that dies between the two leaves a table whose
// count covers only whole records; nothing is written to a file whose header
// did not parse.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tables/dbf_layout.h"

namespace tables {

class DbfFile {
 public:
  // Opens table `name` (found without regard to case) for reading and
  // writing and parses its header. A missing, unreadable or damaged file is
  // a run-time error naming it.
  explicit DbfFile(const std::string& name);
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  // Writes a new empty table `name` with `layout` (replacing a file of that
  // name); a failure is a run-time error naming it.
  static void create(const std::string& name, const DbfLayout& layout);

  const DbfLayout& layout() const { return layout_; }
  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  // Device and inode: which file this is, whatever its name (the form of
  // os::fileIdentity).
  const std::string& identity() const { return identity_; }
  // Which table file this is as every computer sees it, also through
  // another computer's mount of the folder, where the device differs: its
  // inode number.
  const std::string& fileNumber() const { return fileNumber_; }
  // Whether the name the file was opened by still leads to it: false once
  // another file took the name, or none has it.
  bool stillNamed() const;

  // The record count as last read or written.
  uint32_t recordCount() const { return layout_.recordCount; }
  // Re-reads the record count from the file (another process, on this
  // computer or another, may have appended) and returns it.
  uint32_t refreshCount();

  // How a read is likely to go on: a scan in natural order reads the
  // neighbours next; a seek, a goto or a step in index order may go anywhere.
  enum class Access { Random, Sequential };

  // How long a record read ahead serves a scan while other users may change
  // the file: a scan sees a record no older than this, as if it had read it
  // on arrival a moment before.
  static constexpr std::chrono::milliseconds kReadAheadFreshness{20};

  // Reads record `recno` (1..recordCount) into `into` (recordLength bytes).
  // A sequential read next to the record read before, which the read-ahead
  // buffer does not serve, fills the buffer with the records from `recno` on
  // in the direction of the scan. The buffer serves no read after a write to
  // the file by another DbfFile of this process; while other users may
  // change the file it serves only sequential reads, for
  // kReadAheadFreshness after it was filled. A record the file does not
  // hold whole is a run-time error.
  void readRecord(uint32_t recno, std::string& into, Access access);
  void writeRecord(uint32_t recno, const std::string& data);
  // Writes `data` as the record after the count, then the new count (and
  // today's date) to the header. The end-of-file byte moves behind the new
  // record only once the record is whole: a write that fails (a full disk,
  // the file-size limit) is a run-time error that leaves the file as it was,
  // so that readers who stop at that byte see the header's count.
  void appendRecord(const std::string& data);

  // Waits until what was written is on the disk; a failure is a run-time
  // error naming the file.
  void sync();

  // Whether other users may change the file now (a shared open without the
  // table lock); the read-ahead buffer starts empty.
  void setOthersMayWrite(bool may);
  // Empties the read-ahead buffer: the next read goes to the file.
  void dropReadAhead();

 private:
  void readExact(uint64_t offset, char* into, size_t size);
  void writeExact(uint64_t offset, const char* data, size_t size);
  bool readAheadHolds(uint32_t recno, Access access) const;
  // Fills the buffer with the records from `recno` on (`forward`), or with
  // those up to it.
  void fillReadAhead(uint32_t recno, bool forward);
  // Counts a write to the file; the buffer stays good when it was.
  void countWrite();

  std::string name_;
  std::string path_;  // the name as found on the disk
  int fd_ = -1;
  DbfLayout layout_;
  std::string identity_;
  std::string fileNumber_;
  bool network_ = false;  // on a folder that other computers share
  bool othersMayWrite_ = true;
  std::string cache_;
  uint32_t cacheFirst_ = 0;  // first record in cache_, 0 when empty
  uint32_t cacheCount_ = 0;
  uint32_t lastRead_ = 0;  // the record read last, from the file or cache_
  std::chrono::steady_clock::time_point cacheFilled_;
  // This process's writes to the file, through any DbfFile, and their
  // number when cache_ was last good.
  std::shared_ptr<uint64_t> writes_;
  uint64_t writesSeen_ = 0;
};

}  // namespace tables
