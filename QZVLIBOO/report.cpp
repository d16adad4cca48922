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

}  // namespace

rt::Value PIEPAG(const rt::Args& args) {
  return rt::procedure("PIEPAG", args, [&](const rt::Arguments& in) -> rt::Value {
    rt::Value page = in.missing(0) ? rt::read("HOJAI") : in[0];

    bool legal = rt::textEquals(in.text(1, "A4"), "LEGAL");
    int ruleRow = legal ? 85 : 65;
    printData(ruleRow, 0, std::string(kRuleWidth, kMacron), kRuleSize);
    // A switch that is true when not passed; one of another type than
    // logical fails only here, after what comes before it was printed.
    if (in.logical(2, true)) {
      printData(ruleRow + 1, kPageColumn, kPageLabel + rt::STR(page.num("STR"), 4, 0));
    }
    return rt::Value();
  });
}

rt::Value TIT_LIS(const rt::Args& args) {
  return rt::procedure("TIT_LIS", args, [&](const rt::Arguments& in) -> rt::Value {
    rt::Value date = in.missing(0) ? rt::Value(rt::DATE()) : in[0];
    printData(0, 0, rt::read("DE1"));
    if (in.logical(1, true)) printData(0, kDateColumn, date);  // true when not passed, as PIEPAG's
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
