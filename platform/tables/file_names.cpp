#include "tables/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "runtime/codepage.h"
#include "runtime/text.h"

namespace tables {

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` that equals `part` without regard to case, or `part`.
std::string matchEntry(const std::string& folder, const std::string& part) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return part;
  const std::string wanted = rt::UPPER(rt::utf8ToCp1252(part));
  std::string found = part;
  while (dirent* entry = ::readdir(dir)) {
    if (rt::UPPER(rt::utf8ToCp1252(entry->d_name)) == wanted) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string diskPath(const std::string& name) {
  std::string slashed = name;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  slashed = rt::cp1252ToUtf8(slashed);
  if (slashed.empty() || exists(slashed)) return slashed;

  std::string result = slashed[0] == '/' ? "/" : "";
  size_t start = result.size();
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    std::string part = slashed.substr(start, end - start);
    if (!part.empty()) {
      std::string folder = result.empty() ? "" : result;
      std::string candidate = folder + part;
      if (part != "." && part != ".." && !exists(candidate))
        candidate = folder + matchEntry(folder, part);
      result = candidate;
      if (end < slashed.size()) result += '/';
    }
    start = end + 1;
  }
  return result;
}

bool fileExists(const std::string& name) {
  struct stat st;
  return ::stat(diskPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

size_t lastPartStart(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string withDefaultExtension(const std::string& name, const std::string& extension) {
  return name.find('.', lastPartStart(name)) == std::string::npos ? name + extension : name;
}

std::string withExtension(const std::string& name, const std::string& extension) {
  size_t start = lastPartStart(name);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < start) return name + extension;
  return name.substr(0, dot) + extension;
}

std::string baseName(const std::string& name) {
  std::string last = name.substr(lastPartStart(name));
  size_t dot = last.rfind('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

}  // namespace tables
