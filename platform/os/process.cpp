#include "os/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "os/files.h"

extern char** environ;

namespace os {

namespace {

// posix_spawn's file actions, owned.
class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

int waitRun(const std::string& program, const std::vector<std::string>& arguments) {
  std::string path = diskPath(program);
  if (path.empty()) return kNotStarted;
  // A bare name is the working folder's program, never one found on PATH.
  if (path.find('/') == std::string::npos) path = "./" + path;

  std::vector<char*> argv;
  argv.push_back(path.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnActions actions;
  // No terminal to read from: a program that asks for input gets end of
  // file instead of waiting forever.
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);

  pid_t child = 0;
  if (::posix_spawn(&child, path.c_str(), actions.get(), nullptr, argv.data(), environ) != 0)
    return kNotStarted;

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kNotStarted;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kNotStarted;
}

}  // namespace os
