/*
 * Tests os::waitRun by starting the ARGS_RECORDER helper, copied into the temporary working folder
 * as Recorder.exe. The record the helper writes is compared with the arguments that were given.
 * The variables set in SetUp tell the helper where to write and which code to exit with, and
 * TearDown removes them. The cases cover arguments with shell characters, quotes, blanks and raw
 * bytes, the exit code coming back, programs that cannot start, the search limited to the working
 * folder, and the WAITRUN procedure taking an array.
 */
#include "os/process.h"

#include <cstdlib>
#include <fstream>

#include "os/files.h"
#include "os/procedures.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/throwing_handler.h"

#ifndef ARGS_RECORDER
#error "ARGS_RECORDER must name the helper program"
#endif

namespace {

class WaitRunTest : public RuntimeTest {
 protected:
  TempFolder folder;

  void SetUp() override {
    RuntimeTest::SetUp();
    // The program lives in the working folder, under a Windows-like name.
    std::filesystem::copy_file(ARGS_RECORDER, folder.path() / "Recorder.exe");
    ::setenv("ARGS_RECORD", (folder.path() / "record.txt").c_str(), 1);
    ::setenv("ARGS_EXIT_CODE", "0", 1);
  }
  void TearDown() override {
    ::unsetenv("ARGS_RECORD");
    ::unsetenv("ARGS_EXIT_CODE");
    RuntimeTest::TearDown();
  }

  // What the program received, in the form it records.
  static std::string recorded() {
    std::string bytes;
    EXPECT_TRUE(os::readFile("record.txt", bytes));
    return bytes;
  }
  static std::string expected(const std::vector<std::string>& arguments) {
    std::string bytes;
    // Builds the helper's format of size, colon, bytes and newline for each argument; for example
    // {"-out", ""} gives "4:-out\n0:\n".
    for (const std::string& a : arguments) bytes += std::to_string(a.size()) + ":" + a + "\n";
    return bytes;
  }
};

TEST_F(WaitRunTest, TheProgramReceivesExactlyItsArguments) {
  const std::vector<std::string> arguments = {
      "genrsa",
      "-out",
      "privada con blancos",
      "\"quoted\" and 'single'",
      "back\\slash\\\\ and trailing\\",
      "$(touch injected) `touch injected` ; rm -rf x | y && z",
      "--leading-dashes",
      "-",
      "",
      "/C=AR/O=A\\/B/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786",
      "Acci\xF3n \xD1",  // raw Windows-1252 bytes pass unchanged
      "*.*",
  };
  // The name differs in case from the copied file, so this also checks that the program is found
  // without regard to case.
  EXPECT_EQ(os::waitRun("recorder.exe", arguments), 0);
  EXPECT_EQ(recorded(), expected(arguments));
  // No shell ran the command text: each argument reached the program as one literal string.
  EXPECT_FALSE(os::fileExists("injected"));
}

TEST_F(WaitRunTest, TheExitCodeComesBack) {
  ::setenv("ARGS_EXIT_CODE", "7", 1);
  EXPECT_EQ(os::waitRun("Recorder.exe", {}), 7);
  // With no arguments the helper still creates the record file, and it stays empty.
  EXPECT_EQ(recorded(), "");
}

TEST_F(WaitRunTest, AProgramThatCannotStartReturnsAtOnce) {
  EXPECT_EQ(os::waitRun("openssl.exe", {"version"}), os::kNotStarted);
  EXPECT_EQ(os::waitRun("", {}), os::kNotStarted);
  std::ofstream("notprogram.exe") << "not a program";
  // A file that exists but holds no program also gives kNotStarted.
  EXPECT_EQ(os::waitRun("notprogram.exe", {}), os::kNotStarted);
}

TEST_F(WaitRunTest, OnlyTheWorkingFolderIsSearched) {
  // "true" exists on PATH but not here: a bare name is never looked up there.
  EXPECT_EQ(os::waitRun("true", {}), os::kNotStarted);
}

TEST_F(WaitRunTest, TheProgramSeesTheWorkingFolderAndEnvironment) {
  ::setenv("ARGS_RECORD", "relative.txt", 1);
  EXPECT_EQ(os::waitRun("recorder.exe", {"x"}), 0);
  // The relative record path landed in the working folder, so the child had both that folder and
  // the changed environment.
  EXPECT_TRUE(os::fileExists("relative.txt"));
}

TEST_F(WaitRunTest, ByNameWithAnArrayOfArguments) {
  os::registerProcedures();
  ::setenv("ARGS_EXIT_CODE", "3", 1);
  EXPECT_EQ(rt::call("WAITRUN", {"recorder.exe", rt::Value::array({"req", "-subj", "/C=AR/O=A\\/B"})}).num(), 3);
  EXPECT_EQ(recorded(), expected({"req", "-subj", "/C=AR/O=A\\/B"}));
  EXPECT_EQ(rt::call("WAITRUN", {"missing.exe"}).num(), os::kNotStarted);

  ThrowingErrorHandler throwing;
  // An array element that is not text raises an error instead of being converted.
  EXPECT_THROW(rt::call("WAITRUN", {"recorder.exe", rt::Value::array({1})}), rt::Error);
}

}  // namespace
