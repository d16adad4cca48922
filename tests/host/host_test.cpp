// Every seam of the host, put in and put back by host::Override: each case
// runs for every seam, reaching it the way the platform does, so that a
// seam the Override forgets, or one the platform reads from elsewhere,
// shows up by name.
#include "host/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "runtime/dates.h"
#include "support/temp_folder.h"

namespace {

// The system's file operations, clock and timers, taken before any test
// stands in for them.
os::FileOps* const kSystemOps = &os::fileOps();
rt::Clock* const kSystemClock = &rt::clock();
gui::TimerService* const kSystemTimers = &gui::timerService();

// What the stand-ins of one test share: the tag of the one reached last,
// and the file operations, clocks and timer services that must outlive the
// overrides naming them.
struct Stage {
  std::string reached;
  std::deque<struct TaggedOps> ops;
  std::deque<struct TaggedClock> clocks;
  std::deque<struct TaggedTimers> timers;
};

struct TaggedOps : os::FileOps {
  TaggedOps(std::string* reached, std::string tag) : reached(reached), tag(std::move(tag)) {}
  int unlink(const char*) override {
    *reached = tag;
    return 0;
  }
  std::string* reached;
  std::string tag;
};

struct TaggedClock : rt::Clock {
  TaggedClock(std::string* reached, std::string tag) : reached(reached), tag(std::move(tag)) {}
  void sleep(std::chrono::nanoseconds) override { *reached = tag; }
  std::string* reached;
  std::string tag;
};

// Makes no timer: the toolkit, which a timer needs, is not started here.
struct TaggedTimers : gui::TimerService {
  TaggedTimers(std::string* reached, std::string tag) : reached(reached), tag(std::move(tag)) {}
  std::unique_ptr<gui::Timer> newTimer(std::function<void()>) override {
    *reached = tag;
    return nullptr;
  }
  std::string* reached;
  std::string tag;
};

struct Seam {
  std::string name;
  // Sets this seam's member of `host` to a stand-in that notes `tag` in the
  // stage when it is reached.
  std::function<void(host::Host&, Stage&, const std::string& tag)> put;
  // Reaches the seam the way the platform does.
  std::function<void()> reach;
  // True when `host` holds the platform's own for this seam.
  std::function<bool(const host::Host&)> isOwn;
};

void reachFatalPresenter() {
  try {
    rt::fatalError(rt::Error("probe"));
  } catch (const rt::ProcessEnded&) {
  }
}

void PrintTo(const Seam& seam, std::ostream* out) { *out << seam.name; }

const std::vector<Seam>& seams() {
  static const std::vector<Seam> table{
      {"ErrorHandler",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.errorHandler = [&stage, tag](const rt::Error&) { stage.reached = tag; };
       },
       [] {
         rt::guarded("PROBE", [] {
           rt::Error refusal("probe");
           refusal.canDefault = true;
           throw refusal;
         });
       },
       [](const host::Host& host) {
         auto* function = host.errorHandler.target<void (*)(const rt::Error&)>();
         return function && *function == &rt::standardErrorHandler;
       }},
      {"FatalPresenter",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.fatalPresenter = [&stage, tag](const rt::Error&) { stage.reached = tag; };
       },
       reachFatalPresenter, [](const host::Host& host) { return !host.fatalPresenter; }},
      {"FieldReader",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.fieldReader = [&stage, tag](const std::string&) -> std::optional<rt::Value> {
           stage.reached = tag;
           return rt::Value();
         };
       },
       [] { rt::read("PROBE"); }, [](const host::Host& host) { return !host.fieldReader; }},
      {"MessageBoxResponder",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.messageBoxResponder = [&stage, tag](const gui::MessageBoxRecord&) {
           stage.reached = tag;
           return gui::Answer::Ok;
         };
       },
       [] { gui::msgBox("probe"); }, [](const host::Host& host) { return !host.messageBoxResponder; }},
      {"FileDialogResponder",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.fileDialogResponder = [&stage, tag](const gui::FileDialogRequest&) {
           stage.reached = tag;
           return std::string();
         };
       },
       [] { gui::getFile({}); }, [](const host::Host& host) { return !host.fileDialogResponder; }},
      // Only the table editor's Print command reaches the printer, and that
      // needs a window: the editor's own tests take that road.
      {"ListingPrinter",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.listingPrinter = [&stage, tag](const std::string&, const std::string&) {
           stage.reached = tag;
         };
       },
       [] { host::current().listingPrinter("probe", ""); },
       [](const host::Host& host) { return !host.listingPrinter; }},
      {"AddressOpener",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.addressOpener = [&stage, tag](const std::string&) {
           stage.reached = tag;
           return true;
         };
       },
       [] { gui::openAddress("http://example.com"); },
       [](const host::Host& host) { return !host.addressOpener; }},
      {"FileOps",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.fileOps = &stage.ops.emplace_back(&stage.reached, tag);
       },
       [] { os::fileOps().unlink("probe"); }, [](const host::Host& host) { return host.fileOps == kSystemOps; }},
      {"Clock",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.clock = &stage.clocks.emplace_back(&stage.reached, tag);
       },
       [] { rt::pause(0.001); }, [](const host::Host& host) { return host.clock == kSystemClock; }},
      // The toolkit makes every timer it has through the service in force.
      {"TimerService",
       [](host::Host& host, Stage& stage, const std::string& tag) {
         host.timerService = &stage.timers.emplace_back(&stage.reached, tag);
       },
       [] { gui::timerService().newTimer(nullptr); },
       [](const host::Host& host) { return host.timerService == kSystemTimers; }},
  };
  return table;
}

class HostSeamTest : public ::testing::TestWithParam<Seam> {
 protected:
  // Reaches the seam and gives the tag of the stand-in that answered.
  std::string reached() {
    stage_.reached = "nothing";
    GetParam().reach();
    return stage_.reached;
  }
  host::Host standIn(const std::string& tag) {
    host::Host host;
    GetParam().put(host, stage_, tag);
    return host;
  }

  TempFolder folder_;  // a fatal error writes its log in the working folder
  Stage stage_;
};

TEST_P(HostSeamTest, InForceForItsScopeThenTheOneItReplaced) {
  host::Override outer(standIn("outer"));
  EXPECT_EQ(reached(), "outer");
  {
    host::Override inner(standIn("inner"));
    EXPECT_EQ(reached(), "inner");
  }
  EXPECT_EQ(reached(), "outer");
}

TEST_P(HostSeamTest, PutBackWhenAnExceptionLeavesTheScope) {
  host::Override outer(standIn("outer"));
  try {
    host::Override inner(standIn("inner"));
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(reached(), "outer");
}

TEST_P(HostSeamTest, TheOutermostPutsThePlatformsOwnBack) {
  ASSERT_TRUE(GetParam().isOwn(host::current()));
  {
    host::Override outer(standIn("outer"));
    EXPECT_FALSE(GetParam().isOwn(host::current()));
  }
  EXPECT_TRUE(GetParam().isOwn(host::current()));
}

// A Host that sets every other seam leaves this one as it is, and puts its
// own stand-ins in for the others.
TEST_P(HostSeamTest, AnEmptyMemberLeavesTheOneInForce) {
  host::Override outer(standIn("outer"));
  host::Host others;
  for (const Seam& seam : seams()) {
    if (seam.name == GetParam().name) continue;
    seam.put(others, stage_, "other");
  }
  host::Override inner(others);
  EXPECT_EQ(reached(), "outer");
  for (const Seam& seam : seams()) {
    if (seam.name == GetParam().name) continue;
    stage_.reached = "nothing";
    seam.reach();
    EXPECT_EQ(stage_.reached, "other") << seam.name;
  }
}

// What current() gives, overridden again, brings back what was in force.
TEST_P(HostSeamTest, CurrentCanBeReinstated) {
  host::Override outer(standIn("outer"));
  host::Host saved = host::current();
  host::Override inner(standIn("inner"));
  {
    host::Override again(saved);
    EXPECT_EQ(reached(), "outer");
  }
  EXPECT_EQ(reached(), "inner");
}

INSTANTIATE_TEST_SUITE_P(EverySeam, HostSeamTest, ::testing::ValuesIn(seams()),
                         [](const ::testing::TestParamInfo<Seam>& info) { return info.param.name; });

}  // namespace
