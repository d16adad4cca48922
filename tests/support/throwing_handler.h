// Run-time errors come back to the test as they were raised, so it can
// EXPECT_THROW them, until the scope ends: the host's error handler
// replaced by one that rethrows, and the previous one put back after.
#pragma once

#include "host/host.h"

class ThrowingErrorHandler : public host::Override {
 public:
  ThrowingErrorHandler() : host::Override({.errorHandler = [](const rt::Error& error) { throw error; }}) {}
};
