/*
 * Checks message boxes through the fixture's responder: each box call is recorded in `boxes` with
 * its kind, title and text, and answers queued in `answers` are handed to the Yes/No boxes in
 * turn. SetUp registers the procedures, so the same boxes can also be called by name through
 * rt::call.
 */
#include "gui/procedures.h"
#include "gui_fixture.h"
#include "support/throwing_handler.h"

namespace {

using Kind = gui::MessageBoxKind;

class MessageBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    gui::registerProcedures();
  }
};

TEST_F(MessageBoxTest, TheResponderSeesEachBoxKindTitleAndText) {
  gui::msgBox("Creando ini...");
  gui::msgInfo("info", "Informacion");
  gui::msgExclamation("TRAMITE;CERTIFICADO\r\n");
  gui::msgStop("No se encuentra openssl.exe\r\nMOVIRA debe ejecutarse desde la carpeta \\openssl-win32\\bin", "MOVIRA");
  const std::vector<gui::MessageBoxRecord> expected = {
      {Kind::Box, "", "Creando ini..."},
      {Kind::Info, "Informacion", "info"},
      {Kind::Exclamation, "", "TRAMITE;CERTIFICADO\r\n"},
      {Kind::Stop, "MOVIRA", "No se encuentra openssl.exe\r\nMOVIRA debe ejecutarse desde la carpeta \\openssl-win32\\bin"},
  };
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(boxes[i].kind, expected[i].kind) << i;
    EXPECT_EQ(boxes[i].title, expected[i].title) << i;
    EXPECT_EQ(boxes[i].text, expected[i].text) << i;
  }
}

TEST_F(MessageBoxTest, YesNoIsTrueOnlyForYes) {
  // Answers are used in order; Ok counts as not Yes, so the third box returns false.
  answers = {gui::Answer::Yes, gui::Answer::No, gui::Answer::Ok};
  EXPECT_TRUE(gui::msgYesNo("GENERAR CSR...\r\n<20123456786>\r\n<ACME_S_A_>"));
  EXPECT_FALSE(gui::msgYesNo("again?", "Pregunta"));
  EXPECT_FALSE(gui::msgYesNo("a box closed otherwise"));
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].title, "Pregunta");
  EXPECT_EQ(boxes[0].kind, Kind::YesNo);
}

TEST_F(MessageBoxTest, TheProceduresByNameCheckTheirArguments) {
  // Only MSGYESNO takes an answer; the boxes without a question need none from the queue.
  answers = {gui::Answer::No};
  EXPECT_FALSE(rt::call("MSGYESNO", {"El archivo est\xE1 bloqueado; reintenta?", "Pregunta"}).logical());
  EXPECT_TRUE(rt::call("MSGBOX", {"Creando ini..."}).isNil());
  // Called with no arguments, the Info box is still recorded, with empty text.
  rt::call("msginfo", {});
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "El archivo est\xE1 bloqueado; reintenta?");
  EXPECT_EQ(boxes[2].kind, Kind::Info);
  EXPECT_EQ(boxes[2].text, "");

  // With this handler in scope, the argument error from passing a number where text is expected
  // surfaces as an rt::Error exception.
  ThrowingErrorHandler throwing;
  EXPECT_THROW(rt::call("MSGSTOP", {rt::Value(5)}), rt::Error);
}

}  // namespace
