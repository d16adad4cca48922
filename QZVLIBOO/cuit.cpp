/*
 * Checks a CUIT by its check digit and, when asked and the host keeps a register, looks it up in
 * that register. VALICUIT reads the argument in its text or number layout into a CuitReading: the
 * digit text, where each of the eleven digits sits in it, and the register key. It runs the lookup
 * before the digit test, so a wrong digit overrides whatever the lookup found.
 */
#include "QZVLIBOO/cuit.h"

#include <array>
#include <optional>

#include "QZVLIBOO/tables.h"
#include "tables/file_names.h"
#include "tables/tables.h"

namespace qzv {

namespace {

constexpr size_t kDigits = 11;
using DigitPositions = std::array<long, kDigits>;

// In the text form the dashes stand at 3 and 12, whatever they hold.
constexpr DigitPositions kTextPositions = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13};
constexpr DigitPositions kNumberPositions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// One weight for each of the first ten digits; the eleventh digit is the check digit they are
// tested against.
constexpr std::array<int, kDigits - 1> kWeights = {17, 18, 19, 20, 15, 16, 17, 18, 19, 20};

// Numbers above eleven digits are no CUIT; hosts rely on their passing.
constexpr double kLargestCuit = 99999999999.0;

struct CuitReading {
  std::string digitText;
  DigitPositions positions;
  rt::Value searchKey;
};

CuitReading readTextForm(const std::string& cuit) {
  std::string joined;
  // Positions count from 1. Joining the ten digit characters, dashes left out, and passing them
  // through VAL turns the key into the CUIT as a number, the same kind of key the number form
  // uses.
  for (long position : kTextPositions) joined += rt::SUBSTR(cuit, position, 1);
  return {cuit, kTextPositions, rt::VAL(joined)};
}

CuitReading readNumberForm(const rt::Value& cuit) {
  // A width of 11 with no decimals pads a short number on the left with blanks, which digitAt
  // reads as 0.
  return {rt::STR(cuit.num("VALICUIT"), kDigits, 0), kNumberPositions, cuit};
}

int digitAt(const std::string& text, long position) {
  const std::string c = rt::SUBSTR(text, position, 1);
  // A blank, a sign, an asterisk or a position past the end (an empty SUBSTR) all count as 0.
  return c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 0;
}

bool checkDigitIsRight(const CuitReading& cuit) {
  int sum = 0;
  for (size_t i = 0; i < kWeights.size(); ++i)
    sum += kWeights[i] * digitAt(cuit.digitText, cuit.positions[i]);
  const int remainder = sum % 11;
  // For digits 2, 0 and then eight zeros: 17*2 = 34, 34 % 11 = 1, so the eleventh digit must be 1.
  const int expected = remainder == 10 ? 1 : remainder;
  return expected == digitAt(cuit.digitText, cuit.positions[kDigits - 1]);
}

// The host keeps a register when its parameter names include FILECUIT.
bool hostKeepsRegister() {
  const rt::Value names = rt::read("ANOMPARAM");
  // A missing or non-array ANOMPARAM means no register, so the lookup is skipped.
  if (!names.isArray()) return false;
  for (const rt::Value& name : names.arr())
    if (rt::UPPER(name.text("VALICUIT")) == "FILECUIT") return true;
  return false;
}

// The register's own index file is named apart from the table, because
// NUSE derives it from the first dot and a folder may hold one.
CuitResult lookUp(const rt::Value& searchKey) {
  const std::string folder = rt::read("FILECUIT").text("VALICUIT");
  const std::string dbf = folder + "\\cuit.dbf";
  const std::string cdx = folder + "\\cuit.cdx";
  if (!tables::fileExists(dbf) || !tables::fileExists(cdx)) return kCuitNoRegister;
  // NUSE opens the table under the alias "cuit"; when it fails, the result says no register rather
  // than not listed.
  if (!NUSE({rt::Value(dbf), rt::Value("cuit")}).logical()) return kCuitNoRegister;
  tables::DBCLEARINDEX();
  tables::DBSETINDEX(cdx);
  CuitResult result = kCuitNoRegister;
  // Without the tag, the result stays kCuitNoRegister, but the work area is still closed below.
  if (tables::ORDSETFOCUS(rt::Value("cuit")))
    result = tables::DBSEEK(searchKey, false) ? kCuitValid : kCuitNotRegistered;
  tables::DBCLOSEAREA();
  return result;
}

}  // namespace

rt::Value VALICUIT(const rt::Args& args) {
  return rt::procedure("VALICUIT", args, [&](const rt::Arguments& in) -> rt::Value {
    const bool lookupWanted = in.logical(1, false);
    const std::string form = in.text(2, "C");
    const rt::Value& cuit = in[0];

    const bool textForm = !form.empty() && form[0] == 'C';
    // Only the number form takes this shortcut: valid at once, with no lookup and no digit test.
    if (!textForm && in.num(0) > kLargestCuit) return rt::Value(static_cast<int>(kCuitValid));
    const CuitReading reading = textForm ? readTextForm(in.text(0)) : readNumberForm(cuit);

    std::optional<CuitResult> lookupResult;
    // An empty optional stands for no lookup, so the result falls back to valid.
    if (lookupWanted && hostKeepsRegister()) lookupResult = lookUp(reading.searchKey);

    if (!checkDigitIsRight(reading)) return rt::Value(static_cast<int>(kCuitWrongDigit));
    return rt::Value(static_cast<int>(lookupResult.value_or(kCuitValid)));
  });
}

void registerCuitProcedures() { rt::registerProcedure("VALICUIT", VALICUIT); }

}  // namespace qzv
