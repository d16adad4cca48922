// Another process for tests of shared use: a fork of the test that runs a
// body and ends with _exit (0 when the body returned, 1 when it threw), so
// it never runs the test framework's own ending. Two pipes let the parent
// and the child wait for each other.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
    if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0) std::perror("pipe");
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      closeEnd(toParent_[0]);
      closeEnd(toChild_[1]);
      int code = 0;
      try {
        body(*this);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "child %d: %s\n", int(::getpid()), error.what());
        code = 1;
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    // Each side keeps only its own ends, so a read sees the end of the other
    // side when it is gone.
    closeEnd(toParent_[1]);
    closeEnd(toChild_[0]);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !joined_) {
      ::kill(pid_, SIGKILL);
      join();
    }
    for (int& fd : {std::ref(toParent_[0]), std::ref(toChild_[1])}) closeEnd(fd);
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
};
