// The error log as programs sharing one working folder write it: real
// processes, each ending its fatal errors the way a program does.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "runtime/error.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "tables/child_process.h"

namespace {

namespace fs = std::filesystem;

class ErrorLogTest : public RuntimeTest {
 protected:
  static std::string log() {
    std::ifstream in("ErrorLog.htm", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempFolder folder_;
};

// A fatal error as a program meets it, its stop box answered by nobody;
// throws when the program would not end with 1.
void endWithFatalError(const std::string& description) {
  host::Override quiet({.fatalPresenter = [](const rt::Error&) {}});
  try {
    rt::fatalError(rt::Error(description));
  } catch (const rt::ProcessEnded& ended) {
    if (ended.exitCode != 1) throw 1;
  }
}

TEST_F(ErrorLogTest, ProgramsSharingTheFolderEachPutEveryEntryOnTop) {
  constexpr int kPrograms = 8;
  constexpr int kErrors = 15;
  auto description = [](int program, int error) {
    return "program " + std::to_string(program) + " error " + std::to_string(error);
  };
  // The entry's line ends where the description does: "error 1" is no match for "error 10".
  auto line = [&](int program, int error) { return description(program, error) + "<br>"; };
  std::vector<std::unique_ptr<ChildProcess>> programs;
  for (int program = 0; program < kPrograms; ++program)
    programs.push_back(std::make_unique<ChildProcess>([&, program](ChildProcess& self) {
      self.awaitParent();
      for (int error = 0; error < kErrors; ++error) endWithFatalError(description(program, error));
    }));
  // All start at once, so that their entries meet.
  for (auto& program : programs) program->tellChild();
  for (auto& program : programs) ASSERT_EQ(program->join(), 0) << program->report();

  const std::string text = log();
  for (int program = 0; program < kPrograms; ++program)
    for (int error = 0; error < kErrors; ++error) {
      const size_t at = text.find(line(program, error));
      ASSERT_NE(at, std::string::npos) << line(program, error) << " lost";
      if (error > 0) {
        EXPECT_LT(at, text.find(line(program, error - 1))) << line(program, error) << " not above the one before";
      }
    }
  EXPECT_FALSE(fs::exists("ErrorLog.htm.new"));
}

// A disk with no room for the new log, as a file size limit makes it: the
// write fails (EFBIG) part way, or at its first byte.
TEST_F(ErrorLogTest, ALogThatFindsNoRoomLeavesTheOldOneWhole) {
  std::string older;
  for (int entry = 0; entry < 10; ++entry) older += "<p><b>OLDER ENTRY " + std::to_string(entry) + "</b></p><hr>\n";
  for (const rlim_t room : {rlim_t(0), rlim_t(older.size() + 16)}) {
    {
      std::ofstream(folder_.path() / "ErrorLog.htm", std::ios::binary) << older;
    }
    ChildProcess program([room](ChildProcess&) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{room, room};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw 2;
      endWithFatalError("no room for this entry");
    });
    ASSERT_EQ(program.join(), 0) << program.report();
    EXPECT_EQ(log(), older) << "room for " << room << " bytes";
    EXPECT_FALSE(fs::exists("ErrorLog.htm.new")) << "room for " << room << " bytes";
  }
}

}  // namespace
