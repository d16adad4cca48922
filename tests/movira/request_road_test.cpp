// The request road behind "Generar CSR", driven through the real main
// window: the whole road with the real OpenSSL tool, every refusal, the
// answer No, and the outcomes that a failing tool leaves.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main_window_fixture.h"
#include "movira/addresses.h"
#include "movira/request_commands.h"
#include "runtime/codepage.h"
#include "host/host.h"

namespace {

namespace fs = std::filesystem;
using movira::kMainWindow;

// Helpers over MainWindowTest's main window, working folder and recorded message boxes.
class RequestRoadTest : public MainWindowTest {
 protected:
  // The values are set straight into the fields without key presses.
  void fill(const std::string& cuit, const std::string& name, const std::string& contact,
            int bits = 1024) {
    setValue("cCuit", rt::Value(cuit));
    setValue("cNombre", rt::Value(name));
    setValue("cResponsable", rt::Value(contact));
    setValue("nBytes", rt::Value(bits));
  }
  void pressGenerate() {
    // button_4 is the "Generar CSR" button. processMessages lets all the work started by the click
    // finish before anything is checked.
    QTest::mouseClick(widget(kMainWindow, "button_4"), Qt::LeftButton);
    gui::processMessages();
  }
  // Files of the working folder other than "openssl.exe".
  std::set<std::string> madeFiles() const {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      if (entry.path().filename() != "openssl.exe") files.insert(entry.path().filename().string());
    return files;
  }
  // Replaces "openssl.exe" with a shell script.
  void fakeTool(const std::string& script) {
    // "openssl.exe" starts as a link to the system's openssl. Opening it for writing without
    // removing it first would write through the link into that program.
    fs::remove(folder.path() / "openssl.exe");
    std::ofstream(folder.path() / "openssl.exe") << "#!/bin/sh\n" << script;
    // The "#!/bin/sh" line plus owner execute permission lets the tool run the script in place of
    // openssl.
    fs::permissions(folder.path() / "openssl.exe", fs::perms::owner_all);
  }
  // Only the three text entries are returned. nBytes is checked separately because it is kept, not
  // emptied.
  std::vector<std::string> fields() {
    return {value("cCuit").text(), value("cNombre").text(), value("cResponsable").text()};
  }
};

// Return moves focus from field to field up to button_4, and Return on that button presses it, so
// the keyboard path alone drives the whole road.
TEST_F(RequestRoadTest, TypedRequestMadeWithTheRealToolEndsReadyForTheNext) {
  setValue("nBytes", rt::Value(1024));
  type("20-12345678-6");
  press(Qt::Key_Return);
  type("acme s.a.");
  press(Qt::Key_Return);
  type("juan perez");
  press(Qt::Key_Return);
  ASSERT_EQ(focusName(), "button_4");
  press(Qt::Key_Return);

  // Exactly two boxes appear: the Yes/No confirmation and then the instructions shown after
  // success.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::YesNo);
  EXPECT_EQ(boxes[0].title, "");
  // The CUIT is shown without dashes. The typed "acme s.a." arrives as capitals with blanks and
  // full stops turned into underscores.
  EXPECT_EQ(boxes[0].text, "GENERAR CSR...\r\n<20123456786>\r\n<ACME_S_A_>");
  EXPECT_EQ(boxes[1].kind, gui::MessageBoxKind::Exclamation);
  EXPECT_EQ(boxes[1].text, movira::instructionsText(movira::testCertificateMailbox()));

  EXPECT_EQ(madeFiles(), (std::set<std::string>{"privada_acme_s_a_", "pedido_acme_s_a_.csr"}));
  EXPECT_TRUE(requestVerifies("pedido_acme_s_a_.csr"));
  EXPECT_TRUE(keyMatchesRequest("privada_acme_s_a_", "pedido_acme_s_a_.csr"));
  EXPECT_EQ(requestSubject("pedido_acme_s_a_.csr"),
            (Subject{{"C", "AR"}, {"O", "ACME_S_A_"}, {"CN", "JUAN_PEREZ"},
                     {"serialNumber", "CUIT 20123456786"}}));
  // The private key must be readable by its owner and give no access to group or others.
  const fs::perms keyPerms = fs::status("privada_acme_s_a_").permissions();
  EXPECT_EQ(keyPerms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  EXPECT_NE(keyPerms & fs::perms::owner_read, fs::perms::none);

  // After success the three text fields are emptied, the key size stays, and focus returns to
  // cCuit, ready for another request.
  EXPECT_EQ(value("label_3").text(), "SE GENERO pedido_acme_s_a_.csr");
  EXPECT_EQ(fields(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(value("nBytes").num(), 1024);
  EXPECT_TRUE(enabled("button_4"));
  EXPECT_TRUE(enabled("button_3"));
  EXPECT_EQ(focusName(), "cCuit");
}

TEST_F(RequestRoadTest, SubjectCarriesTheTypedSpanishLettersAndTheContactOfItsOwnField) {
  type("20123456786");
  press(Qt::Key_Return);
  type("\xF1" "and\xFA \xE1guila cami\xF3n");  // typed small, the field makes capitals
  press(Qt::Key_Return);
  type("\xD1" "o\xF1o \xD3scar");
  setValue("nBytes", rt::Value(1024));
  pressGenerate();

  // Blanks became underscores and the accented capitals are kept as Windows-1252 bytes.
  const std::string name = "\xD1" "AND\xDA_\xC1GUILA_CAMI\xD3N";
  EXPECT_EQ(boxes.at(0).text, "GENERAR CSR...\r\n<20123456786>\r\n<" + name + ">");
  // On disk the names are lowered and stored as UTF-8, with two bytes per accented letter.
  const std::string requestFile = "pedido_\xC3\xB1" "and\xC3\xBA_\xC3\xA1guila_cami\xC3\xB3n.csr";
  EXPECT_EQ(madeFiles(), (std::set<std::string>{
                             "privada_\xC3\xB1" "and\xC3\xBA_\xC3\xA1guila_cami\xC3\xB3n", requestFile}));
  EXPECT_EQ(requestSubject(requestFile),
            (Subject{{"C", "AR"},
                     {"O", "\xC3\x91" "AND\xC3\x9A_\xC3\x81GUILA_CAMI\xC3\x93N"},
                     {"CN", "\xC3\x91O\xC3\x91O_\xC3\x93SCAR"},
                     {"serialNumber", "CUIT 20123456786"}}));
  // The label shows the same file name in the program's own Windows-1252 bytes.
  EXPECT_EQ(value("label_3").text(), "SE GENERO pedido_\xF1" "and\xFA_\xE1guila_cami\xF3n.csr");
}

// printf writes each argument followed by "|", and echo ends the line, so args.txt gets one line
// per run. Each run then writes its full argument list into its output file: "$3" for genrsa and
// "$8" for req.
TEST_F(RequestRoadTest, ToolReceivesTheArgumentsOfTheRequestOneByOneAndWritesFilesOfItsOwn) {
  // Each run writes its arguments into the file it makes.
  fakeTool("printf '%s|' \"$@\" >> args.txt; echo >> args.txt\n"
           "[ \"$1\" = genrsa ] && echo \"$@\" > \"$3\"; [ \"$1\" = req ] && echo \"$@\" > \"$8\"; exit 0\n");
  struct Case {
    std::string name;
    int bits;
    std::string keyFile, keySize, subject, requestFile;
  };
  // A bits value of 0 stands for the emptied field and goes out as "0000". Pasted typographic
  // quotes become underscores like straight ones.
  const std::vector<Case> cases = {
      {"ACME S.A.", 2048, "privada_acme_s_a_", "2048",
       "/C=AR/O=ACME_S_A_/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786", "pedido_acme_s_a_.csr"},
      {"SIN BITS", 0, "privada_sin_bits", "0000",
       "/C=AR/O=SIN_BITS/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786", "pedido_sin_bits.csr"},
      {"A/B", 512, "privada_a_b", "0512",
       "/C=AR/O=A\\/B/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786", "pedido_a_b.csr"},
      {"\x93O\x92HARA\x94", 1024, "privada__o_hara_", "1024",  // pasted typographic quotes
       "/C=AR/O=_O_HARA_/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786", "pedido__o_hara_.csr"},
  };
  // A trailing "|" yields no empty last part, because getline stops at the end of the line.
  const auto split = [](const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    return parts;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill("20-12345678-6", c.name, "JUAN PEREZ", c.bits);
    // Setting 0 may leave visible text in the field, so the field is focused and Backspace empties
    // it, as a user would.
    if (c.bits == 0) {  // the field emptied by the user
      gui::doMethod(kMainWindow, "nBytes", "SetFocus");
      press(Qt::Key_Backspace);
      ASSERT_EQ(widget(kMainWindow, "nBytes")->property("text").toString(), "");
    }
    pressGenerate();
    // args.txt is read from the current folder, which is the working folder, since madeFiles lists
    // it there.
    std::ifstream in("args.txt");
    std::string keyLine, requestLine;
    std::getline(in, keyLine);
    std::getline(in, requestLine);
    const std::vector<std::string> keyRun = split(keyLine), requestRun = split(requestLine);
    // Exactly 4 and 8 elements show that no entry was split into several arguments or merged into
    // one.
    ASSERT_EQ(keyRun.size(), 4u);
    ASSERT_EQ(requestRun.size(), 8u);
    // The runs write to names of this request in the working folder, never
    // to the final names, and the request is signed with the key just made.
    const std::string ownKey = keyRun[2], ownRequest = requestRun[7];
    EXPECT_EQ(keyRun, (std::vector<std::string>{"genrsa", "-out", ownKey, c.keySize}));
    EXPECT_EQ(requestRun, (std::vector<std::string>{"req", "-new", "-key", ownKey, "-subj",
                                                    c.subject, "-out", ownRequest}));
    // Having no "/" keeps these names in the working folder. Differing from the final names shows
    // the files are renamed only after both runs.
    for (const std::string& own : {ownKey, ownRequest}) {
      EXPECT_EQ(own.find('/'), std::string::npos) << own;
      EXPECT_NE(own, c.keyFile);
      EXPECT_NE(own, c.requestFile);
    }
    // The files took their final names: what the runs wrote, and nothing else left.
    EXPECT_EQ(madeFiles(), (std::set<std::string>{"args.txt", c.keyFile, c.requestFile}));
    std::ifstream key(c.keyFile), request(c.requestFile);
    // The key file holds exactly what the genrsa run echoed into its own output name, which proves
    // that same file was renamed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(key), {}),
              "genrsa -out " + ownKey + " " + c.keySize + "\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(request), {}).substr(0, 8), "req -new");
    EXPECT_EQ(value("label_3").text(), "SE GENERO " + c.requestFile);
    // Removing the files keeps the next case from being refused because a file already exists.
    for (const std::string& file : {c.keyFile, c.requestFile, std::string("args.txt")}) fs::remove(file);
  }
}

TEST_F(RequestRoadTest, RefusalsKeepTheFieldsAndSendTheUserBackToTheField) {
  struct Case {
    const char* label;
    std::string cuit, name, contact;
    gui::MessageBoxKind kind;
    std::string title, text, focus;
  };
  using K = gui::MessageBoxKind;
  const std::string cuitError = "ERROR EN CUIT";
  // "   " counts as empty, so blanks alone do not satisfy the field. "20-12345678-5" has the right
  // shape but is still refused, so the road checks the check digit as well.
  const std::vector<Case> cases = {
      {"empty CUIT", "   ", "ACME", "JUAN", K::Box, "", "FALTA N\xBA DE CUIT...", "cCuit"},
      {"empty name", "20-12345678-6", "", "JUAN", K::Box, "", "FALTA NOMBRE O RAZON SOCIAL...", "cNombre"},
      {"empty contact", "20-12345678-6", "ACME", " ", K::Box, "",
       "FALTA RESPONSABLE O CONTACTO TECNICO...", "cResponsable"},
      {"wrong check digit", "20-12345678-5", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"dashes only", "-------------", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"zeros only", "00-00000000-0", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"a letter first", "A0123456789", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"letters", "CUIT", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"a blank inside", "20 2345678-6", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"twelve digits", "201234567860", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"thirteen digits", "2012345678600", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"ten digits", "2012345678", "ACME", "JUAN", K::Box, "", cuitError, "cCuit"},
      {"a name with \x8A", "20-12345678-6", "\x8A" "KODA", "JUAN", K::Box, "",
       "CARACTER NO ADMITIDO EN NOMBRE O RAZON SOCIAL...", "cNombre"},
      {"a contact with \x80", "20-12345678-6", "ACME", "\x80URO", K::Box, "",
       "CARACTER NO ADMITIDO EN RESPONSABLE O CONTACTO TECNICO...", "cResponsable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The box list is cleared and the label reset each round, so every case sees only its own box
    // and can prove the label is untouched.
    boxes.clear();
    setValue("label_3", rt::Value("SE GENERO antes"));
    fill(c.cuit, c.name, c.contact);
    pressGenerate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, c.kind);
    EXPECT_EQ(boxes[0].title, c.title);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(focusName(), c.focus);
    EXPECT_EQ(fields(), (std::vector<std::string>{c.cuit, c.name, c.contact}));
    EXPECT_TRUE(enabled("button_4"));
    EXPECT_TRUE(enabled("button_3"));
    EXPECT_EQ(value("label_3").text(), "SE GENERO antes");
    // No file means every refusal comes before the first run of the tool.
    EXPECT_TRUE(madeFiles().empty());
  }
}

// "PEDIDO_ACME.CSR" in capitals also blocks the request, and the message names the lowered file.
// So the check finds a file differing only in case even on a case-sensitive file system.
TEST_F(RequestRoadTest, AnExistingKeyOrRequestFileIsNeverOverwritten) {
  for (const std::string existing : {"privada_acme", "PEDIDO_ACME.CSR"}) {
    SCOPED_TRACE(existing);
    boxes.clear();
    std::ofstream(existing) << "earlier";
    fill("20-12345678-6", "ACME", "JUAN");
    pressGenerate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Stop);
    EXPECT_EQ(boxes[0].title, "MOVIRA");
    EXPECT_EQ(boxes[0].text, "YA EXISTE EL ARCHIVO " +
                                 std::string(existing[0] == 'p' ? "privada_acme" : "pedido_acme.csr") +
                                 "...");
    // Focus goes to cNombre because the name alone decides both file names.
    EXPECT_EQ(focusName(), "cNombre");
    EXPECT_EQ(fields(), (std::vector<std::string>{"20-12345678-6", "ACME", "JUAN"}));
    EXPECT_TRUE(enabled("button_4"));
    // The earlier file stays, byte for byte, and nothing is added next to it.
    EXPECT_EQ(madeFiles(), std::set<std::string>{existing});
    std::ifstream in(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
    fs::remove(existing);
  }
}

// The script writes "ours" into the run's own output, then creates each listed final name that
// does not exist yet, then exits with the chosen code.
TEST_F(RequestRoadTest, ANameTakenDuringTheRunsKeepsTheOtherFileAndLeavesNothingOfOurs) {
  // While the tool runs, "another request" makes files under the final
  // names; the run itself may succeed or fail.
  struct Case {
    const char* label;
    std::string theirs;      // the final names the other request makes
    bool runFails;
    gui::MessageBoxKind kind;
    std::string text;
  };
  using K = gui::MessageBoxKind;
  const std::vector<Case> cases = {
      {"the key name", "privada_acme", false, K::Stop, "YA EXISTE EL ARCHIVO privada_acme..."},
      {"the request name", "pedido_acme.csr", false, K::Stop, "YA EXISTE EL ARCHIVO pedido_acme.csr..."},
      {"both names, then our run fails", "privada_acme pedido_acme.csr", true, K::Stop,
       "Error en la generaci\xF3n del archivo CSR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    boxes.clear();
    fakeTool("[ \"$1\" = genrsa ] && echo ours > \"$3\"; [ \"$1\" = req ] && echo ours > \"$8\"\n"
             "for f in " + c.theirs + "; do [ -e $f ] || echo theirs > $f; done\n"
             "exit " + (c.runFails ? "1" : "0") + "\n");
    fill("20-12345678-6", "ACME", "JUAN");
    pressGenerate();
    // The first box is the confirmation; the second is the outcome checked below.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, c.kind);
    EXPECT_EQ(boxes[1].title, "MOVIRA");
    EXPECT_EQ(boxes[1].text, c.text);
    std::set<std::string> theirs;
    std::stringstream names(c.theirs);
    for (std::string name; names >> name;) {
      theirs.insert(name);
      std::ifstream in(name);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs\n") << name;
    }
    // Only the other request's files remain, each still holding "theirs". None of this request's
    // files is left.
    EXPECT_EQ(madeFiles(), theirs);
    EXPECT_TRUE(enabled("button_4"));
    EXPECT_TRUE(enabled("button_3"));
    // When the run itself fails, the outcome is the ordinary generation error, so fields and focus
    // follow the failure path and are not checked here.
    if (!c.runFails) {  // the name is refused as if it had been taken before
      EXPECT_EQ(fields(), (std::vector<std::string>{"20-12345678-6", "ACME", "JUAN"}));
      EXPECT_EQ(focusName(), "cNombre");
    }
    for (const std::string& name : theirs) fs::remove(name);
  }
}

TEST_F(RequestRoadTest, AnswerNoRunsNothingReportsNothingAndEmptiesTheFields) {
  setValue("label_3", rt::Value("SE GENERO pedido_antes.csr"));
  // The queued No answers the confirmation box.
  answers = {gui::Answer::No};
  fill("20-12345678-6", "ACME", "JUAN");
  pressGenerate();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::YesNo);
  EXPECT_TRUE(madeFiles().empty());
  EXPECT_EQ(value("label_3").text(), "SE GENERO pedido_antes.csr");
  // Even after No, the fields are emptied and focus returns to cCuit, as after a completed
  // request.
  EXPECT_EQ(fields(), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(enabled("button_4"));
  EXPECT_TRUE(enabled("button_3"));
  EXPECT_EQ(focusName(), "cCuit");
}

TEST_F(RequestRoadTest, AFailingToolLeavesNoFileOfThisRequestAndTheEarlierMessage) {
  struct Case {
    const char* label;
    std::string script;
  };
  // In "the key run fails", genrsa exits 1 while req still makes its file. In the second case, the
  // final test makes req exit 1 after it has touched its file. "killed" ends with a signal and
  // gives no exit code at all.
  const std::vector<Case> cases = {
      {"the key run fails", "[ \"$1\" = req ] && touch \"$8\"; exit $([ \"$1\" = genrsa ] && echo 1 || echo 0)\n"},
      {"the request run fails after writing", "[ \"$1\" = genrsa ] && touch \"$3\"; [ \"$1\" = req ] && touch \"$8\"; [ \"$1\" = genrsa ]\n"},
      {"no request file", "[ \"$1\" = genrsa ] && touch \"$3\"; exit 0\n"},
      {"no key file", "[ \"$1\" = req ] && touch \"$8\"; exit 0\n"},
      {"killed", "kill -9 $$\n"},
  };
  // The label is set once, before the loop, so every case must leave the same earlier message.
  setValue("label_3", rt::Value("SE GENERO pedido_antes.csr"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    boxes.clear();
    fakeTool(c.script);
    fill("20-12345678-6", "ACME", "JUAN");
    pressGenerate();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, gui::MessageBoxKind::Stop);
    EXPECT_EQ(boxes[1].title, "MOVIRA");
    EXPECT_EQ(boxes[1].text, "Error en la generaci\xF3n del archivo CSR");
    EXPECT_TRUE(madeFiles().empty());
    EXPECT_EQ(value("label_3").text(), "SE GENERO pedido_antes.csr");
    // A failure empties the fields and returns focus to cCuit, unlike a refusal, which keeps them.
    EXPECT_EQ(fields(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(enabled("button_4"));
    EXPECT_EQ(focusName(), "cCuit");
  }
}

TEST_F(RequestRoadTest, TheRealToolRefusingTheKeySizeIsAFailure) {
  // The real openssl receives "0000" as the key size.
  fill("20-12345678-6", "ACME", "JUAN", 0);
  pressGenerate();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Error en la generaci\xF3n del archivo CSR");
  EXPECT_TRUE(madeFiles().empty());
}

TEST_F(RequestRoadTest, ButtonsAreDisabledWhileTheUserConfirms) {
  bool generateEnabled = true, exitEnabled = true;
  // The responder runs while the confirmation box is open, so it records the button states at that
  // moment, then answers No.
  host::Override responder({.messageBoxResponder = [&](const gui::MessageBoxRecord&) {
    generateEnabled = enabled("button_4");
    exitEnabled = enabled("button_3");
    return gui::Answer::No;
  }});
  fill("20-12345678-6", "ACME", "JUAN");
  pressGenerate();
  EXPECT_FALSE(generateEnabled);
  EXPECT_FALSE(exitEnabled);
  // Once the box is answered, the generate button is enabled again.
  EXPECT_TRUE(enabled("button_4"));
}

TEST_F(RequestRoadTest, AWindowlessOwinIsAFatalErrorEndingWithExitCodeOne) {
  // OWIN is given a plain string instead of a window object. Pressing generate then ends the
  // process with code 1, after a Stop box and an error log file.
  rt::assign("OWIN", rt::Value("movira"));
  try {
    pressGenerate();
    FAIL() << "the process did not end";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().kind, gui::MessageBoxKind::Stop);
  EXPECT_TRUE(fs::exists("ErrorLog.htm"));
}

}  // namespace
