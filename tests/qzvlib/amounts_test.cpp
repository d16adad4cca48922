/*
 * Tests for qzv::MONTOESC, which spells an amount as Spanish words and returns it. The text also
 * goes into the caller's private print lines CLINEATXT1 and CLINEATXT2, split at a blank near 80
 * characters. Most tests call it through the write helper: write opens a host frame, declares both
 * lines, and reads them back while that frame is alive. The error tests instead check the error
 * log and the rt::ProcessEnded that a bad argument raises. The worked table pins the exact
 * spacing, including doubled blanks after MIL, MILLON and CIEN.
 */
#include "QZVLIBOO/amounts.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace {

// A text that fits on one line leaves the second print line as 80 blanks.
const std::string kBlankLine(80, ' ');

// The host's side of a call: a procedure of its own that declared the two
// print lines, as a host that prints them does.
class AmountsTest : public RuntimeTest {
 protected:
  // What one call produced: the returned text and the two lines as the host sees them afterwards.
  struct Printed {
    std::string result, line1, line2;
  };

  // Both lines must be declared in the host frame before the call, so MONTOESC's assignments land
  // there. They are read in the return statement, before host is destroyed and takes them with it.
  Printed write(const rt::Args& args) {
    rt::Frame host("HOST");
    rt::declarePrivate("CLINEATXT1");
    rt::declarePrivate("CLINEATXT2");
    std::string result = qzv::MONTOESC(args).text();
    return {result, rt::read("CLINEATXT1").text(), rt::read("CLINEATXT2").text()};
  }
};

// One amount with its expected first line, spelled once with cents and once with the cents switch
// true.
struct WorkedExample {
  double amount;
  const char* text;
  const char* textWithoutCents;
};

// Doubled and trailing blanks are exactly what hosts print.
const WorkedExample kWorkedExamples[] = {
    {0, "CERO CON  0/100", "CERO"},
    {0.05, "CERO CON  5/100", "CERO"},
    {0.50, "CERO CON 50/100", "CERO"},
    {1, "UNO CON 00/100", "UNO"},
    {1.005, "UNO CON 01/100", "UNO"},
    {10, "DIEZ CON 00/100", "DIEZ"},
    {15, "QUINCE CON 00/100", "QUINCE"},
    {16, "DIECISEIS CON 00/100", "DIECISEIS"},
    {21, "VEINTIUNO CON 00/100", "VEINTIUNO"},
    {30, "TREINTA CON 00/100", "TREINTA"},
    {31, "TREINTA Y UNO CON 00/100", "TREINTA Y UNO"},
    {100, "CIEN CON 00/100", "CIEN"},
    {101, "CIENTO UNO CON 00/100", "CIENTO UNO"},
    {110, "CIENTO DIEZ CON 00/100", "CIENTO DIEZ"},
    {115, "CIENTO QUINCE CON 00/100", "CIENTO QUINCE"},
    {200, "DOSCIENTOS CON 00/100", "DOSCIENTOS"},
    {500, "QUINIENTOS CON 00/100", "QUINIENTOS"},
    {999, "NOVECIENTOS NOVENTA Y NUEVE CON 00/100", "NOVECIENTOS NOVENTA Y NUEVE"},
    {1000, "UN MIL  CON 00/100", "UN MIL "},
    {1001, "UN MIL UNO CON 00/100", "UN MIL UNO"},
    {2000, "DOS MIL  CON 00/100", "DOS MIL "},
    {21000, "VEINTIUNO MIL  CON 00/100", "VEINTIUNO MIL "},
    {100000, "CIEN  MIL  CON 00/100", "CIEN  MIL "},
    {101000, "CIENTO UNO MIL  CON 00/100", "CIENTO UNO MIL "},
    {1000000, "UN MILLON   CON 00/100", "UN MILLON  "},
    {1000005, "UN MILLON  CINCO CON 00/100", "UN MILLON  CINCO"},
    {2000000, "DOS MILLONES   CON 00/100", "DOS MILLONES  "},
    {100000000, "CIEN  MILLONES   CON 00/100", "CIEN  MILLONES  "},
    {1234567.89, "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE CON 89/100",
     "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE"},
    {1000000000, "UN MIL MILLONES   CON 00/100", "UN MIL MILLONES  "},
    {1000001000, "UN MIL MILLONES UN MIL  CON 00/100", "UN MIL MILLONES UN MIL "},
    {1001000000, "UN MIL UN MILLON   CON 00/100", "UN MIL UN MILLON  "},
    {1002000000, "UN MIL DOS MILLONES   CON 00/100", "UN MIL DOS MILLONES  "},
    {2000000000, "DOS MIL MILLONES   CON 00/100", "DOS MIL MILLONES  "},
    {21000000000, "VEINTIUNO MIL MILLONES   CON 00/100", "VEINTIUNO MIL MILLONES  "},
    {100000000000, "CIEN  MIL MILLONES   CON 00/100", "CIEN  MIL MILLONES  "},
    {1000000000000, "CERO CON **/100", "CERO"},
    {-5, "CINCO CON 00/100", "CINCO"},
    {-0.05, "CERO CON -5/100", "CERO"},
    {1e-300, "CERO CON  0/100", "CERO"},  // far below a cent
    {-4.9e-324, "CERO CON  0/100", "CERO"},
};

// Each table row runs twice, without and with the cents switch.
TEST_F(AmountsTest, WorkedExamplesFitOneLineAndResultPadsWith81Blanks) {
  for (const WorkedExample& example : kWorkedExamples) {
    for (bool withoutCents : {false, true}) {
      const std::string text = withoutCents ? example.textWithoutCents : example.text;
      const rt::Args args = withoutCents ? rt::Args{rt::Value(example.amount), rt::Value(true)}
                                         : rt::Args{rt::Value(example.amount)};
      Printed printed = write(args);
      // Labels any failure with the amount as STR prints it (width 20, 3 decimals), so a failing
      // row can be found among the 41.
      SCOPED_TRACE(rt::STR(example.amount, 20, 3) + (withoutCents ? " without cents" : ""));
      EXPECT_EQ(printed.line1, text);
      EXPECT_EQ(printed.line2, kBlankLine);
      // The result is line one, one blank and line two. With an 80-blank line two, that is the
      // text plus 81 blanks: "QUINCE CON 00/100" (17 characters) gives a 98-character result.
      EXPECT_EQ(printed.result, text + std::string(81, ' '));
    }
  }
}

// Only a logical true drops the cents; nil and false both keep them.
TEST_F(AmountsTest, NilAndFalseKeepTheCents) {
  EXPECT_EQ(write({rt::Value(15), rt::Value()}).line1, "QUINCE CON 00/100");
  EXPECT_EQ(write({rt::Value(15), rt::Value(false)}).line1, "QUINCE CON 00/100");
}

// 999999999999.99 is the longest spelling. Line one stops at exactly 80 characters, and line two
// is not padded: 80 + 1 + 58 = 139.
TEST_F(AmountsTest, LongestAmountIsCutAtTheBlankAfterAFullLine) {
  const std::string line1 = "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS";
  ASSERT_EQ(line1.size(), 80u);

  Printed printed = write({rt::Value(999999999999.99)});
  EXPECT_EQ(printed.line1, line1);
  EXPECT_EQ(printed.line2, "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100");
  EXPECT_EQ(printed.result, line1 + " NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100");
  EXPECT_EQ(printed.result.size(), 139u);

  printed = write({rt::Value(999999999999.99), rt::Value(true)});
  EXPECT_EQ(printed.line1, line1);
  EXPECT_EQ(printed.line2, "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE");
  EXPECT_EQ(printed.result, line1 + " NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE");
}

// After MILLONES the whole text has blanks at positions 79 and 80. Cutting at the second one
// leaves the first blank at the end of line one. The result still rejoins them with a blank,
// keeping the double blank.
TEST_F(AmountsTest, CutOnADoubleBlankLeavesTrailingBlankInFirstLine) {
  Printed printed = write({rt::Value(454454000454.0)});
  const std::string line1 = "CUATROCIENTOS CINCUENTA Y CUATRO MIL CUATROCIENTOS CINCUENTA Y CUATRO MILLONES ";
  EXPECT_EQ(printed.line1, line1);
  EXPECT_EQ(printed.line2, "CUATROCIENTOS CINCUENTA Y CUATRO CON 00/100");
  EXPECT_EQ(printed.result, line1 + " CUATROCIENTOS CINCUENTA Y CUATRO CON 00/100");
}

// Each group of exactly one reads UN, as in 1001001. A larger group ending in one keeps UNO, as in
// VEINTIUNO MIL.
TEST_F(AmountsTest, OnlyAGroupOfExactlyOneSaysUn) {
  const std::pair<double, const char*> cases[] = {
      {21000, "VEINTIUNO MIL "},
      {31000, "TREINTA Y UNO MIL "},
      {101000, "CIENTO UNO MIL "},
      {1001001, "UN MILLON UN MIL UNO"},
      {31031000000, "TREINTA Y UNO MIL TREINTA Y UNO MILLONES  "},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(write({rt::Value(amount), rt::Value(true)}).line1, text);
}

// Negative amounts are spelled like their absolute value, cents included.
TEST_F(AmountsTest, NegativeAmountsReadAsTheirAbsoluteValue) {
  EXPECT_EQ(write({rt::Value(-12.34)}).line1, "DOCE CON 34/100");
  EXPECT_EQ(write({rt::Value(-50000.0)}).line1, "CINCUENTA MIL  CON 00/100");
  EXPECT_EQ(write({rt::Value(-0.5)}).line1, "CERO CON 50/100");
  // Twelve integer digits and the sign do not fit: the asterisks of STR.
  EXPECT_EQ(write({rt::Value(-100000000000.0)}).line1, "CERO CON **/100");
}

// VIMPORTE is public before the call, and the other names are host privates. After the call
// VIMPORTE holds the amount in cents, right-aligned in 14 characters, and stays public. The host's
// VUNIDAD is untouched.
TEST_F(AmountsTest, HostVariablesReceiveTheValuesAndNothingIsMadePublic) {
  rt::declarePublic("VIMPORTE", rt::Value("host's"));
  rt::Frame host("HOST");
  rt::declarePrivate("CLINEATXT1");
  rt::declarePrivate("ENUM3");
  rt::declarePrivate("VUNIDAD", rt::Value("host's table"));

  qzv::MONTOESC({rt::Value(1234567.89)});

  EXPECT_EQ(rt::read("CLINEATXT1").text(),
            "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE CON 89/100");
  EXPECT_FALSE(rt::isPublic("CLINEATXT1"));
  EXPECT_EQ(rt::read("VIMPORTE").text(), "     123456789");
  EXPECT_TRUE(rt::isPublic("VIMPORTE"));
  // The millions group, "  1", is the last one spelled.
  EXPECT_EQ(rt::read("ENUM3").num(), 1);
  // The word tables are MONTOESC's own privates: they hid the host's.
  EXPECT_EQ(rt::read("VUNIDAD").text(), "host's table");
  // Names the host did not declare are not visible after the call. MONTOESC neither makes them
  // public nor leaves its own privates behind.
  for (const char* name : {"CLINEATXT2", "VCIFRABILLON", "VCIFRAMILLON", "VCIFRAMIL", "VCIFRACIEN", "VCIFRALF",
                           "VCENTS", "VCIENTOS", "VMILES", "VMILLON", "VBILLON", "ENUM1", "ENUM2", "VBLANC",
                           "EPOS", "VRAROS", "VDECENAS", "VCENTENA"})
    EXPECT_FALSE(rt::isVisible(name)) << name;
}

// Host privates with these names receive the whole unsplit text, the character found at the cut
// and its 1-based position, 80.
TEST_F(AmountsTest, HostVariablesOfALongTextReceiveTheCutAndTheWholeText) {
  rt::Frame host("HOST");
  for (const char* name : {"VCIFRALF", "VBLANC", "EPOS"}) rt::declarePrivate(name);
  qzv::MONTOESC({rt::Value(454454000454.0)});
  EXPECT_EQ(rt::read("VCIFRALF").text(),
            "CUATROCIENTOS CINCUENTA Y CUATRO MIL CUATROCIENTOS CINCUENTA Y CUATRO MILLONES  "
            "CUATROCIENTOS CINCUENTA Y CUATRO CON 00/100");
  EXPECT_EQ(rt::read("VBLANC").text(), " ");
  EXPECT_EQ(rt::read("EPOS").num(), 80);
}

// Repeated calls with the same amount give the same text. A long amount followed by a short one
// leaves line two as blanks again.
TEST_F(AmountsTest, SecondCallGivesTheSameText) {
  Printed first = write({rt::Value(1000001000.0)});
  Printed second = write({rt::Value(1000001000.0)});
  EXPECT_EQ(first.result, second.result);
  EXPECT_EQ(first.line1, second.line1);
  // A long text does not leave its second line behind for a short one.
  write({rt::Value(999999999999.99)});
  EXPECT_EQ(write({rt::Value(1)}).line2, kBlankLine);
}

// Registration makes MONTOESC callable by the lowercase name. It also makes the group procedures
// and RUTI findable.
TEST_F(AmountsTest, RegisteredProceduresAreCalledByName) {
  qzv::registerAmountProcedures();
  EXPECT_EQ(rt::call("montoesc", {rt::Value(16), rt::Value(true)}).text(), "DIECISEIS" + std::string(81, ' '));
  for (const char* name : {"CIENTOS", "MILES", "MILLON", "BILLON", "RUTI"})
    EXPECT_NE(rt::findProcedure(name), nullptr) << name;
}

// A wrong argument goes the error handler's road: a log entry naming the
// procedure, and the end of the process.
class AmountsErrorTest : public RuntimeTest {
 protected:
  // Reads ErrorLog.htm from the fixture's temporary folder. It gives an empty string if the log
  // does not exist.
  std::string errorLog() {
    std::ifstream in(folder_.path() / "ErrorLog.htm");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempFolder folder_;
};

TEST_F(AmountsErrorTest, AmountThatIsNotANumberEndsTheProcess) {
  // No argument, nil, and the string "100" each fail, because the amount must be a number.
  for (const rt::Args& args : {rt::Args{}, rt::Args{rt::Value()}, rt::Args{rt::Value("100")}}) {
    // Clears ErrorLog.htm from the working directory so a log from an earlier case does not
    // satisfy the checks.
    std::filesystem::remove("ErrorLog.htm");
    try {
      qzv::MONTOESC(args);
      // Reached only if MONTOESC returned instead of ending the process.
      ADD_FAILURE() << "no error";
    } catch (const rt::ProcessEnded& ended) {
      // The handler ends the process with exit code 1.
      EXPECT_EQ(ended.exitCode, 1);
    }
    const std::string log = errorLog();
    EXPECT_NE(log.find("Argument error"), std::string::npos) << log;
    EXPECT_NE(log.find("Called from MONTOESC"), std::string::npos) << log;
  }
}

// The cents switch must be logical; "S" is rejected like a non-numeric amount.
TEST_F(AmountsErrorTest, CentsSwitchThatIsNotLogicalEndsTheProcess) {
  EXPECT_THROW(qzv::MONTOESC({rt::Value(5), rt::Value("S")}), rt::ProcessEnded);
  EXPECT_NE(errorLog().find("Argument error"), std::string::npos);
}

// CIENTOS needs the word tables that MONTOESC declares. Called directly, the lookup of VUNIDAD
// fails, and the log shows the failure came from RUTI.
TEST_F(AmountsErrorTest, GroupProcedureOutsideMontoescEndsTheProcess) {
  rt::Frame host("HOST");
  rt::declarePrivate("VCIENTOS", rt::Value("123"));
  EXPECT_THROW(qzv::CIENTOS({}), rt::ProcessEnded);
  const std::string log = errorLog();
  EXPECT_NE(log.find("Variable does not exist: VUNIDAD"), std::string::npos) << log;
  EXPECT_NE(log.find("Called from RUTI"), std::string::npos) << log;
}

}  // namespace
