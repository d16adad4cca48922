// The main window as MAIN leaves it just before its message loop: start-up
// settings made, window defined and prepared (OWIN a private of a "MAIN"
// frame), shown without waiting, in a working folder whose "openssl.exe" is
// the system's openssl.
#pragma once

#include <optional>

#include "gui/properties.h"
#include "gui/windows.h"
#include "movira/main_window.h"
#include "movira/startup.h"
#include "movira_fixture.h"
#include "openssl_folder.h"
#include "runtime/memvars.h"

class MainWindowTest : public MoviraTest {
 protected:
  void SetUp() override {
    MoviraTest::SetUp();
    mainFrame_.emplace("MAIN");
    movira::applyStartupSettings();
    movira::defineMainWindow();
    movira::prepareMainWindow();
    gui::activateWindow({movira::kMainWindow}, true);
  }
  void TearDown() override {
    mainFrame_.reset();
    MoviraTest::TearDown();
  }

  static rt::Value value(const char* control) {
    return gui::getProperty(movira::kMainWindow, control, "value");
  }
  static void setValue(const char* control, const rt::Value& value) {
    gui::setProperty(movira::kMainWindow, control, "value", value);
  }
  static bool enabled(const char* control) {
    return gui::getProperty(movira::kMainWindow, control, "enabled").logical();
  }

  OpenSslFolder folder;

 private:
  std::optional<rt::Frame> mainFrame_;
};
