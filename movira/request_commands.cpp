/*
 * Derives each piece of a request from the entries by plain string rules: byte replacement for
 * names, digit checks for the CUIT, backslash escaping for the subject and fixed argument lists
 * for the tool.
 */
#include "movira/request_commands.h"

#include <algorithm>

#include "runtime/codepage.h"
#include "runtime/text.h"

namespace movira {

namespace {

// Any byte of text that occurs in bytes becomes by; the copy taken by value is returned.
std::string replaceEach(std::string text, const std::string& bytes, char by) {
  std::replace_if(text.begin(), text.end(),
                  [&](char c) { return bytes.find(c) != std::string::npos; }, by);
  return text;
}

// Lowering comes first, then the separators: "PEDIDO_A/B.CSR" gives "pedido_a_b.csr".
std::string safeFileName(const std::string& name) {
  return replaceEach(rt::LOWER(name), "\\/:", '_');
}

}  // namespace

// "J. PEREZ S.A." becomes "J__PEREZ_S_A_", so the extension dot added later is the file name's
// only dot.
std::string sanitise(const std::string& text) {
  return replaceEach(text, "\"'. \x91\x92\x93\x94", '_');
}

// "20-12345678-9" gives "20123456789"; trimming after removal also drops blanks that stood beside
// dashes at either end.
std::string cuitWithoutDashes(const std::string& cuit) {
  std::string digits = cuit;
  digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
  return rt::ALLTRIM(digits);
}

// Eleven zeros pass the digit test, so they are refused separately.
bool isElevenDigitCuit(const std::string& cuit) {
  return cuit.size() == 11 &&
         std::all_of(cuit.begin(), cuit.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         cuit != std::string(11, '0');
}

bool carriesAsTyped(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    // A tab counts as a control byte and is refused too.
    return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
  });
}

std::string keyFileName(const std::string& name) { return safeFileName("PRIVADA_" + name); }

std::string requestFileName(const std::string& name) {
  return safeFileName("PEDIDO_" + name + ".CSR");
}

std::string escapeSubjectValue(const std::string& value) {
  std::string escaped;
  // Reserving twice the size covers the worst case of every byte escaped: "A=B" gives "A\=B".
  escaped.reserve(value.size() * 2);
  for (char c : value) {
    if (c == '\\' || c == '/' || c == '+' || c == '=') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string subject(const std::string& name, const std::string& contact, const std::string& cuit) {
  return "/C=AR/O=" + escapeSubjectValue(name) + "/CN=" + escapeSubjectValue(contact) +
         "/serialNumber=CUIT " + escapeSubjectValue(cuit);
}

// Four digits match the key-size field's maxLength of 4.
std::string keySizeText(double bits) { return rt::STRZERO(bits, 4); }

// genrsa takes the bit count as its last argument, after -out.
std::vector<std::string> keyCommand(const std::string& keyFile, const std::string& keySize) {
  return {"genrsa", "-out", rt::cp1252ToUtf8(keyFile), keySize};
}

std::vector<std::string> requestCommand(const std::string& keyFile, const std::string& subject,
                                        const std::string& requestFile) {
  return {"req",   "-new",  "-key", rt::cp1252ToUtf8(keyFile),
          "-subj", subject, "-out", rt::cp1252ToUtf8(requestFile)};
}

std::string confirmationText(const std::string& cuit, const std::string& name) {
  return "GENERAR CSR...\r\n<" + cuit + ">\r\n<" + name + ">";
}

std::string instructionsText(const std::string& mailbox) {
  return "TRAMITE CERTIFICADO DE PRUEBA:\r\n"
         "El archivo .CSR generado debe ser enviado por correo electr\xF3nico a " + mailbox + "\r\n"
         "indicando el web service a testear (WSFEv1 y/o WSFEX y/o WSMTXCA).\r\n"
         "\r\n"
         "TRAMITE CERTIFICADO DE PRODUCCION:\r\n"
         "El archivo .CSR generado debe ser subido al sitio web de la AFIP seg\xFAn lo indicado "
         "en la documentaci\xF3n adjunta\r\n"
         "para luego bajar el archivo .CRT generado por la AFIP y convertirlo a .PFX\r\n";
}

}  // namespace movira
