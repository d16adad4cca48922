#include "os/new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "os/files.h"

namespace os {

namespace {

NewFile failure() {
  if (errno == EEXIST) return {NewFileResult::Exists, EEXIST};
  return {NewFileResult::Failed, errno};
}

}  // namespace

NewFile createNewFile(const std::string& name) {
  const std::string path = diskPath(name);
  // O_EXCL with O_CREAT also refuses a dangling symbolic link of that name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return failure();
  ::close(fd);
  return {NewFileResult::Created, 0};
}

NewFile createNumberedFile(const std::string& stem, std::string& name) {
  for (unsigned long number = 1;; ++number) {
    name = stem + "." + std::to_string(number) + ".tmp";
    const NewFile made = createNewFile(name);
    if (made.result != NewFileResult::Exists) {
      if (made.result == NewFileResult::Failed) name.clear();
      return made;
    }
  }
}

NewFile placeNewFile(const std::string& from, const std::string& to) {
  const std::string source = diskPath(from);
  const std::string target = diskPath(to);
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return {NewFileResult::Created, 0};
  if (errno != EINVAL) return failure();
  // A file system without that kind of rename (a network share): a hard
  // link is refused just the same when the name is taken.
  if (::link(source.c_str(), target.c_str()) != 0) return failure();
  ::unlink(source.c_str());
  return {NewFileResult::Created, 0};
}

}  // namespace os
