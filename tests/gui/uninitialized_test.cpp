// The toolkit used before initialize(): a run-time error, not Qt's abort.
#include "gui/definitions.h"
#include "gui/message_box.h"
#include "support/runtime_fixture.h"
#include "support/throwing_handler.h"

namespace {

class UninitializedTest : public RuntimeTest {
 protected:
  // Makes run-time errors throw rt::Error, so the try block and EXPECT_THROW below can see them.
  ThrowingErrorHandler throwing_;
};

TEST_F(UninitializedTest, WindowsAndBoxesNeedTheToolkit) {
  try {
    gui::defineWindow({.name = "main", .kind = gui::WindowKind::Main});
    FAIL() << "no error";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.description, "Window toolkit not initialised");
    EXPECT_EQ(error.subsystem, "GUI");
  }
  // A message box is refused the same way as a window.
  EXPECT_THROW(gui::msgBox("Creando ini..."), rt::Error);
}

}  // namespace
