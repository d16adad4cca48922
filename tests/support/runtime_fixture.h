// A clean run time for each test: no memory variables, default settings,
// and an exit seam that throws rt::ProcessEnded instead of ending the test
// runner.
#pragma once

#include <gtest/gtest.h>

#include "runtime/runtime.h"

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::resetMemvars();
    rt::resetSettings();
    rt::setNetErr(false);
    previousExit_ = rt::setExitHook([](int code) { throw rt::ProcessEnded{code}; });
  }
  void TearDown() override {
    rt::setExitHook(previousExit_);
    rt::setErrorHandler(nullptr);
    rt::resetMemvars();
  }

 private:
  rt::ExitHook previousExit_;
};
