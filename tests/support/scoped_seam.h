// Test seams (error handler, box and dialog responders, printers, openers)
// are process-wide slots behind a setter that returns what it replaced. A
// ScopedSeam puts a test's stand-in in for the life of one scope and puts
// the previous one back when the scope ends, also when an ASSERT leaves it
// early, so no stand-in with dead captures outlives its test.
#pragma once

#include <utility>

#include "support/throwing_handler.h"

template <class Seam>
class ScopedSeam {
 public:
  using Setter = Seam (*)(Seam);

  // Installs `seam` through `set`; the destructor reinstalls the previous one.
  ScopedSeam(Setter set, Seam seam) : set_(set), previous_(set(std::move(seam))) {}
  ~ScopedSeam() { set_(std::move(previous_)); }

  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  Setter set_;
  Seam previous_;
};
