// Appends that fail, as they fail in real use: an index file that the
// process may not write, a file-size limit reached. The table stays as it
// was, its end mark where other readers look for it, and the edit of the
// record being left is not lost.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "child_process.h"
#include "host/host.h"
#include "tables_fixture.h"

using namespace tables;

namespace {

std::string readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> filesHere() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

// What python3-dbfread reads: it ignores the header's count and stops at the
// end mark.
std::string dbfreadNames(const std::string& table) {
  std::string command = "/usr/bin/python3 -c \"from dbfread import DBF; print([r['NAME'].rstrip() for r in DBF('" + table +
                        "', encoding='cp1252')])\" 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

constexpr uid_t kNobody = 65534;

// In a child: from now on no file may grow past `bytes`; a write beyond
// fails instead of ending the process by signal.
void limitFileSizes(uintmax_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{rlim_t(bytes), rlim_t(bytes)};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(6);
}

}  // namespace

using FailedWritesTest = TablesTest;

TEST_F(FailedWritesTest, AnIndexThatCannotBeWrittenIsAnErrorThatLeavesNothingBehind) {
  makePeople("people", {"Ana", "Bea"});
  ORDCREATE("people", "name", "UPPER(NAME)");
  DBCLOSEALL();
  const std::string table = readAll("people.dbf");
  const std::set<std::string> files = filesHere();
  // The index belongs to another user: as root the child becomes nobody,
  // owner of the folder and the table but not of the index.
  if (::geteuid() == 0) {
    for (const char* name : {".", "people.dbf"}) ASSERT_EQ(::chown(name, kNobody, kNobody), 0) << name;
  } else {
    std::filesystem::permissions("people.cdx", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
  }
  ChildProcess other([](ChildProcess&) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(4);
    try {
      // The table opens and appends through its index, which cannot take
      // the new keys.
      if (DBUSEAREA(true, "people", "", true)) DBAPPEND();
    } catch (const rt::Error& error) {
      bool named = error.description.find("people.cdx") != std::string::npos;
      DBCLOSEALL();
      ::_exit(named ? 0 : 2);
    }
    ::_exit(3);
  });
  EXPECT_EQ(other.join(), 0) << "an error naming the index" << other.report();
  EXPECT_EQ(readAll("people.dbf"), table) << "no blank record";
  EXPECT_EQ(filesHere(), files) << "no files of the other user left behind";
}

TEST_F(FailedWritesTest, AnAppendBeyondTheFileSizeLimitKeepsTheEditAndTheEndMark) {
  makePeople("people", {"Ana", "Bea"});
  DBCLOSEALL();
  const auto size = std::filesystem::file_size("people.dbf");
  ChildProcess limited([size](ChildProcess&) {
    if (!DBUSEAREA(true, "people", "", false)) ::_exit(5);
    DBGOTO(2);
    fieldPut("NAME", rt::Value("Edited"));
    // The program's own error handling: a failure ends the child after
    // closing its tables.
    host::Override standard({.errorHandler = rt::standardErrorHandler});
    // Room for half a record more: writes in place still succeed.
    limitFileSizes(size + 15);
    DBAPPEND();
    ::_exit(3);
  });
  EXPECT_EQ(limited.join(), 1) << "the failed append ends the process with its error";
  EXPECT_EQ(std::filesystem::file_size("people.dbf"), size);
  EXPECT_EQ(readAll("people.dbf").back(), '\x1A') << "the end mark stays after the last record";
  EXPECT_EQ(dbfreadNames("people.dbf"), "['Ana', 'Edited']\n") << "other readers see no phantom record";
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  EXPECT_EQ(LASTREC(), 2);
  DBGOTO(2);
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Edited") << "the edit of the record being left is written";
}

TEST_F(FailedWritesTest, AnIndexThatCannotGrowDuringAnAppendLeavesAConsistentTable) {
  makePeople("people", {"Ana", "Bea"});
  ORDCREATE("people", "name", "UPPER(NAME)");
  DBCLOSEALL();
  const auto size = std::filesystem::file_size("people.dbf");
  ChildProcess limited([size](ChildProcess&) {
    if (!DBUSEAREA(true, "people", "", true)) ::_exit(5);
    // The program's own error handling: a failure ends the child after
    // closing its tables.
    host::Override standard({.errorHandler = rt::standardErrorHandler});
    // Room for a few records in the table, none for the index's journal:
    // the record is written, its keys are not, and the next user's open of
    // the index makes them.
    limitFileSizes(size + 200);
    DBAPPEND();
    ::_exit(3);
  });
  EXPECT_EQ(limited.join(), 1) << "the failed append ends the process with its error";
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  ASSERT_TRUE(ORDSETFOCUS(rt::Value("name")));
  long count = LASTREC();
  EXPECT_LE(count, 3);
  long keys = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) ++keys;
  EXPECT_EQ(keys, count) << "the index covers every record of the table";
  EXPECT_TRUE(DBSEEK(rt::Value("BEA")));
  EXPECT_EQ(RECNO(), 2);
}
