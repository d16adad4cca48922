// A temporary working folder prepared as the tool expects it ("openssl.exe"
// there is a link to the system's openssl), and readings of what the tool
// left in it, taken with the system's openssl itself.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "os/process.h"
#include "support/temp_folder.h"

// The system's openssl program, found along PATH.
inline std::filesystem::path systemOpenSsl() {
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
  for (std::string folder; std::getline(path, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder) / "openssl";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "/usr/bin/openssl";
}

class OpenSslFolder : public TempFolder {
 public:
  OpenSslFolder() { std::filesystem::create_symlink(systemOpenSsl(), path() / "openssl.exe"); }
};

// Runs the system's openssl with `arguments` (the last of them "-out" and a
// file) and gives that file's contents; empty when the run failed.
inline std::string opensslOutput(std::vector<std::string> arguments) {
  const std::string outFile = "openssl-output.txt";
  arguments.push_back("-out");
  arguments.push_back(outFile);
  if (os::waitRun(systemOpenSsl().string(), arguments) != 0) return "";
  std::ifstream in(outFile, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(outFile);
  return text;
}

// The subject of a request file, one (field, value) per name entry, in
// order; values are UTF-8 as openssl prints them with -nameopt utf8.
using Subject = std::vector<std::pair<std::string, std::string>>;
inline Subject requestSubject(const std::string& requestFile) {
  std::istringstream lines(opensslOutput({"req", "-in", requestFile, "-noout", "-subject",
                                          "-nameopt", "utf8,sep_multiline,sname"}));
  Subject subject;
  std::string line;
  std::getline(lines, line);  // "subject="
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(' ');
    const size_t equals = line.find('=', start);
    if (start == std::string::npos || equals == std::string::npos) continue;
    subject.emplace_back(line.substr(start, equals - start), line.substr(equals + 1));
  }
  return subject;
}

// True when the request's signature verifies against its own public key.
inline bool requestVerifies(const std::string& requestFile) {
  return os::waitRun(systemOpenSsl().string(),
                     {"req", "-in", requestFile, "-noout", "-verify"}) == 0;
}

// True when the request carries the public half of the key file's key.
inline bool keyMatchesRequest(const std::string& keyFile, const std::string& requestFile) {
  const std::string keyModulus = opensslOutput({"rsa", "-in", keyFile, "-noout", "-modulus"});
  const std::string requestModulus =
      opensslOutput({"req", "-in", requestFile, "-noout", "-modulus"});
  return !keyModulus.empty() && keyModulus == requestModulus;
}
