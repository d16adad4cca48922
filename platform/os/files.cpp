/*
 * Maps system names (Windows-1252, either separator) to UTF-8 disk paths, resolving parts without
 * regard to case when no exact path exists. The checks, erase, rename, link, identity, folder
 * sync, memo write and read all work on those paths. Unlink, rename, link and folder fsync go
 * through fileOps(); memo writes and reads use streams directly.
 */
#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "os/file_ops.h"
#include "runtime/codepage.h"
#include "runtime/text.h"

namespace os {

namespace {

bool exists(const std::string& path) {
  struct stat info;
  // lstat, so a dangling symbolic link still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

// Splits on "/" only and keeps empty parts: "/a//b/" gives "", "a", "", "b", "". Joining them with
// "/" gives back the path, which diskPath relies on.
std::vector<std::string> splitParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// The entry of `folder` whose name equals `part` without regard to case,
// compared as the system's Windows-1252 texts; "" when there is none.
std::string caseInsensitiveEntry(const std::string& folder, const std::string& part) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return {};
  // Both sides are upper-cased as Windows-1252, so accented case pairs match. The first entry in
  // readdir order wins.
  const std::string wanted = rt::UPPER(rt::utf8ToCp1252(part));
  while (dirent* entry = ::readdir(dir.get())) {
    std::string candidate = entry->d_name;
    if (rt::UPPER(rt::utf8ToCp1252(candidate)) == wanted) return candidate;
  }
  return {};
}

}  // namespace

std::string exactDiskPath(const std::string& name) {
  std::string path = rt::cp1252ToUtf8(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string diskPath(const std::string& name) {
  std::string path = exactDiskPath(name);
  // An exact hit skips the walk, and an empty name stays empty.
  if (path.empty() || exists(path)) return path;

  // Walk the parts; once a part exists nowhere, the rest is a new name.
  std::vector<std::string> parts = splitParts(path);
  std::string resolved;
  bool found = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string next = part;
    // Empty parts, "." and ".." are copied unchanged. After one part fails, later parts are copied
    // as given, since nothing below a missing folder can be listed.
    if (found && !part.empty() && part != "." && part != "..") {
      std::string candidate = resolved + part;
      if (!exists(candidate)) {
        std::string entry = caseInsensitiveEntry(resolved, part);
        if (entry.empty())
          found = false;
        else
          next = entry;
      }
    }
    resolved += next;
    // "Data\old.dbf" with "data/OLD.DBF" on disk: "Data" is missing and resolves to "data";
    // "data/old.dbf" is missing and resolves to "OLD.DBF", giving "data/OLD.DBF".
    if (i + 1 < parts.size()) resolved += '/';
  }
  return resolved;
}

bool fileExists(const std::string& name) { return !name.empty() && exists(diskPath(name)); }

bool anyFileExists(const std::vector<std::string>& names) {
  std::vector<std::string> wanted;  // the names without their folder, in capitals
  std::string folder;               // as the system names it, "" for the working folder
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (exists(exactDiskPath(name))) return true;
    const size_t slash = name.find_last_of("\\/");
    // Each name overwrites folder, so the folder of the last non-empty name is the one listed.
    folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    wanted.push_back(rt::UPPER(name.substr(folder.size())));
  }
  if (wanted.empty()) return false;
  // The folder may be named in another case than on the disk.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : diskPath(folder).c_str()), ::closedir);
  if (!dir) return false;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string candidate = rt::UPPER(rt::utf8ToCp1252(entry->d_name));
    for (const std::string& name : wanted)
      if (candidate == name) return true;
  }
  return false;
}

// Any non-zero result becomes -1, and errno stays as the operation set it.
int fileErase(const std::string& name) { return fileOps().unlink(diskPath(name).c_str()) == 0 ? 0 : -1; }

int fileRename(const std::string& from, const std::string& to) {
  return fileOps().rename(diskPath(from).c_str(), diskPath(to).c_str()) == 0 ? 0 : -1;
}

int fileLink(const std::string& from, const std::string& to) {
  return fileOps().link(diskPath(from).c_str(), diskPath(to).c_str()) == 0 ? 0 : -1;
}

std::string fileIdentity(const std::string& name) {
  struct stat info;
  // stat follows symbolic links, so a link and its target give one identity.
  if (::stat(diskPath(name).c_str(), &info) != 0) return {};
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

bool sameFile(const std::string& a, const std::string& b) {
  const std::string identity = fileIdentity(a);
  // Two missing names both give "", so the emptiness check keeps them from counting as one file.
  return !identity.empty() && identity == fileIdentity(b);
}

bool syncFolderOf(const std::string& name) {
  const std::string path = diskPath(name);
  const size_t slash = path.rfind('/');
  // "a/b.dbf" gives "a", "/b.dbf" gives "/", "b.dbf" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fileOps().sync(fd) == 0;
  ::close(fd);
  return synced;
}

bool memoWrit(const std::string& name, const std::string& text) {
  std::ofstream out(diskPath(name), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), std::streamsize(text.size()));
  out.put('\x1A');
  out.close();
  // close() flushes, and the stream state after it tells whether every write and the flush
  // succeeded.
  return bool(out);
}

bool readFile(const std::string& name, std::string& bytes) {
  std::ifstream in(diskPath(name), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end is not a failure; only badbit marks a failed read.
  return !in.bad();
}

std::string currentFolder() {
  std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
  return cwd ? rt::utf8ToCp1252(cwd.get()) : std::string();
}

std::string tempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to "/tmp"; trailing slashes are then cut, keeping a lone
  // "/".
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return rt::utf8ToCp1252(folder);
}

}  // namespace os
