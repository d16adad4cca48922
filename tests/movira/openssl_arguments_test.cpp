// The two argument vectors handed to the real OpenSSL tool: whatever the
// name and the contact hold, the tool receives each argument as one, the
// subject keeps its four fields with exactly the typed characters, and the
// two files land in the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "movira/request_commands.h"
#include "openssl_folder.h"
#include "os/process.h"
#include "runtime/codepage.h"
#include "support/runtime_fixture.h"

namespace {

struct Case {
  const char* label;
  std::string name;     // as typed, Windows-1252
  std::string contact;  // as typed, Windows-1252
};
// Test names and failure messages show the case's label.
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class OpenSslArguments : public RuntimeTest, public ::testing::WithParamInterface<Case> {
 protected:
  OpenSslFolder folder;
};

TEST_P(OpenSslArguments, NoEntryAddsAnArgumentOrAField) {
  const std::string name = movira::sanitise(GetParam().name);
  const std::string contact = movira::sanitise(GetParam().contact);
  ASSERT_TRUE(movira::carriesAsTyped(name) && movira::carriesAsTyped(contact));
  const std::string keyFile = movira::keyFileName(name);
  const std::string requestFile = movira::requestFileName(name);

  ASSERT_EQ(os::waitRun("openssl.exe", movira::keyCommand(keyFile, "1024")), 0);
  ASSERT_EQ(os::waitRun("openssl.exe",
                        movira::requestCommand(keyFile, movira::subject(name, contact, "20123456786"),
                                               requestFile)),
            0);

  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"openssl.exe", rt::cp1252ToUtf8(keyFile),
                                            rt::cp1252ToUtf8(requestFile)}));

  EXPECT_EQ(requestSubject(rt::cp1252ToUtf8(requestFile)),
            (Subject{{"C", "AR"},
                     {"O", rt::cp1252ToUtf8(name)},
                     {"CN", rt::cp1252ToUtf8(contact)},
                     {"serialNumber", "CUIT 20123456786"}}));
}

INSTANTIATE_TEST_SUITE_P(
    HostileEntries, OpenSslArguments,
    ::testing::Values(
        Case{"SubjectSeparators", "A/B", "X+Y=Z"},
        Case{"Backslashes", "..\\..\\ETC\\", "\\\\SERVER"},
        Case{"Quotes", "\"ACME\" 'SA'", "\"\"\""},
        Case{"SubjectOption", "-subj /CN=EVIL", "-subj"},
        Case{"LeadingDashes", "--OUT", "-noout"},
        Case{"OtherNameSyntax", "#41,B;C<D>", "CN=X, O=Y"},
        Case{"CommandSubstitution", "$(touch PWNED)", "`touch PWNED`"},
        Case{"SpanishLetters", "\xD1" "AND\xDA \xC1GUILA CAMI\xD3N", "\xD1" "O\xD1O \xC9" "BANO"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
