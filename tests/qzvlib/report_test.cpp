/*
 * Tests PIEPAG and TIT_LIS, which print a page foot and a list title by sending PRINTDATA messages
 * to whatever object the public OPRINT holds. SetUp makes a RecordingPrinter that public, so every
 * message sent during a test is kept in printer->messages. lines() turns those messages into Line
 * values for comparison and checks the shape of each message as it goes. Tests that loop over
 * cases clear the messages before each call. The publics HOJAI and DE1 supply the page number and
 * the title text when no arguments are given.
 */
#include "QZVLIBOO/report.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/messages.h"
#include "support/runtime_fixture.h"
#include "support/throwing_handler.h"

namespace {

// A print object that keeps every message it is sent, as a host's print
// class would receive them.
class RecordingPrinter : public rt::MethodObject {
 public:
  // One call as received: the method name and its arguments.
  struct Message {
    std::string method;
    rt::Args args;
  };
  std::vector<Message> messages;

  std::string className() const override { return "TPRINTBASE"; }
  // Records every call, whatever its method, so lines() can check that only PRINTDATA was sent.
  // Only PRINTDATA answers with a value, the printer itself, taken from self.
  std::optional<rt::Value> answer(const std::string& method, const rt::Args& args) override {
    messages.push_back({method, args});
    if (method != "PRINTDATA") return std::nullopt;
    return rt::Value(self.lock());
  }
  // Weak so the printer does not own itself. SetUp fills it; until then lock() yields an empty
  // pointer.
  std::weak_ptr<RecordingPrinter> self;
};

// One PRINTDATA line as the tests expect it: row, column, the value's text
// (a date by the date format) and the size (0 for none).
struct Line {
  int row;
  int column;
  std::string text;
  int size;
  friend bool operator==(const Line&, const Line&) = default;
};

void PrintTo(const Line& line, std::ostream* out) {
  *out << "{" << line.row << ", " << line.column << ", \"" << line.text << "\", " << line.size << "}";
}

// The rule PIEPAG prints: 132 copies of one byte, sent at column 0 with size 7.
const std::string kRule(132, '\xAF');

class ReportTest : public RuntimeTest {
 protected:
  ThrowingErrorHandler throwing_;

  std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();

  void SetUp() override {
    RuntimeTest::SetUp();
    // Must run before any procedure does, or PRINTDATA would answer with an empty reference.
    printer->self = printer;
    // The procedures reach the printer only through the public OPRINT.
    rt::declarePublic("OPRINT", rt::Value(rt::ObjectRef(printer)));
  }

  // The lines printed, checking that each went out exactly as PRINTDATA
  // with five arguments and no font name.
  std::vector<Line> lines() const {
    std::vector<Line> result;
    for (const auto& message : printer->messages) {
      EXPECT_EQ(message.method, "PRINTDATA");
      EXPECT_EQ(message.args.size(), 5u);
      // After a failed size check the message is skipped, so args[0] to args[4] are never read out
      // of range.
      if (message.args.size() != 5) continue;
      EXPECT_TRUE(message.args[3].isNil()) << "font name";
      const rt::Value& value = message.args[2];
      // The "date:" prefix keeps a date value apart from a text with the same characters. DTOC
      // writes by the date format in force.
      std::string text = value.isDate() ? "date:" + rt::DTOC(value.date()) : value.text();
      // A nil size counts as 0.
      int size = message.args[4].isNil() ? 0 : int(message.args[4].num());
      result.push_back({int(message.args[0].num()), int(message.args[1].num()), text, size});
    }
    return result;
  }
};

TEST_F(ReportTest, FootWithoutArgumentsTakesThePageFromHOJAI) {
  // With no arguments the page comes from HOJAI, 3 here. The rule goes at row 65 and the page text
  // one row below it, at column 65.
  rt::declarePublic("HOJAI", 3);
  EXPECT_TRUE(qzv::PIEPAG({}).isNil());
  EXPECT_EQ(lines(), (std::vector<Line>{{65, 0, kRule, 7}, {66, 65, "P\xE1gina    3", 0}}));
}

struct PageCase {
  double page;
  const char* text;
};

TEST_F(ReportTest, ThePageNumberIsRightAlignedInFourCharacters) {
  // 10000 needs five digits and prints as four asterisks. 2.5 prints as 3 and 0 as 0.
  const PageCase cases[] = {
      {12, "P\xE1gina   12"}, {999, "P\xE1gina  999"}, {9999, "P\xE1gina 9999"},
      {10000, "P\xE1gina ****"}, {2.5, "P\xE1gina    3"}, {0, "P\xE1gina    0"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.page);
    // Clearing first means each case sees only its own two messages.
    printer->messages.clear();
    qzv::PIEPAG({c.page});
    // Stops the case before lines()[1] would be read from a shorter vector.
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1], (Line{66, 65, c.text, 0}));
  }
}

struct PaperCase {
  rt::Value paper;
  int ruleRow;
};

TEST_F(ReportTest, OnlyAPaperBeginningWithLEGALMovesTheFootDown) {
  // The prefix test is case-sensitive: "legal" and "Legal" leave the rule at row 65. Any text
  // starting with "LEGAL" moves the rule to row 85 and the page to row 86. A nil paper acts as no
  // paper.
  const PaperCase cases[] = {
      {"LEGAL", 85}, {"LEGAL 8.5x14", 85}, {"legal", 65}, {"Legal", 65},
      {"LETTER", 65}, {"", 65}, {"A4", 65}, {rt::Value(), 65},
  };
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(c.paper.isNil() ? "NIL" : c.paper.text());
    printer->messages.clear();
    qzv::PIEPAG({1, c.paper});
    EXPECT_EQ(lines(), (std::vector<Line>{{c.ruleRow, 0, kRule, 7},
                                          {c.ruleRow + 1, 65, "P\xE1gina    1", 0}}));
  }
}

TEST_F(ReportTest, WithoutThePageNumberOnlyTheRuleIsPrintedButHOJAIIsStillRead) {
  rt::declarePublic("HOJAI", 4);
  // A false third argument drops the page line but keeps the rule.
  qzv::PIEPAG({rt::Value(), "LEGAL", false});
  EXPECT_EQ(lines(), (std::vector<Line>{{85, 0, kRule, 7}}));

  // With HOJAI released, the same call raises NoVar before anything is printed. So HOJAI is read
  // before the rule goes out, even though its value is not used.
  rt::release("HOJAI");
  printer->messages.clear();
  try {
    qzv::PIEPAG({rt::Value(), "A4", false});
    ADD_FAILURE() << "HOJAI was not read";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.genCode, rt::GenCode::NoVar);
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(ReportTest, APageNumberPassedLeavesHOJAIUnread) {
  // HOJAI is not declared here, so the call would raise NoVar if it read it.
  ASSERT_FALSE(rt::isVisible("HOJAI"));
  qzv::PIEPAG({7});
  EXPECT_EQ(lines(), (std::vector<Line>{{65, 0, kRule, 7}, {66, 65, "P\xE1gina    7", 0}}));
}

TEST_F(ReportTest, TitleWithoutArgumentsPrintsDE1AndToday) {
  // This format decides how DTOC writes the expected date.
  rt::SET(rt::kSetDateFormat, "dd/mm/yyyy");
  rt::declarePublic("DE1", "LISTADO DE CLIENTES");
  rt::Date today = rt::DATE();
  EXPECT_TRUE(qzv::TIT_LIS({}).isNil());
  std::vector<Line> printed = lines();
  // The date goes out as a date, for the print object to write by the
  // date format in force.
  EXPECT_EQ(printed, (std::vector<Line>{{0, 0, "LISTADO DE CLIENTES", 0},
                                        {0, 66, "date:" + rt::DTOC(today), 0}}));
  // Guards the index below. The length check ties the date's text to the ten characters of
  // dd/mm/yyyy.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1].text.size(), std::string("date:dd/mm/yyyy").size());
}

TEST_F(ReportTest, TitleWithAGivenDateOrTextOrNoDate) {
  rt::SET(rt::kSetDateFormat, "dd/mm/yyyy");
  rt::declarePublic("DE1", "T\xCDTULO");
  // A date argument prints as a date, and a text with true prints that text. False prints the
  // title alone, so the three calls give five lines.
  qzv::TIT_LIS({rt::makeDate(2025, 1, 31)});
  qzv::TIT_LIS({"al 31 de enero", true});
  qzv::TIT_LIS({rt::makeDate(2025, 1, 31), false});
  EXPECT_EQ(lines(), (std::vector<Line>{{0, 0, "T\xCDTULO", 0},
                                        {0, 66, "date:31/01/2025", 0},
                                        {0, 0, "T\xCDTULO", 0},
                                        {0, 66, "al 31 de enero", 0},
                                        {0, 0, "T\xCDTULO", 0}}));
}

TEST_F(ReportTest, OnlyPRINTDATAIsSent) {
  rt::declarePublic("HOJAI", 1);
  rt::declarePublic("DE1", "x");
  qzv::TIT_LIS({});
  qzv::PIEPAG({});
  qzv::PIEPAG({2, "LEGAL", false});
  // Two messages come from TIT_LIS, two from the foot with a page, and one from the foot with its
  // page switched off.
  ASSERT_EQ(printer->messages.size(), 5u);
  for (const auto& message : printer->messages) EXPECT_EQ(message.method, "PRINTDATA");
}

TEST_F(ReportTest, ProceduresAreCalledByName) {
  // Registering makes the procedures callable through rt::call, where these names match whatever
  // their letter case.
  qzv::registerReportProcedures();
  rt::declarePublic("DE1", "x");
  rt::call("tit_lis", {"hoy"});
  rt::call("PiePag", {5});
  // Each call sends two lines: the title plus the text "hoy", then the rule plus the page.
  EXPECT_EQ(lines().size(), 4u);
}

// One failing call: how to spoil the state, which procedure and arguments to use, and the error
// code expected.
struct FailureCase {
  const char* what;
  std::function<void()> setUp;
  rt::Value (*procedure)(const rt::Args&);
  rt::Args args;
  rt::GenCode genCode;
  size_t linesBefore;  // what was printed before the failure
};

TEST_F(ReportTest, WrongInputsAreRunTimeErrors) {
  auto noPrinter = [] { rt::assign("OPRINT", "not a printer"); };
  auto plainObject = [] {
    struct Carried : rt::Object {
      std::string className() const override { return "CARRIED"; }
    };
    rt::assign("OPRINT", rt::Value(rt::ObjectRef(std::make_shared<Carried>())));
  };
  auto noOprint = [] { rt::release("OPRINT"); };
  // The message counts show the order of the checks. A page that is not a number fails after the
  // rule has gone out, and a date switch that is not logical fails after the title. A paper that
  // is not a text fails before anything is printed.
  const FailureCase cases[] = {
      {"OPRINT missing", noOprint, qzv::PIEPAG, {1}, rt::GenCode::NoVar, 0},
      {"OPRINT not an object", noPrinter, qzv::PIEPAG, {1}, rt::GenCode::NoFunc, 0},
      {"OPRINT without methods", plainObject, qzv::TIT_LIS, {"d"}, rt::GenCode::NoFunc, 0},
      {"DE1 missing", [] { rt::release("DE1"); }, qzv::TIT_LIS, {}, rt::GenCode::NoVar, 0},
      {"page not a number", [] {}, qzv::PIEPAG, {"3"}, rt::GenCode::Argument, 1},
      {"paper not a text", [] {}, qzv::PIEPAG, {1, 4}, rt::GenCode::Argument, 0},
      {"page switch not logical", [] {}, qzv::PIEPAG, {1, "A4", "Y"}, rt::GenCode::Argument, 1},
      {"date switch not logical", [] {}, qzv::TIT_LIS, {"d", 1}, rt::GenCode::Argument, 1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // DE1 and OPRINT are restored before each setUp, since earlier cases release or reassign them.
    rt::declarePublic("DE1", "x");
    rt::declarePublic("OPRINT", rt::Value(rt::ObjectRef(printer)));
    printer->messages.clear();
    c.setUp();
    try {
      c.procedure(c.args);
      ADD_FAILURE() << "no error raised";
    } catch (const rt::Error& error) {
      EXPECT_EQ(error.genCode, c.genCode);
    }
    // The count is checked whether or not an error was raised.
    EXPECT_EQ(printer->messages.size(), c.linesBefore);
  }
}

}  // namespace
