/*
 * Small helpers that check for a file on disk and edit a name's extension or base, treating both
 * slash kinds as folder separators.
 */
#include "tables/file_names.h"

#include <sys/stat.h>

namespace tables {

bool fileExists(const std::string& name) {
  struct stat st;
  return ::stat(diskPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Dot searches start here, so a dot in a folder name, as in "C:\D.X\cuit", counts as no extension.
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
