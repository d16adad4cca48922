#include "os/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace os::registry_store {

namespace {

const char kSignature[] = "MOVIRA-REGISTRY 1";

bool needsEscape(unsigned char c) { return c <= ' ' || c == '%' || c == 127; }

std::string escape(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (needsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescape(const std::string& word, std::string& out) {
  out.clear();
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      if (needsEscape(static_cast<unsigned char>(word[i]))) return false;
      out += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return false;
    int high = hexDigit(word[i + 1]);
    int low = hexDigit(word[i + 2]);
    if (high < 0 || low < 0) return false;
    out += char(high * 16 + low);
    i += 2;
  }
  return true;
}

// Words of a line split at single blanks, empty words kept.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t blank = line.find(' '); blank != std::string::npos; blank = line.find(' ', start)) {
    result.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
  result.push_back(line.substr(start));
  return result;
}

bool readNumber(const std::string& word, unsigned long& number) {
  if (word.empty() || word.size() > 10) return false;
  number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return true;
}

void write(const KeyNode& key, size_t depth, std::string& out) {
  for (const KeyNode& subkey : key.subkeys) {
    out += "K " + std::to_string(depth + 1) + " " + escape(subkey.name) + "\n";
    for (const NamedValue& value : subkey.values) {
      out += "V " + escape(value.name) + " " + std::to_string(value.value.type) + " " +
             escape(value.value.data) + "\n";
    }
    write(subkey, depth + 1, out);
  }
}

bool parse(const std::string& content, KeyNode& root) {
  std::istringstream lines(content);
  std::string line;
  if (!std::getline(lines, line) || line != kSignature) return false;
  KeyNode tree;
  tree.name = root.name;
  // The open keys from the root to the last one read.
  std::vector<KeyNode*> chain{&tree};
  bool sawEnd = false;
  while (std::getline(lines, line)) {
    if (sawEnd) return false;
    if (line == "E") {
      sawEnd = true;
      continue;
    }
    std::vector<std::string> parts = words(line);
    if (parts.size() == 3 && parts[0] == "K") {
      unsigned long depth;
      KeyNode key;
      if (!readNumber(parts[1], depth) || depth == 0 || depth > chain.size()) return false;
      if (!unescape(parts[2], key.name) || key.name.empty()) return false;
      chain.resize(depth);
      chain.back()->subkeys.push_back(std::move(key));
      chain.push_back(&chain.back()->subkeys.back());
    } else if (parts.size() == 4 && parts[0] == "V") {
      NamedValue value;
      unsigned long type;
      if (!unescape(parts[1], value.name) || !readNumber(parts[2], type) ||
          type > 0xFFFFFFFFul || !unescape(parts[3], value.value.data)) {
        return false;
      }
      value.value.type = uint32_t(type);
      chain.back()->values.push_back(std::move(value));
    } else {
      return false;
    }
  }
  // The end mark tells a whole file from one cut short.
  if (!sawEnd) return false;
  root = std::move(tree);
  return true;
}

std::string lockFileOf(const std::string& file) { return file + ".lock"; }

}  // namespace

long load(const std::string& file, KeyNode& root) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
      root.values.clear();
      root.subkeys.clear();
      return ERROR_SUCCESS;
    }
    return ERROR_CANTREAD;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return ERROR_CANTREAD;
  return parse(content.str(), root) ? ERROR_SUCCESS : ERROR_BADDB;
}

long save(const std::string& file, const KeyNode& root) {
  std::string content = std::string(kSignature) + "\n";
  for (const NamedValue& value : root.values) {
    content += "V " + escape(value.name) + " " + std::to_string(value.value.type) + " " +
               escape(value.value.data) + "\n";
  }
  write(root, 0, content);
  content += "E\n";

  std::filesystem::path target(file);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  std::string temporary = file + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return ERROR_CANTWRITE;
  const char* data = content.data();
  size_t left = content.size();
  bool written = true;
  while (left > 0 && written) {
    ssize_t count = ::write(fd, data, left);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) {
      data += count;
      left -= size_t(count);
    }
  }
  written = written && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return ERROR_CANTWRITE;
  }
  // The rename itself lasts only once the folder's entry is on the disk.
  int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return ERROR_SUCCESS;
}

ChangeLock::ChangeLock(const std::string& file) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  fd_ = ::open(lockFileOf(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  int result;
  do {
    result = ::flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

ChangeLock::~ChangeLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace os::registry_store
