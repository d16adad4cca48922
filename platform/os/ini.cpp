#include "os/ini.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <vector>

#include "os/files.h"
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

std::vector<Line> splitLines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t newline = bytes.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    size_t textEnd = (newline > start && bytes[newline - 1] == '\r') ? newline - 1 : newline;
    lines.push_back({bytes.substr(start, textEnd - start), bytes.substr(textEnd, newline + 1 - textEnd)});
    start = newline + 1;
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

}  // namespace

int beginIni(const std::string& fileName) {
  endIni();
  std::string name = fileName;
  if (name.find('\\') == std::string::npos && name.find('/') == std::string::npos) name = ".\\" + name;
  const std::string path = diskPath(name);
  int fd = fileExists(name) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                            : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno != 0 ? errno : EIO;
  ::close(fd);
  selectedSlot() = name;
  return 0;
}

bool setIni(const std::string& section, const std::string& key, const std::string& value) {
  if (selectedSlot().empty()) return false;
  return writeIni(selectedSlot(), section, key, value);
}

void endIni() { selectedSlot().clear(); }

std::string selectedIni() { return selectedSlot(); }

bool writeIni(const std::string& fileName, const std::string& section, const std::string& key,
              const std::string& value) {
  std::string bytes;
  if (fileExists(fileName) && !readFile(fileName, bytes)) return false;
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

  std::ofstream out(diskPath(fileName), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string result = joinLines(lines);
  out.write(result.data(), std::streamsize(result.size()));
  out.close();
  return bool(out);
}

std::string readIni(const std::string& fileName, const std::string& section, const std::string& key,
                    const std::string& fallback) {
  std::string bytes;
  if (!readFile(fileName, bytes)) return fallback;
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
