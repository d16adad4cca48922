#include "QZVLIBOO/report.h"

#include <string>

#include "runtime/messages.h"

namespace qzv {

namespace {

constexpr int kRuleWidth = 132;
constexpr char kMacron = '\xAF';
constexpr int kRuleSize = 7;
constexpr int kPageColumn = 65;
constexpr int kDateColumn = 66;
const char kPageLabel[] = "P\xE1gina ";

void printData(int row, int column, const rt::Value& value, const rt::Value& size = rt::Value()) {
  rt::send(rt::read("OPRINT"), "PRINTDATA", {row, column, value, rt::Value(), size});
}

// A switch that is true when not passed; one of another type than logical
// fails only where it is tested, after what comes before it was printed.
bool switchOn(const rt::Args& args, size_t index, const char* operation) {
  const rt::Value& value = rt::arg(args, index);
  return value.isNil() || value.logical(operation);
}

}  // namespace

rt::Value PIEPAG(const rt::Args& args) {
  return rt::procedure("PIEPAG", args, [&](const rt::Arguments& in) -> rt::Value {
    rt::Value paper = in.missing(1) ? rt::Value("A4") : in[1];
    rt::Value page = in.missing(0) ? rt::read("HOJAI") : in[0];

    bool legal = rt::textEquals(paper.text("PIEPAG"), "LEGAL");
    int ruleRow = legal ? 85 : 65;
    printData(ruleRow, 0, std::string(kRuleWidth, kMacron), kRuleSize);
    if (switchOn(args, 2, "PIEPAG")) {
      printData(ruleRow + 1, kPageColumn, kPageLabel + rt::STR(page.num("STR"), 4, 0));
    }
    return rt::Value();
  });
}

rt::Value TIT_LIS(const rt::Args& args) {
  return rt::procedure("TIT_LIS", args, [&](const rt::Arguments& in) -> rt::Value {
    rt::Value date = in.missing(0) ? rt::Value(rt::DATE()) : in[0];
    printData(0, 0, rt::read("DE1"));
    if (switchOn(args, 1, "TIT_LIS")) printData(0, kDateColumn, date);
    return rt::Value();
  });
}

void registerReportProcedures() {
  rt::registerProcedures({
      {"PIEPAG", PIEPAG},
      {"TIT_LIS", TIT_LIS},
  });
}

}  // namespace qzv
