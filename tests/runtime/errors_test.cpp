#include "runtime/error.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "runtime/memvars.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class ErrorsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    folder_.emplace();
  }
  void TearDown() override {
    folder_.reset();
    RuntimeTest::TearDown();
  }
  static std::string log() {
    std::ifstream in("ErrorLog.htm", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::optional<TempFolder> folder_;
};

TEST_F(ErrorsTest, UnsettledErrorLogsOnTopEscapedAndEndsWithOne) {
  {
    std::ofstream("ErrorLog.htm") << "OLDER ENTRY";
  }
  std::vector<std::string> shown;
  rt::setFatalPresenter([&](const rt::Error& e) { shown.push_back(e.message()); });
  try {
    rt::Frame outer("MAIN");
    rt::Frame inner("GENERARCSR");
    rt::raise(rt::Error("Bad <thing> & \"more\"", "OP"));
    FAIL() << "a fatal error returned";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  rt::setFatalPresenter(nullptr);
  std::string text = log();
  EXPECT_NE(text.find("Bad &lt;thing&gt; &amp; &quot;more&quot;"), std::string::npos);
  EXPECT_LT(text.find("GENERARCSR"), text.find("MAIN"));
  EXPECT_LT(text.find("GENERARCSR"), text.find("OLDER ENTRY"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Bad <thing>"), std::string::npos);
}

TEST_F(ErrorsTest, SettledErrorsPassSilently) {
  rt::Error refusedOpen("Open error", "DBUSEAREA");
  refusedOpen.genCode = rt::GenCode::Open;
  refusedOpen.osCode = rt::kSharingViolation;
  refusedOpen.canDefault = true;
  EXPECT_EQ(rt::raise(refusedOpen).resolution, rt::Resolution::Default);
  EXPECT_TRUE(rt::netErr());

  rt::setNetErr(false);
  rt::Error refusedAppend("Append lock failed", "DBAPPEND");
  refusedAppend.genCode = rt::GenCode::AppendLock;
  refusedAppend.canDefault = true;
  EXPECT_EQ(rt::raise(refusedAppend).resolution, rt::Resolution::Default);
  EXPECT_TRUE(rt::netErr());

  rt::Error lock("Lock error", "RLOCK");
  lock.genCode = rt::GenCode::Lock;
  lock.canRetry = true;
  EXPECT_EQ(rt::raise(lock).resolution, rt::Resolution::Retry);

  rt::Error zero("Zero divisor", "/");
  zero.genCode = rt::GenCode::ZeroDiv;
  zero.canSubstitute = true;
  rt::Settlement s = rt::raise(zero);
  EXPECT_EQ(s.resolution, rt::Resolution::Substitute);
  EXPECT_EQ(s.substitute.num(), 0);
  EXPECT_FALSE(fs::exists("ErrorLog.htm"));
}

TEST_F(ErrorsTest, OpenErrorWithOtherCodeIsFatal) {
  rt::Error denied("Open error", "DBUSEAREA");
  denied.genCode = rt::GenCode::Open;
  denied.osCode = 13;
  denied.canDefault = true;
  EXPECT_THROW(rt::raise(denied), rt::ProcessEnded);
  EXPECT_TRUE(fs::exists("ErrorLog.htm"));
}

}  // namespace
