/*
 * Checks how temporary file names are built and how NOMBREAZAR creates the file. temporaryFileName
 * turns a seconds count, a clock text and an extension into a name. NOMBREAZAR reads the current
 * clock, makes an empty file under that name, and can show the name in a box. The file goes in the
 * folder TMPDIR names, or in the working folder. The fixture points TMPDIR at a fresh folder for
 * each test and puts the old value back afterwards; its responder answers every box with Ok and
 * keeps it in `boxes` for the tests to inspect.
 */
#include "QZVLIBOO/temporary_names.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "gui/message_box.h"
#include "host/host.h"
#include "support/temp_folder.h"
#include "throwing_runtime.h"

namespace {

namespace fs = std::filesystem;

// TMPDIR points into the test's own folder, which is also the working one;
// boxes are answered and noted.
class TemporaryNamesTest : public ThrowingRuntimeTest {
 protected:
  void SetUp() override {
    ThrowingRuntimeTest::SetUp();
    const char* previous = std::getenv("TMPDIR");
    // The old value is kept only when TMPDIR was set, so TearDown can tell an unset variable from
    // a set one and unset it again.
    if (previous) previousTmpdir_ = previous;
    tempDir = (folder_.path() / "tmp").string();
    fs::create_directory(tempDir);
    ::setenv("TMPDIR", tempDir.c_str(), 1);
  }
  void TearDown() override {
    if (previousTmpdir_)
      ::setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ThrowingRuntimeTest::TearDown();
  }

  // Gives the name the clock yields at this moment, without a folder. Tests read it just before
  // and just after NOMBREAZAR because the second can change between the two readings.
  static std::string clockName(const std::string& extension) {
    return qzv::temporaryFileName(rt::SECONDS(), rt::TIME(), extension);
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string tempDir;
  std::vector<gui::MessageBoxRecord> boxes;

 private:
  TempFolder folder_;
  std::optional<std::string> previousTmpdir_;
  // Each box is recorded and answered Ok at once, so no test waits on a user. `boxes` is declared
  // above this member, so it exists before the responder does.
  host::Override responder_{{.messageBoxResponder = [this](const gui::MessageBoxRecord& box) {
    boxes.push_back(box);
    return gui::Answer::Ok;
  }}};
};

struct ClockCase {
  double seconds;
  const char* time;
  const char* extension;
  const char* name;
};

TEST_F(TemporaryNamesTest, TheClocksNameIsSecondsThenMinutes) {
  // Worked example: 36930 seconds in five digits plus the minutes 15 of "10:15:30" give Y3693015.
  // 36930.5 rounds up to 36931, and 86399.6 rounds to 86400, still five digits. The extension is
  // uppercased, and an empty one leaves the trailing dot.
  const ClockCase cases[] = {
      {36930, "10:15:30", "TMP", "Y3693015.TMP"},
      {5, "00:00:05", "TMP", "Y0000500.TMP"},
      {36930, "10:15:30", "txt", "Y3693015.TXT"},
      {36930, "10:15:30", "", "Y3693015."},
      {36930.5, "10:15:30", "TMP", "Y3693115.TMP"},  // seconds rounded, halves up
      {36930.4, "10:15:30", "TMP", "Y3693015.TMP"},
      {86399.6, "23:59:59", "TMP", "Y8640059.TMP"},
      {36930, "10:15:30", "\xf1" "a", "Y3693015.\xd1" "A"},  // Windows-1252 capitals
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qzv::temporaryFileName(c.seconds, c.time, c.extension), c.name);
  }
}

TEST_F(TemporaryNamesTest, ByDefaultMakesTheClocksFileInTheTemporaryFolder) {
  const std::string before = clockName("TMP");
  // With no arguments the extension is TMP, the file goes in TMPDIR and no box is shown.
  const std::string name = qzv::NOMBREAZAR({}).text();
  const std::string after = clockName("TMP");
  EXPECT_TRUE(name == tempDir + "/" + before || name == tempDir + "/" + after) << name;
  ASSERT_TRUE(fs::is_regular_file(name));
  EXPECT_EQ(fs::file_size(name), 0u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TemporaryNamesTest, WithoutTheFolderTheFileIsMadeInTheWorkingFolder) {
  const std::string before = clockName("TXT");
  // A false second argument gives a bare name, so the file lands in the working folder and
  // TMPDIR's folder stays empty.
  const std::string name = qzv::NOMBREAZAR({"txt", false}).text();
  const std::string after = clockName("TXT");
  EXPECT_TRUE(name == before || name == after) << name;
  EXPECT_TRUE(fs::is_regular_file(name));
  EXPECT_TRUE(fs::is_empty(tempDir));
}

TEST_F(TemporaryNamesTest, AnEmptyExtensionEndsWithTheDot) {
  // NIL in the second and third places takes their defaults, so the name still carries the folder.
  const std::string name = qzv::NOMBREAZAR({"", rt::Value(), rt::Value()}).text();
  EXPECT_TRUE(std::regex_match(name, std::regex(".*/Y[0-9]{7}\\."))) << name;
}

TEST_F(TemporaryNamesTest, ATakenNameIsNeverHandedOutAgain) {
  // Whatever is already there under the clock's names of this and the next
  // second stays as it is.
  const double now = rt::SECONDS();
  std::vector<std::string> taken;
  // The clock's names for this second and the next are taken up front, which covers a tick during
  // the three calls below.
  for (double seconds : {now, now + 1}) {
    const std::string time = rt::TIME();
    taken.push_back(tempDir + "/" + qzv::temporaryFileName(seconds, time, "TMP"));
    std::ofstream(taken.back()) << "host data";
  }
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(qzv::NOMBREAZAR({}).text());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Capital letters are allowed among the seven characters, since a name other than the clock's
    // may be handed out.
    EXPECT_TRUE(std::regex_match(name, std::regex(".*/Y[0-9A-Z]{7}\\.TMP")));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), name), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
    EXPECT_TRUE(fs::is_regular_file(name));
  }
  // The files that were already there keep their contents, so none was overwritten.
  for (const std::string& name : taken) EXPECT_EQ(contents(name), "host data");
}

TEST_F(TemporaryNamesTest, ShowsTheNameWhenAsked) {
  // A true third argument shows the name in one box titled with the procedure's name.
  const std::string name = qzv::NOMBREAZAR({"TMP", true, true}).text();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Box);
  EXPECT_EQ(boxes[0].title, "FUNCION NOMBREAZAR");
  EXPECT_EQ(boxes[0].text, name);
}

TEST_F(TemporaryNamesTest, AFolderThatCannotTakeTheFileIsACreateError) {
  ::setenv("TMPDIR", (tempDir + "/missing").c_str(), 1);
  try {
    qzv::NOMBREAZAR({});
    ADD_FAILURE() << "no error";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.genCode, rt::GenCode::Create);
    EXPECT_EQ(error.osCode, ENOENT);
    EXPECT_EQ(error.fileName.rfind(tempDir + "/missing/Y", 0), 0u) << error.fileName;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TemporaryNamesTest, WrongArgumentTypesAreArgumentErrors) {
  // A number as extension, a text as the second argument and a number as the third are each
  // rejected before any file is made.
  for (const rt::Args& args : {rt::Args{5}, rt::Args{"TMP", "S"}, rt::Args{"TMP", true, 1}})
    expectArgumentError(qzv::NOMBREAZAR, args);
  EXPECT_TRUE(fs::is_empty(tempDir));
}

TEST_F(TemporaryNamesTest, IsCalledByName) {
  // After registration the procedure is found by its name written in lowercase.
  qzv::registerTemporaryNameProcedures();
  EXPECT_TRUE(fs::is_regular_file(rt::call("nombreazar", {"log"}).text()));
}

}  // namespace
