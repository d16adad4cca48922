// What one certificate request is made of, as pure functions of the
// entries: the cleaned entries, the two file names, the subject, the two
// argument vectors for the OpenSSL tool and the texts shown to the user.
// Nothing here touches a window, a file or a process, so the request road
// (request.cpp) and its tests share exactly these rules.
//
// Texts are Windows-1252 bytes. Two of them leave the system here and are
// converted on the way out (the argument vectors): file names become UTF-8,
// as every name on disk is; the subject is handed over as the Windows-1252
// bytes themselves, because the tool reads each byte of a -subj value as
// the Latin-1 character of that number, which is the Windows-1252 character
// for every byte the subject may hold (see carriesAsTyped).
#pragma once

#include <string>
#include <vector>

namespace movira {

// Every double quote, apostrophe, full stop and blank becomes "_", so that
// the name can serve in a file name and reads the same in the subject; the
// typographic quotes and apostrophes of Windows-1252 (91-94), which a name
// pasted from a word processor carries, count as quotes and apostrophes.
std::string sanitise(const std::string& text);

// The CUIT with every dash removed and then trimmed; blanks inside stay.
std::string cuitWithoutDashes(const std::string& cuit);

// True when the CUIT (dashes already removed) is exactly eleven digits and
// not all of them zeros: anything else can be no CUIT at all, whatever its
// check digit would say.
bool isElevenDigitCuit(const std::string& cuit);

// True when the text holds only characters that reach the tool's subject
// exactly as typed: no control byte (00-1F, 7F) and none of 80-9F, which
// the tool would read as C1 controls instead of the Windows-1252 letters
// and signs (Š, Œ, €, ...) they stand for.
bool carriesAsTyped(const std::string& text);

// The key file: "PRIVADA_" + the sanitised name; the request file:
// "PEDIDO_" + the sanitised name + ".CSR". Both are lowered by the
// Windows-1252 case pairs, and every "\", "/" and ":" becomes "_" so that
// both files stay in the working folder. Windows-1252 names.
std::string keyFileName(const std::string& name);
std::string requestFileName(const std::string& name);

// A value of the subject with every "\", "/", "+" and "=" preceded by "\",
// as the tool's -subj syntax asks, so that no value can open another field.
std::string escapeSubjectValue(const std::string& value);

// "/C=AR/O=<name>/CN=<contact>/serialNumber=CUIT <cuit>", the three values
// escaped. Windows-1252 bytes.
std::string subject(const std::string& name, const std::string& contact, const std::string& cuit);

// The key size as four digits with leading zeros ("2048"; 0 gives "0000").
std::string keySizeText(double bits);

// The argument vectors of the two runs of the tool (the program itself not
// included), ready to pass unchanged: file names in UTF-8, the subject in
// its Windows-1252 bytes.
//   key:     genrsa -out <key file> <key size>
//   request: req -new -key <key file> -subj <subject> -out <request file>
std::vector<std::string> keyCommand(const std::string& keyFile, const std::string& keySize);
std::vector<std::string> requestCommand(const std::string& keyFile, const std::string& subject,
                                        const std::string& requestFile);

// The confirmation question: "GENERAR CSR...", "<cuit>", "<name>", on lines
// separated by CR LF.
std::string confirmationText(const std::string& cuit, const std::string& name);

// The instructions on the authority's test and production procedures, each
// line ended by CR LF, naming `mailbox` for test certificates.
std::string instructionsText(const std::string& mailbox);

}  // namespace movira
