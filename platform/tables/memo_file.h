// A DBT memo file of dBase III: 512-byte blocks; block 0 holds the number of
// the next free block; a memo is text ended by 1Ah 1Ah, starting at a block
// boundary, its block number written in the memo field of the record.
//
// A new memo value always takes fresh blocks at the end, so a reader of the
// old value never sees half of the new one. In a shared table the next-free
// number is taken under the memo file's own header lock.
#pragma once

#include <cstdint>
#include <string>

namespace tables {

constexpr uint32_t kMemoBlock = 512;
// The longest memo text the file holds: a longer one is refused on writing,
// and a memo whose end mark does not come within it is damage.
constexpr uint32_t kMaxMemoLength = 16 * 1024 * 1024;

class MemoFile {
 public:
  // Opens memo file `name` (found without regard to case); a missing or
  // damaged file is a run-time error naming it.
  explicit MemoFile(const std::string& name);
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  // Writes a new empty memo file (replacing one of that name).
  static void create(const std::string& name);

  const std::string& name() const { return name_; }

  // The memo that starts at `block`, up to its end mark or the file's end;
  // a block beyond the file, or a memo longer than kMaxMemoLength, is a
  // run-time error naming the file.
  std::string read(uint32_t block);

  // Waits until what was written is on the disk; a failure is a run-time
  // error naming the file.
  void sync();

  // Stores `text` in fresh blocks and returns the first block's number. A
  // text longer than kMaxMemoLength, or a next-free block far past the
  // file's end, is a run-time error naming the file, with nothing written.
  uint32_t append(const std::string& text);

 private:
  std::string name_;
  int fd_ = -1;
  bool network_ = false;  // on a folder that other computers share
};

}  // namespace tables
