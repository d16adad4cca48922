// A clean run time whose run-time errors come back to the test as they were
// raised, for tests of procedures that report failure only through errors.
#pragma once

#include "support/runtime_fixture.h"
#include "support/throwing_handler.h"

class ThrowingRuntimeTest : public RuntimeTest {
 protected:
  ThrowingErrorHandler throwing_;

  // Calling `procedure` with `args` raises a run-time argument error.
  static void expectArgumentError(rt::Procedure procedure, const rt::Args& args) {
    try {
      procedure(args);
      ADD_FAILURE() << "no error for " << args.size() << " arguments";
    } catch (const rt::Error& error) {
      EXPECT_EQ(error.genCode, rt::GenCode::Argument) << error.message();
    }
  }
};
