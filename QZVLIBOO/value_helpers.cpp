#include "QZVLIBOO/value_helpers.h"

#include <algorithm>
#include <cmath>

namespace qzv {

namespace {

// Wide enough for every integer part a number of the run time can hold
// exactly, so that no integer part turns into asterisks.
constexpr int kIntegerWidth = 40;

// VALORADECUADO's width: every text with more decimals than fit beside the
// point and one digit is asterisks, whatever the number.
constexpr int kAdequateWidth = 50;

// VALORADECUADOSTR's text of a number: its integer part alone unless
// `withFraction`.
std::string numberText(const rt::Value& number, bool withFraction) {
  if (!withFraction) {
    // trunc keeps the sign of a fraction above -1 ("-0"); the text of the
    // integer part is plainly "0" then.
    const double integerPart = std::trunc(number.num()) + 0.0;
    return rt::ALLTRIM(rt::STR(integerPart, kIntegerWidth, 0));
  }
  return rt::LTRIM(rt::STR(number));
}

}  // namespace

rt::Value ALENG(const rt::Args& args) {
  return rt::procedure("ALENG", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Array& elements = in.arr(0);
    long count = 0;
    while (count < long(elements.size()) && !elements[size_t(count)].isNil()) ++count;
    return rt::Value(count);
  });
}

rt::Value VALMES(const rt::Args& args) {
  return rt::procedure("VALMES", args, [&](const rt::Arguments& in) -> rt::Value {
    const double number = in.num(0);
    return rt::Value(!(number < 1 || number > 12));
  });
}

rt::Value VALORADECUADO(const rt::Args& args) {
  return rt::procedure("VALORADECUADO", args, [&](const rt::Arguments& in) -> rt::Value {
    if (in.missing(0)) return rt::Value(" ");
    const double decimals = in.num(1, 0);
    if (std::isnan(decimals)) in.error("the count of decimals is not a number");
    // Clamped before it becomes an int: a count beyond the width gives the
    // asterisks of a number too wide, below 0 no decimals.
    const int count = int(std::clamp(decimals, 0.0, double(kAdequateWidth)));
    return rt::Value(rt::ALLTRIM(rt::STR(in.num(0), kAdequateWidth, count)));
  });
}

rt::Value VALORADECUADOSTR(const rt::Args& args) {
  return rt::procedure("VALORADECUADOSTR", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Value& value = in[0];
    switch (value.typeLetter()) {
      case 'N': return rt::Value(numberText(value, in.num(1, 0) != 0));
      case 'C': return rt::Value(rt::ALLTRIM(rt::UPPER(value.text())));
      case 'D': return rt::Value(rt::DTOC(value.date()));
      case 'L': return rt::Value(value.logical() ? "S" : "N");
      default: return rt::Value("");
    }
  });
}

rt::Value VALORADECUADONUM(const rt::Args& args) {
  return rt::procedure("VALORADECUADONUM", args, [&](const rt::Arguments& in) -> rt::Value {
    if (!in.missing(0)) return in[0];
    if (!in.missing(1)) return in[1];
    return rt::Value(0);
  });
}

rt::Value FECHASQL(const rt::Args& args) {
  return rt::procedure("FECHASQL", args, [&](const rt::Arguments& in) -> rt::Value {
    const rt::Date date = in.missing(0) ? rt::DATE() : in.date(0);
    const std::string digits = rt::DTOS(date);
    return rt::Value(digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2));
  });
}

void registerValueHelperProcedures() {
  rt::registerProcedures({
      {"ALENG", ALENG},
      {"VALMES", VALMES},
      {"VALORADECUADO", VALORADECUADO},
      {"VALORADECUADOSTR", VALORADECUADOSTR},
      {"VALORADECUADONUM", VALORADECUADONUM},
      {"FECHASQL", FECHASQL},
  });
}

}  // namespace qzv
