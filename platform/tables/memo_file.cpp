#include "tables/memo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/file_ops.h"
#include "tables/file_names.h"
#include "tables/locks.h"
#include "tables/network_folder.h"
#include "tables/table_error.h"

namespace tables {

namespace {

// The widest gap between the file's end and its next-free block that is not
// damage: the blocks of the longest memo, which a tool stopped writing.
constexpr uint32_t kMemoGapBlocks = (kMaxMemoLength + 2 + kMemoBlock - 1) / kMemoBlock;

std::string headerBlock(uint32_t nextFree) {
  std::string block(kMemoBlock, '\0');
  for (size_t i = 0; i < 4; ++i) block[i] = char(nextFree >> (8 * i) & 0xFF);
  block[16] = '\x03';  // dBase III memo
  return block;
}

void writeAll(int fd, const std::string& data, off_t offset, const std::string& name) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t put = os::fileOps().write(fd, data.data() + done, data.size() - done, offset + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) ioError(rt::GenCode::Write, "Cannot write memo file", name, put < 0 ? errno : ENOSPC);
    done += size_t(put);
  }
}

}  // namespace

MemoFile::MemoFile(const std::string& name) : name_(name) {
  std::string path = diskPath(name);
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    int err = errno;
    ioError(rt::GenCode::Open, err == ENOENT ? "Memo file not found" : "Cannot open memo file", name, err);
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0 || st.st_size < off_t(kMemoBlock)) {
    ::close(fd_);
    throw tableError(rt::GenCode::Corruption, "Damaged memo file (header truncated)", name);
  }
  network_ = onNetworkFolder(fd_);
  noteNetworkFile(fd_, network_);
}

MemoFile::~MemoFile() {
  if (fd_ < 0) return;
  noteNetworkFile(fd_, false);
  ::close(fd_);
}

void MemoFile::create(const std::string& name) {
  std::string path = diskPath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) ioError(rt::GenCode::Create, "Cannot create memo file", name, errno);
  try {
    writeAll(fd, headerBlock(1), 0, name);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

std::string MemoFile::read(uint32_t block) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ioError(rt::GenCode::Read, "Cannot read memo file", name_, errno);
  uint64_t offset = uint64_t(block) * kMemoBlock;
  if (network_) {
    // Another computer may have added the memo since this one cached the
    // file's end: its size and pages come from the server.
    st.st_size = std::max<off_t>(st.st_size, off_t(serverFileSize(fd_)));
    forgetCachedPages(fd_, off_t(offset), 0);
  }
  if (block == 0 || offset >= uint64_t(st.st_size))
    throw tableError(rt::GenCode::Corruption, "Damaged memo file (block " + std::to_string(block) + " beyond its end)", name_);
  std::string text;
  char buffer[kMemoBlock * 8];
  while (offset < uint64_t(st.st_size)) {
    ssize_t got = ::pread(fd_, buffer, sizeof buffer, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ioError(rt::GenCode::Read, "Cannot read memo file", name_, errno);
    if (got == 0) break;
    const char* end = static_cast<const char*>(std::memchr(buffer, '\x1A', size_t(got)));
    text.append(buffer, end ? size_t(end - buffer) : size_t(got));
    // An end mark that never comes (a file grown with zeros, or sparse) must
    // not take the whole file into memory.
    if (text.size() > kMaxMemoLength)
      throw tableError(rt::GenCode::Corruption,
                       "Damaged memo file (memo at block " + std::to_string(block) + " longer than " +
                           std::to_string(kMaxMemoLength) + " bytes)",
                       name_);
    if (end) return text;
    offset += uint64_t(got);
  }
  return text;  // a memo that reaches the end of the file without its end mark
}

void MemoFile::sync() {
  if (os::fileOps().sync(fd_) != 0) ioError(rt::GenCode::Write, "Cannot write memo file", name_, errno);
}

uint32_t MemoFile::append(const std::string& text) {
  // Other processes append memos too: the next-free number is read and
  // advanced under the memo file's header lock.
  if (text.size() > kMaxMemoLength)
    throw tableError(rt::GenCode::Write,
                     "Memo too long (" + std::to_string(text.size()) + " bytes; at most " +
                         std::to_string(kMaxMemoLength) + ")",
                     name_);
  HeaderLock lock(fd_, name_);
  unsigned char head[4];
  if (::pread(fd_, head, 4, 0) != 4) throw tableError(rt::GenCode::Corruption, "Damaged memo file (header truncated)", name_);
  uint32_t block = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
  struct stat st;
  if (::fstat(fd_, &st) != 0) ioError(rt::GenCode::Read, "Cannot read memo file", name_, errno);
  // A next-free number below the file's end would overwrite memos: go past.
  // One a little past the end is what another tool leaves when it wrote the
  // number before its memo and stopped; one far past it is damage, and a
  // write there would make a huge file.
  uint32_t endBlock = uint32_t((uint64_t(st.st_size) + kMemoBlock - 1) / kMemoBlock);
  if (block < endBlock) block = endBlock;
  if (block - endBlock > kMemoGapBlocks)
    throw tableError(rt::GenCode::Corruption,
                     "Damaged memo file (next free block " + std::to_string(block) + " far past its end)", name_);
  if (block == 0) block = 1;
  std::string data = text + "\x1A\x1A";
  data.resize((data.size() + kMemoBlock - 1) / kMemoBlock * kMemoBlock, '\0');
  writeAll(fd_, data, off_t(uint64_t(block) * kMemoBlock), name_);
  uint32_t next = block + uint32_t(data.size() / kMemoBlock);
  std::string nextBytes(4, '\0');
  for (size_t i = 0; i < 4; ++i) nextBytes[i] = char(next >> (8 * i) & 0xFF);
  writeAll(fd_, nextBytes, 0, name_);
  return block;
}

}  // namespace tables
