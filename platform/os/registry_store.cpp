#include "os/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/clock.h"

namespace os::registry_store {

namespace {

const char kSignature[] = "MOVIRA-REGISTRY 1";

bool needsEscape(unsigned char c) { return c <= ' ' || c == '%' || c == 127; }

std::string escape(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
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
    number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

void writeValues(const KeyNode& key, std::string& out) {
  for (const NamedValue& value : key.values) {
    out += "V " + escape(value.name) + " " + std::to_string(value.value.type) + " " +
           escape(value.value.data) + "\n";
  }
}

// The tree in the file's form, the root's own values first, then every key
// in depth-first order. The keys still to visit are kept in a list of their
// own, never on the call stack.
std::string serialized(const KeyNode& root) {
  std::string out = std::string(kSignature) + "\n";
  writeValues(root, out);
  std::vector<std::pair<const KeyNode*, size_t>> pending;  // a key and its depth
  for (auto subkey = root.subkeys.rbegin(); subkey != root.subkeys.rend(); ++subkey) {
    pending.emplace_back(&*subkey, 1);
  }
  while (!pending.empty()) {
    const auto [key, depth] = pending.back();
    pending.pop_back();
    out += "K " + std::to_string(depth) + " " + escape(key->name) + "\n";
    writeValues(*key, out);
    for (auto subkey = key->subkeys.rbegin(); subkey != key->subkeys.rend(); ++subkey) {
      pending.emplace_back(&*subkey, depth + 1);
    }
  }
  return out + "E\n";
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
      if (!readNumber(parts[1], depth) || depth == 0 || depth > chain.size() ||
          depth > kMaxKeyDepth) {
        return false;
      }
      if (!unescape(parts[2], key.name) || key.name.empty() ||
          key.name.size() > kMaxKeyNameLength) {
        return false;
      }
      chain.resize(depth);
      chain.back()->subkeys.push_back(std::move(key));
      chain.push_back(&chain.back()->subkeys.back());
    } else if (parts.size() == 4 && parts[0] == "V") {
      NamedValue value;
      unsigned long type;
      if (!unescape(parts[1], value.name) || value.name.size() > kMaxValueNameLength ||
          !readNumber(parts[2], type) ||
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

mode_t fileMode(Readers readers) { return readers == Readers::Everyone ? 0644 : 0600; }
mode_t folderMode(Readers readers) { return readers == Readers::Everyone ? 0755 : 0700; }

// Makes the missing folders down to `folder`, each with the mode `readers`
// ask for whatever the umask. False when one cannot be made.
bool makeFolders(const std::filesystem::path& folder, Readers readers) {
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (std::filesystem::path level = folder; !level.empty() && !std::filesystem::exists(level, error);
       level = level.parent_path()) {
    missing.push_back(level);
    if (level == level.parent_path()) break;
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (::mkdir(level->c_str(), folderMode(readers)) == 0) {
      ::chmod(level->c_str(), folderMode(readers));
    } else if (errno != EEXIST) {
      return false;
    }
  }
  return true;
}

// "<name>." and six letters or digits: what mkstemp made for a save of the
// file `name`.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
  if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 ||
      entry[name.size()] != '.') {
    return false;
  }
  return std::all_of(entry.begin() + long(name.size()) + 1, entry.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Under the change lock no other save is under way, so every temporary file
// of `file` is what a save killed before its rename left behind.
void removeLeftovers(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::directory_iterator entry(file.parent_path(), error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (isTemporaryOf(entry->path().filename().string(), file.filename().string())) {
      std::error_code ignored;
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

// A lock file, made when missing; read access is all that flock needs, so
// a lock file that another user made serves as well.
int openLockFile(const std::string& name, Readers readers) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, fileMode(readers));
  if (fd >= 0) ::fchmod(fd, fileMode(readers));  // past the umask; refused on another's file
  return fd;
}

// An exclusive flock on `fd`, tried again and again until `deadline`.
long lockBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return ERROR_CANTWRITE;
    if (rt::clock().steadyNow() >= deadline) return ERROR_TIMEOUT;
    rt::clock().sleep(std::chrono::milliseconds(2));
  }
  return ERROR_SUCCESS;
}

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

long save(const std::string& file, const KeyNode& root, Readers readers) {
  const std::string content = serialized(root);
  const std::filesystem::path target(file);
  if (!makeFolders(target.parent_path(), readers)) return ERROR_CANTWRITE;
  removeLeftovers(target);
  std::string temporary = file + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return ERROR_CANTWRITE;
  const char* data = content.data();
  size_t left = content.size();
  bool written = ::fchmod(fd, fileMode(readers)) == 0;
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

ChangeLock::ChangeLock(const std::string& file, Readers readers) {
  if (!makeFolders(std::filesystem::path(file).parent_path(), readers)) return;
  const int queue = openLockFile(file + ".queue", readers);
  if (queue < 0) return;
  fd_ = openLockFile(file + ".lock", readers);
  const auto deadline = rt::clock().steadyNow() + std::chrono::milliseconds(kChangeLockWaitMilliseconds);
  // The queue has one place: who holds it is next for the change lock, and
  // a program that has just let the change lock go queues behind it.
  if (fd_ >= 0 && (status_ = lockBefore(queue, deadline)) == ERROR_SUCCESS) {
    status_ = lockBefore(fd_, deadline);
  }
  ::close(queue);
  if (status_ != ERROR_SUCCESS && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

ChangeLock::~ChangeLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace os::registry_store
