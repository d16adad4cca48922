#include "QZVLIBOO/amounts.h"

#include <algorithm>
#include <cmath>

namespace qzv {

namespace {

// Width of a print line; every working text starts as this many blanks.
constexpr long kLineWidth = 80;
const std::string kBlankLine(kLineWidth, ' ');

std::string textOf(const char* name) { return rt::read(name).text(name); }

rt::Value wordTable(std::initializer_list<const char*> words) {
  rt::Array table;
  for (const char* word : words) table.emplace_back(word);
  return rt::Value::array(std::move(table));
}

// Private to each call: the tables hide any host variable of the same name
// and leave nothing behind.
void declareWordTables() {
  rt::declarePrivate("VRAROS", wordTable({"ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE"}));
  rt::declarePrivate("VUNIDAD",
                     wordTable({"UNO", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"}));
  rt::declarePrivate("VDECENAS", wordTable({"DIEZ", "VEINTE", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA",
                                            "SETENTA", "OCHENTA", "NOVENTA"}));
  rt::declarePrivate("VCENTENA", wordTable({"DOSCIENTOS", "TRESCIENTOS", "CUATROCIENTOS", "QUINIENTOS",
                                            "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"}));
}

// Element `position` (1-based) of a word table.
std::string word(const char* table, int position) {
  const rt::Value tableValue = rt::read(table);
  const rt::Array& words = tableValue.arr(table);
  if (position < 1 || position > static_cast<int>(words.size()))
    rt::argumentError("array access", std::string("no element ") + std::to_string(position) + " in " + table);
  return words[static_cast<size_t>(position - 1)].text(table);
}

int digit(const char* name) {
  double value = rt::read(name).num(name);
  if (!(value >= 0 && value <= 9 && std::floor(value) == value))
    rt::argumentError(name, "not a digit: " + rt::STR(value, 10, 2));
  return static_cast<int>(value);
}

// A blank or the minus sign of a negative amount stands where there is no
// digit, and counts as 0.
int digitAt(const std::string& group, long position) {
  std::string c = rt::SUBSTR(group, position, 1);
  return c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 0;
}

bool holdsValue(const std::string& group) {
  return std::any_of(group.begin(), group.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// The words of the three characters in `groupVar`, through ENUM1-ENUM3 and
// RUTI; the ENUMs are assigned in the calling group procedure.
std::string spellDigits(const char* groupVar) {
  const std::string group = textOf(groupVar);
  rt::assign("ENUM3", rt::Value(digitAt(group, 3)));
  rt::assign("ENUM2", rt::Value(digitAt(group, 2)));
  rt::assign("ENUM1", rt::Value(digitAt(group, 1)));
  RUTI({});
  return textOf("VCIFRALF");
}

// An upper group: its words and the group word, except that a group of
// exactly one says "UN" and takes `wordOfOne`.
void spellUpperGroup(const char* groupVar, const char* partVar, const std::string& groupWord,
                     const std::string& wordOfOne) {
  const std::string words = spellDigits(groupVar);
  rt::assign(partVar, words == "UNO" ? "UN" + wordOfOne : words + groupWord);
}

// Cuts a text longer than a line at the last blank among its first
// kLineWidth + 1 characters, so that a blank right after a full line is the
// cut itself and no word is ever split.
void cutIntoPrintLines(const std::string& text) {
  if (static_cast<long>(text.size()) <= kLineWidth) {
    rt::assign("CLINEATXT1", text);
    return;
  }
  long cut = kLineWidth + 1;
  while (cut > 1 && text[static_cast<size_t>(cut - 1)] != ' ') --cut;
  rt::assign("EPOS", rt::Value(static_cast<int>(cut)));
  rt::assign("VBLANC", rt::SUBSTR(text, cut, 1));
  rt::assign("CLINEATXT1", rt::LEFT(text, cut - 1));
  rt::assign("CLINEATXT2", rt::LTRIM(rt::SUBSTR(text, cut + 1)));
}

}  // namespace

rt::Value MONTOESC(const rt::Args& args) {
  return rt::procedure("MONTOESC", args, [&](const rt::Arguments& in) -> rt::Value {
    // Decided only when the text is put together, so a wrong type fails there.
    const rt::Value withoutCents = in.missing(1) ? rt::Value(false) : in[1];
    declareWordTables();
    for (const char* name : {"CLINEATXT1", "CLINEATXT2", "VCIFRABILLON", "VCIFRAMILLON", "VCIFRAMIL",
                             "VCIFRACIEN", "VCIFRALF"})
      rt::assign(name, kBlankLine);

    const std::string digits = rt::STR(in[0].num("*") * 100, 14, 0);
    rt::assign("VIMPORTE", digits);
    rt::assign("VCENTS", rt::SUBSTR(digits, 13, 2));
    rt::assign("VCIENTOS", rt::SUBSTR(digits, 10, 3));
    rt::assign("VMILES", rt::SUBSTR(digits, 7, 3));
    rt::assign("VMILLON", rt::SUBSTR(digits, 4, 3));
    rt::assign("VBILLON", rt::SUBSTR(digits, 1, 3));

    const bool units = holdsValue(textOf("VCIENTOS"));
    const bool thousands = holdsValue(textOf("VMILES"));
    const bool millions = holdsValue(textOf("VMILLON"));
    const bool thousandMillions = holdsValue(textOf("VBILLON"));
    if (units) CIENTOS({});
    if (thousands) MILES({});
    if (millions) MILLON({});
    if (thousandMillions) BILLON({});
    // Thousands of millions always read as "... MIL MILLONES", even with no
    // millions of their own.
    if (thousandMillions && !millions) rt::assign("VCIFRAMILLON", "MILLONES");

    const bool leaveCentsOut = withoutCents.logical("IF");
    const std::string cents = " CON " + textOf("VCENTS") + "/100";
    std::string text;
    if (!units && !thousands && !millions && !thousandMillions) {
      text = leaveCentsOut ? "CERO" : "CERO" + cents;
    } else {
      text = rt::ALLTRIM(textOf("VCIFRABILLON")) + " " + rt::ALLTRIM(textOf("VCIFRAMILLON")) + " " +
             rt::ALLTRIM(textOf("VCIFRAMIL")) + " " + rt::ALLTRIM(textOf("VCIFRACIEN"));
      if (!leaveCentsOut) text += cents;
    }
    text = rt::LTRIM(text);
    rt::assign("VCIFRALF", text);
    cutIntoPrintLines(text);
    return rt::Value(textOf("CLINEATXT1") + " " + textOf("CLINEATXT2"));
  });
}

rt::Value CIENTOS(const rt::Args& args) {
  return rt::procedure("CIENTOS", args, [&](const rt::Arguments&) -> rt::Value {
    rt::assign("VCIFRACIEN", spellDigits("VCIENTOS"));
    return {};
  });
}

rt::Value MILES(const rt::Args& args) {
  return rt::procedure("MILES", args, [&](const rt::Arguments&) -> rt::Value {
    spellUpperGroup("VMILES", "VCIFRAMIL", " MIL ", " MIL ");
    return {};
  });
}

rt::Value MILLON(const rt::Args& args) {
  return rt::procedure("MILLON", args, [&](const rt::Arguments&) -> rt::Value {
    spellUpperGroup("VMILLON", "VCIFRAMILLON", " MILLONES ", " MILLON ");
    return {};
  });
}

rt::Value BILLON(const rt::Args& args) {
  return rt::procedure("BILLON", args, [&](const rt::Arguments&) -> rt::Value {
    spellUpperGroup("VBILLON", "VCIFRABILLON", " MIL ", " MIL ");
    return {};
  });
}

rt::Value RUTI(const rt::Args& args) {
  return rt::procedure("RUTI", args, [&](const rt::Arguments&) -> rt::Value {
    rt::assign("VCIFRALF", kBlankLine);
    const int hundreds = digit("ENUM1");
    const int tens = digit("ENUM2");
    const int units = digit("ENUM3");

    std::string words;
    if (tens == 0 && units != 0) words = word("VUNIDAD", units);
    else if (tens != 0 && units == 0) words = word("VDECENAS", tens);
    else if (tens == 1 && units <= 5) words = word("VRAROS", units);
    else if (tens == 1) words = "DIECI" + word("VUNIDAD", units);
    else if (tens == 2) words = "VEINTI" + word("VUNIDAD", units);
    else if (tens != 0) words = word("VDECENAS", tens) + " Y " + word("VUNIDAD", units);

    // "CIEN " keeps its blank: hosts print "CIEN  MIL" with two.
    if (hundreds == 1) words = words.empty() ? "CIEN " : "CIENTO " + words;
    else if (hundreds != 0) words = words.empty() ? word("VCENTENA", hundreds - 1)
                                                  : word("VCENTENA", hundreds - 1) + " " + words;
    if (!words.empty()) rt::assign("VCIFRALF", words);
    return {};
  });
}

void registerAmountProcedures() {
  rt::registerProcedures({
      {"MONTOESC", MONTOESC},
      {"CIENTOS", CIENTOS},
      {"MILES", MILES},
      {"MILLON", MILLON},
      {"BILLON", BILLON},
      {"RUTI", RUTI},
  });
}

}  // namespace qzv
