// ABRIRWEB and ENVIOEMAIL on a real X display, handing their addresses to
// the desktop's own handler: Qt finds "xdg-open" on the PATH and starts it
// with the URL as its argument. A recording "xdg-open" put first on the
// PATH shows exactly what the handler receives.
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "QZVLIBOO/shell_helpers.h"
#include "gui/application.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/toolkit_start.h"

namespace {

namespace fs = std::filesystem;
using Call = std::vector<std::string>;  // the arguments of one start of the handler

class DesktopHandlerTest : public RuntimeTest {
 protected:
  static inline std::string originalPath;
  static inline TempFolder* handlerFolder = nullptr;

  // The recording handler is in place before Qt first looks for one.
  static void SetUpTestSuite() {
    if (const char* path = std::getenv("PATH")) originalPath = path;
    handlerFolder = new TempFolder();
    const fs::path script = handlerFolder->path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "record=$(mktemp \"$(dirname \"$0\")/call.XXXXXX\")\n"
                             "printf '%s\\n' \"$@\" > \"$record\"\n"
                             "mv \"$record\" \"$record.done\"\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (handlerFolder->path().string() + ":" + originalPath).c_str(), 1);
    startToolkit("qzvlib_desktop_tests");
  }
  static void TearDownTestSuite() {
    ::setenv("PATH", originalPath.c_str(), 1);
    delete handlerFolder;
  }

  void SetUp() override {
    RuntimeTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  }

  // Every start of the handler recorded so far, in no particular order.
  static std::vector<Call> calls() {
    std::vector<Call> found;
    for (const auto& entry : fs::directory_iterator(handlerFolder->path())) {
      if (entry.path().extension() != ".done") continue;
      std::ifstream in(entry.path());
      Call call;
      for (std::string line; std::getline(in, line);) call.push_back(line);
      found.push_back(call);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Waits, with a deadline generous for a loaded machine, until the
  // handler has been started `count` times.
  static std::vector<Call> awaitCalls(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<Call> found = calls();
    while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
      gui::processMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      found = calls();
    }
    return found;
  }
};

TEST_F(DesktopHandlerTest, WhatReachesTheHandlerIsAlwaysACompleteUrl) {
  // No URL: nothing may start, least of all with an option.
  qzv::ABRIRWEB({"--version"});
  qzv::ABRIRWEB({"--gpu-launcher=/tmp/x"});
  // Each of these starts the handler once; waiting for each in turn leaves
  // the refused ones above every chance to have shown up too.
  const char* accepted[][2] = {{"ABRIRWEB", "www.example.com"},
                               {"ENVIOEMAIL", "ventas@example.com"},
                               {"ENVIOEMAIL", "--version"}};
  size_t started = 0;
  for (const auto& [procedure, address] : accepted) {
    (std::string(procedure) == "ABRIRWEB" ? qzv::ABRIRWEB : qzv::ENVIOEMAIL)({address});
    awaitCalls(++started);
  }
  const std::vector<Call> expected = {
      {"http://www.example.com"}, {"mailto:--version"}, {"mailto:ventas@example.com"}};
  const std::vector<Call> found = awaitCalls(expected.size());
  EXPECT_EQ(found, expected);
  for (const Call& call : found) {
    for (const std::string& argument : call) EXPECT_NE(argument.rfind('-', 0), 0u) << argument;
  }
}

TEST_F(DesktopHandlerTest, TheSetUpInstallsTheDesktopHandler) {
  // Without it Qt finds no launcher and every address opens nothing.
  EXPECT_FALSE(QStandardPaths::findExecutable("xdg-open", QString::fromStdString(originalPath).split(':'))
                   .isEmpty())
      << "xdg-open is not on the PATH: the xdg-utils package is missing";
}

}  // namespace
