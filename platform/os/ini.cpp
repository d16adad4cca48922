#include "os/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "os/files.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace os {

namespace {

std::string& selectedSlot() {
  static std::string selected;
  return selected;
}

// One line of the file with its own line end ("" for a last line without).
struct Line {
  std::string text;
  std::string end;
};

// A line ends at CR LF, at LF, or at a CR alone, as files written by older
// programs end theirs: a CR taken for part of the text would join the next
// line to it, and a write there would replace both.
std::vector<Line> splitLines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lineBreak = bytes.find_first_of("\r\n", start);
    if (lineBreak == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    const bool crLf = bytes[lineBreak] == '\r' && bytes.compare(lineBreak, 2, "\r\n") == 0;
    const size_t next = lineBreak + (crLf ? 2 : 1);
    lines.push_back({bytes.substr(start, lineBreak - start), bytes.substr(lineBreak, next - lineBreak)});
    start = next;
  }
  return lines;
}

std::string stripBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The section name of a header line, or nothing for any other line.
std::optional<std::string> sectionOf(const Line& line) {
  size_t first = line.text.find_first_not_of(" \t");
  if (first == std::string::npos || line.text[first] != '[') return std::nullopt;
  size_t close = line.text.find(']', first);
  if (close == std::string::npos) return std::nullopt;
  return stripBlanks(line.text.substr(first + 1, close - first - 1));
}

// The key name of a "key=value" line, or nothing.
std::optional<std::string> keyOf(const Line& line) {
  size_t equals = line.text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return stripBlanks(line.text.substr(0, equals));
}

bool sameName(const std::string& a, const std::string& b) { return rt::UPPER(a) == rt::UPPER(b); }

// Index range [first, last) of the lines inside `section`, after its header.
struct SectionSpan {
  size_t header;
  size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, const std::string& section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = sectionOf(lines[i]);
    if (!name || !sameName(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !sectionOf(lines[end])) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::string joinLines(const std::vector<Line>& lines) {
  std::string bytes;
  for (const Line& line : lines) bytes += line.text + line.end;
  return bytes;
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool hasOuterBlanks(const std::string& name) { return stripBlanks(name) != name; }

// Only what reads back as it was written may be written: a line break would
// start a line of its own (a section header, say), the reader strips the
// blanks around names, a "]" ends a section name, and a key's line must
// neither split at an "=" of the key nor read as a section header.
void refuseUnreadable(const std::string& section, const std::string& key, const std::string& value) {
  const char* what = nullptr;
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) what = "line break in a section, key or value";
  else if (hasOuterBlanks(section) || hasOuterBlanks(key)) what = "blanks around a section or key name";
  else if (section.find(']') != std::string::npos) what = "\"]\" in a section name";
  else if (key.find('=') != std::string::npos) what = "\"=\" in a key";
  else if (!key.empty() && key.front() == '[') what = "\"[\" at the start of a key";
  if (what) rt::argumentError("_SETINI", std::string(what) + " does not read back as written", {section, key, value});
}

// Opens the file without waiting, as a named pipe would make the program
// wait for another to open its other end, and keeps it only when it is a
// regular file; else -1 with errno EISDIR for a folder, EINVAL for anything
// else that is no regular file (a pipe, a device, a socket).
int openRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  const int code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  ::close(fd);
  errno = code;
  return -1;
}

bool readAll(int fd, std::string& bytes) {
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno != EINTR) return false;
    if (got > 0) bytes.append(buffer, size_t(got));
  }
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (put < 0 && errno != EINTR) return false;
    if (put > 0) done += size_t(put);
  }
  return true;
}

// Closes the file when the scope ends, whichever way.
struct FileHandle {
  int fd;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

int beginIni(const std::string& fileName) {
  endIni();
  std::string name = fileName;
  if (name.find('\\') == std::string::npos && name.find('/') == std::string::npos) name = ".\\" + name;
  const std::string path = diskPath(name);
  int fd = fileExists(name) ? openRegular(path, O_RDONLY)
                            : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno != 0 ? errno : EIO;
  ::close(fd);
  selectedSlot() = name;
  return 0;
}

bool setIni(const std::string& section, const std::string& key, const std::string& value) {
  refuseUnreadable(section, key, value);
  if (selectedSlot().empty()) return false;
  return writeIni(selectedSlot(), section, key, value);
}

void endIni() { selectedSlot().clear(); }

std::string selectedIni() { return selectedSlot(); }

bool writeIni(const std::string& fileName, const std::string& section, const std::string& key,
              const std::string& value) {
  refuseUnreadable(section, key, value);
  const FileHandle file{openRegular(diskPath(fileName), O_RDWR | O_CREAT)};
  std::string bytes;
  if (file.fd < 0 || !readAll(file.fd, bytes)) return false;
  std::vector<Line> lines = splitLines(bytes);
  const Line entry{key + "=" + value, "\r\n"};

  if (auto span = findSection(lines, section)) {
    size_t insertAfter = span->header;
    bool replaced = false;
    for (size_t i = span->header + 1; i < span->end; ++i) {
      auto name = keyOf(lines[i]);
      if (name && sameName(*name, key)) {
        lines[i].text = entry.text;
        if (lines[i].end.empty()) lines[i].end = "\r\n";
        replaced = true;
        break;
      }
      if (!stripBlanks(lines[i].text).empty()) insertAfter = i;
    }
    if (!replaced) {
      if (lines[insertAfter].end.empty()) lines[insertAfter].end = "\r\n";
      lines.insert(lines.begin() + long(insertAfter) + 1, entry);
    }
  } else {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
    lines.push_back({"[" + section + "]", "\r\n"});
    lines.push_back(entry);
  }

  const std::string result = joinLines(lines);
  return ::ftruncate(file.fd, 0) == 0 && writeAll(file.fd, result);
}

std::string readIni(const std::string& fileName, const std::string& section, const std::string& key,
                    const std::string& fallback) {
  const FileHandle file{openRegular(diskPath(fileName), O_RDONLY)};
  std::string bytes;
  if (file.fd < 0 || !readAll(file.fd, bytes)) return fallback;
  std::vector<Line> lines = splitLines(bytes);
  auto span = findSection(lines, section);
  if (!span) return fallback;
  for (size_t i = span->header + 1; i < span->end; ++i) {
    auto name = keyOf(lines[i]);
    if (name && sameName(*name, key)) return lines[i].text.substr(lines[i].text.find('=') + 1);
  }
  return fallback;
}

}  // namespace os
