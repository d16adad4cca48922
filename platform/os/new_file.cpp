#include "os/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os/files.h"

namespace os {

NewFile createNewFile(const std::string& name) {
  const std::string path = diskPath(name);
  // O_EXCL with O_CREAT also refuses a dangling symbolic link of that name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return {NewFileResult::Exists, EEXIST};
    return {NewFileResult::Failed, errno};
  }
  ::close(fd);
  return {NewFileResult::Created, 0};
}

}  // namespace os
