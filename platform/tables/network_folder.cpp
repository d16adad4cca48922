#include "tables/network_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <vector>

namespace tables {

namespace {

// Magic numbers of statfs(2)'s f_type.
constexpr unsigned long kNetworkFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs, bindfs, a user-space SMB client...)
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x6B414653,  // AFS
    0x564C,      // NCP
};

// Indexed by file descriptor; the engine opens few files, and the vector
// grows only to the highest descriptor noted.
std::vector<bool>& networkFiles() {
  static std::vector<bool> files;
  return files;
}

}  // namespace

bool onNetworkFolder(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  for (unsigned long magic : kNetworkFileSystems)
    if (static_cast<unsigned long>(fs.f_type) == magic) return true;
  return false;
}

void noteNetworkFile(int fd, bool network) {
  if (fd < 0) return;
  std::vector<bool>& files = networkFiles();
  if (size_t(fd) >= files.size()) {
    if (!network) return;
    files.resize(size_t(fd) + 1, false);
  }
  files[size_t(fd)] = network;
}

bool isNetworkFile(int fd) {
  const std::vector<bool>& files = networkFiles();
  return fd >= 0 && size_t(fd) < files.size() && files[size_t(fd)];
}

void forgetCachedPages(int fd, off_t offset, off_t length) {
  // The system drops only the pages wholly inside the range it is given.
  static const off_t page = off_t(::sysconf(_SC_PAGESIZE));
  off_t start = offset / page * page;
  off_t end = length == 0 ? 0 : (offset + length + page - 1) / page * page;
  (void)::posix_fadvise(fd, start, length == 0 ? 0 : end - start, POSIX_FADV_DONTNEED);
}

int64_t serverFileSize(int fd) {
  // A forced synchronisation makes NFS and FUSE clients fetch the
  // attributes from the server instead of serving their cached copy.
  struct statx st;
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &st) != 0) return -1;
  return int64_t(st.stx_size);
}

void catchUpWithServer(int fd) {
  serverFileSize(fd);
  forgetCachedPages(fd, 0, 0);
}

}  // namespace tables
