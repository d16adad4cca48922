// Another process for tests of shared use: a fork of the test that runs a
// body and ends with _exit (0 when the body returned, 1 when it threw), so
// it never runs the test framework's own ending. Two pipes let the parent
// and the child wait for each other; a third carries what the child writes
// to its standard error, so that the parent can say why a child failed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
    if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0 || ::pipe(errors_) != 0) std::perror("pipe");
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      closeEnd(toParent_[0]);
      closeEnd(toChild_[1]);
      closeEnd(errors_[0]);
      ::dup2(errors_[1], STDERR_FILENO);
      int code = 0;
      try {
        body(*this);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        code = 1;
      } catch (int check) {
        std::fprintf(stderr, "check %d of the child failed\n", check);
        code = 1;
      } catch (...) {
        std::fprintf(stderr, "an exception of an unknown type\n");
        code = 1;
      }
      ::_exit(code);
    }
    // Each side keeps only its own ends, so a read sees the end of the other
    // side when it is gone.
    closeEnd(toParent_[1]);
    closeEnd(toChild_[0]);
    closeEnd(errors_[1]);
    ::fcntl(errors_[0], F_SETFL, O_NONBLOCK);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !joined_) {
      ::kill(pid_, SIGKILL);
      join();
    }
    for (int& fd : {std::ref(toParent_[0]), std::ref(toChild_[1]), std::ref(errors_[0])}) closeEnd(fd);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Child side.
  void tellParent() { (void)!::write(toParent_[1], "x", 1); }
  void awaitParent() {
    char c;
    (void)!::read(toChild_[0], &c, 1);
  }
  // Parent side.
  void awaitChild() {
    char c;
    (void)!::read(toParent_[0], &c, 1);
  }
  void tellChild() { (void)!::write(toChild_[1], "x", 1); }
  void kill() { ::kill(pid_, SIGKILL); }
  // The child's exit code; -1 when a signal ended it.
  int join() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    joined_ = true;
    char buffer[4096];
    for (ssize_t got; (got = ::read(errors_[0], buffer, sizeof buffer)) > 0;) errorsText_.append(buffer, size_t(got));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // After join(): which child, in which folder, and what it wrote to its
  // standard error (its reason, when it failed); for an assertion's message.
  std::string report() const {
    return "child " + std::to_string(pid_) + " in " + folder_.string() + " wrote: " + errorsText_;
  }
  pid_t pid() const { return pid_; }

 private:
  static void closeEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  pid_t pid_ = -1;
  bool joined_ = false;
  int toParent_[2] = {-1, -1};
  int toChild_[2] = {-1, -1};
  int errors_[2] = {-1, -1};
  std::string errorsText_;
  std::filesystem::path folder_ = std::filesystem::current_path();
};

// Tries `attempt` until it succeeds, as a program that shares a table does
// with a refused lock or append: it sleeps a little longer after each
// refusal (up to 20 ms), so that many processes contending do not starve
// the one that holds the lock. Throws, naming `what`, when a minute passes
// without success: the wait is bounded, and the child says why it failed.
inline void retryUntilGranted(const char* what, const std::function<bool()>& attempt) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  auto pause = std::chrono::microseconds(50);
  while (!attempt()) {
    if (std::chrono::steady_clock::now() >= giveUp)
      throw std::runtime_error(std::string(what) + " not granted within a minute");
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}
