/*
 * Tests the exclusive-creation helpers of os/new_file.h inside a temporary working folder.
 * createNewFile makes an empty file that only its owner may use, or reports Exists with EEXIST for
 * any entry already at the name: directories, symbolic links (even dangling ones) and names that
 * differ only in case. createNumberedFile takes the lowest free number for a key. placeNewFile
 * moves a file to a name only when nothing holds that name. Other failures come back as Failed,
 * carrying the errno value.
 */
#include "os/new_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace {

class NewFileTest : public RuntimeTest {
 protected:
  TempFolder folder;

  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file through stream iterators; a file that cannot be opened gives an empty
    // string and not a test failure.
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(NewFileTest, MakesAnEmptyFileOnlyItsOwnerMayUse) {
  const os::NewFile made = os::createNewFile("Y3693015.TMP");
  EXPECT_EQ(made.result, os::NewFileResult::Created);
  ASSERT_TRUE(std::filesystem::is_regular_file("Y3693015.TMP"));
  EXPECT_EQ(std::filesystem::file_size("Y3693015.TMP"), 0u);
  struct stat info;
  ASSERT_EQ(::stat("Y3693015.TMP", &info), 0);
  // Only the permission bits are compared: 0600 gives read and write to the owner and nothing to
  // group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(NewFileTest, NeverTouchesWhatIsThere) {
  std::ofstream("kept.tmp") << "data";
  std::filesystem::create_directory("folder.tmp");
  std::filesystem::create_symlink("kept.tmp", "link.tmp");
  std::filesystem::create_symlink("nowhere.tmp", "dangling.tmp");
  // KEPT.TMP is refused too, because the existing kept.tmp matches it without regard to case.
  for (const char* name : {"kept.tmp", "KEPT.TMP", "folder.tmp", "link.tmp", "dangling.tmp"}) {
    SCOPED_TRACE(name);
    const os::NewFile refused = os::createNewFile(name);
    EXPECT_EQ(refused.result, os::NewFileResult::Exists);
    EXPECT_EQ(refused.osCode, EEXIST);
  }
  EXPECT_EQ(contents("kept.tmp"), "data");
  // The dangling link counts as an existing name, so creation through it is refused and does not
  // make its target.
  EXPECT_FALSE(std::filesystem::exists("nowhere.tmp"));  // the planted link led nowhere new
}

TEST_F(NewFileTest, TakesEitherSeparator) {
  std::filesystem::create_directory("sub");
  EXPECT_EQ(os::createNewFile("sub\\a.tmp").result, os::NewFileResult::Created);
  EXPECT_TRUE(std::filesystem::exists("sub/a.tmp"));
}

TEST_F(NewFileTest, OtherFailuresCarryTheOperatingSystemsCode) {
  const os::NewFile missing = os::createNewFile("no-such-folder/a.tmp");
  EXPECT_EQ(missing.result, os::NewFileResult::Failed);
  EXPECT_EQ(missing.osCode, ENOENT);
  std::ofstream("plain") << "x";
  const os::NewFile notAFolder = os::createNewFile("plain/a.tmp");
  EXPECT_EQ(notAFolder.result, os::NewFileResult::Failed);
  // A missing folder gives ENOENT; a path that goes through a regular file as if it were a folder
  // gives ENOTDIR.
  EXPECT_EQ(notAFolder.osCode, ENOTDIR);
}

TEST_F(NewFileTest, NumberedFilesTakeTheFirstFreeNumber) {
  // key.1.tmp is already taken, so the first call gets key.2.tmp and the second key.3.tmp, and the
  // existing file keeps its content.
  std::ofstream("key.1.tmp") << "earlier";
  std::string first, second;
  EXPECT_EQ(os::createNumberedFile("key", first).result, os::NewFileResult::Created);
  EXPECT_EQ(os::createNumberedFile("key", second).result, os::NewFileResult::Created);
  EXPECT_EQ(first, "key.2.tmp");
  EXPECT_EQ(second, "key.3.tmp");
  EXPECT_EQ(contents("key.1.tmp"), "earlier");
  EXPECT_EQ(std::filesystem::file_size("key.2.tmp"), 0u);

  std::string none = "before";
  const os::NewFile failed = os::createNumberedFile("no-such-folder/key", none);
  EXPECT_EQ(failed.result, os::NewFileResult::Failed);
  EXPECT_EQ(failed.osCode, ENOENT);
  // On failure the output name is cleared rather than left as it was.
  EXPECT_EQ(none, "");
}

TEST_F(NewFileTest, PlacingGivesTheNameOnlyWhenNothingHasIt) {
  std::ofstream("made.tmp") << "new";
  // The source is moved, so made.tmp disappears and final holds its bytes.
  EXPECT_EQ(os::placeNewFile("made.tmp", "final").result, os::NewFileResult::Created);
  EXPECT_EQ(contents("final"), "new");
  EXPECT_FALSE(std::filesystem::exists("made.tmp"));

  std::ofstream("kept") << "theirs";
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("kept", "link");
  std::filesystem::create_symlink("nowhere", "dangling");
  std::ofstream("again.tmp") << "ours";
  // final is taken by the earlier move and is refused like the other existing names; each time,
  // the source stays where it was with its content.
  for (const char* taken : {"kept", "KEPT", "folder", "link", "dangling", "final"}) {
    SCOPED_TRACE(taken);
    const os::NewFile refused = os::placeNewFile("again.tmp", taken);
    EXPECT_EQ(refused.result, os::NewFileResult::Exists);
    EXPECT_EQ(refused.osCode, EEXIST);
    EXPECT_EQ(contents("again.tmp"), "ours");
  }
  EXPECT_EQ(contents("kept"), "theirs");
  EXPECT_EQ(contents("final"), "new");
  // Nothing was moved into the existing folder.
  EXPECT_TRUE(std::filesystem::is_empty("folder"));
  EXPECT_FALSE(std::filesystem::exists("nowhere"));

  const os::NewFile missing = os::placeNewFile("no-such.tmp", "other");
  EXPECT_EQ(missing.result, os::NewFileResult::Failed);
  // A missing source gives Failed with ENOENT, not Exists.
  EXPECT_EQ(missing.osCode, ENOENT);
}

}  // namespace
