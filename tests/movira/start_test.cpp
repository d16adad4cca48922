// MAIN as the run time starts it: the start-up settings, the checks of the
// working folder, the settings file, and the main window's message loop,
// which ends only with the process.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "movira/startup.h"
#include "movira_fixture.h"
#include "openssl_folder.h"
#include "os/files.h"
#include "os/ini.h"
#include "runtime/memvars.h"
#include "runtime/settings.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A missing file gives an empty string because the failed
// stream yields no characters.
std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder where no file can be created, even by root: immutable where the
// file system allows it, else without write permission. Knows the error
// code that creating a file there gives.
class UnwritableFolder {
 public:
  // The immutable flag is tried first, since permission bits alone do not stop root. The probe
  // then records the errno that creating a file gives, or 0 if creation succeeded.
  explicit UnwritableFolder(const fs::path& path) : path_(path) {
    setImmutable(true);
    if (!immutable_) fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
    const int fd = ::open((path_ / "probe").c_str(), O_CREAT | O_WRONLY, 0644);
    errorCode_ = fd < 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
  }
  // The flag is cleared so the folder can be removed afterwards. The permission change made in the
  // other case is not undone here.
  ~UnwritableFolder() {
    if (immutable_) setImmutable(false);
  }
  int errorCode() const { return errorCode_; }

 private:
  // The flags are read, then the immutable bit is set or cleared. immutable_ becomes true only
  // when setting it succeeded, and it reads false after the flag is cleared.
  void setImmutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && on;
    }
    if (fd >= 0) ::close(fd);
  }
  fs::path path_;
  bool immutable_ = false;
  int errorCode_ = 0;
};

class StartTest : public MoviraTest {
 protected:
  // Runs MAIN; `inLoop` runs once the message loop turns, then "Salir" is
  // pressed. Gives the exit code MAIN ended the process with.
  int runMain(std::function<void()> inLoop = [] {}) {
    // Owned here, so that a MAIN that ends before its loop leaves no stray
    // click for a later test.
    QTimer turn;
    // A single-shot 0 ms timer fires on the first turn of MAIN's message loop, not before, because
    // nothing processes timers until that loop runs.
    turn.setSingleShot(true);
    QObject::connect(&turn, &QTimer::timeout, [inLoop] {
      inLoop();
      // button_3 is "Salir". Pressing it ends the loop and then the process.
      QTest::mouseClick(GuiTest::widget("movira", "button_3"), Qt::LeftButton);
    });
    turn.start(0);
    try {
      // MAIN ends only through rt::ProcessEnded, so a normal return counts as a test failure.
      rt::call("MAIN");
    } catch (const rt::ProcessEnded& ended) {
      return ended.exitCode;
    }
    ADD_FAILURE() << "MAIN returned";
    return -1;
  }
};

// A plain temporary folder lacks "openssl.exe". MAIN then stops with code 1 after one Stop box,
// having removed the stale fm.log and created neither the settings file nor the window.
TEST_F(StartTest, WithoutOpenSslItStopsWithExitCodeOneAndLeavesNothing) {
  TempFolder folder;
  std::ofstream("fm.log") << "stale";
  try {
    rt::call("MAIN");
    FAIL() << "the process did not end";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  EXPECT_FALSE(fs::exists("fm.log"));
  EXPECT_FALSE(fs::exists("movira.ini"));
  EXPECT_FALSE(gui::isWindowDefined("movira"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Stop);
  EXPECT_EQ(boxes[0].title, "MOVIRA");
  EXPECT_EQ(boxes[0].text,
            "No se encuentra openssl.exe\r\nMOVIRA debe ejecutarse desde la carpeta \\openssl-win32\\bin");
}

TEST_F(StartTest, FirstStartWritesTheSettingsFileThenShowsTheWindowUntilSalir) {
  OpenSslFolder folder;
  std::ofstream("fm.log") << "stale";
  std::string focus, message, statusItem, owinClass;
  bool visible = false;
  const int exitCode = runMain([&] {
    focus = widget("movira")->focusWidget()->objectName().toStdString();
    message = gui::getProperty("movira", "label_3", "value").text();
    statusItem = gui::getProperty("movira", "StatusBar", "item", 1).text();
    // These readings are taken inside the loop, while the window still exists.
    owinClass = rt::findVar("OWIN")->object()->className();
    visible = widget("movira")->isVisible();
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(fs::exists("fm.log"));
  const std::string ini = fileBytes("movira.ini");
  EXPECT_EQ(ini.substr(0, 10), std::string("[VALORES]\x1A", 10));
  // The "camino" key holds a single blank.
  EXPECT_EQ(os::readIni("movira.ini", "VALORES", "camino"), " ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Box);
  EXPECT_EQ(boxes[0].title, "");
  EXPECT_EQ(boxes[0].text, "Creando ini...");
  EXPECT_TRUE(visible);
  EXPECT_EQ(focus, "cCuit");
  EXPECT_EQ(message, "");
  EXPECT_EQ(statusItem, " ");
  EXPECT_EQ(owinClass, "TFORM");
  // After "Salir" the window is no longer defined.
  EXPECT_FALSE(gui::isWindowDefined("movira"));
}

TEST_F(StartTest, ALaterStartLeavesTheSettingsFileAsItIs) {
  OpenSslFolder folder;
  const std::string earlier = std::string("[VALORES]\x1A\r\ncamino= \r\nmine=kept\r\n");
  std::ofstream("movira.ini", std::ios::binary) << earlier;
  EXPECT_EQ(runMain(), 0);
  EXPECT_TRUE(boxes.empty());
  // An existing settings file is left byte for byte as it was, and no "Creando ini..." box
  // appears.
  EXPECT_EQ(fileBytes("movira.ini"), earlier);
}

TEST_F(StartTest, ASettingsFileThatCannotBeMadeIsReportedAndTheWindowOpensAllTheSame) {
  OpenSslFolder folder;
  UnwritableFolder unwritable(folder.path());
  ASSERT_NE(unwritable.errorCode(), 0);
  // Two starts in a row show that the file is attempted again each time, because the first attempt
  // made nothing.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    boxes.clear();
    bool windowShown = false;
    EXPECT_EQ(runMain([&] { windowShown = widget("movira")->isVisible(); }), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Info);
    // The error code is formatted by rt::STR with width 2.
    EXPECT_EQ(boxes[0].text, "Error opening a file INI. DOS ERROR: " + rt::STR(unwritable.errorCode(), 2));
    EXPECT_EQ(boxes[1].kind, gui::MessageBoxKind::Box);
    EXPECT_EQ(boxes[1].text, "Creando ini...");
    EXPECT_TRUE(windowShown);
    EXPECT_FALSE(fs::exists("movira.ini"));
  }
}

TEST_F(StartTest, StartUpSettingsHoldForTheWholeProcess) {
  movira::applyStartupSettings();
  const rt::Settings& s = rt::settings();
  EXPECT_EQ(s.language, "ES");
  EXPECT_EQ(s.codePage, "ES850");
  EXPECT_TRUE(s.century);
  EXPECT_EQ(s.dateFormat, "dd/mm/yyyy");
  // Epoch 1930 makes two-digit years fall in 1930–2029: "29" gives 2029 and "30" gives 1930.
  EXPECT_EQ(s.epoch, 1930);
  EXPECT_TRUE(s.deleted);
  EXPECT_FALSE(s.softSeek);
  EXPECT_TRUE(gui::browseSync());
  EXPECT_EQ(gui::interactiveClose(), 1);
  EXPECT_TRUE(gui::enterNavigation());
  EXPECT_EQ(rt::DTOC(rt::makeDate(2026, 3, 7)), "07/03/2026");
  EXPECT_EQ(rt::DTOC(rt::CTOD("01/02/29")), "01/02/2029");
  EXPECT_EQ(rt::DTOC(rt::CTOD("01/02/30")), "01/02/1930");
}

}  // namespace
