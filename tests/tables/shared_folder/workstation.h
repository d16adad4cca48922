// The two computers of an office for the shared-folder tests. The data
// folder is mounted a second time through bindfs: a file system in user
// space has a page cache and a device number of its own and forwards
// byte-range locks to the folder, as a network client does. Processes on
// the folder itself are workstation A; the one process on the mount is
// workstation B (bindfs takes every lock of the mount as its own process's,
// so two processes on the mount would not exclude each other: a limit of
// the simulation, not of what it simulates).
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// How the second computer's client caches: not at all (every read goes to
// the server), or with a cache of pages and sizes that it brings up to date
// when it is granted a lock, as NFS clients do.
struct ClientCache {
  const char* name;
  std::vector<std::string> mountOptions;
  bool revalidatesOnLock;
};

inline void PrintTo(const ClientCache& cache, std::ostream* out) { *out << cache.name; }

// A mount of `folder` at `mountPoint` that another computer would see; gone
// with the object.
class SecondComputerMount {
 public:
  SecondComputerMount(const std::filesystem::path& folder, const std::filesystem::path& mountPoint,
                      const ClientCache& cache)
      : mountPoint_(mountPoint) {
    std::filesystem::create_directories(mountPoint);
    std::string command = "bindfs --multithreaded --enable-lock-forwarding";
    for (const std::string& option : cache.mountOptions) command += " -o " + option;
    command += " '" + folder.string() + "' '" + mountPoint.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("bindfs could not mount " + folder.string());
  }
  ~SecondComputerMount() {
    std::string command = "fusermount3 -u '" + mountPoint_.string() + "' || fusermount3 -uz '" + mountPoint_.string() + "'";
    (void)!std::system(command.c_str());
  }
  SecondComputerMount(const SecondComputerMount&) = delete;
  SecondComputerMount& operator=(const SecondComputerMount&) = delete;

 private:
  std::filesystem::path mountPoint_;
};

// One program on one computer: the table session, answering a command
// line with a line.
class Workstation {
 public:
  Workstation(const std::string& program, const std::filesystem::path& folder, const std::string& preload) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    if (!preload.empty()) environment.push_back("LD_PRELOAD=" + preload);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string folderText = folder.string();
    std::string programText = program;
    char* argv[] = {programText.data(), folderText.data(), nullptr};
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (rc != 0) throw std::runtime_error("cannot start " + program);
  }
  ~Workstation() {
    ::close(toChild_);
    ::close(fromChild_);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  // Sends a command without waiting for its answer.
  void send(const std::string& command) {
    std::string line = command + "\n";
    if (::write(toChild_, line.data(), line.size()) != ssize_t(line.size())) throw std::runtime_error("session gone");
  }
  // The answer to the oldest command sent and not answered; a session that
  // stays silent for two minutes has hung.
  std::string answer() {
    std::string line;
    char c;
    while (true) {
      struct pollfd ready = {fromChild_, POLLIN, 0};
      if (::poll(&ready, 1, 120000) != 1) return "no answer (hung)";
      if (::read(fromChild_, &c, 1) != 1) return "no answer (ended)";
      if (c == '\n') return line;
      line += c;
    }
  }
  std::string ask(const std::string& command) {
    send(command);
    return answer();
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};
