/*
 * Implements the registry procedures. Each one turns its first two arguments into a root handle
 * and a path, opens that key with full access through the operating-system wrapper, and does one
 * query, write or delete. It then returns success as a logical, or NIL for a failed read. Values
 * are always stored as string values: the value to store is made into text before the key is
 * opened, and a read turns the stored text back by a type letter.
 */
#include "QZVLIBOO/registry.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "os/registry.h"

namespace qzv {

namespace {

// A handle value as hosts pass it: the 32 bits of a whole number, whether
// written unsigned (2147483649) or as the signed long (-2147483647).
uint32_t rootKeyOf(const rt::Value& root) {
  if (!root.isNumber()) return 0;
  double number = root.num();
  // A fraction, or a number outside both the signed and the unsigned 32-bit ranges, gives 0 rather
  // than a wrapped handle.
  if (number != std::floor(number) || number < -2147483648.0 || number > 4294967295.0) return 0;
  // Going through int64_t keeps the low 32 bits of a negative number: -2147483647 becomes
  // 0x80000001, which equals 2147483649. Converting a negative double straight to uint32_t is
  // undefined.
  return uint32_t(int64_t(number));
}

std::string pathOf(const rt::Value& path) { return path.isText() ? path.text() : std::string(); }

os::RegistryKey openKey(const rt::Arguments& in) {
  return os::RegistryKey(rootKeyOf(in[0]), pathOf(in[1]), os::RegistryAccess::AllAccess);
}

// The stored form of a value: always a text.
std::string storedText(const rt::Arguments& in) {
  const rt::Value& value = in[3];
  switch (value.type()) {
    case rt::Type::Text: return value.text();
    // STR pads numbers on the left to its default width, so LTRIM strips those blanks and 5 is
    // stored as "5".
    case rt::Type::Number: return rt::LTRIM(rt::STR(value));
    case rt::Type::Date: return rt::DTOC(value.date());
    case rt::Type::Logical: return value.logical() ? ".T." : ".F.";
    default:
      in.error("a text, number, date or logical value is required");
  }
}

// A value's data read as a text: a number value as its decimal digits,
// anything else up to its first zero byte.
std::string textOf(const os::RegistryValue& value) {
  if (value.type == os::REG_DWORD && value.data.size() == 4) {
    uint32_t number = 0;
    // A DWORD's four bytes are little-endian, so they are read from the last back to the first:
    // bytes 01 02 00 00 give 2 * 256 + 1 = 513.
    for (size_t i = 4; i-- > 0;) number = number * 256 + static_cast<unsigned char>(value.data[i]);
    return std::to_string(number);
  }
  // find returns npos when there is no zero byte, and substr then keeps the whole data.
  return value.data.substr(0, value.data.find('\0'));
}

rt::Value converted(const std::string& text, const std::string& typeLetter) {
  // Letters are compared exactly, so "n" or "N " falls through and the plain text is returned.
  if (typeLetter == "N") return rt::VAL(text);
  if (typeLetter == "D") return rt::CTOD(text);
  if (typeLetter == "L") return rt::UPPER(text) == ".T.";
  return text;
}

}  // namespace

rt::Value ISREGISTRYKEY(const rt::Args& args) {
  return rt::procedure("ISREGISTRYKEY", args, [&](const rt::Arguments& in) -> rt::Value {
    return openKey(in).isOpen();
  });
}

rt::Value CREATEREGISTRYKEY(const rt::Args& args) {
  return rt::procedure("CREATEREGISTRYKEY", args, [&](const rt::Arguments& in) -> rt::Value {
    return os::RegistryKey::create(rootKeyOf(in[0]), pathOf(in[1])).isOpen();
  });
}

rt::Value GETREGISTRYVALUE(const rt::Args& args) {
  return rt::procedure("GETREGISTRYVALUE", args, [&](const rt::Arguments& in) -> rt::Value {
    os::RegistryKey key = openKey(in);
    // A key that does not open gives NIL, which none of the converted results can be, so a caller
    // can tell it apart from a stored ".F." or "".
    if (!key.isOpen()) return rt::Value();
    std::string name = in.text(2, "");
    std::string typeLetter = in.text(3, "C");
    os::RegistryValue value;
    if (key.queryValue(name, value) != os::ERROR_SUCCESS) return rt::Value();
    return converted(textOf(value), typeLetter);
  });
}

rt::Value SETREGISTRYVALUE(const rt::Args& args) {
  return rt::procedure("SETREGISTRYVALUE", args, [&](const rt::Arguments& in) -> rt::Value {
    // storedText runs first, so a missing value or one of the wrong type raises its argument error
    // before any key is opened or written.
    std::string text = storedText(in);
    os::RegistryKey key = openKey(in);
    if (!key.isOpen()) return false;
    std::string name = in.text(2, "");
    return key.setValue(name, os::stringValue(text)) == os::ERROR_SUCCESS;
  });
}

rt::Value DELETEREGISTRYVAR(const rt::Args& args) {
  return rt::procedure("DELETEREGISTRYVAR", args, [&](const rt::Arguments& in) -> rt::Value {
    os::RegistryKey key = openKey(in);
    if (!key.isOpen()) return false;
    return key.deleteValue(in.text(2, "")) == os::ERROR_SUCCESS;
  });
}

rt::Value DELETEREGISTRYKEY(const rt::Args& args) {
  return rt::procedure("DELETEREGISTRYKEY", args, [&](const rt::Arguments& in) -> rt::Value {
    os::RegistryKey key = openKey(in);
    if (!key.isOpen()) return false;
    return key.deleteSubkey(in.text(2)) == os::ERROR_SUCCESS;
  });
}

void registerRegistryProcedures() {
  rt::registerProcedures({
      {"ISREGISTRYKEY", ISREGISTRYKEY},
      {"CREATEREGISTRYKEY", CREATEREGISTRYKEY},
      {"GETREGISTRYVALUE", GETREGISTRYVALUE},
      {"SETREGISTRYVALUE", SETREGISTRYVALUE},
      {"DELETEREGISTRYVAR", DELETEREGISTRYVAR},
      {"DELETEREGISTRYKEY", DELETEREGISTRYKEY},
  });
}

}  // namespace qzv
