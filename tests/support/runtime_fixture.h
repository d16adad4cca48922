// A clean run time for each test: no memory variables, default settings.
// The error handler is the one in force (the standard one unless the test
// puts its own in with host::Override).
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
  void TearDown() override { rt::resetMemvars(); }
};
