// The rules that make a request out of the entries: cleaning, file names,
// subject escaping, the two argument vectors and the texts shown.
#include "movira/request_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using movira::cuitWithoutDashes;
using movira::isElevenDigitCuit;

struct TextCase {
  std::string input;
  std::string expected;
};

// Full stops, blanks and both straight and typographic quotes each become one underscore, so "ACME
// S.A." (9 characters) gives "ACME_S_A_" (9 characters). Subject separators and backslashes pass
// through unchanged because escapeSubjectValue handles them later.
TEST(Sanitise, QuotesFullStopsAndBlanksBecomeUnderscores) {
  const std::vector<TextCase> cases = {
      {"ACME S.A.", "ACME_S_A_"},
      {"O'HARA \"HNOS\"", "O_HARA__HNOS_"},
      {"O\x92HARA \x93HNOS\x94 \x91Y\x92", "O_HARA__HNOS___Y_"},  // typographic quotes
      {"A/B+C=D\\E", "A/B+C=D\\E"},  // left to the subject's escaping
      {"\xD1" "AND\xDA", "\xD1" "AND\xDA"},
  };
  for (const auto& c : cases) EXPECT_EQ(movira::sanitise(c.input), c.expected) << c.input;
}

// Every dash is removed first and only the ends are trimmed afterwards. So "- 20123456786" becomes
// " 20123456786" and then "20123456786", while the inner blank of "20 1234-5678" stays.
TEST(CuitWithoutDashes, RemovesEveryDashAndTrims) {
  const std::vector<TextCase> cases = {
      {"20-12345678-6", "20123456786"},
      {"-------------", ""},
      {"20 1234-5678", "20 12345678"},
      {"- 20123456786", "20123456786"},
  };
  for (const auto& c : cases) EXPECT_EQ(cuitWithoutDashes(c.input), c.expected) << c.input;
}

// Only the shape is checked: exactly eleven characters, all digits, not all zeros. "20123456785"
// passes although its check digit differs, and the empty string stands for a CUIT that held
// nothing but dashes.
TEST(IsElevenDigitCuit, OnlyElevenDigitsNotAllZeros) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"20123456786", true},
      {"20123456785", true},   // the check digit is VALICUIT's business
      {"", false},             // dashes only
      {"00000000000", false},  // zeros only
      {"A0123456789", false},
      {"2012345678A", false},
      {"20 23456786", false},
      {"2012345678", false},
      {"201234567860", false},
      {"2012345678600", false},
      {"+2012345678", false},
      {"2012345678.6", false},
  };
  for (const auto& [cuit, expected] : cases) EXPECT_EQ(isElevenDigitCuit(cuit), expected) << cuit;
}

// The refused bytes are ASCII controls, the delete byte, and bytes from 0x80 to 0x9F, which
// Latin-1 reads as control characters. The cases test 0x80 and 0x9F at the two ends of that range.
// Bytes from 0xA0 upward are accepted.
TEST(CarriesAsTyped, RefusesControlsAndTheBytesLatin1ReadsAsControls) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ACME_S_A_", true},
      {"\xD1" "AND\xDA_\xC1\xD3", true},  // Ñ Ú Á Ó
      {"\xA0\xFF", true},
      {"A/B+C=D\\E$(X)-SUBJ", true},
      {"\x8A" "ARA", false},  // Š
      {"\x8C", false},        // Œ
      {"\x80", false},        // €
      {"\x9F", false},        // Ÿ
      {"A\tB", false},
      {"A\x7F", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(movira::carriesAsTyped(text), expected) << text;
}

// The key name is "privada_" plus the lowered name with no extension, and the request name is
// "pedido_" plus the lowered name plus ".csr". Slash, backslash and colon each become an
// underscore, so "..\\C:D" gives ".._c_d": the dots remain, but no path separator survives.
TEST(FileNames, LoweredByWindows1252PairsAndKeptInTheWorkingFolder) {
  struct Case {
    std::string name, key, request;
  };
  const std::vector<Case> cases = {
      {"ACME_S_A_", "privada_acme_s_a_", "pedido_acme_s_a_.csr"},
      {"A/B", "privada_a_b", "pedido_a_b.csr"},
      {"..\\C:D", "privada_.._c_d", "pedido_.._c_d.csr"},
      {"CAMI\xD3N", "privada_cami\xF3n", "pedido_cami\xF3n.csr"},       // Ó -> ó
      {"\xD1" "AND\xC1", "privada_\xF1" "and\xE1", "pedido_\xF1" "and\xE1.csr"},  // Ñ Á
  };
  for (const auto& c : cases) {
    EXPECT_EQ(movira::keyFileName(c.name), c.key) << c.name;
    EXPECT_EQ(movira::requestFileName(c.name), c.request) << c.name;
  }
}

// Each of "/", "+", "=" and "\" gets one backslash in front. A leading "-subj" is left alone
// because the subject travels as one argument of its own.
TEST(EscapeSubjectValue, BackslashBeforeTheFourSpecialCharacters) {
  const std::vector<TextCase> cases = {
      {"ACME_S_A_", "ACME_S_A_"},
      {"A/B", "A\\/B"},
      {"A+B=C", "A\\+B\\=C"},
      {"A\\B", "A\\\\B"},
      {"/CN=X", "\\/CN\\=X"},
      {"-subj", "-subj"},
  };
  for (const auto& c : cases) EXPECT_EQ(movira::escapeSubjectValue(c.input), c.expected) << c.input;
}

// The four fields always come in the order C, O, CN, serialNumber. Only the name and contact
// values are escaped, and the CUIT is prefixed with "CUIT ".
TEST(Subject, CountryNameContactAndCuit) {
  EXPECT_EQ(movira::subject("ACME_S_A_", "JUAN_PEREZ", "20123456786"),
            "/C=AR/O=ACME_S_A_/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786");
  EXPECT_EQ(movira::subject("A/B", "X+Y=Z", "20123456786"),
            "/C=AR/O=A\\/B/CN=X\\+Y\\=Z/serialNumber=CUIT 20123456786");
}

// The number is zero-padded to four digits: 512 gives "0512". An emptied field reads as 0 and
// gives "0000", which the real tool refuses (see TheRealToolRefusingTheKeySizeIsAFailure).
TEST(KeySizeText, FourDigitsWithLeadingZeros) {
  EXPECT_EQ(movira::keySizeText(2048), "2048");
  EXPECT_EQ(movira::keySizeText(0), "0000");  // the field left empty
  EXPECT_EQ(movira::keySizeText(512), "0512");
  EXPECT_EQ(movira::keySizeText(9999), "9999");
}

// Every option and value is a vector element of its own, so no blank or quote inside a value can
// split or join arguments.
TEST(Commands, ArgumentsInTheirOrderEachOnItsOwn) {
  EXPECT_EQ(movira::keyCommand("privada_acme_s_a_", "2048"),
            (std::vector<std::string>{"genrsa", "-out", "privada_acme_s_a_", "2048"}));
  EXPECT_EQ(movira::requestCommand("privada_acme_s_a_",
                                   "/C=AR/O=ACME_S_A_/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786",
                                   "pedido_acme_s_a_.csr"),
            (std::vector<std::string>{"req", "-new", "-key", "privada_acme_s_a_", "-subj",
                                      "/C=AR/O=ACME_S_A_/CN=JUAN_PEREZ/serialNumber=CUIT 20123456786",
                                      "-out", "pedido_acme_s_a_.csr"}));
}

// File-name arguments are converted from Windows-1252 to UTF-8, so one accented byte becomes two.
// The subject at index 5 keeps its original bytes. Index 2 of the key vector and indices 3 and 7
// of the request vector are the file positions.
TEST(Commands, FileNamesGoOutInUtf8TheSubjectInItsOwnBytes) {
  const std::string key = "privada_cami\xF3n";
  const std::string subject = "/C=AR/O=CAMI\xD3N/CN=\xD1" "O\xD1O/serialNumber=CUIT 20123456786";
  EXPECT_EQ(movira::keyCommand(key, "1024")[2], "privada_cami\xC3\xB3n");
  const auto request = movira::requestCommand(key, subject, "pedido_cami\xF3n.csr");
  EXPECT_EQ(request[3], "privada_cami\xC3\xB3n");
  EXPECT_EQ(request[5], subject);
  EXPECT_EQ(request[7], "pedido_cami\xC3\xB3n.csr");
}

// Lines end with CRLF. The header "TRAMITE CERTIFICADO DE PRUEBA:" is 30 characters, plus 2 for
// CRLF, which explains the 32.
TEST(Texts, ConfirmationAndInstructions) {
  EXPECT_EQ(movira::confirmationText("20123456786", "ACME_S_A_"),
            "GENERAR CSR...\r\n<20123456786>\r\n<ACME_S_A_>");
  const std::string instructions = movira::instructionsText("pruebas@example.org");
  EXPECT_EQ(instructions.substr(0, 32), "TRAMITE CERTIFICADO DE PRUEBA:\r\n");
  EXPECT_NE(instructions.find("correo electr\xF3nico a pruebas@example.org\r\n"), std::string::npos);
  EXPECT_NE(instructions.find("(WSFEv1 y/o WSFEX y/o WSMTXCA).\r\n\r\nTRAMITE CERTIFICADO DE "
                              "PRODUCCION:\r\n"),
            std::string::npos);
  EXPECT_EQ(instructions.substr(instructions.size() - 2), "\r\n");
  size_t lines = 0;
  // Each found CRLF moves the search two bytes past it. Seven line ends are counted, the last one
  // closing the text.
  for (size_t at = 0; (at = instructions.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 7u);
}

}  // namespace
