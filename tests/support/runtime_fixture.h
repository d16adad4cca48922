// A clean run time for each test: no memory variables, default settings,
// the standard error handler.
#pragma once

#include <gtest/gtest.h>

#include "runtime/runtime.h"

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::resetMemvars();
    rt::resetSettings();
    rt::setNetErr(false);
  }
  void TearDown() override {
    rt::setErrorHandler(nullptr);
    rt::resetMemvars();
  }
};
