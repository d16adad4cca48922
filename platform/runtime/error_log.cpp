// ErrorLog.htm: the entry of a fatal error, on top of what the log held.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "runtime/dates.h"
#include "runtime/error.h"

namespace rt {

namespace {

constexpr char kLog[] = "ErrorLog.htm";
// Where the new log is written before it takes the log's name. Only the
// holder of the log's lock writes it, so one name serves every program, and
// what a crash leaves there is simply written over by the next entry.
constexpr char kNewLog[] = "ErrorLog.htm.new";

std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string entryFor(const Error& error) {
  std::ostringstream entry;
  entry << "<p><b>" << htmlEscape(DTOC(DATE())) << " " << htmlEscape(TIME()) << "</b><br>\n"
        << htmlEscape(error.message()) << "<br>\n";
  for (const std::string& procedure : error.callChain)
    entry << "Called from " << htmlEscape(procedure) << "<br>\n";
  entry << "</p><hr>\n";
  return entry.str();
}

[[noreturn]] void failed(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failure of the close itself is seen.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// The programs sharing a working folder take turns at its log: each holds
// the folder itself locked while it reads, writes and replaces the log, so
// that no entry is read before another's replacement and then lost. The
// lock goes with the descriptor, also when its holder dies.
void lockFolder(const Descriptor& folder) {
  if (folder.get() < 0) failed("open the working folder");
  while (::flock(folder.get(), LOCK_EX) != 0)
    if (errno != EINTR) failed("lock the working folder");
}

std::string readLog() {
  std::ifstream in(kLog, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return {};
    failed("read ErrorLog.htm");
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) failed("read ErrorLog.htm");
  return content.str();
}

// Writes `content` into the new log and makes sure it reached the disk, so
// that the rename never puts an incomplete log in the old one's place.
void writeNewLog(const std::string& content) {
  if (::unlink(kNewLog) != 0 && errno != ENOENT) failed("remove ErrorLog.htm.new");
  Descriptor out(::open(kNewLog, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) failed("create ErrorLog.htm.new");
  for (size_t done = 0; done < content.size();) {
    const ssize_t put = ::write(out.get(), content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) failed("write ErrorLog.htm.new");
    done += size_t(put);
  }
  if (::fsync(out.get()) != 0 || !out.close()) failed("write ErrorLog.htm.new");
}

}  // namespace

void writeErrorLog(const Error& error) {
  const std::string entry = entryFor(error);
  const Descriptor folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  lockFolder(folder);
  try {
    writeNewLog(entry + readLog());
    if (::rename(kNewLog, kLog) != 0) failed("replace ErrorLog.htm");
  } catch (...) {
    ::unlink(kNewLog);
    throw;
  }
  // The replacement lasts only once the folder's entry is on the disk.
  ::fsync(folder.get());
}

}  // namespace rt
